// Condition codes of addition, subtraction and comparison.
//
// Each rule takes the source s and the destination d (registers masked to
// the size, memory operands as read), forms the raw result over 32 bits and
// stores shifted raw values into the flag fields: readers pick out bit 8 of
// X and C, bit 7 of N and V, and test NOT_Z whole. For bytes and words the
// carry or borrow lands in bit 8 or 16 of the raw result, so one shift gives
// N (bit 7) and C and X (bit 8) at once. A long's carry or borrow out of
// bit 31 is bit 32 of the same sum taken in 64 bits, so shifting that wide
// value right by 24 puts it in bit 8 just the same.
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
template <bool EXT> KORV_ALWAYS_INLINE uint32_t ExtendIn() {
  if constexpr (EXT) return (CpuState.SR_X >> 8) & 1;
  else return 0;
}

template <int SZ, bool EXT> KORV_ALWAYS_INLINE void StoreZ(uint32_t r) {
  if constexpr (EXT) CpuState.SR_NOT_Z |= r & kSizeMask<SZ>;
  else CpuState.SR_NOT_Z = r & kSizeMask<SZ>;
}

// N (bit 7: the result's sign) and C (bit 8: the carry or borrow out of the
// size) from one shift of the sum or difference. For bytes and words the
// carry is bit 8 or 16 of its low 32 bits, for longs bit 32 of the 64.
template <int SZ> KORV_ALWAYS_INLINE uint32_t NcOf(uint64_t wide) {
  if constexpr (SZ == 4) return static_cast<uint32_t>(wide >> kToBit7<SZ>);
  else return static_cast<uint32_t>(wide) >> kToBit7<SZ>;
}

// N, V and C of a difference d - s (- x), given as a 64-bit value whose
// bits above the size hold the borrow; X is left to the caller.
template <int SZ> KORV_ALWAYS_INLINE uint32_t SubNvc(uint32_t s, uint32_t d, uint64_t wide) {
  const uint32_t r = static_cast<uint32_t>(wide);
  CpuState.SR_V = ((s ^ d) & (r ^ d)) >> kToBit7<SZ>;
  CpuState.SR_N = CpuState.SR_C = NcOf<SZ>(wide);
  return CpuState.SR_C;
}

}  // namespace flags_detail

// d + s (+ X): sets X, N, Z, V and C; returns the raw sum.
template <int SZ, bool EXT = false> KORV_ALWAYS_INLINE uint32_t CpuFlagsAdd(uint32_t s, uint32_t d) {
  const uint64_t wide = uint64_t{s} + d + flags_detail::ExtendIn<EXT>();
  const uint32_t r = static_cast<uint32_t>(wide);
  CpuState.SR_V = ((s ^ r) & (d ^ r)) >> kToBit7<SZ>;
  CpuState.SR_N = CpuState.SR_C = CpuState.SR_X = flags_detail::NcOf<SZ>(wide);
  flags_detail::StoreZ<SZ, EXT>(r);
  return r;
}

// d - s (- X): sets X, N, Z, V and C; returns the raw difference.
template <int SZ, bool EXT = false> KORV_ALWAYS_INLINE uint32_t CpuFlagsSub(uint32_t s, uint32_t d) {
  const uint64_t wide = uint64_t{d} - s - flags_detail::ExtendIn<EXT>();
  CpuState.SR_X = flags_detail::SubNvc<SZ>(s, d, wide);
  flags_detail::StoreZ<SZ, EXT>(static_cast<uint32_t>(wide));
  return static_cast<uint32_t>(wide);
}

// d - s for the flags only: N, Z, V and C; X is kept.
template <int SZ> KORV_ALWAYS_INLINE void CpuFlagsCmp(uint32_t s, uint32_t d) {
  const uint64_t wide = uint64_t{d} - s;
  flags_detail::SubNvc<SZ>(s, d, wide);
  CpuState.SR_NOT_Z = static_cast<uint32_t>(wide) & kSizeMask<SZ>;
}
