// ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR: on a data register by an
// immediate count (1-8) or a register count (0-63), and on a memory word by
// one bit. Each kind computes its result and C, X and V for a count of at
// least 1; the handlers add the count-0 case, N, Z and the cycle charge.
// Counts from the operand size on take their own branch, so no host shift
// is ever by the type's width or more.
#include "cpu_ops.h"
#include "ops_logic_groups.h"

namespace {

// Entry n has the top min(n, size) bits of the size set: ASR's sign fill for
// a count of n, ASL's overflow mask (entry n + 1) for a count of n.
template <typename T, int SZ> constexpr std::array<T, 65> MakeShiftFill() {
  std::array<T, 65> t{};
  for (int n = 0; n <= 64; ++n) {
    uint32_t v = 0;
    for (int i = 0; i < n && i < SZ * 8; ++i) v |= kSizeMsb<SZ> >> i;
    t[n] = static_cast<T>(v);
  }
  return t;
}

}  // namespace

constexpr std::array<uint8_t, 65> ShiftFill8 = MakeShiftFill<uint8_t, 1>();
constexpr std::array<uint16_t, 65> ShiftFill16 = MakeShiftFill<uint16_t, 2>();
constexpr std::array<uint32_t, 65> ShiftFill32 = MakeShiftFill<uint32_t, 4>();

namespace {

template <int SZ> inline uint32_t ShiftFill(uint32_t n) {
  if constexpr (SZ == 1) return ShiftFill8[n];
  else if constexpr (SZ == 2) return ShiftFill16[n];
  else return ShiftFill32[n];
}

// X and C from one bit (0 or 1).
inline void SetXC(uint32_t bit) { CpuState.SR_C = CpuState.SR_X = bit << 8; }

// ASL (overflow tracked) and LSL.
template <bool ARITH> struct ShiftLeft {
  static constexpr bool kThroughX = false;
  template <int SZ> static uint32_t Shift(uint32_t d, uint32_t n) {
    constexpr uint32_t S = SZ * 8;
    if (n < S) {
      if constexpr (ARITH) {
        // Overflow when the bits that pass through the msb are not all alike.
        const uint32_t m = ShiftFill<SZ>(n + 1);
        CpuState.SR_V = (d & m) != 0 && (d & m) != m ? 0x80 : 0;
      } else {
        CpuState.SR_V = 0;
      }
      SetXC((d >> (S - n)) & 1);
      return (d << n) & kSizeMask<SZ>;
    }
    CpuState.SR_V = ARITH && d != 0 ? 0x80 : 0;
    SetXC(n == S ? d & 1 : 0);
    return 0;
  }
};

// ASR (sign fills in) and LSR (zeros fill in).
template <bool ARITH> struct ShiftRight {
  static constexpr bool kThroughX = false;
  template <int SZ> static uint32_t Shift(uint32_t d, uint32_t n) {
    constexpr uint32_t S = SZ * 8;
    const uint32_t msb = d >> (S - 1);
    CpuState.SR_V = 0;
    if (n < S) {
      SetXC((d >> (n - 1)) & 1);
      const uint32_t r = d >> n;
      return ARITH && msb ? r | ShiftFill<SZ>(n) : r;
    }
    if constexpr (ARITH) {
      SetXC(msb);
      return msb ? kSizeMask<SZ> : 0;
    } else {
      SetXC(n == S ? msb : 0);
      return 0;
    }
  }
};

// ROL and ROR: X is left alone; C is the last bit rotated round.
template <bool LEFT> struct Rotate {
  static constexpr bool kThroughX = false;
  template <int SZ> static uint32_t Shift(uint32_t d, uint32_t n) {
    constexpr uint32_t S = SZ * 8;
    const uint32_t k = n & (S - 1);
    uint32_t r = d;
    if (k != 0) r = (LEFT ? (d << k) | (d >> (S - k)) : (d >> k) | (d << (S - k))) & kSizeMask<SZ>;
    CpuState.SR_C = (LEFT ? r & 1 : r >> (S - 1)) << 8;
    CpuState.SR_V = 0;
    return r;
  }
};

// ROXL and ROXR rotate the size + 1 bits of X above the operand. A rotation
// by k (1 to size) would shift the operand by size + 1 - k or by k, up to 32
// bits for a long; each such shift is split in two so that none reaches the
// width of the type.
template <bool LEFT> struct RotateX {
  static constexpr bool kThroughX = true;
  template <int SZ> static uint32_t Shift(uint32_t d, uint32_t n) {
    constexpr uint32_t S = SZ * 8;
    const uint32_t k = n % (S + 1);
    CpuState.SR_V = 0;
    if (k == 0) {
      CpuState.SR_C = CpuState.SR_X;
      return d;
    }
    const uint32_t x = (CpuState.SR_X >> 8) & 1;
    uint32_t r;
    if constexpr (LEFT) {
      SetXC((d >> (S - k)) & 1);
      r = ((d << (k - 1)) << 1) | (x << (k - 1)) | ((d >> (S - k)) >> 1);
    } else {
      SetXC((d >> (k - 1)) & 1);
      r = ((d >> (k - 1)) >> 1) | (x << (S - k)) | ((d << (S - k)) << 1);
    }
    return r & kSizeMask<SZ>;
  }
};

using Asl = ShiftLeft<true>;
using Lsl = ShiftLeft<false>;
using Asr = ShiftRight<true>;
using Lsr = ShiftRight<false>;
using Rol = Rotate<true>;
using Ror = Rotate<false>;
using Roxl = RotateX<true>;
using Roxr = RotateX<false>;

template <int SZ> inline void SetNZ(uint32_t r) {
  CpuState.SR_N = r >> kToBit7<SZ>;
  CpuState.SR_NOT_Z = r;
}

// Data register Dy (bits 2-0) by the count in bits 11-9: an immediate 1-8
// (0 meaning 8), or Dx AND 63, charged at 2 cycles a bit.
template <class K, int SZ, bool REG_COUNT> void OpShiftDn(uint32_t op) {
  const uint32_t y = OpRegLow(op);
  const uint32_t d = REG_D(y) & kSizeMask<SZ>;
  uint32_t r;
  if constexpr (REG_COUNT) {
    const uint32_t n = REG_D(OpRegHigh(op)) & 63;
    CyclesLeft -= static_cast<int32_t>(n << CpuState.TIME_SHIFT_SCALE);
    if (n == 0) {
      r = d;
      CpuState.SR_C = K::kThroughX ? CpuState.SR_X : 0;
      CpuState.SR_V = 0;
    } else {
      r = K::template Shift<SZ>(d, n);
    }
  } else {
    r = K::template Shift<SZ>(d, (((op >> 9) - 1) & 7) + 1);
  }
  CpuWriteDn<SZ>(y, r);
  SetNZ<SZ>(r);
}

// One memory word by one bit: a read, then a write to the same address.
template <class K, Ea M> void OpShiftMem(uint32_t op) {
  const Operand<M, 2> d(OpRegLow(op));
  const uint32_t r = K::template Shift<2>(d.Read(), 1);
  d.Write(r);
  SetNZ<2>(r);
}

// ---- pattern lists -----------------------------------------------------------------

constexpr uint32_t SizeField(int sz) { return sz == 1 ? 0x00 : sz == 2 ? 0x40 : 0x80; }

// kind: 0 arithmetic, 1 logical, 2 rotate through X, 3 rotate; dir: 0 right, 1 left.
template <class K> constexpr auto ShiftDn(uint32_t kind, uint32_t dir, const char* b, const char* w, const char* l) {
  const uint32_t base = 0xE000 | dir << 8 | kind << 3;
  return std::array<OpcodeMatchEntry, 6>{{
      {OpShiftDn<K, 1, false>, 0xF1F8, base | SizeField(1), 6, b},
      {OpShiftDn<K, 2, false>, 0xF1F8, base | SizeField(2), 6, w},
      {OpShiftDn<K, 4, false>, 0xF1F8, base | SizeField(4), 8, l},
      {OpShiftDn<K, 1, true>, 0xF1F8, base | 0x20 | SizeField(1), 6, b},
      {OpShiftDn<K, 2, true>, 0xF1F8, base | 0x20 | SizeField(2), 6, w},
      {OpShiftDn<K, 4, true>, 0xF1F8, base | 0x20 | SizeField(4), 8, l},
  }};
}
template <class K, Ea... Ms> constexpr auto ShiftMem(EaList<Ms...>, uint32_t kind, uint32_t dir, const char* w) {
  return std::array{EaEntry(OpShiftMem<K, Ms>, 0xFFC0, 0xE0C0 | kind << 9 | dir << 8, Ms, 8 + EaTime(Ms, 2), w)...};
}
template <class K> constexpr auto Shifts(uint32_t kind, uint32_t dir, const char* b, const char* w, const char* l) {
  return JoinEntries(ShiftDn<K>(kind, dir, b, w, l), ShiftMem<K>(EaMemAlt{}, kind, dir, w));
}

constexpr auto kShiftEntries = JoinEntries(
    Shifts<Asr>(0, 0, "ASR.B", "ASR.W", "ASR.L"), Shifts<Asl>(0, 1, "ASL.B", "ASL.W", "ASL.L"),
    Shifts<Lsr>(1, 0, "LSR.B", "LSR.W", "LSR.L"), Shifts<Lsl>(1, 1, "LSL.B", "LSL.W", "LSL.L"),
    Shifts<Roxr>(2, 0, "ROXR.B", "ROXR.W", "ROXR.L"), Shifts<Roxl>(2, 1, "ROXL.B", "ROXL.W", "ROXL.L"),
    Shifts<Ror>(3, 0, "ROR.B", "ROR.W", "ROR.L"), Shifts<Rol>(3, 1, "ROL.B", "ROL.W", "ROL.L"));
static_assert(kShiftEntries.size() == kShiftEntryCount);

}  // namespace

std::span<const OpcodeMatchEntry> LogicShiftEntries() { return kThreadedEntries<kShiftEntries>; }

namespace {
constexpr RegFieldVariants kVariants[] = {
    BothRegs<OpShiftDn<Lsl, 4, false>>(), BothRegs<OpShiftDn<Lsr, 4, false>>(), BothRegs<OpShiftDn<Asl, 4, false>>(),
    BothRegs<OpShiftDn<Asr, 4, false>>(), BothRegs<OpShiftDn<Lsl, 2, false>>(), BothRegs<OpShiftDn<Lsr, 2, false>>(),
    BothRegs<OpShiftDn<Lsl, 4, true>>(),  BothRegs<OpShiftDn<Lsr, 4, true>>(),
};
}  // namespace
std::span<const RegFieldVariants> RegVariantsShift() { return kVariants; }
