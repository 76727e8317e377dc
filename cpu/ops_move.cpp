// MOVE, MOVEA and MOVEQ, and the data movement group's pattern list.
//
// MOVE is the most frequent instruction of real programs, so every pair of
// source and destination mode gets a handler of its own, built from one
// routine: the source operand (its step, extension words and read), then the
// destination operand (its step and extension words) and the write. The
// destination is never read.
#include "cpu_ops.h"
#include "ops_move.h"

namespace {

template <int SZ, Ea S, Ea D> void OpMove(uint32_t op) {
  const uint32_t v = Operand<S, SZ>(OpRegLow(op)).Read();
  Operand<D, SZ>(OpRegHigh(op)).Write(v);
  CpuFlagsLogic<SZ>(v);
}

// The load of the address register comes last, so it wins over a step the
// source made to the same register. No flags change.
template <int SZ, Ea S> void OpMovea(uint32_t op) {
  const uint32_t v = Operand<S, SZ>(OpRegLow(op)).Read();
  REG_A(OpRegHigh(op)) = SZ == 2 ? SignExtend16(v) : v;
}

void OpMoveq(uint32_t op) {
  const uint32_t v = SignExtend8(op);
  REG_D(OpRegHigh(op)) = v;
  CpuFlagsLogic<4>(v);
}

// ---- patterns --------------------------------------------------------------

// A byte operand on A7 steps by 2, so the byte family has the A7 forms as
// modes of their own; their entries fix the register and overwrite the
// general (An)+ and -(An) words for A7.
using MoveByteSources = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al,
                               Ea::Pcd, Ea::Pcx, Ea::Im>;
using MoveByteDests = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;

// Size field of the MOVE line (bits 13-12).
template <int SZ> constexpr uint32_t kMoveLine = SZ == 1 ? 0x1000 : SZ == 2 ? 0x3000 : 0x2000;

// A destination costs what a source costs, except -(An), which costs no
// more than (An) when written.
constexpr int MoveDestTime(Ea d, int size) { return EaTime(d == Ea::Apd || d == Ea::Apd7 ? Ea::Ai : d, size); }

template <int SZ, Ea S, Ea D> constexpr OpcodeMatchEntry MoveEntry(OpcodeHandler h, const char* family) {
  const EaFieldBits s = EaField(S), d = EaField(D);
  return {h, 0xF000 | EaFieldToDest(d.mask) | s.mask, kMoveLine<SZ> | EaFieldToDest(d.match) | s.match,
          static_cast<uint8_t>(4 + EaTime(S, SZ) + MoveDestTime(D, SZ)), family};
}

template <int SZ, Ea S, Ea... Ds> constexpr auto MoveRow(EaList<Ds...>) {
  constexpr const char* kFamily = SZ == 1 ? "MOVE.B" : SZ == 2 ? "MOVE.W" : "MOVE.L";
  return std::array{MoveEntry<SZ, S, Ds>(OpMove<SZ, S, Ds>, kFamily)...};
}
template <int SZ, Ea... Ss, typename Dests> constexpr auto MoveTable(EaList<Ss...>, Dests dests) {
  return JoinEntries(MoveRow<SZ, Ss>(dests)...);
}

template <int SZ, Ea... Ss> constexpr auto MoveaTable(EaList<Ss...>) {
  return std::array{EaEntry(OpMovea<SZ, Ss>, 0xF1C0, kMoveLine<SZ> | 0x40, Ss, 4 + EaTime(Ss, SZ),
                            SZ == 2 ? "MOVEA.W" : "MOVEA.L")...};
}

constexpr auto kMoveEntries = JoinEntries(
    MoveTable<1>(MoveByteSources{}, MoveByteDests{}), MoveTable<2>(EaAll{}, EaDataAlt{}),
    MoveTable<4>(EaAll{}, EaDataAlt{}), MoveaTable<2>(EaAll{}), MoveaTable<4>(EaAll{}),
    std::array<OpcodeMatchEntry, 1>{{{OpMoveq, 0xF100, 0x7000, 4, "MOVEQ"}}});
static_assert(kMoveEntries.size() == 130 + 96 + 121);

}  // namespace

namespace {
constexpr RegFieldVariants kVariants[] = {
    BothRegs<OpMove<4, Ea::Dn, Ea::Dn>>(),  BothRegs<OpMove<2, Ea::Dn, Ea::Dn>>(),  BothRegs<OpMove<1, Ea::Dn, Ea::Dn>>(),
    BothRegs<OpMove<4, Ea::An, Ea::Dn>>(),  BothRegs<OpMovea<4, Ea::Dn>>(),         BothRegs<OpMovea<4, Ea::An>>(),
    BothRegs<OpMove<4, Ea::Ai, Ea::Dn>>(),  BothRegs<OpMove<4, Ea::Api, Ea::Dn>>(), BothRegs<OpMove<4, Ea::Dn, Ea::Ai>>(),
    BothRegs<OpMove<4, Ea::Dn, Ea::Api>>(), BothRegs<OpMove<2, Ea::Ai, Ea::Dn>>(),  BothRegs<OpMove<2, Ea::Api, Ea::Dn>>(),
    BothRegs<OpMove<2, Ea::Dn, Ea::Ai>>(),  BothRegs<OpMove<2, Ea::Dn, Ea::Api>>(), BothRegs<OpMove<1, Ea::Api, Ea::Dn>>(),
    LowReg<OpMove<4, Ea::Dn, Ea::Al>>(),    LowReg<OpMove<2, Ea::Dn, Ea::Al>>(),    LowReg<OpMove<1, Ea::Dn, Ea::Al>>(),
    LowReg<OpMove<4, Ea::Api, Ea::Al>>(),   LowReg<OpMove<2, Ea::Api, Ea::Al>>(),   LowReg<OpMove<1, Ea::Api, Ea::Al>>(),
    HighReg<OpMoveq>(),
};
}  // namespace
std::span<const RegFieldVariants> RegVariantsMove() { return kVariants; }

std::span<const OpcodeMatchEntry> OpcodesMove() {
  static const auto joined = [] {
    std::array<OpcodeMatchEntry, kMoveEntries.size() + kMoveMiscEntryCount> all{};
    size_t i = 0;
    for (const auto& e : kThreadedEntries<kMoveEntries>) all[i++] = e;
    for (const auto& e : OpcodesMoveMisc()) all[i++] = e;
    return all;
  }();
  return joined;
}
