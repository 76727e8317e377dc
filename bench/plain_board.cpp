#include "plain_board.h"

#include <cstring>

#include "board_bus.h"
#include "cpu.h"

namespace plainboard {
alignas(64) uint8_t Memory[kMemorySize + 3];
}  // namespace plainboard

using plainboard::Memory;

// Inlined into the handlers by the link-time optimiser: a bus access here is
// a load or a store, as on the fast path of a real board. (GCC warns that an
// external always-inline function may not be inlinable: across units it is.)
#pragma GCC diagnostic ignored "-Wattributes"
#define KORV_BUS [[gnu::always_inline]]

KORV_BUS uint32_t BoardReadByte(uint32_t a) { return Memory[a]; }
// Memory holds the 68000's big-endian bytes.
KORV_BUS uint32_t BoardReadWord(uint32_t a) {
  uint16_t w;
  std::memcpy(&w, Memory + a, 2);
  return __builtin_bswap16(w);
}
KORV_BUS uint32_t BoardReadLong(uint32_t a) {
  uint32_t l;
  std::memcpy(&l, Memory + a, 4);
  return __builtin_bswap32(l);
}
KORV_BUS uint32_t BoardCpuReadWord(uint32_t a) { return BoardReadWord(a & kAddrMask); }
KORV_BUS uint32_t BoardCpuReadLong(uint32_t a) { return BoardReadLong(a & kAddrMask); }
KORV_BUS void BoardWriteByte(uint32_t a, uint32_t v) { Memory[a] = static_cast<uint8_t>(v); }
KORV_BUS void BoardWriteWord(uint32_t a, uint32_t v) {
  const uint16_t w = __builtin_bswap16(static_cast<uint16_t>(v));
  std::memcpy(Memory + a, &w, 2);
}
KORV_BUS void BoardWriteLong(uint32_t a, uint32_t v) {
  const uint32_t l = __builtin_bswap32(v);
  std::memcpy(Memory + a, &l, 4);
}

// Nothing on this board ever needs a tick.
void BoardTick() { CpuTickAfter(INT32_MAX, INT32_MAX); }

int32_t BoardIntAck(int32_t) {
  CpuSetIrq(0);
  return -1;
}

void BoardResetDevices() {}
