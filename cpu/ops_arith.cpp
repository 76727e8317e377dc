// Integer add, subtract, compare, test and negate: ADD, SUB, ADDX, SUBX,
// ADDI, SUBI, ADDQ, SUBQ, ADDA, SUBA, CMP, CMPA, CMPM, CMPI, TST, NEG, NEGX.
//
// Every family is one routine templated over operation, size and addressing
// mode; the pattern lists below instantiate it for each legal combination.
// Memory operands are formed once (one register step, extension words in
// stream order), read once and, for the read-modify-write forms, written
// once at the same address.
#include <type_traits>

#include "cpu_ops.h"
#include "flags_arith.h"

namespace {

// Selects addition or subtraction at compile time, so each handler template below has one body for
// both operations and the choice costs nothing at run time.
enum class Arith { Add, Sub };

// Passes to CpuFlagsAdd or CpuFlagsSub, which set every flag from s and d. With EXT the X bit also
// goes into the sum or difference, and a zero result leaves Z as it was instead of setting it. The
// raw result can carry bits above the size, and callers hand it straight to CpuWriteDn or
// Operand::Write.
template <Arith OP, int SZ, bool EXT = false> inline uint32_t Apply(uint32_t s, uint32_t d) {
  if constexpr (OP == Arith::Add) return CpuFlagsAdd<SZ, EXT>(s, d);
  else return CpuFlagsSub<SZ, EXT>(s, d);
}

// ---- handlers ----------------------------------------------------------------

// ADD/SUB <ea>,Dn
template <Arith OP, int SZ, Ea M> void OpArithToDn(uint32_t op) {
  // The source is formed and read before Dn is touched.
  const uint32_t s = Operand<M, SZ>(OpRegLow(op)).Read();
  const uint32_t n = OpRegHigh(op);
  // Dn is masked to the size so that its upper bits never reach N, V or C. For a byte add with D1
  // = 0x12345680 and a source of 0x80, d = 0x80 and the raw sum is 0x100: N is clear, Z is set
  // because the low byte is 0, V is set, and C and X are set from bit 8.
  CpuWriteDn<SZ>(n, Apply<OP, SZ>(s, REG_D(n) & kSizeMask<SZ>));
}

// ADD/SUB Dn,<ea>
template <Arith OP, int SZ, Ea M> void OpArithToEa(uint32_t op) {
  // The destination is formed once, so any register step or extension-word fetch happens once. The
  // later Write goes to the same address that Read used.
  const Operand<M, SZ> dst(OpRegLow(op));
  const uint32_t d = dst.Read();
  dst.Write(Apply<OP, SZ>(REG_D(OpRegHigh(op)) & kSizeMask<SZ>, d));
}

// ADDX/SUBX Dy,Dx
template <Arith OP, int SZ> void OpArithXReg(uint32_t op) {
  const uint32_t x = OpRegHigh(op);
  // ADDX and SUBX between data registers read no memory. Both registers are masked to the size
  // before the X bit joins in.
  const uint32_t s = REG_D(OpRegLow(op)) & kSizeMask<SZ>;
  CpuWriteDn<SZ>(x, Apply<OP, SZ, true>(s, REG_D(x) & kSizeMask<SZ>));
}

// ADDX/SUBX -(Ay),-(Ax): the source register steps first, so with x = y
// the destination sits one operand below the source.
template <Arith OP, int SZ, Ea MS, Ea MD> void OpArithXMem(uint32_t op) {
  // The source Operand is built and read in one full expression, so its predecrement is done
  // before the destination Operand exists. With ADDX.W -(A0),-(A0) and A0 = 0x1000, the source is
  // at 0xFFE and the destination at 0xFFC.
  const uint32_t s = Operand<MS, SZ>(OpRegLow(op)).Read();
  const Operand<MD, SZ> dst(OpRegHigh(op));
  const uint32_t d = dst.Read();
  dst.Write(Apply<OP, SZ, true>(s, d));
}

// ADDI/SUBI #imm,<ea>: the immediate comes before the destination's own
// extension words.
template <Arith OP, int SZ, Ea M> void OpArithImm(uint32_t op) {
  // The immediate Operand is built first, so its extension words come out of the stream before the
  // destination's own displacement or address words. Its value is taken from the field a, not
  // through Read.
  const uint32_t imm = Operand<Ea::Im, SZ>(0).a;
  const Operand<M, SZ> dst(OpRegLow(op));
  const uint32_t d = dst.Read();
  dst.Write(Apply<OP, SZ>(imm, d));
}

// Quick data 1-8 from bits 11-9, 0 meaning 8.
inline uint32_t QuickData(uint32_t op) { return ((OpRegHigh(op) - 1) & 7) + 1; }

// ADDQ/SUBQ #q,<ea>
template <Arith OP, int SZ, Ea M> void OpArithQuick(uint32_t op) {
  const Operand<M, SZ> dst(OpRegLow(op));
  const uint32_t d = dst.Read();
  // The quick value is the source, so ADDQ and SUBQ to a data register or to memory set all five
  // flags the same way ADD and SUB do.
  dst.Write(Apply<OP, SZ>(QuickData(op), d));
}

// ADDQ/SUBQ #q,An: the whole register, whatever the size, and no flags.
template <Arith OP> void OpArithQuickAn(uint32_t op) {
  // The whole 32-bit register changes whatever the size bits say. SUBQ.W #1,A0 with A0 = 0 leaves
  // 0xFFFFFFFF.
  if constexpr (OP == Arith::Add) REG_A(OpRegLow(op)) += QuickData(op);
  else REG_A(OpRegLow(op)) -= QuickData(op);
}

// A word source of ADDA, SUBA and CMPA counts as its sign-extended long.
template <int SZ, Ea M> inline uint32_t AddressSource(uint32_t op) {
  const uint32_t v = Operand<M, SZ>(OpRegLow(op)).Read();
  // Word source 0x8000 becomes 0xFFFF8000, so ADDA.W #$8000,A0 takes 0x8000 away from A0.
  if constexpr (SZ == 2) return SignExtend16(v);
  else return v;
}

// ADDA/SUBA <ea>,An: no flags. An is read after the source, which may have
// stepped it.
template <Arith OP, int SZ, Ea M> void OpArithA(uint32_t op) {
  // Computing v first lets a self-referencing source work in order. ADDA.L (A0)+,A0 with A0 =
  // 0x1000 and a long 0x10 there gives 0x1004 + 0x10 = 0x1014.
  const uint32_t v = AddressSource<SZ, M>(op);
  if constexpr (OP == Arith::Add) REG_A(OpRegHigh(op)) += v;
  else REG_A(OpRegHigh(op)) -= v;
}

// CMP <ea>,Dn
template <int SZ, Ea M> void OpCmp(uint32_t op) {
  const uint32_t s = Operand<M, SZ>(OpRegLow(op)).Read();
  // Only N, Z, V and C change. X keeps its value, and no register or memory is written.
  CpuFlagsCmp<SZ>(s, REG_D(OpRegHigh(op)) & kSizeMask<SZ>);
}

// CMPA <ea>,An: always a long compare.
template <int SZ, Ea M> void OpCmpa(uint32_t op) {
  const uint32_t s = AddressSource<SZ, M>(op);
  // The sign-extended source is compared against all 32 bits of An. CMPA.W #$FFFF,A0 with A0 =
  // 0xFFFFFFFF sets Z.
  CpuFlagsCmp<4>(s, REG_A(OpRegHigh(op)));
}

// CMPM (Ay)+,(Ax)+: the source is stepped and read before Ax is taken.
template <int SZ, Ea MS, Ea MD> void OpCmpm(uint32_t op) {
  const uint32_t s = Operand<MS, SZ>(OpRegLow(op)).Read();
  // With x = y this compares two operands that follow each other in memory, because the register
  // has already stepped past the first one.
  const uint32_t d = Operand<MD, SZ>(OpRegHigh(op)).Read();
  CpuFlagsCmp<SZ>(s, d);
}

// CMPI #imm,<ea>
template <int SZ, Ea M> void OpCmpi(uint32_t op) {
  const uint32_t imm = Operand<Ea::Im, SZ>(0).a;
  // Only the immediate's words come before the destination's, and the destination is only read.
  CpuFlagsCmp<SZ>(imm, Operand<M, SZ>(OpRegLow(op)).Read());
}

// TST <ea>
template <int SZ, Ea M> void OpTst(uint32_t op) { CpuFlagsLogic<SZ>(Operand<M, SZ>(OpRegLow(op)).Read()); }

// NEG/NEGX <ea>: 0 - operand (- X).
template <bool EXT, int SZ, Ea M> void OpNeg(uint32_t op) {
  const Operand<M, SZ> dst(OpRegLow(op));
  const uint32_t s = dst.Read();
  // Passing 0 as the destination turns the subtraction into 0 - operand. NEG.B of 0x80 gives 0x80
  // with N, V, C and X set. NEG of 0 gives 0 with C and X clear. NEGX uses the EXT rule, so Z can
  // only be cleared.
  dst.Write(CpuFlagsSub<SZ, EXT>(s, 0));
}

// ---- patterns ----------------------------------------------------------------

// Byte forms on A7 step by 2 and have entries of their own; they follow the
// general forms in each list so they take over the register-7 words.
using EaSrcByte = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx, Ea::Im,
                         Ea::Api7, Ea::Apd7>;
using EaMemAltByte = EaList<Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Api7, Ea::Apd7>;
using EaDataAltByte = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Api7, Ea::Apd7>;

// Byte operations pick the lists above, which also carry the Api7 and Apd7 modes. Word and long
// operations use the general lists unchanged.
template <int SZ> using SrcModes = std::conditional_t<SZ == 1, EaSrcByte, EaAll>;
template <int SZ> using MemAltModes = std::conditional_t<SZ == 1, EaMemAltByte, EaMemAlt>;
template <int SZ> using DataAltModes = std::conditional_t<SZ == 1, EaDataAltByte, EaDataAlt>;

// Size field of bits 7-6.
template <int SZ> constexpr uint32_t kSizeBits = SZ == 1 ? 0x00 : SZ == 2 ? 0x40 : 0x80;

// The family label of each size. The address forms give no byte label, and only their word and
// long entries are ever built.
struct FamilyNames {
  const char* b;
  const char* w;
  const char* l;
  constexpr const char* Of(int sz) const { return sz == 1 ? b : sz == 2 ? w : l; }
};
// These labels become the family field of each entry, which OpcodeMap and OpcodeFamily report.
constexpr FamilyNames kAddNames{"ADD.B", "ADD.W", "ADD.L"};
constexpr FamilyNames kSubNames{"SUB.B", "SUB.W", "SUB.L"};
constexpr FamilyNames kAddxNames{"ADDX.B", "ADDX.W", "ADDX.L"};
constexpr FamilyNames kSubxNames{"SUBX.B", "SUBX.W", "SUBX.L"};
constexpr FamilyNames kAddiNames{"ADDI.B", "ADDI.W", "ADDI.L"};
constexpr FamilyNames kSubiNames{"SUBI.B", "SUBI.W", "SUBI.L"};
constexpr FamilyNames kAddqNames{"ADDQ.B", "ADDQ.W", "ADDQ.L"};
constexpr FamilyNames kSubqNames{"SUBQ.B", "SUBQ.W", "SUBQ.L"};
constexpr FamilyNames kAddaNames{nullptr, "ADDA.W", "ADDA.L"};
constexpr FamilyNames kSubaNames{nullptr, "SUBA.W", "SUBA.L"};
constexpr FamilyNames kCmpNames{"CMP.B", "CMP.W", "CMP.L"};
constexpr FamilyNames kCmpaNames{nullptr, "CMPA.W", "CMPA.L"};
constexpr FamilyNames kCmpmNames{"CMPM.B", "CMPM.W", "CMPM.L"};
constexpr FamilyNames kCmpiNames{"CMPI.B", "CMPI.W", "CMPI.L"};
constexpr FamilyNames kTstNames{"TST.B", "TST.W", "TST.L"};
constexpr FamilyNames kNegNames{"NEG.B", "NEG.W", "NEG.L"};
constexpr FamilyNames kNegxNames{"NEGX.B", "NEGX.W", "NEGX.L"};

// Bytes and words share one cost and longs take the other.
constexpr int BySize(int sz, int byteOrWord, int lng) { return sz == 4 ? lng : byteOrWord; }

// Base cycles. Memory forms are a base plus the published EA time; the
// immediate sources of ADD, SUB and ADDA cost two cycles more than that.
constexpr int ToDnCycles(Ea m, int sz) { return BySize(sz, 4, 6) + EaTime(m, sz) + (m == Ea::Im ? 2 : 0); }
constexpr int ToEaCycles(Ea m, int sz) { return BySize(sz, 8, 12) + EaTime(m, sz); }
// A data-register destination costs a flat 8 for bytes and words or 16 for longs, with no EA time.
// Memory destinations cost 12 or 20 plus EaTime.
constexpr int AddiCycles(Ea m, int sz) { return m == Ea::Dn ? BySize(sz, 8, 16) : BySize(sz, 12, 20) + EaTime(m, sz); }
// ADDQ.L #q,Dn costs a flat 8. The memory forms cost 8 or 12 plus EaTime.
constexpr int QuickCycles(Ea m, int sz) { return m == Ea::Dn ? BySize(sz, 4, 8) : BySize(sz, 8, 12) + EaTime(m, sz); }
// Word sources cost 8 and long sources 6, plus EaTime, plus 2 when the source is immediate.
constexpr int AddaCycles(Ea m, int sz) { return BySize(sz, 8, 6) + EaTime(m, sz) + (m == Ea::Im ? 2 : 0); }
// CMPI.L to a data register costs 14, while CMPI.L to memory costs 12 plus EaTime.
constexpr int CmpiCycles(Ea m, int sz) { return m == Ea::Dn ? BySize(sz, 8, 14) : BySize(sz, 8, 12) + EaTime(m, sz); }
constexpr int NegCycles(Ea m, int sz) { return m == Ea::Dn ? BySize(sz, 4, 6) : BySize(sz, 8, 12) + EaTime(m, sz); }

// The top nibble of the word: 0xD for the add line and 0x9 for the subtract line.
template <Arith OP> constexpr uint32_t kLine = OP == Arith::Add ? 0xD000 : 0x9000;

template <Arith OP, int SZ> constexpr auto AddSubEntries() {
  constexpr const char* name = (OP == Arith::Add ? kAddNames : kSubNames).Of(SZ);
  constexpr uint32_t toDn = kLine<OP> | kSizeBits<SZ>;
  // Bit 8 picks the Dn,<ea> direction. ADD.W matches 0xD040 to a register and 0xD140 to memory.
  // The ADDX entries, built on the same line|0x100|size base, take this match's words whose mode
  // bits are 000 and 001.
  constexpr uint32_t toEa = toDn | 0x100;
  return JoinEntries(
      []<Ea... Ms>(EaList<Ms...>) {
        // Mask 0xF1C0 leaves free the register field in bits 11-9 and the six EA bits. Each mode
        // in the list gets one entry.
        return std::array{EaEntry(OpArithToDn<OP, SZ, Ms>, 0xF1C0, toDn, Ms, ToDnCycles(Ms, SZ), name)...};
      }(SrcModes<SZ>{}),
      []<Ea... Ms>(EaList<Ms...>) {
        return std::array{EaEntry(OpArithToEa<OP, SZ, Ms>, 0xF1C0, toEa, Ms, ToEaCycles(Ms, SZ), name)...};
      }(MemAltModes<SZ>{}));
}

template <Arith OP, int SZ> constexpr auto AddxSubxEntries() {
  constexpr const char* name = (OP == Arith::Add ? kAddxNames : kSubxNames).Of(SZ);
  constexpr uint32_t base = kLine<OP> | 0x100 | kSizeBits<SZ>;
  // Both memory operands cost the same: 18 for bytes and words, 30 for longs.
  constexpr uint8_t memCycles = SZ == 4 ? 30 : 18;
  // Mode bits 000 give the register form, and 0x08 gives the -(Ay),-(Ax) form. Mask 0xF1F8 leaves
  // both register fields free.
  constexpr std::array<OpcodeMatchEntry, 2> general{{
      {OpArithXReg<OP, SZ>, 0xF1F8, base, SZ == 4 ? 8 : 4, name},
      {OpArithXMem<OP, SZ, Ea::Apd, Ea::Apd>, 0xF1F8, base | 0x08, memCycles, name},
  }};
  if constexpr (SZ != 1) {
    return general;
  } else {
    // Byte steps on A7 need their own handlers. 0x0F fixes the source register at 7 under mask
    // 0xF1FF, and 0x0E08 fixes the destination register at 7 under 0xFFF8. The build installs
    // those mask classes after 0xF1F8 and installs 0xFFFF last, so the entry with both registers
    // on A7 wins its single word.
    return JoinEntries(general, std::array<OpcodeMatchEntry, 3>{{
                                    {OpArithXMem<OP, 1, Ea::Apd7, Ea::Apd>, 0xF1FF, base | 0x0F, memCycles, name},
                                    {OpArithXMem<OP, 1, Ea::Apd, Ea::Apd7>, 0xFFF8, base | 0x0E08, memCycles, name},
                                    {OpArithXMem<OP, 1, Ea::Apd7, Ea::Apd7>, 0xFFFF, base | 0x0E0F, memCycles, name},
                                }});
  }
}

template <Arith OP, int SZ> constexpr auto AddiSubiEntries() {
  constexpr const char* name = (OP == Arith::Add ? kAddiNames : kSubiNames).Of(SZ);
  // ADDI is 0x06xx and SUBI is 0x04xx. Mask 0xFFC0 fixes the size field and leaves only the EA
  // bits free.
  constexpr uint32_t match = (OP == Arith::Add ? 0x0600 : 0x0400) | kSizeBits<SZ>;
  return []<Ea... Ms>(EaList<Ms...>) {
    return std::array{EaEntry(OpArithImm<OP, SZ, Ms>, 0xFFC0, match, Ms, AddiCycles(Ms, SZ), name)...};
  }(DataAltModes<SZ>{});
}

template <Arith OP, int SZ> constexpr auto AddqSubqEntries() {
  constexpr const char* name = (OP == Arith::Add ? kAddqNames : kSubqNames).Of(SZ);
  // Bit 8 picks SUBQ, so SUBQ.L matches 0x5180. Bits 11-9 stay free for the quick data.
  constexpr uint32_t match = 0x5000 | (OP == Arith::Add ? 0 : 0x100) | kSizeBits<SZ>;
  constexpr auto data = []<Ea... Ms>(EaList<Ms...>) {
    return std::array{EaEntry(OpArithQuick<OP, SZ, Ms>, 0xF1C0, match, Ms, QuickCycles(Ms, SZ), name)...};
  }(DataAltModes<SZ>{});
  // No An entry is made for bytes.
  if constexpr (SZ == 1) {
    return data;
  } else {
    // SUBQ.W to An costs 8, ADDQ.W 4; both long forms 8.
    constexpr int anCycles = SZ == 4 || OP == Arith::Sub ? 8 : 4;
    // This one entry serves both sizes, because OpArithQuickAn ignores the size.
    return JoinEntries(data, std::array{EaEntry(OpArithQuickAn<OP>, 0xF1C0, match, Ea::An, anCycles, name)});
  }
}

template <Arith OP, int SZ> constexpr auto AddaSubaEntries() {
  constexpr const char* name = (OP == Arith::Add ? kAddaNames : kSubaNames).Of(SZ);
  // Word ADDA and SUBA take opmode bits 0x0C0 and long ones 0x1C0.
  constexpr uint32_t match = kLine<OP> | (SZ == 4 ? 0x1C0 : 0x0C0);
  return []<Ea... Ms>(EaList<Ms...>) {
    return std::array{EaEntry(OpArithA<OP, SZ, Ms>, 0xF1C0, match, Ms, AddaCycles(Ms, SZ), name)...};
  }(EaAll{});
}

template <int SZ> constexpr auto CompareEntries() {
  constexpr const char* cmp = kCmpNames.Of(SZ);
  constexpr const char* cmpm = kCmpmNames.Of(SZ);
  constexpr const char* cmpi = kCmpiNames.Of(SZ);
  constexpr uint8_t cmpmCycles = SZ == 4 ? 20 : 12;
  // Bit 8 and bit 3 set, so CMPM.W matches 0xB148.
  constexpr uint32_t cmpmMatch = 0xB108 | kSizeBits<SZ>;
  auto regs = JoinEntries(
      []<Ea... Ms>(EaList<Ms...>) {
        return std::array{
            EaEntry(OpCmp<SZ, Ms>, 0xF1C0, 0xB000 | kSizeBits<SZ>, Ms, BySize(SZ, 4, 6) + EaTime(Ms, SZ), cmp)...};
      }(SrcModes<SZ>{}),
      []<Ea... Ms>(EaList<Ms...>) {
        // CMPI words are 0x0Cxx with the size in bits 7-6.
        return std::array{EaEntry(OpCmpi<SZ, Ms>, 0xFFC0, 0x0C00 | kSizeBits<SZ>, Ms, CmpiCycles(Ms, SZ), cmpi)...};
      }(DataAltModes<SZ>{}),
      std::array<OpcodeMatchEntry, 1>{{{OpCmpm<SZ, Ea::Api, Ea::Api>, 0xF1F8, cmpmMatch, cmpmCycles, cmpm}}});
  if constexpr (SZ == 1) {
    // These are the A7 byte specials, laid out the same way as ADDX: 0xB10F for the source on A7,
    // 0xBF08 for the destination on A7 and 0xBF0F for both.
    return JoinEntries(regs, std::array<OpcodeMatchEntry, 3>{{
                                 {OpCmpm<1, Ea::Api7, Ea::Api>, 0xF1FF, 0xB10F, cmpmCycles, cmpm},
                                 {OpCmpm<1, Ea::Api, Ea::Api7>, 0xFFF8, 0xBF08, cmpmCycles, cmpm},
                                 {OpCmpm<1, Ea::Api7, Ea::Api7>, 0xFFFF, 0xBF0F, cmpmCycles, cmpm},
                             }});
  } else {
    constexpr const char* cmpa = kCmpaNames.Of(SZ);
    // CMPA.W takes opmode 0x0C0 and CMPA.L 0x1C0. Both cost 6 plus EaTime.
    constexpr uint32_t cmpaMatch = SZ == 4 ? 0xB1C0 : 0xB0C0;
    return JoinEntries(regs, []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpCmpa<SZ, Ms>, 0xF1C0, cmpaMatch, Ms, 6 + EaTime(Ms, SZ), cmpa)...};
    }(EaAll{}));
  }
}

template <int SZ> constexpr auto TstNegEntries() {
  return JoinEntries(
      []<Ea... Ms>(EaList<Ms...>) {
        // TST is 0x4A00, NEG 0x4400 and NEGX 0x4000, each with the size in bits 7-6 and the same
        // mode list.
        return std::array{
            EaEntry(OpTst<SZ, Ms>, 0xFFC0, 0x4A00 | kSizeBits<SZ>, Ms, 4 + EaTime(Ms, SZ), kTstNames.Of(SZ))...};
      }(DataAltModes<SZ>{}),
      []<Ea... Ms>(EaList<Ms...>) {
        return std::array{
            EaEntry(OpNeg<false, SZ, Ms>, 0xFFC0, 0x4400 | kSizeBits<SZ>, Ms, NegCycles(Ms, SZ), kNegNames.Of(SZ))...};
      }(DataAltModes<SZ>{}),
      []<Ea... Ms>(EaList<Ms...>) {
        return std::array{
            EaEntry(OpNeg<true, SZ, Ms>, 0xFFC0, 0x4000 | kSizeBits<SZ>, Ms, NegCycles(Ms, SZ), kNegxNames.Of(SZ))...};
      }(DataAltModes<SZ>{}));
}

template <Arith OP> constexpr auto AddOrSubEntries() {
  // Address forms join only at word and long size. Every other family comes at all three sizes.
  return JoinEntries(AddSubEntries<OP, 1>(), AddSubEntries<OP, 2>(), AddSubEntries<OP, 4>(),
                     AddxSubxEntries<OP, 1>(), AddxSubxEntries<OP, 2>(), AddxSubxEntries<OP, 4>(),
                     AddiSubiEntries<OP, 1>(), AddiSubiEntries<OP, 2>(), AddiSubiEntries<OP, 4>(),
                     AddqSubqEntries<OP, 1>(), AddqSubqEntries<OP, 2>(), AddqSubqEntries<OP, 4>(),
                     AddaSubaEntries<OP, 2>(), AddaSubaEntries<OP, 4>());
}

// The order of the entries within this group doesn't matter, because the table build installs them
// by mask class.
constexpr auto kEntries =
    JoinEntries(AddOrSubEntries<Arith::Add>(), AddOrSubEntries<Arith::Sub>(), CompareEntries<1>(), CompareEntries<2>(),
                CompareEntries<4>(), TstNegEntries<1>(), TstNegEntries<2>(), TstNegEntries<4>());

}  // namespace

// Returns the entries with their threaded forms filled in, which BuildOpcodeTable copies into
// OpcodeThreadTable.
std::span<const OpcodeMatchEntry> OpcodesArith() { return kThreadedEntries<kEntries>; }

namespace {
// After installing the patterns, the table build swaps each listed handler for the copy picked by
// the word's register fields. ADD.L D1,D2 is word 0xD481: the high field is 2 and the low field is
// 1, so BothRegs picks copy 2<<3|1 = 17. CMPA.L with an immediate source has no low register, so
// only its high field is fixed.
constexpr RegFieldVariants kVariants[] = {
    BothRegs<OpArithToDn<Arith::Add, 4, Ea::Dn>>(),  BothRegs<OpArithToDn<Arith::Sub, 4, Ea::Dn>>(),
    BothRegs<OpArithToDn<Arith::Add, 2, Ea::Dn>>(),  BothRegs<OpArithToDn<Arith::Sub, 2, Ea::Dn>>(),
    BothRegs<OpArithToDn<Arith::Add, 4, Ea::An>>(),  BothRegs<OpArithToDn<Arith::Add, 4, Ea::Api>>(),
    BothRegs<OpArithToDn<Arith::Add, 2, Ea::Api>>(), BothRegs<OpCmp<4, Ea::Dn>>(),
    BothRegs<OpCmp<2, Ea::Dn>>(),                    BothRegs<OpCmp<1, Ea::Dn>>(),
    BothRegs<OpCmp<4, Ea::An>>(),                    BothRegs<OpCmpa<4, Ea::An>>(),
    BothRegs<OpArithA<Arith::Add, 4, Ea::An>>(),     BothRegs<OpArithA<Arith::Add, 4, Ea::Dn>>(),
    HighReg<OpCmpa<4, Ea::Im>>(),                    LowReg<OpArithQuick<Arith::Add, 4, Ea::Dn>>(),
    LowReg<OpArithQuick<Arith::Sub, 4, Ea::Dn>>(),   LowReg<OpArithQuick<Arith::Add, 2, Ea::Dn>>(),
    LowReg<OpArithQuick<Arith::Sub, 2, Ea::Dn>>(),   LowReg<OpArithQuickAn<Arith::Add>>(),
    LowReg<OpArithQuickAn<Arith::Sub>>(),            LowReg<OpTst<4, Ea::Dn>>(),
    LowReg<OpTst<2, Ea::Dn>>(),                      LowReg<OpTst<1, Ea::Dn>>(),
    LowReg<OpArithQuick<Arith::Add, 1, Ea::Dn>>(),   LowReg<OpArithQuick<Arith::Sub, 1, Ea::Dn>>(),
    LowReg<OpCmpi<4, Ea::Dn>>(),                     LowReg<OpCmpi<2, Ea::Dn>>(),
    LowReg<OpCmpi<1, Ea::Dn>>(),
};
}  // namespace
// CopiesOf reads this list, together with the other groups' lists, to decide which handlers have
// copies.
std::span<const RegFieldVariants> RegVariantsArith() { return kVariants; }
