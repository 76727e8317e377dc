// libFuzzer entry: the container reader on arbitrary bytes, through the
// built-in bzip2 module for "BZIP0001" containers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "powerarc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream source(std::vector<uint8_t>(data, data + size));
  TMemoryStream dest;
  PowerArcDecompress(source, dest, nullptr);
  return 0;
}
