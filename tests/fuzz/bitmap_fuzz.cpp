// libFuzzer entry: the BMP reader on arbitrary bytes, with the whole input as
// its budget.
#include <cstddef>
#include <cstdint>

#include "bmpread.h"
#include "exceptions.h"
#include "stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  try {
    QImage image = ReadBitmap(s, int64_t(size));
    (void)image;
  } catch (const Exception&) {
  }
  return 0;
}
