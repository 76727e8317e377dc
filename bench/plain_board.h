// The benchmark's board: 16 MB of flat memory and nothing else. Its tick does
// nothing, its interrupt acknowledge answers the autovector, and every read
// and write goes straight to memory, so a profile of the core shows the core.
#pragma once
#include <cstdint>

namespace plainboard {

inline constexpr uint32_t kMemorySize = 0x1000000;
// Three spare bytes past the top, so that word and long accesses at the last
// addresses need no wrap test.
extern uint8_t Memory[kMemorySize + 3];

}  // namespace plainboard
