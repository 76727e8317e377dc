#include "descramble.h"

void Descramble(std::span<uint8_t> bytes) {
  uint32_t state = 13572468;
  for (uint8_t& b : bytes) {
    state = state * 22695477u + 1u;
    b ^= static_cast<uint8_t>(state >> 16);  // the low byte of (state >> 16) & 0x7FFF
  }
}
