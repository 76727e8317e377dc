// libFuzzer entry: the game file reader on arbitrary file contents. The
// rewrite of what was read must read back to the same rewrite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGameFileNames names;
  ApplyGameFileText(std::string_view(reinterpret_cast<const char*>(data), size), names);
  GameFileNames = names;
  const std::string written = GameFileText();
  ApplyGameFileText(written, names);
  GameFileNames = names;
  if (GameFileText() != written) __builtin_trap();
  return 0;
}
