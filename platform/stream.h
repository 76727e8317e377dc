// Byte streams: the interface between the layout reader, the compression
// modules and the component reader. Read and Write never raise; they return
// how many bytes they moved (0 at the end). ReadBuffer and WriteBuffer raise
// EReadError / EWriteError when a stream cannot move the whole count.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <vector>

enum TSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, int origin) = 0;

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soFromBeginning); }
  int64_t Size();

  // "Stream read error" / "Stream write error".
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  // Copies count bytes from source (all of it from position 0 when count is
  // 0); returns the number copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, int origin) override;

  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }
  void Clear() { data_.clear(); pos_ = 0; }
  void LoadFromFile(const QString& fileName);  // EFOpenError / EReadError
  // The same for a file whose kind is never larger than maxSize bytes: a
  // larger one is refused from its size, before anything is read, with
  // EFileTooLarge "<kind> <name> is too large: <size> bytes (at most <maxSize>)".
  void LoadFromFile(const QString& fileName, int64_t maxSize, const char* kind);

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

// Memory in blocks of 1 MiB, each charged to the memory budget in force
// (membudget.h) before it is taken and given back when the stream lets it
// go: what a job holds of the file it reads counts against its budget, and
// growing never copies what is already held. The stream never grows past its
// limit: a write that would pass it, or that the budget refuses, moves
// nothing (Write returns 0), and Refusal() keeps the budget's refusal.
// Blocks given back are given back to the budget in force at that moment, so
// the stream must not outlive the budget it was charged to.
class TBudgetedMemoryStream : public TStream {
 public:
  static constexpr int64_t kBlockSize = int64_t(1) << 20;
  explicit TBudgetedMemoryStream(int64_t limit) : limit_(limit) {}
  ~TBudgetedMemoryStream() override;
  TBudgetedMemoryStream(const TBudgetedMemoryStream&) = delete;
  TBudgetedMemoryStream& operator=(const TBudgetedMemoryStream&) = delete;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, int origin) override;

  // Takes in a whole file, as TMemoryStream::LoadFromFile does, refusing a
  // file larger than maxSize from its size; raises the budget's refusal.
  void LoadFromFile(const QString& fileName, int64_t maxSize, const char* kind);
  // The bytes held, block by block in order, for rewriting them in place.
  std::vector<std::span<uint8_t>> Blocks();
  // Lets go of every whole block before position, for a reader that never
  // goes back: reading there afterwards reads nothing.
  void LetGoBefore(int64_t position);
  // Why the last write that moved nothing was refused by the budget (null
  // when none was, or it passed the limit).
  std::exception_ptr Refusal() const { return refusal_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  bool Grow(int64_t size);  // blocks for size bytes, zero-filled; false: refused
  void Move(void* buffer, int64_t count, bool out);

  std::vector<std::unique_ptr<uint8_t, Free>> blocks_;
  int64_t limit_, size_ = 0, pos_ = 0, charged_ = 0, letGo_ = 0;  // letGo_: blocks let go from the front
  std::exception_ptr refusal_;
};

// A file opened for reading or for writing (created anew). The name goes
// through LookupFileName (filelookup.h).
class TFileStream : public TStream {
 public:
  enum Mode { fmOpenRead, fmCreate };
  // Raises EFOpenError "Cannot open file <name>" (EFCreateError "Cannot
  // create file <name>" for fmCreate). Only a regular file can be opened:
  // a folder, a pipe or a device cannot.
  TFileStream(const QString& fileName, Mode mode);
  // Reads from its start the regular file that heldFile, a descriptor of
  // this program's, is open at; heldFile stays open. Raises EFOpenError
  // "Cannot open file <fileName>" when it cannot be read.
  TFileStream(int heldFile, const QString& fileName);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  // The descriptor the file is open through, as long as the stream lives.
  int Handle() const { return ::fileno(file_); }

 private:
  std::FILE* file_ = nullptr;
};
