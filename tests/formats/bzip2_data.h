// Test data: bzip2 streams and containers made with libbz2's compressor.
#pragma once

#include KORV_LIBBZ2_HEADER  // libbz2's bzlib.h

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Compresses `size` bytes that `fill(offset, piece, n)` produces piece by
// piece, so a large input need not exist in memory.
template <typename Fill>
std::vector<uint8_t> Bzip2Generated(int64_t size, Fill fill, int blockSize100k = 9) {
  bz_stream bz{};
  if (BZ2_bzCompressInit(&bz, blockSize100k, 0, 0) != BZ_OK) throw std::runtime_error("BZ2_bzCompressInit");
  std::vector<char> in(1 << 20);
  std::vector<uint8_t> out;
  char piece[1 << 16];
  int64_t offset = 0;
  int result = BZ_RUN_OK;
  while (result != BZ_STREAM_END) {
    if (bz.avail_in == 0 && offset < size) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(size - offset, static_cast<int64_t>(in.size())));
      fill(offset, in.data(), n);
      offset += static_cast<int64_t>(n);
      bz.next_in = in.data();
      bz.avail_in = static_cast<unsigned>(n);
    }
    bz.next_out = piece;
    bz.avail_out = sizeof piece;
    result = BZ2_bzCompress(&bz, offset < size || bz.avail_in > 0 ? BZ_RUN : BZ_FINISH);
    if (result < 0) throw std::runtime_error("BZ2_bzCompress");
    out.insert(out.end(), piece, piece + (sizeof piece - bz.avail_out));
  }
  BZ2_bzCompressEnd(&bz);
  return out;
}

inline std::vector<uint8_t> Bzip2(const std::vector<uint8_t>& data, int blockSize100k = 9) {
  return Bzip2Generated(
      static_cast<int64_t>(data.size()),
      [&](int64_t offset, char* piece, size_t n) { std::copy_n(data.begin() + offset, n, piece); }, blockSize100k);
}

// Bytes that compress poorly enough to fill several 100k blocks.
inline std::vector<uint8_t> SampleBytes(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t x = 12345;
  for (auto& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>((x >> 16) % 40 + 'A');
  }
  return data;
}

inline std::vector<uint8_t> Container(const std::string& id, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes(id.begin(), id.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}
