// Files far larger than any the program takes, made without the disk space
// or the time to write them, and the peak memory that shows whether a reader
// took them in.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// A file of `size` bytes that starts with `head`; the rest is a hole that
// reads as zeros.
inline void MakeSparseFile(const std::filesystem::path& path, int64_t size, const std::vector<uint8_t>& head = {}) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
}

// The most memory this process has held at once so far, in bytes.
inline int64_t PeakResidentBytes() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return int64_t(u.ru_maxrss) * 1024;
}
