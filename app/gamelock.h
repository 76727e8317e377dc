// One game open in one copy of the program at a time. Two copies on one game
// would each write its RAM file and game file at exit, the later over the
// earlier's session. The game file and its RAM file each carry an advisory
// lock (flock) from the start of the load, before anything of the game is
// read, for as long as this copy may write them, so each is known by the
// file it is (device and inode), however its path is spelled: two game files
// that share one RAM file (GAME.QOR and GAME.QORX, DEMO.QOR and demo.qor, the
// RAM file found with case ignored) are not open in two copies either. A RAM
// file that does not exist yet is made, empty (which reads as a fresh RAM),
// so that it is held too, where a lock can be had in its folder: where none
// can, nothing is made under its name. The kernel drops the locks when the
// process ends, however it ends.
//
// A file that can be opened for writing is locked through a descriptor open
// for writing, which changes nothing on disk: the NFS client keeps an
// exclusive lock only on such a descriptor. A read-only file is locked
// through a read-only one.
#pragma once

#include <QString>

enum class TGameLock {
  Taken,          // this copy holds the game (or no lock can be had on it)
  GameElsewhere,  // another copy holds the game file
  RamElsewhere,   // another copy holds the RAM file
};

// Moves this copy's locks to the game file at gamePath and its RAM file at
// ramPath (each looked up as the game load looks it up), making the RAM file
// empty where none exists. When another copy holds either, the locks held
// before stay as they were and nothing is made. A file that cannot be opened
// or made (read-only media), one that is no regular file, and one on a file
// system that keeps no locks, takes no lock: the load goes on as it would
// have, and no RAM file is made.
TGameLock LockGameFile(const QString& gamePath, const QString& ramPath);

// The descriptor through which the RAM file is held, open at the RAM file
// the load is to read; -1 when none is held.
int HeldRamFile();

// Lets the RAM file go, when this copy will neither read nor write it: the
// load ended before the RAM. An empty RAM file that LockGameFile made is
// removed.
void UnlockRamFile();

// Lets the game go: its files are written, or it was refused. As
// UnlockRamFile, an empty RAM file that LockGameFile made is removed.
void UnlockGameFile();
