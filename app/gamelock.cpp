#include "gamelock.h"

#include "fileid.h"
#include "filelookup.h"
#include "safefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

struct THeldLock {
  int fd = -1;
  TFileId file;
  QByteArray name;    // the name it was locked under
  bool made = false;  // made empty by this copy, to be held
};

// The game file's lock and the RAM file's.
THeldLock heldGame, heldRam;

// Removes the file open at fd, which this copy made empty to hold, while it
// is still empty and still under its name: one that the exit has replaced by
// the saved RAM no longer stands under the name, and one written meanwhile is
// not empty.
void RemoveMadeFile(int fd, const QByteArray& name) {
  struct stat file{};
  if (::fstat(fd, &file) == 0 && file.st_size == 0 && FileIdAt(name) == FileIdOf(file)) ::unlink(name.constData());
}

void Release(THeldLock& lock) {
  if (lock.fd >= 0) {
    // An empty file this copy made to hold is not left behind. It is still
    // held, so nothing of this program writes it meanwhile.
    if (lock.made) RemoveMadeFile(lock.fd, lock.name);
    ::close(lock.fd);
  }
  lock = {};
}

// Opens the file at name as it stands, for writing where it can be (nothing
// is changed on disk: neither created nor cut), else for reading; -1 with
// errno set when it cannot be opened.
int OpenToLock(const QByteArray& name) {
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(name.constData(), O_RDWR | kFlags);
  if (fd >= 0 || errno == ENOENT) return fd;
  return ::open(name.constData(), O_RDONLY | kFlags);
}

enum class TTake { Locked, NoLock, Elsewhere };

// An exclusive lock on the file open at fd, without waiting: Elsewhere when
// another holder has it, NoLock where none can be had (EBADF, ENOLCK,
// EOPNOTSUPP: a file system that keeps no locks).
TTake LockNow(int fd) {
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked == 0) return TTake::Locked;
  return errno == EWOULDBLOCK ? TTake::Elsewhere : TTake::NoLock;
}

// Makes the RAM file at name, empty, for Take to lock: -1 when none is made
// (errno EEXIST: made by another copy meanwhile). Whether a lock can be had
// in the folder is found out first, on a file of this copy's own there, with
// a name no other process uses: where none can, nothing is made under the
// name, for nothing there could be removed again without the risk of
// removing another copy's RAM, saved there meanwhile. The own file is let go
// and removed at once; one left by a copy that died meanwhile is never read
// as RAM.
int MakeWhereLockable(const QString& path, const QByteArray& name) {
  QByteArray own;
  const int probe = MakeFileBeside(path, own);
  if (probe < 0) return -1;
  const bool lockable = LockNow(probe) == TTake::Locked;
  // Closed before it is removed: a name removed while open stays on an NFS
  // mount (as .nfsXXXX) until it is closed.
  ::close(probe);
  ::unlink(own.constData());
  if (!lockable) {
    errno = ENOLCK;
    return -1;
  }
  return ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}

// Locks the file at path into lock; with make, a file that does not exist is
// made empty and locked. A file this copy holds already (under any of the
// locks in mine) shares that lock: locks of one process on two descriptors of
// a file would shut each other out.
TTake Take(const QString& path, bool make, THeldLock& lock, std::initializer_list<const THeldLock*> mine) {
  const QString lookedUp = LookupFileName(path);
  const QByteArray name = lookedUp.toLocal8Bit();
  // A copy that saves puts a new file in place of the old before it lets go
  // of the old one's lock, and a copy that lets go of an empty file it made
  // removes it first: a lock that lands on a file no longer under the name is
  // taken again on what stands there now.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat file{};
    // Only a regular file is opened: opening a pipe or a device may act on it.
    if (::stat(name.constData(), &file) == 0 && !S_ISREG(file.st_mode)) return TTake::NoLock;
    bool made = false;
    int fd = OpenToLock(name);
    if (fd < 0 && errno == ENOENT && make) {
      fd = MakeWhereLockable(lookedUp, name);
      if (fd < 0 && errno == EEXIST) continue;  // made by another copy meanwhile
      made = fd >= 0;
    }
    if (fd < 0) return TTake::NoLock;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
      ::close(fd);
      return TTake::NoLock;
    }
    for (const THeldLock* held : mine) {
      if (held->fd >= 0 && held->file == FileIdOf(file)) {
        ::close(fd);
        const int shared = ::fcntl(held->fd, F_DUPFD_CLOEXEC, 0);
        if (shared < 0) return TTake::NoLock;
        lock = {shared, FileIdOf(file), name, false};
        return TTake::Locked;
      }
    }
    if (const TTake taken = LockNow(fd); taken != TTake::Locked) {
      // Another holder, or none to be had here. A file made and found held
      // by another copy is that copy's. One made where a lock was had a
      // moment before and none can be had now is removed: left standing
      // unheld, it would be read by every copy.
      if (made && taken == TTake::NoLock) RemoveMadeFile(fd, name);
      ::close(fd);
      return taken;
    }
    if (FileIdAt(name) == FileIdOf(file)) {
      lock = {fd, FileIdOf(file), name, made};
      return TTake::Locked;
    }
    ::close(fd);
  }
  return TTake::NoLock;
}

}  // namespace

TGameLock LockGameFile(const QString& gamePath, const QString& ramPath) {
  THeldLock game, ram;
  if (Take(gamePath, false, game, {&heldGame, &heldRam}) == TTake::Elsewhere) return TGameLock::GameElsewhere;
  if (Take(ramPath, true, ram, {&heldGame, &heldRam, &game}) == TTake::Elsewhere) {
    Release(game);
    return TGameLock::RamElsewhere;
  }
  Release(heldGame);
  Release(heldRam);
  heldGame = game;
  heldRam = ram;
  return TGameLock::Taken;
}

int HeldRamFile() { return heldRam.fd; }

void UnlockRamFile() { Release(heldRam); }

void UnlockGameFile() {
  Release(heldRam);
  Release(heldGame);
}
