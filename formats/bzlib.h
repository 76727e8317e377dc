// The built-in compression module: bzip2 through libbz2's stream interface.
#pragma once

#include KORV_LIBBZ2_HEADER  // libbz2's bzlib.h

#include <cstdint>
#include <memory>

#include "exceptions.h"
#include "poweracrmoduleinfo.h"
#include "stream.h"

KORV_DECLARE_EXCEPTION(EBZip2Error, Exception);
KORV_DECLARE_EXCEPTION(EBZDecompressionError, EBZip2Error);

// The module's constant record ("BZIP0001").
const PowerArcModuleInfo* BZGetPowerArcModuleInfo();

// The part common to the module's streams: the wrapped stream (not owned), its
// position as this stream last left it, the library's stream record and the
// buffer of compressed input.
class TCustomBZip2Stream : public TStream {
 public:
  static constexpr int32_t kBufferSize = 65536;

 protected:
  explicit TCustomBZip2Stream(TStream& strm);

  TStream& strm_;
  int64_t strmPos_;
  bz_stream bz_{};
  std::unique_ptr<char[]> buffer_;
};

// A read-only, forward-only stream of the bytes decoded from the bzip2 stream
// that starts at the wrapped stream's position when this is made.
class TBZDecompressionStream : public TCustomBZip2Stream {
 public:
  explicit TBZDecompressionStream(TStream& strm);  // EBZDecompressionError "error %d"
  ~TBZDecompressionStream() override;
  TBZDecompressionStream(const TBZDecompressionStream&) = delete;
  TBZDecompressionStream& operator=(const TBZDecompressionStream&) = delete;

  // Delivers up to `count` decoded bytes; fewer only at the end of the bzip2
  // stream, 0 after it. Damaged data raises "error %d" with the library's
  // code; data that ends before the bzip2 stream does raises "error -7", and
  // bytes after its end raise "error -1". Every byte decoded before such a
  // fault is delivered first: the fault is raised by the next Read.
  int32_t Read(void* buffer, int32_t count) override;
  // "Invalid stream operation".
  int32_t Write(const void* buffer, int32_t count) override;
  // Only the position query Seek(n >= 0, soFromCurrent): the number of decoded
  // bytes delivered so far. Anything else raises "Invalid stream operation".
  int64_t Seek(int64_t offset, int origin) override;
  // The bzip2 stream has ended; the wrapped stream stands just after it.
  bool Ended() const { return ended_; }

 private:
  int32_t Fault(int code, int32_t delivered);

  bool ended_ = false;   // the library has reported the end of the bzip2 stream
  int pendingError_ = 0; // a fault found after bytes were already delivered
};

// Decodes the bzip2 stream at Source's position into Dest from its position,
// in pieces of up to 4096 bytes, and leaves Source just after the stream's
// end: bytes after it (stored layouts may be padded) are no error. Raises
// EBZip2Error-derived errors and what Source or Dest raise; a write that Dest
// does not take whole raises EWriteError.
void BZDecompress(TStream& source, TStream& dest);
