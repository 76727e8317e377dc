// Condition codes of addition, subtraction and comparison.
//
// Each rule takes the source s and the destination d (registers masked to
// the size, memory operands as read), forms the raw result over 32 bits and
// stores shifted raw values into the flag fields: readers pick out bit 8 of
// X and C, bit 7 of N and V, and test NOT_Z whole. For bytes and words the
// carry or borrow lands in bit 8 or 16 of the raw result, so one shift gives
// N (bit 7) and C and X (bit 8) at once. A long's carry out of bit 31 does
// not fit, so it is rebuilt from bit 31 of the operands and the result; the
// identity holds with the extend bit included.
//
// The extended forms (ADDX, SUBX, NEGX) add the X bit in and can only
// clear Z, so a chain of them leaves Z set only when every part was zero.
// The caller masks the returned raw result to the size before storing it.
#pragma once
#include <cstdint>

#include "cpu.h"
#include "cpu_ops.h"

namespace flags_detail {

// (X >> 8) & 1 for the extended forms, 0 otherwise.
template <bool EXT> inline uint32_t ExtendIn() {
  if constexpr (EXT) return (CpuState.SR_X >> 8) & 1;
  else return 0;
}

template <int SZ, bool EXT> inline void StoreZ(uint32_t r) {
  if constexpr (EXT) CpuState.SR_NOT_Z |= r & kSizeMask<SZ>;
  else CpuState.SR_NOT_Z = r & kSizeMask<SZ>;
}

// N, V and C of a difference r = d - s (- x); X is left to the caller.
template <int SZ> inline uint32_t SubNvc(uint32_t s, uint32_t d, uint32_t r) {
  CpuState.SR_V = ((s ^ d) & (r ^ d)) >> kToBit7<SZ>;
  if constexpr (SZ == 4) {
    CpuState.SR_N = r >> 24;
    CpuState.SR_C = ((s & r) | (~d & (s | r))) >> 23;
  } else {
    CpuState.SR_N = r >> kToBit7<SZ>;
    CpuState.SR_C = r >> kToBit7<SZ>;
  }
  return CpuState.SR_C;
}

}  // namespace flags_detail

// d + s (+ X): sets X, N, Z, V and C; returns the raw sum.
template <int SZ, bool EXT = false> inline uint32_t CpuFlagsAdd(uint32_t s, uint32_t d) {
  const uint32_t r = s + d + flags_detail::ExtendIn<EXT>();
  CpuState.SR_V = ((s ^ r) & (d ^ r)) >> kToBit7<SZ>;
  if constexpr (SZ == 4) {
    CpuState.SR_N = r >> 24;
    CpuState.SR_C = CpuState.SR_X = ((s & d) | (~r & (s | d))) >> 23;
  } else {
    CpuState.SR_N = CpuState.SR_C = CpuState.SR_X = r >> kToBit7<SZ>;
  }
  flags_detail::StoreZ<SZ, EXT>(r);
  return r;
}

// d - s (- X): sets X, N, Z, V and C; returns the raw difference.
template <int SZ, bool EXT = false> inline uint32_t CpuFlagsSub(uint32_t s, uint32_t d) {
  const uint32_t r = d - s - flags_detail::ExtendIn<EXT>();
  CpuState.SR_X = flags_detail::SubNvc<SZ>(s, d, r);
  flags_detail::StoreZ<SZ, EXT>(r);
  return r;
}

// d - s for the flags only: N, Z, V and C; X is kept.
template <int SZ> inline void CpuFlagsCmp(uint32_t s, uint32_t d) {
  const uint32_t r = d - s;
  flags_detail::SubNvc<SZ>(s, d, r);
  CpuState.SR_NOT_Z = r & kSizeMask<SZ>;
}
