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
  QByteArray name;    // the name it was locked under
  bool made = false;  // made empty by this copy, to be held
};

// The game file's lock and the RAM file's.
THeldLock heldGame, heldRam;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the file still stands under the name it was locked under.
bool StillNamed(const QByteArray& name, const struct stat& file) {
  struct stat named{};
  return ::stat(name.constData(), &named) == 0 && SameFile(named, file);
}

// Removes the file open at fd, which this copy made empty to hold, while it
// is still empty and still under its name: one that the exit has replaced by
// the saved RAM no longer stands under the name, and one written meanwhile is
// not empty.
void RemoveMadeFile(int fd, const QByteArray& name) {
  struct stat file{};
  if (::fstat(fd, &file) == 0 && file.st_size == 0 && StillNamed(name, file)) ::unlink(name.constData());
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

// Locks the file at path into lock; with make, a file that does not exist is
// made empty and locked. A file this copy holds already (under any of the
// locks in mine) shares that lock: locks of one process on two descriptors of
// a file would shut each other out.
TTake Take(const QString& path, bool make, THeldLock& lock, std::initializer_list<const THeldLock*> mine) {
  const QByteArray name = LookupFileName(path).toLocal8Bit();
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
      fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // made by another copy meanwhile
      made = fd >= 0;
    }
    if (fd < 0) return TTake::NoLock;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
      ::close(fd);
      return TTake::NoLock;
    }
    for (const THeldLock* held : mine) {
      if (held->fd >= 0 && held->device == file.st_dev && held->inode == file.st_ino) {
        ::close(fd);
        const int shared = ::fcntl(held->fd, F_DUPFD_CLOEXEC, 0);
        if (shared < 0) return TTake::NoLock;
        lock = {shared, file.st_dev, file.st_ino, name, false};
        return TTake::Locked;
      }
    }
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      // Another holder, or none to be had here (EBADF, ENOLCK, EOPNOTSUPP).
      // A file made and found held by another copy is that copy's. One made
      // where no lock can be had is removed: left standing unheld, it would
      // be read by every copy, and the exit's claim of a name that was free
      // at the load, the one guard left without locks, would no longer keep
      // the first copy's RAM from the next one.
      const bool elsewhere = errno == EWOULDBLOCK;
      if (made && !elsewhere) RemoveMadeFile(fd, name);
      ::close(fd);
      return elsewhere ? TTake::Elsewhere : TTake::NoLock;
    }
    if (StillNamed(name, file)) {
      lock = {fd, file.st_dev, file.st_ino, name, made};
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
