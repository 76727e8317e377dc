// The rest of the data movement group: MOVEM, MOVEP, LEA, PEA, LINK, UNLK,
// EXG, SWAP, EXT, CLR and TAS.
#include "cpu_ops.h"
#include "ops_move.h"

namespace {

// ---- MOVEM -----------------------------------------------------------------

// The register list word comes first, before the mode's extension words.
// Both forms charge 4 (word) or 8 (long) cycles per register moved, counted
// from the bytes the loop stepped over (a population count of the list is a
// library call on the baseline x86-64 target).
template <int SZ> inline void MovemCharge(uint32_t bytes) {
  const int32_t scale = SZ == 2 ? CpuState.TIME_MOVEM_W_SCALE : CpuState.TIME_MOVEM_L_SCALE;
  CyclesLeft -= static_cast<int32_t>(bytes / SZ) << scale;
}

// Registers to memory. The -(An) form walks down from An, its list reversed
// (bit 0 is A7), and stores An once at the end: a listed An is written with
// its value before the instruction.
template <Ea M, int SZ> void OpMovemToMem(uint32_t op) {
  const uint32_t list = CpuFetchWord();
  const uint32_t r = OpRegLow(op);
  if constexpr (M == Ea::Apd) {
    const uint32_t start = REG_A(r);
    uint32_t a = start;
    for (uint32_t m = list; m; m &= m - 1) {
      a -= SZ;
      CpuWrite<SZ>(a, CpuState.REGS[15 - __builtin_ctz(m)]);
    }
    REG_A(r) = a;
    MovemCharge<SZ>(start - a);
  } else {
    const uint32_t start = Operand<M, SZ>(r).a;
    uint32_t a = start;
    for (uint32_t m = list; m; m &= m - 1) {
      CpuWrite<SZ>(a, CpuState.REGS[__builtin_ctz(m)]);
      a += SZ;
    }
    MovemCharge<SZ>(a - start);
  }
}

// Memory to registers, D0 first. Words load sign-extended into the whole
// register, data registers included. The (An)+ form stores An after the
// loop, over any value loaded into it.
template <Ea M, int SZ> void OpMovemToRegs(uint32_t op) {
  const uint32_t list = CpuFetchWord();
  const uint32_t r = OpRegLow(op);
  uint32_t start;
  if constexpr (M == Ea::Api) start = REG_A(r);
  else start = Operand<M, SZ>(r).a;
  uint32_t a = start;
  for (uint32_t m = list; m; m &= m - 1) {
    const uint32_t v = CpuRead<SZ>(a);
    CpuState.REGS[__builtin_ctz(m)] = SZ == 2 ? SignExtend16(v) : v;
    a += SZ;
  }
  if constexpr (M == Ea::Api) REG_A(r) = a;
  MovemCharge<SZ>(a - start);
}

// ---- MOVEP -----------------------------------------------------------------

// Every other byte from d16(Ay) on, most significant first, each its own
// byte access; the bytes in between are not touched. Loading a word keeps
// the upper word of Dx. No flags change.
template <int SZ, bool kToMemory> void OpMovep(uint32_t op) {
  uint32_t a = REG_A(OpRegLow(op)) + SignExtend16(CpuFetchWord());
  if constexpr (kToMemory) {
    const uint32_t dx = REG_D(OpRegHigh(op));
    for (int shift = SZ * 8 - 8; shift >= 0; shift -= 8, a += 2) CpuWriteByte(a, dx >> shift);
  } else {
    uint32_t v = 0;
    for (int i = 0; i < SZ; ++i, a += 2) v = (v << 8) | CpuReadByte(a);
    CpuWriteDn<SZ>(OpRegHigh(op), v);
  }
}

// ---- LEA, PEA, LINK, UNLK ----------------------------------------------------

template <Ea M> void OpLea(uint32_t op) { REG_A(OpRegHigh(op)) = Operand<M, 4>(OpRegLow(op)).a; }

// The address is complete, on A7's old value, before the push.
template <Ea M> void OpPea(uint32_t op) { CpuPushLong(Operand<M, 4>(OpRegLow(op)).a); }

// The displacement is fetched after the stack write.
void OpLink(uint32_t op) {
  uint32_t& an = REG_A(OpRegLow(op));
  CpuPushLong(an);
  an = REG_A(7);
  REG_A(7) += SignExtend16(CpuFetchWord());
}
// LINK A7 saves the lowered A7, the address it is written to.
void OpLinkA7(uint32_t) {
  REG_A(7) -= 4;
  CpuWriteLong(REG_A(7), REG_A(7));
  REG_A(7) += SignExtend16(CpuFetchWord());
}

void OpUnlk(uint32_t op) {
  uint32_t& an = REG_A(OpRegLow(op));
  REG_A(7) = an;
  an = CpuPullLong();
}
// UNLK A7: the long read replaces A7; there is no step to make.
void OpUnlkA7(uint32_t) { REG_A(7) = CpuReadLong(REG_A(7)); }

// ---- EXG, SWAP, EXT ----------------------------------------------------------

// X and Y are the REGS offsets of the two fields (0 data, 8 address).
template <uint32_t X, uint32_t Y> void OpExg(uint32_t op) {
  uint32_t& x = CpuState.REGS[X + OpRegHigh(op)];
  uint32_t& y = CpuState.REGS[Y + OpRegLow(op)];
  const uint32_t t = x;
  x = y;
  y = t;
}

void OpSwap(uint32_t op) {
  uint32_t& d = REG_D(OpRegLow(op));
  d = (d >> 16) | (d << 16);
  CpuFlagsLogic<4>(d);
}

// Flags from the new low word only.
void OpExtW(uint32_t op) {
  const uint32_t r = OpRegLow(op);
  const uint32_t w = SignExtend8(REG_D(r)) & 0xFFFF;
  CpuWriteDn<2>(r, w);
  CpuFlagsLogic<2>(w);
}

void OpExtL(uint32_t op) {
  uint32_t& d = REG_D(OpRegLow(op));
  d = SignExtend16(d);
  CpuFlagsLogic<4>(d);
}

// ---- CLR, TAS ------------------------------------------------------------------

// CLR only writes: the operand is never read.
template <int SZ, Ea M> void OpClr(uint32_t op) {
  Operand<M, SZ>(OpRegLow(op)).Write(0);
  CpuFlagsLogic<SZ>(0);
}

// One byte read and one byte write, not indivisible; the flags describe the
// byte before bit 7 is set, and the write happens even when it was set.
template <Ea M> void OpTas(uint32_t op) {
  const Operand<M, 1> o(OpRegLow(op));
  const uint32_t b = o.Read();
  CpuFlagsLogic<1>(b);
  o.Write(b | 0x80);
}

// ---- patterns --------------------------------------------------------------

using EaDataAltByte = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
using MovemToMemModes = EaList<Ea::Apd, Ea::Ai, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
using MovemToRegsModes = EaList<Ea::Api, Ea::Ai, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx>;

// The control-mode forms of MOVEM cost 4 (word) or 8 (long) more than the
// register-stepping forms plus the mode's time.
template <int SZ, Ea... Ms> constexpr auto MovemToMem(EaList<Ms...>) {
  return std::array{EaEntry(OpMovemToMem<Ms, SZ>, 0xFFC0, SZ == 2 ? 0x4880 : 0x48C0, Ms,
                            8 + (Ms == Ea::Apd ? 0 : EaTime(Ms, SZ)), SZ == 2 ? "MOVEM.W" : "MOVEM.L")...};
}
template <int SZ, Ea... Ms> constexpr auto MovemToRegs(EaList<Ms...>) {
  return std::array{EaEntry(OpMovemToRegs<Ms, SZ>, 0xFFC0, SZ == 2 ? 0x4C80 : 0x4CC0, Ms,
                            12 + (Ms == Ea::Api ? 0 : EaTime(Ms, SZ)), SZ == 2 ? "MOVEM.W" : "MOVEM.L")...};
}

constexpr int LeaTime(Ea m) { return m == Ea::Ai ? 4 : m == Ea::Ix || m == Ea::Pcx ? 12 : EaTime(m, 2); }
constexpr int PeaTime(Ea m) { return LeaTime(m) + (m == Ea::Ai ? 6 : 8); }

template <int SZ> constexpr const char* kClrFamily = SZ == 1 ? "CLR.B" : SZ == 2 ? "CLR.W" : "CLR.L";
template <int SZ> constexpr uint32_t kSizeField = SZ == 1 ? 0x00 : SZ == 2 ? 0x40 : 0x80;
template <int SZ> constexpr int ClrTime(Ea m) {
  if (m == Ea::Dn) return SZ == 4 ? 6 : 4;
  return (SZ == 4 ? 12 : 8) + EaTime(m, SZ);
}
template <int SZ, Ea... Ms> constexpr auto ClrEntries(EaList<Ms...>) {
  return std::array{EaEntry(OpClr<SZ, Ms>, 0xFFC0, 0x4200 | kSizeField<SZ>, Ms, ClrTime<SZ>(Ms), kClrFamily<SZ>)...};
}

constexpr auto kEntries = JoinEntries(
    MovemToMem<2>(MovemToMemModes{}), MovemToMem<4>(MovemToMemModes{}), MovemToRegs<2>(MovemToRegsModes{}),
    MovemToRegs<4>(MovemToRegsModes{}),
    std::array<OpcodeMatchEntry, 4>{{
        {OpMovep<2, false>, 0xF1F8, 0x0108, 16, "MOVEP.W"},
        {OpMovep<4, false>, 0xF1F8, 0x0148, 24, "MOVEP.L"},
        {OpMovep<2, true>, 0xF1F8, 0x0188, 16, "MOVEP.W"},
        {OpMovep<4, true>, 0xF1F8, 0x01C8, 24, "MOVEP.L"},
    }},
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpLea<Ms>, 0xF1C0, 0x41C0, Ms, LeaTime(Ms), "LEA")...};
    }(EaControl{}),
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpPea<Ms>, 0xFFC0, 0x4840, Ms, PeaTime(Ms), "PEA")...};
    }(EaControl{}),
    std::array<OpcodeMatchEntry, 10>{{
        {OpLink, 0xFFF8, 0x4E50, 16, "LINK"},
        {OpLinkA7, 0xFFFF, 0x4E57, 16, "LINK"},
        {OpUnlk, 0xFFF8, 0x4E58, 12, "UNLK"},
        {OpUnlkA7, 0xFFFF, 0x4E5F, 12, "UNLK"},
        {OpExg<0, 0>, 0xF1F8, 0xC140, 6, "EXG"},
        {OpExg<8, 8>, 0xF1F8, 0xC148, 6, "EXG"},
        {OpExg<0, 8>, 0xF1F8, 0xC188, 6, "EXG"},
        {OpSwap, 0xFFF8, 0x4840, 4, "SWAP"},
        {OpExtW, 0xFFF8, 0x4880, 4, "EXT.W"},
        {OpExtL, 0xFFF8, 0x48C0, 4, "EXT.L"},
    }},
    ClrEntries<1>(EaDataAltByte{}), ClrEntries<2>(EaDataAlt{}), ClrEntries<4>(EaDataAlt{}),
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpTas<Ms>, 0xFFC0, 0x4AC0, Ms, Ms == Ea::Dn ? 4 : 14 + EaTime(Ms, 1), "TAS")...};
    }(EaDataAltByte{}));
static_assert(kEntries.size() == kMoveMiscEntryCount);

}  // namespace

std::span<const OpcodeMatchEntry, kMoveMiscEntryCount> OpcodesMoveMisc() { return kThreadedEntries<kEntries>; }
