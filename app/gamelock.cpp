#include "gamelock.h"

#include "filelookup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

struct THeldLock {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

// The game file's lock and the RAM file's.
THeldLock heldGame, heldRam;

void Release(THeldLock& lock) {
  if (lock.fd >= 0) ::close(lock.fd);
  lock = {};
}

enum class TTake { Locked, NoLock, Elsewhere };

// Locks the file at path into lock. A file this copy holds already (under
// any of the locks in mine) shares that lock: locks of one process on two
// descriptors of a file would shut each other out.
TTake Take(const QString& path, THeldLock& lock, std::initializer_list<const THeldLock*> mine) {
  const QByteArray name = LookupFileName(path).toLocal8Bit();
  // A copy that saves puts a new file in place of the old before it lets go
  // of the old one's lock: a lock that lands on a file no longer under the
  // name is taken again on the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return TTake::NoLock;
    struct stat file{};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
      ::close(fd);
      return TTake::NoLock;
    }
    for (const THeldLock* held : mine) {
      if (held->fd >= 0 && held->device == file.st_dev && held->inode == file.st_ino) {
        ::close(fd);
        const int shared = ::fcntl(held->fd, F_DUPFD_CLOEXEC, 0);
        if (shared < 0) return TTake::NoLock;
        lock = {shared, file.st_dev, file.st_ino};
        return TTake::Locked;
      }
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const bool elsewhere = errno == EWOULDBLOCK;
      ::close(fd);
      return elsewhere ? TTake::Elsewhere : TTake::NoLock;
    }
    struct stat named{};
    if (::stat(name.constData(), &named) == 0 && named.st_dev == file.st_dev && named.st_ino == file.st_ino) {
      lock = {fd, file.st_dev, file.st_ino};
      return TTake::Locked;
    }
    ::close(fd);
  }
  return TTake::NoLock;
}

}  // namespace

TGameLock LockGameFile(const QString& gamePath, const QString& ramPath) {
  THeldLock game, ram;
  if (Take(gamePath, game, {&heldGame, &heldRam}) == TTake::Elsewhere) return TGameLock::GameElsewhere;
  if (Take(ramPath, ram, {&heldGame, &heldRam, &game}) == TTake::Elsewhere) {
    Release(game);
    return TGameLock::RamElsewhere;
  }
  Release(heldGame);
  Release(heldRam);
  heldGame = game;
  heldRam = ram;
  return TGameLock::Taken;
}

void UnlockGameFile() {
  Release(heldGame);
  Release(heldRam);
}
