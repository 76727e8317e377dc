/*
 * Implements the byte streams over three stores: a vector, a list of budget-charged 1 MiB blocks,
 * and a stdio FILE. Each store supplies Read, Write and Seek, and TStream builds Size, the raising
 * ReadBuffer and WriteBuffer, and CopyFrom on top of them. Both memory streams load a file through
 * TFileStream and SizeToLoad, which refuses an oversize file before any memory is taken. The
 * budgeted stream keeps blocks_, charged_ and letGo_ in step, so each charged block is refunded
 * once.
 */
#include "stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "exceptions.h"
#include "filelookup.h"
#include "membudget.h"

int64_t TStream::Size() {
  const int64_t pos = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  // A count of 0 or less never raises, while a short read does: with 10 bytes left and 16 asked,
  // Read returns 10 and EReadError is raised.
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
  // Copying goes through a fixed stack buffer in pieces, so any count fits the int32 calls; a
  // source shorter than count raises from ReadBuffer.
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
  // Writing past the end grows the vector, and resize zero-fills any gap left by an earlier seek
  // past the end: writing at position 10 into 4 bytes leaves bytes 4 to 9 zero.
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

namespace {

// The size of a file about to be taken in whole, refused when it passes
// maxSize. The message names the file as it is spelt on the disk, not as
// the caller (a game file written in capitals) spelt it.
int64_t SizeToLoad(TFileStream& file, const QString& fileName, int64_t maxSize, const char* kind) {
  const int64_t size = file.Size();
  if (size > maxSize)
    throw EFileTooLarge(QString("%1 %2 is too large: %3 bytes (at most %4)")
                            .arg(QString::fromLatin1(kind), LookupFileName(fileName))
                            .arg(size)
                            .arg(maxSize));
  return size;
}

}  // namespace

void TMemoryStream::LoadFromFile(const QString& fileName, int64_t maxSize, const char* kind) {
  TFileStream file(fileName, TFileStream::fmOpenRead);
  const int64_t size = SizeToLoad(file, fileName, maxSize, kind);
  data_.resize(static_cast<size_t>(size));
  pos_ = 0;
  int64_t done = 0;
  while (done < size) {
    // The file is read in 1 GiB pieces because ReadBuffer takes an int32 count; a file shorter
    // than its measured size raises EReadError part way.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
    file.ReadBuffer(data_.data() + done, n);
    done += n;
  }
}

// ---- TBudgetedMemoryStream ----------------------------------------------------

TBudgetedMemoryStream::~TBudgetedMemoryStream() { TMemoryBudget::Refund(charged_); }

bool TBudgetedMemoryStream::Grow(int64_t size) {
  // Blocks are added until they cover size: for 2.5 MiB with one block held, two more are charged
  // and added.
  while (int64_t(blocks_.size()) * kBlockSize < size) {
    try {
      TMemoryBudget::Charge(kBlockSize);
    } catch (...) {
      // The refusal is kept rather than raised, so that Write can report 0 and LoadFromFile can
      // rethrow it.
      refusal_ = std::current_exception();
      return false;
    }
    // Zero-filled, as the bytes between a seek past the end and a write must be.
    auto* block = static_cast<uint8_t*>(std::calloc(size_t(kBlockSize), 1));
    if (!block) {
      // The charge taken just above is returned before raising, since no block was added for it.
      TMemoryBudget::Refund(kBlockSize);
      throw std::bad_alloc();
    }
    blocks_.emplace_back(block);
    charged_ += kBlockSize;
  }
  return true;
}

// Copies count bytes between buffer and the stream at its position (out:
// from the stream); the caller has checked that they are held.
void TBudgetedMemoryStream::Move(void* buffer, int64_t count, bool out) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // The block index and the offset both come from pos_: position 1,048,580 is block 1, offset 4.
    // Each copy stops at the end of its block before moving on to the next one.
    uint8_t* block = blocks_[size_t(pos_ / kBlockSize)].get();
    const int64_t at = pos_ % kBlockSize, n = std::min(count, kBlockSize - at);
    if (out)
      std::memcpy(p, block + at, size_t(n));
    else
      std::memcpy(block + at, p, size_t(n));
    p += n, pos_ += n, count -= n;
  }
}

int32_t TBudgetedMemoryStream::Read(void* buffer, int32_t count) {
  // Bytes in blocks already let go read as nothing, as does any position at or past size_.
  if (count <= 0 || pos_ >= size_ || pos_ < letGo_ * kBlockSize) return 0;
  const int64_t n = std::min<int64_t>(count, size_ - pos_);
  Move(buffer, n, true);
  return int32_t(n);
}

int32_t TBudgetedMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0 || pos_ < letGo_ * kBlockSize) return 0;
  const int64_t end = pos_ + count;
  // The limit and the budget are both checked before anything moves, so a refused write leaves
  // size_ and pos_ as they were.
  if (end > limit_ || !Grow(end)) return 0;
  Move(const_cast<void*>(buffer), count, false);
  size_ = std::max(size_, end);
  return count;
}

int64_t TBudgetedMemoryStream::Seek(int64_t offset, int origin) {
  int64_t base = 0;
  if (origin == soFromCurrent) base = pos_;
  if (origin == soFromEnd) base = size_;
  pos_ = std::max<int64_t>(0, base + offset);
  return pos_;
}

void TBudgetedMemoryStream::LoadFromFile(const QString& fileName, int64_t maxSize, const char* kind) {
  TFileStream file(fileName, TFileStream::fmOpenRead);
  const int64_t size = SizeToLoad(file, fileName, maxSize, kind);
  // A file larger than the stream's own limit is refused as a read error before the budget is
  // asked.
  if (size > limit_) throw EReadError("Stream read error");
  if (!Grow(size)) std::rethrow_exception(refusal_);
  pos_ = 0;
  for (int64_t done = 0; done < size;) {
    const int64_t n = std::min(size - done, kBlockSize);
    // Every block is filled whole except the last, which takes what is left: 2.5 MiB fills two
    // blocks and half of a third.
    file.ReadBuffer(blocks_[size_t(done / kBlockSize)].get(), int32_t(n));
    done += n;
  }
  size_ = size;
}

std::vector<std::span<uint8_t>> TBudgetedMemoryStream::Blocks() {
  std::vector<std::span<uint8_t>> out;
  // Starts at the first block still held, and the last span is cut at size_: 1.5 MiB gives spans
  // of 1 MiB and 0.5 MiB.
  for (int64_t i = letGo_; i * kBlockSize < size_; ++i)
    out.emplace_back(blocks_[size_t(i)].get(), size_t(std::min(kBlockSize, size_ - i * kBlockSize)));
  return out;
}

void TBudgetedMemoryStream::LetGoBefore(int64_t position) {
  // Only whole blocks below position go, and never more than are held: position 2.5 MiB lets go of
  // blocks 0 and 1 and keeps block 2.
  for (; (letGo_ + 1) * kBlockSize <= std::min(position, int64_t(blocks_.size()) * kBlockSize); ++letGo_) {
    blocks_[size_t(letGo_)].reset();
    TMemoryBudget::Refund(kBlockSize);
    charged_ -= kBlockSize;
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
  // Once the file is known to be regular, O_NONBLOCK is cleared again so that the FILE works in
  // blocking mode.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    file_ = ::fdopen(fd, mode == fmCreate ? "wb" : "rb");
  if (!file_) {
    if (fd >= 0) ::close(fd);
    if (mode == fmCreate) throw EFCreateError(QString("Cannot create file %1").arg(fileName));
    throw EFOpenError(QString("Cannot open file %1").arg(fileName));
  }
}

TFileStream::TFileStream(int heldFile, const QString& fileName) {
  // The stream reads a duplicate, so closing it leaves heldFile open; the duplicate shares the
  // file offset, which is rewound to the start.
  const int fd = ::fcntl(heldFile, F_DUPFD_CLOEXEC, 0);
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(fd, 0, SEEK_SET) == 0)
    file_ = ::fdopen(fd, "rb");
  if (!file_) {
    if (fd >= 0) ::close(fd);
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
