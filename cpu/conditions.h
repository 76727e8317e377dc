// The sixteen 68000 conditions on the unpacked flags. Bcc, DBcc and Scc
// have one handler per condition with the test inlined through the template;
// the run-time form serves callers that hold the condition as a number.
#pragma once
#include <cstdint>

#include "cpu.h"
#include "cpu_ops.h"

// cc is bits 11-8 of the opcode: T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE.
namespace cpu_flags {
// Only the meaningful bit of each field counts: C bit 8, N and V bit 7, Z
// when the whole field is 0.
KORV_ALWAYS_INLINE bool C() { return CpuState.SR_C & 0x100; }
KORV_ALWAYS_INLINE bool Z() { return CpuState.SR_NOT_Z == 0; }
KORV_ALWAYS_INLINE bool N() { return CpuState.SR_N & 0x80; }
KORV_ALWAYS_INLINE bool V() { return CpuState.SR_V & 0x80; }
KORV_ALWAYS_INLINE bool NxorV() { return (CpuState.SR_N ^ CpuState.SR_V) & 0x80; }
}  // namespace cpu_flags

// cc is bits 11-8 of the opcode: T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE.
template <int CC> KORV_ALWAYS_INLINE bool CpuTestCondition() {
  static_assert(CC >= 0 && CC < 16, "conditions are numbered 0-15");
  using namespace cpu_flags;
  if constexpr (CC == 0) return true;
  else if constexpr (CC == 1) return false;
  else if constexpr (CC == 2) return !C() && !Z();
  else if constexpr (CC == 3) return C() || Z();
  else if constexpr (CC == 4) return !C();
  else if constexpr (CC == 5) return C();
  else if constexpr (CC == 6) return !Z();
  else if constexpr (CC == 7) return Z();
  else if constexpr (CC == 8) return !V();
  else if constexpr (CC == 9) return V();
  else if constexpr (CC == 10) return !N();
  else if constexpr (CC == 11) return N();
  else if constexpr (CC == 12) return !NxorV();
  else if constexpr (CC == 13) return NxorV();
  else if constexpr (CC == 14) return !Z() && !NxorV();
  else return Z() || NxorV();
}

inline bool CpuTestCondition(uint32_t cc) {
  switch (cc & 15) {
    case 0: return CpuTestCondition<0>();
    case 1: return CpuTestCondition<1>();
    case 2: return CpuTestCondition<2>();
    case 3: return CpuTestCondition<3>();
    case 4: return CpuTestCondition<4>();
    case 5: return CpuTestCondition<5>();
    case 6: return CpuTestCondition<6>();
    case 7: return CpuTestCondition<7>();
    case 8: return CpuTestCondition<8>();
    case 9: return CpuTestCondition<9>();
    case 10: return CpuTestCondition<10>();
    case 11: return CpuTestCondition<11>();
    case 12: return CpuTestCondition<12>();
    case 13: return CpuTestCondition<13>();
    case 14: return CpuTestCondition<14>();
    default: return CpuTestCondition<15>();
  }
}
