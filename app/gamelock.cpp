#include "gamelock.h"

#include "filelookup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct THeldLock {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

THeldLock held;

void Release() {
  if (held.fd >= 0) ::close(held.fd);
  held = {};
}

}  // namespace

bool LockGameFile(const QString& path) {
  const QByteArray name = LookupFileName(path).toLocal8Bit();
  // A copy that saves puts a new file in place of the old before it lets go
  // of the old one's lock: a lock that lands on a file no longer under the
  // name is taken again on the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) break;
    struct stat file{};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
      ::close(fd);
      break;
    }
    // Locks of one process on two descriptors of a file shut each other out.
    if (held.fd >= 0 && held.device == file.st_dev && held.inode == file.st_ino) {
      ::close(fd);
      return true;
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      const bool elsewhere = errno == EWOULDBLOCK;
      ::close(fd);
      if (elsewhere) return false;
      break;
    }
    struct stat named{};
    if (::stat(name.constData(), &named) == 0 && named.st_dev == file.st_dev && named.st_ino == file.st_ino) {
      Release();
      held = {fd, file.st_dev, file.st_ino};
      return true;
    }
    ::close(fd);
  }
  // The game moves on to a file this copy could not lock.
  Release();
  return true;
}

void UnlockGameFile() { Release(); }
