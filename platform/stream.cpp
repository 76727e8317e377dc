#include "stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "exceptions.h"
#include "filelookup.h"

int64_t TStream::Size() {
  const int64_t pos = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  uint8_t buffer[61440];
  int64_t left = count;
  while (left > 0) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, sizeof buffer));
    source.ReadBuffer(buffer, n);
    WriteBuffer(buffer, n);
    left -= n;
  }
  return count;
}

// ---- TMemoryStream ----------------------------------------------------------

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || pos_ >= static_cast<int64_t>(data_.size())) return 0;
  const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return static_cast<int32_t>(n);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const size_t end = static_cast<size_t>(pos_) + static_cast<size_t>(count);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
  pos_ = static_cast<int64_t>(end);
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
  int64_t base = 0;
  if (origin == soFromCurrent) base = pos_;
  if (origin == soFromEnd) base = static_cast<int64_t>(data_.size());
  pos_ = std::max<int64_t>(0, base + offset);
  return pos_;
}

void TMemoryStream::LoadFromFile(const QString& fileName) {
  LoadFromFile(fileName, INT64_MAX, nullptr);
}

void TMemoryStream::LoadFromFile(const QString& fileName, int64_t maxSize, const char* kind) {
  TFileStream file(fileName, TFileStream::fmOpenRead);
  const int64_t size = file.Size();
  if (size > maxSize)
    throw EFileTooLarge(
        QString("%1 %2 is too large: %3 bytes (at most %4)").arg(QString::fromLatin1(kind), fileName).arg(size).arg(maxSize));
  data_.resize(static_cast<size_t>(size));
  pos_ = 0;
  int64_t done = 0;
  while (done < size) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
    file.ReadBuffer(data_.data() + done, n);
    done += n;
  }
}

// ---- TFileStream --------------------------------------------------------------

TFileStream::TFileStream(const QString& fileName, Mode mode) {
  const QByteArray name = LookupFileName(fileName).toLocal8Bit();
  // Opened without waiting, so a pipe or a device named as a file is refused
  // at once instead of holding the program; only a regular file is taken.
  const int flags = (mode == fmCreate ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(name.constData(), flags, 0666);
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file_ = ::fdopen(fd, mode == fmCreate ? "wb" : "rb");
  if (!file_) {
    if (fd >= 0) ::close(fd);
    if (mode == fmCreate) throw EFCreateError(QString("Cannot create file %1").arg(fileName));
    throw EFOpenError(QString("Cannot open file %1").arg(fileName));
  }
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), file_));
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), file_));
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
  const int whence = origin == soFromCurrent ? SEEK_CUR : origin == soFromEnd ? SEEK_END : SEEK_SET;
  if (::fseeko(file_, static_cast<off_t>(offset), whence) != 0) return ::ftello(file_);
  return ::ftello(file_);
}
