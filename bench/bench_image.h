// The benchmarks' board programs: a raw image read into a fresh ROM, with RAM
// cleared and the parallel coin mechanism idle.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "qor.h"

inline bool LoadBenchImage(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return false;
  }
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  BoardCreateImages();
  std::memset(RamImage, 0, kRamImageSize);
  if (!BoardWriteRom(0, image)) return false;
  InputPorts[14] = 1;
  InputPorts[9] = 0xFF;
  return true;
}
