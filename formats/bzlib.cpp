#include "bzlib.h"

#include <cstdlib>

namespace {

const PowerArcModuleInfo kBZipModuleInfo = {
    POWERARC_SIGNATURE,
    "BZIP",
    "BWT Compression engine\r\nlibbz2 block-sorting decompression",
    "",  // no options
    209,
    209,
    {'B', 'Z', 'I', 'P', '0', '0', '0', '1'},
};

// The library's working memory comes from the program's heap. A null result
// makes the library answer with its memory error.
void* BZAlloc(void*, int items, int size) {
  if (items < 0 || size < 0) return nullptr;
  return std::malloc(static_cast<size_t>(items) * static_cast<size_t>(size));
}

void BZFree(void*, void* block) { std::free(block); }

[[noreturn]] void RaiseCode(int code) { throw EBZDecompressionError(QString("error %1").arg(code)); }
[[noreturn]] void RaiseInvalidOperation() { throw EBZDecompressionError("Invalid stream operation"); }

}  // namespace

// libbz2 reports its internal consistency failures through bz_internal_error
// only when it is built without standard I/O; the host's library is not, so
// such a failure takes the library's own course.

const PowerArcModuleInfo* BZGetPowerArcModuleInfo() { return &kBZipModuleInfo; }

TCustomBZip2Stream::TCustomBZip2Stream(TStream& strm)
    : strm_(strm), strmPos_(strm.Position()), buffer_(new char[kBufferSize]) {
  bz_.bzalloc = BZAlloc;
  bz_.bzfree = BZFree;
  bz_.opaque = nullptr;
}

TBZDecompressionStream::TBZDecompressionStream(TStream& strm) : TCustomBZip2Stream(strm) {
  const int result = BZ2_bzDecompressInit(&bz_, 0, 0);
  if (result < 0) RaiseCode(result);
}

TBZDecompressionStream::~TBZDecompressionStream() { BZ2_bzDecompressEnd(&bz_); }

int32_t TBZDecompressionStream::Fault(int code, int32_t delivered) {
  if (delivered == 0) RaiseCode(code);
  pendingError_ = code;
  return delivered;
}

int32_t TBZDecompressionStream::Read(void* buffer, int32_t count) {
  if (pendingError_ != 0) RaiseCode(pendingError_);
  if (count <= 0) return 0;
  bz_.next_out = static_cast<char*>(buffer);
  bz_.avail_out = static_cast<unsigned>(count);
  if (strm_.Position() != strmPos_) strm_.SetPosition(strmPos_);
  while (bz_.avail_out > 0) {
    const int32_t delivered = count - static_cast<int32_t>(bz_.avail_out);
    if (bz_.avail_in == 0) {
      const int32_t n = strm_.Read(buffer_.get(), kBufferSize);
      if (n <= 0) {
        // A source with nothing in it decodes to nothing; one that stops
        // inside the bzip2 stream is cut short.
        const bool nothingRead = bz_.total_in_lo32 == 0 && bz_.total_in_hi32 == 0;
        if (ended_ || nothingRead) return delivered;
        return Fault(BZ_UNEXPECTED_EOF, delivered);
      }
      bz_.next_in = buffer_.get();
      bz_.avail_in = static_cast<unsigned>(n);
      strmPos_ = strm_.Position();
    }
    if (ended_) RaiseCode(BZ_SEQUENCE_ERROR);  // bytes after the end
    const int result = BZ2_bzDecompress(&bz_);
    if (result < 0) RaiseCode(result);
    if (result == BZ_STREAM_END) {
      // Leave the wrapped stream just after the bzip2 stream: what follows
      // is read again, and refused, only when more is asked for.
      ended_ = true;
      strmPos_ -= bz_.avail_in;
      bz_.avail_in = 0;
      strm_.SetPosition(strmPos_);
      return count - static_cast<int32_t>(bz_.avail_out);
    }
  }
  return count;
}

int32_t TBZDecompressionStream::Write(const void*, int32_t) { RaiseInvalidOperation(); }

int64_t TBZDecompressionStream::Seek(int64_t offset, int origin) {
  if (origin != soFromCurrent || offset < 0) RaiseInvalidOperation();
  return static_cast<int64_t>((static_cast<uint64_t>(bz_.total_out_hi32) << 32) | bz_.total_out_lo32);
}

void BZDecompress(TStream& source, TStream& dest) {
  TBZDecompressionStream decoder(source);
  char piece[4096];
  while (!decoder.Ended()) {
    const int32_t n = decoder.Read(piece, sizeof piece);
    if (n <= 0) break;
    dest.WriteBuffer(piece, n);
  }
}
