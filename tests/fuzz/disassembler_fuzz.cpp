// libFuzzer entry: the disassembler over arbitrary memory, at every address
// of the input and for every model it knows.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "disassembler.h"
#include "test_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& board = testboard::Board();
  board.logging = false;
  const size_t n = size < 4096 ? size : 4096;
  std::memcpy(board.memory.data() + 0x1000, data, n);
  char text[kDasmTextSize];
  for (uint32_t model = 1; model <= 6; ++model)
    for (uint32_t a = 0x1000; a < 0x1000 + n; a += 2) Disassemble(text, a, model);
  std::memset(board.memory.data() + 0x1000, 0, n);
  return 0;
}
