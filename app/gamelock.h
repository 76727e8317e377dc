// One game open in one copy of the program at a time. Two copies on one game
// would each write its RAM file and game file at exit, the later over the
// earlier's session. The game file itself carries an advisory lock (flock)
// from its load until its files are written at exit, so the game is known by
// the file it is (device and inode), however its path is spelled; the kernel
// drops the lock when the process ends, however it ends.
#pragma once

#include <QString>

// Moves this copy's lock to the game file at path (looked up as the game load
// looks it up). Returns false, leaving the lock held before as it was, when
// another copy holds that file's lock. A file that cannot be opened, and one
// on a file system that keeps no locks, takes no lock and returns true: the
// load goes on as it would have.
bool LockGameFile(const QString& path);

// Lets the game go: its files are written.
void UnlockGameFile();
