/*
 * XORs bytes with a generator stream, over a whole file or piece by piece.
 */
#include "descramble.h"

void Descramble(std::span<uint8_t> bytes) {
  uint32_t state = kDescrambleSeed;
  Descramble(bytes, state);
}

void Descramble(std::span<uint8_t> bytes, uint32_t& state) {
  uint32_t s = state;
  for (uint8_t& b : bytes) {
    s = s * 22695477u + 1u;
    b ^= static_cast<uint8_t>(s >> 16);  // the low byte of (s >> 16) & 0x7FFF
  }
  // Stored back so the next piece continues the same sequence.
  state = s;
}
