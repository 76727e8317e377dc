#include "safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "exceptions.h"
#include "filelookup.h"

namespace {

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

mode_t NewFileMode(const QByteArray& target) {
  struct stat st{};
  if (::stat(target.constData(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int MakeFileBeside(const QString& target, QByteArray& ownName) {
  // A short name of its own: one built from the target's name would not fit
  // beside a name near the folder's longest.
  ownName = (QFileInfo(target).path() + QStringLiteral("/.korv.XXXXXX")).toLocal8Bit();
  const int fd = ::mkostemp(ownName.data(), O_CLOEXEC);
  if (fd >= 0) ::fchmod(fd, NewFileMode(target.toLocal8Bit()));  // best effort: some file systems keep no modes
  return fd;
}

std::optional<TFileId> SaveFileSafely(const QString& fileName, const void* data, size_t size, std::optional<TFileId> over) {
  QString target = LookupFileName(fileName);
  const QFileInfo info(target);
  if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) target = info.canonicalFilePath();
  const QByteArray targetName = target.toLocal8Bit();

  // The rename would replace a file that cannot be written in place (one the
  // user made read-only) and a pipe or a device with a file of its own: none
  // of them is touched.
  struct stat st{};
  if (::stat(targetName.constData(), &st) == 0 &&
      (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(targetName.constData(), W_OK) != 0))
    throw EFCreateError(QString("Cannot create file %1").arg(fileName));
  QByteArray tempName;
  const int fd = MakeFileBeside(target, tempName);
  if (fd < 0) throw EFCreateError(QString("Cannot create file %1").arg(fileName));

  bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
  const std::optional<TFileId> written = FileIdOf(fd);
  ok = (::close(fd) == 0) && ok && written;
  if (ok && over && FileIdAt(targetName) != over) {
    // Another file has taken the name: it is not this program's to replace.
    ::unlink(tempName.constData());
    return std::nullopt;
  }
  ok = ok && ::rename(tempName.constData(), targetName.constData()) == 0;
  if (!ok) {
    ::unlink(tempName.constData());
    throw EWriteError(QString("Cannot write file %1").arg(fileName));
  }
  return written;
}
