// Byte streams: the interface between the layout reader, the compression
// modules and the component reader. Read and Write never raise; they return
// how many bytes they moved (0 at the end). ReadBuffer and WriteBuffer raise
// EReadError / EWriteError when a stream cannot move the whole count.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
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

// A file opened for reading or for writing (created anew). The name goes
// through LookupFileName (filelookup.h).
class TFileStream : public TStream {
 public:
  enum Mode { fmOpenRead, fmCreate };
  // Raises EFOpenError "Cannot open file <name>" (EFCreateError "Cannot
  // create file <name>" for fmCreate). Only a regular file can be opened:
  // a folder, a pipe or a device cannot.
  TFileStream(const QString& fileName, Mode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, int origin) override;

 private:
  std::FILE* file_ = nullptr;
};
