// One game open in one copy of the program at a time. Two copies on one game
// would each write its RAM file and game file at exit, the later over the
// earlier's session. The game file and its RAM file each carry an advisory
// lock (flock) from the load until the game's files are written at exit, so
// each is known by the file it is (device and inode), however its path is
// spelled: two game files that share one RAM file (GAME.QOR and GAME.QORX,
// DEMO.QOR and demo.qor, the RAM file found with case ignored) are not open
// in two copies either. The kernel drops the locks when the process ends,
// however it ends.
#pragma once

#include <QString>

enum class TGameLock {
  Taken,          // this copy holds the game (or no lock can be had on it)
  GameElsewhere,  // another copy holds the game file
  RamElsewhere,   // another copy holds the RAM file
};

// Moves this copy's locks to the game file at gamePath and its RAM file at
// ramPath (each looked up as the game load looks it up). When another copy
// holds either, the locks held before stay as they were. A file that does
// not exist or cannot be opened (a RAM file before the game's first run),
// and one on a file system that keeps no locks, takes no lock: the load goes
// on as it would have.
TGameLock LockGameFile(const QString& gamePath, const QString& ramPath);

// Lets the game go: its files are written, or it was refused.
void UnlockGameFile();
