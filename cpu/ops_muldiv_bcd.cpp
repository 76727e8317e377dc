// MULU/MULS and DIVU/DIVS (word forms), and the packed-decimal ABCD, SBCD
// and NBCD. Everything is computed on uint32_t: the signed forms work on
// magnitudes or on sign-extended values, so no operand pair can trap the host.
#include "cpu_ops.h"

namespace {

// ---- multiply ----------------------------------------------------------------------

// 16 x 16 -> 32 bits into the whole of Dn; the upper word of Dn takes no part.
template <bool SIGNED, Ea M> void OpMul(uint32_t op) {
  const uint32_t n = OpRegHigh(op);
  const uint32_t s = Operand<M, 2>(OpRegLow(op)).Read();
  const uint32_t d = REG_D(n) & 0xFFFF;
  // The low 32 bits of the product of the sign-extended words are the signed product.
  const uint32_t p = SIGNED ? SignExtend16(s) * SignExtend16(d) : s * d;
  REG_D(n) = p;
  CpuState.SR_N = p >> 24;
  CpuState.SR_NOT_Z = p;
  CpuState.SR_V = 0;
  CpuState.SR_C = 0;
}

// ---- divide --------------------------------------------------------------------------

// Dn (32 bits) / the 16-bit source: remainder to the upper word, quotient to
// the lower. A quotient that does not fit 16 bits sets V and leaves Dn; a
// zero divisor traps through vector 5 with C clear.
template <bool SIGNED, Ea M> void OpDiv(uint32_t op) {
  const uint32_t n = OpRegHigh(op);
  const uint32_t src = Operand<M, 2>(OpRegLow(op)).Read();
  if (src == 0) {
    CpuState.SR_C = 0;
    CpuExceptionTrap(5);
    return;
  }
  const uint32_t dividend = REG_D(n);
  uint32_t q, r;
  if constexpr (SIGNED) {
    // Divide the magnitudes, then give the quotient the sign of the operands'
    // product and the remainder that of the dividend (truncation toward zero).
    // The magnitude of 0x80000000 is 0x80000000, which is right when unsigned.
    const uint32_t divisor = SignExtend16(src);
    const bool negDividend = dividend >> 31;
    const bool negQuotient = negDividend != static_cast<bool>(divisor >> 31);
    const uint32_t a = negDividend ? 0u - dividend : dividend;
    const uint32_t b = divisor >> 31 ? 0u - divisor : divisor;
    const uint32_t uq = a / b;
    if (uq > (negQuotient ? 0x8000u : 0x7FFFu)) {
      CpuState.SR_V = 0x80;
      CpuState.SR_C = 0;
      return;
    }
    q = negQuotient ? 0u - uq : uq;
    r = negDividend ? 0u - a % b : a % b;
  } else {
    q = dividend / src;
    if (q > 0xFFFF) {
      CpuState.SR_V = 0x80;
      CpuState.SR_C = 0;
      return;
    }
    r = dividend % src;
  }
  REG_D(n) = (r << 16) | (q & 0xFFFF);
  CpuState.SR_N = q >> 8;  // bit 15 of a quotient that fits: its sign for DIVS
  CpuState.SR_NOT_Z = q;
  CpuState.SR_V = 0;
  CpuState.SR_C = 0;
}

// ---- packed decimal --------------------------------------------------------------

// X and C take the decimal carry or borrow; Z is only ever cleared, so a chain
// over several bytes leaves it set only when every byte was zero. Bytes that
// are not valid BCD go through the same steps. V is not touched.
inline void BcdFlags(uint32_t carry, uint32_t n, uint32_t byte) {
  CpuState.SR_C = CpuState.SR_X = carry ? 0x100 : 0;
  CpuState.SR_N = n;
  CpuState.SR_NOT_Z |= byte;
}

struct Abcd {
  static uint32_t Do(uint32_t s, uint32_t d) {
    uint32_t lo = (s & 0x0F) + (d & 0x0F) + ((CpuState.SR_X >> 8) & 1);
    if (lo > 9) lo += 6;
    uint32_t r = lo + (s & 0xF0) + (d & 0xF0);
    const bool carry = r > 0x99;
    if (carry) r -= 0xA0;
    BcdFlags(carry, r, r & 0xFF);
    return r & 0xFF;
  }
};

// Intermediates that go below zero wrap, and so compare above 9 and 0x99.
struct Sbcd {
  static uint32_t Do(uint32_t s, uint32_t d) {
    uint32_t lo = (d & 0x0F) - (s & 0x0F) - ((CpuState.SR_X >> 8) & 1);
    if (lo > 9) lo -= 6;
    uint32_t r = lo + (d & 0xF0) - (s & 0xF0);
    const bool borrow = r > 0x99;
    if (borrow) r += 0xA0;
    BcdFlags(borrow, r & 0xFF, r & 0xFF);
    return r & 0xFF;
  }
};

// ABCD/SBCD Dy,Dx: only the low byte of Dx changes.
template <class OP> void OpBcdDn(uint32_t op) {
  const uint32_t x = OpRegHigh(op);
  CpuWriteDn<1>(x, OP::Do(REG_D(OpRegLow(op)) & 0xFF, REG_D(x) & 0xFF));
}

// ABCD/SBCD -(Ay),-(Ax): source stepped and read first, then the destination
// stepped, read and written; SY and DX are the A7 forms stepping by 2.
template <class OP, Ea SY, Ea DX> void OpBcdMem(uint32_t op) {
  const uint32_t s = Operand<SY, 1>(OpRegLow(op)).Read();
  const Operand<DX, 1> d(OpRegHigh(op));
  d.Write(OP::Do(s, d.Read()));
}

// NBCD: 0 - operand - X. When that is zero (operand 0, X clear; also 0xFF
// with X set) nothing is written, not even back to memory.
template <Ea M> void OpNbcd(uint32_t op) {
  const Operand<M, 1> d(OpRegLow(op));
  uint32_t r = (0x9A - d.Read() - ((CpuState.SR_X >> 8) & 1)) & 0xFF;
  if (r == 0x9A) {
    CpuState.SR_C = CpuState.SR_X = 0;
    CpuState.SR_N = 0x9A;
    return;
  }
  if ((r & 0x0F) == 0x0A) r = ((r & 0xF0) + 0x10) & 0xFF;
  d.Write(r);
  BcdFlags(true, r, r);
}

// ---- pattern lists -----------------------------------------------------------------

template <bool SIGNED, Ea... Ms> constexpr auto Mul(EaList<Ms...>, const char* family) {
  return std::array{EaEntry(OpMul<SIGNED, Ms>, 0xF1C0, SIGNED ? 0xC1C0 : 0xC0C0, Ms, 54 + EaTime(Ms, 2), family)...};
}
template <bool SIGNED, Ea... Ms> constexpr auto Div(EaList<Ms...>, const char* family) {
  const int base = SIGNED ? 158 : 140;
  return std::array{
      EaEntry(OpDiv<SIGNED, Ms>, 0xF1C0, SIGNED ? 0x81C0 : 0x80C0, Ms, base + EaTime(Ms, 2), family)...};
}
template <class OP> constexpr auto AddSubDecimal(uint32_t line, const char* family) {
  return std::array<OpcodeMatchEntry, 5>{{
      {OpBcdDn<OP>, 0xF1F8, line | 0x100, 6, family},
      {OpBcdMem<OP, Ea::Apd, Ea::Apd>, 0xF1F8, line | 0x108, 18, family},
      {OpBcdMem<OP, Ea::Apd7, Ea::Apd>, 0xF1FF, line | 0x10F, 18, family},
      {OpBcdMem<OP, Ea::Apd, Ea::Apd7>, 0xFFF8, line | 0xF08, 18, family},
      {OpBcdMem<OP, Ea::Apd7, Ea::Apd7>, 0xFFFF, line | 0xF0F, 18, family},
  }};
}
template <Ea... Ms> constexpr auto Nbcd(EaList<Ms...>) {
  return std::array{EaEntry(OpNbcd<Ms>, 0xFFC0, 0x4800, Ms, Ms == Ea::Dn ? 6 : 8 + EaTime(Ms, 1), "NBCD")...};
}

constexpr auto kEntries = JoinEntries(
    Mul<false>(EaData{}, "MULU.W"), Mul<true>(EaData{}, "MULS.W"), Div<false>(EaData{}, "DIVU.W"),
    Div<true>(EaData{}, "DIVS.W"), AddSubDecimal<Abcd>(0xC000, "ABCD"), AddSubDecimal<Sbcd>(0x8000, "SBCD"),
    Nbcd(EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>{}));
static_assert(kEntries.size() == 22 + 22 + 20);

}  // namespace

std::span<const OpcodeMatchEntry> OpcodesMulDivBcd() { return kThreadedEntries<kEntries>; }
