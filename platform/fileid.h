// A file as the kernel knows it, whatever names it goes by: its device and
// inode. A name and a descriptor, or two names, are one file when their ids
// are equal.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <optional>

struct TFileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const TFileId&) const = default;
};

inline TFileId FileIdOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// The file open at fd; none when it cannot be asked.
inline std::optional<TFileId> FileIdOf(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdOf(st);
}

// The file that stands at name, a symbolic link followed; none where nothing
// does.
inline std::optional<TFileId> FileIdAt(const QByteArray& name) {
  struct stat st{};
  if (::stat(name.constData(), &st) != 0) return std::nullopt;
  return FileIdOf(st);
}
