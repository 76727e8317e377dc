// AND, OR, EOR and NOT, their immediate forms ANDI, ORI and EORI, and the
// group's pattern list (shifts and bit instructions joined in from their
// own sources).
#include <algorithm>

#include "cpu_ops.h"
#include "ops_logic_groups.h"

namespace {

// Each policy type combines the destination or operand value with the other operand; the caller
// masks the result to the operand size.
struct And { static uint32_t Do(uint32_t a, uint32_t b) { return a & b; } };
struct Or { static uint32_t Do(uint32_t a, uint32_t b) { return a | b; } };
struct Eor { static uint32_t Do(uint32_t a, uint32_t b) { return a ^ b; } };

// <ea>,Dn: Dn op source; only the low SZ bytes of Dn change.
template <class OP, Ea M, int SZ> void OpLogicToDn(uint32_t op) {
  const uint32_t n = OpRegHigh(op);
  const uint32_t s = Operand<M, SZ>(OpRegLow(op)).Read();
  // REG_D(n) holds all 32 bits, so the result is cut to SZ bytes before the write and the flags;
  // for AND.B with Dn 0x12345678 and a source of 0x0F, the result is 0x08.
  const uint32_t r = OP::Do(REG_D(n), s) & kSizeMask<SZ>;
  CpuWriteDn<SZ>(n, r);
  CpuFlagsLogic<SZ>(r);
}

// Dn,<ea>: one read and one write of the destination.
template <class OP, Ea M, int SZ> void OpLogicToEa(uint32_t op) {
  const Operand<M, SZ> d(OpRegLow(op));
  // The destination value comes first and Dn second; the full register is masked to the operand
  // size afterwards.
  const uint32_t r = OP::Do(d.Read(), REG_D(OpRegHigh(op))) & kSizeMask<SZ>;
  d.Write(r);
  CpuFlagsLogic<SZ>(r);
}

// #imm,<ea>: the immediate comes before the destination's extension words.
template <class OP, Ea M, int SZ> void OpLogicImm(uint32_t op) {
  // The immediate is read before the destination is built, so its extension word is fetched ahead
  // of the destination's own words.
  const uint32_t imm = Operand<Ea::Im, SZ>(0).Read();
  const Operand<M, SZ> d(OpRegLow(op));
  const uint32_t r = OP::Do(d.Read(), imm) & kSizeMask<SZ>;
  d.Write(r);
  CpuFlagsLogic<SZ>(r);
}

template <Ea M, int SZ> void OpNot(uint32_t op) {
  const Operand<M, SZ> d(OpRegLow(op));
  // Complementing sets every upper bit, so the mask keeps only the sized result: NOT.B of 0x0F
  // gives 0xFFFFFFF0, masked to 0xF0.
  const uint32_t r = ~d.Read() & kSizeMask<SZ>;
  d.Write(r);
  CpuFlagsLogic<SZ>(r);
}

// ---- cycles --------------------------------------------------------------------

constexpr int ToDnCycles(Ea m, int sz) {
  // An immediate source costs a fixed 10 for byte and word and 16 for long; other sources add the
  // mode's address time to 4 or 6.
  if (m == Ea::Im) return sz == 4 ? 16 : 10;
  return (sz == 4 ? 6 : 4) + EaTime(m, sz);
}
// Read-modify-write of a memory operand (Dn,<ea> and NOT); Dn itself for EOR and NOT.
constexpr int ToEaCycles(Ea m, int sz, int dnLong) {
  // dnLong is the long register cost: ToEa passes 8 for EOR and Not passes 6.
  if (m == Ea::Dn) return sz == 4 ? dnLong : 4;
  return (sz == 4 ? 12 : 8) + EaTime(m, sz);
}
constexpr int ImmCycles(Ea m, int sz, int dnLong) {
  // The byte and word register forms cost 8; dnLong is 16 for ORI and EORI and 14 for ANDI.
  if (m == Ea::Dn) return sz == 4 ? dnLong : 8;
  return (sz == 4 ? 20 : 12) + EaTime(m, sz);
}

// ---- pattern lists -----------------------------------------------------------------

constexpr uint32_t SizeField(int sz) { return sz == 1 ? 0x00 : sz == 2 ? 0x40 : 0x80; }

// Source and destination modes; the byte lists add the A7 forms that step by 2.
using SrcB = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd,
                    Ea::Pcx, Ea::Im>;
using MemB = EaList<Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
using AltB = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;

// Mask 0xF1C0 fixes the line, bit 8 and the size bits, and leaves open the register field in bits
// 11-9 and the mode field. One entry is made per listed mode.
template <class OP, int SZ, Ea... Ms>
constexpr auto ToDn(EaList<Ms...>, uint32_t line, const char* family) {
  return std::array{
      EaEntry(OpLogicToDn<OP, Ms, SZ>, 0xF1C0, line | SizeField(SZ), Ms, ToDnCycles(Ms, SZ), family)...};
}
template <class OP, int SZ, Ea... Ms>
constexpr auto ToEa(EaList<Ms...>, uint32_t line, const char* family) {
  // Bit 8 set selects the Dn,<ea> direction.
  return std::array{EaEntry(OpLogicToEa<OP, Ms, SZ>, 0xF1C0, line | 0x100 | SizeField(SZ), Ms,
                            ToEaCycles(Ms, SZ, 8), family)...};
}
template <int SZ, Ea... Ms> constexpr auto Not(EaList<Ms...>, const char* family) {
  // NOT has no second register, so mask 0xFFC0 fixes every bit outside the mode field.
  return std::array{EaEntry(OpNot<Ms, SZ>, 0xFFC0, 0x4600 | SizeField(SZ), Ms, ToEaCycles(Ms, SZ, 6), family)...};
}
template <class OP, int SZ, Ea... Ms>
constexpr auto Imm(EaList<Ms...>, uint32_t base, int dnLong, const char* family) {
  return std::array{
      EaEntry(OpLogicImm<OP, Ms, SZ>, 0xFFC0, base | SizeField(SZ), Ms, ImmCycles(Ms, SZ, dnLong), family)...};
}

template <class OP> constexpr auto AndOr(uint32_t line, const char* b, const char* w, const char* l) {
  // Only the byte source list offers an immediate. The Dn,<ea> direction lists memory modes only.
  return JoinEntries(ToDn<OP, 1>(SrcB{}, line, b), ToDn<OP, 2>(EaData{}, line, w), ToDn<OP, 4>(EaData{}, line, l),
                     ToEa<OP, 1>(MemB{}, line, b), ToEa<OP, 2>(EaMemAlt{}, line, w),
                     ToEa<OP, 4>(EaMemAlt{}, line, l));
}
template <class OP>
constexpr auto Immediate(uint32_t base, int dnLong, const char* b, const char* w, const char* l) {
  return JoinEntries(Imm<OP, 1>(AltB{}, base, dnLong, b), Imm<OP, 2>(EaDataAlt{}, base, dnLong, w),
                     Imm<OP, 4>(EaDataAlt{}, base, dnLong, l));
}

constexpr auto kLogicEntries = JoinEntries(
    AndOr<And>(0xC000, "AND.B", "AND.W", "AND.L"), AndOr<Or>(0x8000, "OR.B", "OR.W", "OR.L"),
    ToEa<Eor, 1>(AltB{}, 0xB000, "EOR.B"), ToEa<Eor, 2>(EaDataAlt{}, 0xB000, "EOR.W"),
    ToEa<Eor, 4>(EaDataAlt{}, 0xB000, "EOR.L"), Not<1>(AltB{}, "NOT.B"), Not<2>(EaDataAlt{}, "NOT.W"),
    Not<4>(EaDataAlt{}, "NOT.L"), Immediate<Or>(0x0000, 16, "ORI.B", "ORI.W", "ORI.L"),
    Immediate<And>(0x0200, 14, "ANDI.B", "ANDI.W", "ANDI.L"),
    Immediate<Eor>(0x0A00, 16, "EORI.B", "EORI.W", "EORI.L"));
// The terms are AND, OR, EOR, NOT and the three immediate groups, in the order of kLogicEntries.
static_assert(kLogicEntries.size() == 58 + 58 + 26 + 26 + 78);

}  // namespace

namespace {
// The Dn forms of AND, OR and EOR read both register fields of the opcode. The byte immediate
// forms read only the low field.
constexpr RegFieldVariants kVariants[] = {
    BothRegs<OpLogicToDn<And, Ea::Dn, 4>>(), BothRegs<OpLogicToDn<And, Ea::Dn, 2>>(),
    BothRegs<OpLogicToDn<Or, Ea::Dn, 4>>(),  BothRegs<OpLogicToDn<Or, Ea::Dn, 2>>(),
    BothRegs<OpLogicToEa<Eor, Ea::Dn, 4>>(), BothRegs<OpLogicToEa<Eor, Ea::Dn, 2>>(),
    LowReg<OpLogicImm<And, Ea::Dn, 1>>(),    LowReg<OpLogicImm<Or, Ea::Dn, 1>>(),
};
}  // namespace
std::span<const RegFieldVariants> RegVariantsLogic() { return kVariants; }

std::span<const OpcodeMatchEntry> OpcodesLogic() {
  // The array is built once, on the first call. It is sized from kLogicEntries and the two header
  // counts, so each joined span must return exactly its count. Logic, shift and bit entries are
  // copied in that order.
  static const auto all = [] {
    std::array<OpcodeMatchEntry, kLogicEntries.size() + kShiftEntryCount + kBitEntryCount> out{};
    auto it = std::copy(kThreadedEntries<kLogicEntries>.begin(), kThreadedEntries<kLogicEntries>.end(), out.begin());
    const auto shifts = LogicShiftEntries();
    it = std::copy(shifts.begin(), shifts.end(), it);
    const auto bits = LogicBitEntries();
    std::copy(bits.begin(), bits.end(), it);
    return out;
  }();
  return all;
}
