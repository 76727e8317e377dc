// Program flow: relative branches and subroutine calls, jumps, returns, the
// DBcc loop, NOP, and Scc. Each conditional instruction has one handler per
// condition with its test inlined (conditions.h).
#include <utility>

#include "conditions.h"
#include "cpu_ops.h"

namespace {

// In the branch line, condition numbers 0 and 1 stand for BRA and BSR.
constexpr int kBra = 0;
constexpr int kBsr = 1;

// A BRA or JMP onto its own opcode is a program waiting for an interrupt:
// end the slice so the host gets the time back. `start` is the address of
// the branch's opcode word: the PC the handler began with, less 2.
inline void EndSliceOnSelfJump(uint32_t start) {
  if (CpuState.PC == start) CpuEndSlice();
}

// Bcc/BRA/BSR with the displacement in the opcode's low byte.
template <int CC> void OpBranchByte(uint32_t op) {
  TCpuState& s = CpuState;
  const uint32_t disp = SignExtend8(op);
  if constexpr (CC == kBsr) {
    CpuPushLong(s.PC);
    s.PC += disp;
  } else if (CpuTestCondition<CC>()) {
    const uint32_t start = s.PC - 2;
    s.PC += disp;
    if constexpr (CC == kBra) EndSliceOnSelfJump(start);
  } else {
    CyclesLeft -= s.TIME_BCC_BYTE_FALL;
  }
}

// Bcc/BRA/BSR with a displacement word; a branch not taken skips the word
// without reading it. BSR reads the word before it pushes.
template <int CC> void OpBranchWord(uint32_t) {
  TCpuState& s = CpuState;
  const uint32_t base = s.PC;
  if constexpr (CC == kBsr) {
    const uint32_t disp = SignExtend16(CpuFetchWord());
    CpuPushLong(s.PC);
    s.PC = base + disp;
  } else if (CpuTestCondition<CC>()) {
    s.PC = base + SignExtend16(CpuFetchWord());
    if constexpr (CC == kBra) EndSliceOnSelfJump(base - 2);
  } else {
    s.PC += 2;
    CyclesLeft -= s.TIME_BCC_WORD_FALL;
  }
}

// Displacement byte 0xFF selects a 32-bit displacement on later models; the
// 68000 has none.
void OpBranchLong(uint32_t op) { CpuExceptionIllegal(op); }

// DBcc Dn,d16: the counter is the low word of Dn, and the loop ends when it
// has gone to -1. Neither exit reads the displacement word. DBF charges no
// extras either way.
template <int CC> void OpDbcc(uint32_t op) {
  TCpuState& s = CpuState;
  if (CpuTestCondition<CC>()) {
    s.PC += 2;
    return;
  }
  uint32_t& dn = REG_D(OpRegLow(op));
  const uint32_t counter = (dn - 1) & 0xFFFF;
  dn = (dn & 0xFFFF0000) | counter;
  if (counter == 0xFFFF) {
    s.PC += 2;
    if constexpr (CC != 1) CyclesLeft -= s.TIME_DBCC_EXPIRE;
  } else {
    const uint32_t base = s.PC;
    s.PC = base + SignExtend16(CpuFetchWord());
    if constexpr (CC != 1) CyclesLeft -= s.TIME_DBCC_LOOP;
  }
}

template <Ea M> void OpJmp(uint32_t op) {
  const uint32_t start = CpuState.PC - 2;
  CpuState.PC = Operand<M, 4>(OpRegLow(op)).a;
  EndSliceOnSelfJump(start);
}

// The target is computed (extension words fetched, registers read) before
// the return address is pushed.
template <Ea M> void OpJsr(uint32_t op) {
  const uint32_t target = Operand<M, 4>(OpRegLow(op)).a;
  CpuPushLong(CpuState.PC);
  CpuState.PC = target;
}

void OpRts(uint32_t) { CpuState.PC = CpuPullLong(); }

void OpRtr(uint32_t) {
  CpuSetCcr(CpuPullWord());
  CpuState.PC = CpuPullLong();
}

void OpNop(uint32_t) {}

// Scc writes its byte without reading it first.
template <int CC, Ea M> void OpScc(uint32_t op) { Operand<M, 1>(OpRegLow(op)).Write(CpuTestCondition<CC>() ? 0xFF : 0x00); }

// ---- patterns ------------------------------------------------------------------

template <int CC> constexpr const char* BranchFamily() { return CC == kBra ? "BRA" : CC == kBsr ? "BSR" : "Bcc"; }
template <int CC> constexpr const char* BranchLongFamily() {
  return CC == kBra ? "BRA.L" : CC == kBsr ? "BSR.L" : "Bcc.L";
}
constexpr uint8_t BranchCycles(int cc) { return cc == kBsr ? 18 : cc == kBra ? 10 : 8; }

template <int CC> constexpr auto BranchEntries() {
  constexpr uint32_t line = 0x6000 | CC << 8;
  return std::array<OpcodeMatchEntry, 3>{{
      {OpBranchByte<CC>, 0xFF00, line, BranchCycles(CC), BranchFamily<CC>()},
      {OpBranchWord<CC>, 0xFFFF, line, static_cast<uint8_t>(CC == kBsr ? 18 : 10), BranchFamily<CC>()},
      {OpBranchLong, 0xFFFF, line | 0xFF, 0, BranchLongFamily<CC>()},
  }};
}

template <int CC> constexpr auto DbccEntries() {
  return std::array<OpcodeMatchEntry, 1>{
      {{OpDbcc<CC>, 0xFFF8, 0x50C8u | CC << 8, static_cast<uint8_t>(CC == 1 ? 14 : 12), "DBcc"}}};
}

using SccModes = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Api7, Ea::Apd, Ea::Apd7, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;

constexpr int SccCycles(int cc, Ea m) { return m == Ea::Dn ? (cc == 0 ? 6 : 4) : 8 + EaTime(m, 1); }

template <int CC> constexpr auto SccEntries() {
  return []<Ea... Ms>(EaList<Ms...>) {
    return std::array{EaEntry(OpScc<CC, Ms>, 0xFFC0, 0x50C0u | CC << 8, Ms, SccCycles(CC, Ms), "Scc")...};
  }(SccModes{});
}

template <int... CCs> constexpr auto ConditionEntries(std::integer_sequence<int, CCs...>) {
  return JoinEntries(BranchEntries<CCs>()..., DbccEntries<CCs>()..., SccEntries<CCs>()...);
}

// JMP and JSR share the control modes; their costs differ per mode.
constexpr int JmpCycles(Ea m) {
  switch (m) {
    case Ea::Ai: return 8;
    case Ea::Di: case Ea::Aw: case Ea::Pcd: return 10;
    case Ea::Ix: case Ea::Al: return 12;
    case Ea::Pcx: return 14;
    default: return 0;
  }
}
constexpr int JsrCycles(Ea m) {
  switch (m) {
    case Ea::Ai: return 16;
    case Ea::Di: case Ea::Aw: case Ea::Pcd: return 18;
    case Ea::Al: return 20;
    case Ea::Ix: case Ea::Pcx: return 22;
    default: return 0;
  }
}

constexpr auto kEntries = JoinEntries(
    ConditionEntries(std::make_integer_sequence<int, 16>{}),
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpJmp<Ms>, 0xFFC0, 0x4EC0, Ms, JmpCycles(Ms), "JMP")...,
                        EaEntry(OpJsr<Ms>, 0xFFC0, 0x4E80, Ms, JsrCycles(Ms), "JSR")...};
    }(EaControl{}),
    std::array<OpcodeMatchEntry, 3>{{
        {OpNop, 0xFFFF, 0x4E71, 4, "NOP"},
        {OpRts, 0xFFFF, 0x4E75, 16, "RTS"},
        {OpRtr, 0xFFFF, 0x4E77, 20, "RTR"},
    }});

}  // namespace

std::span<const OpcodeMatchEntry> OpcodesFlow() { return kThreadedEntries<kEntries>; }

namespace {
constexpr auto kVariants = []<int... CC>(std::integer_sequence<int, CC...>) {
  return std::array{LowReg<OpDbcc<CC>>()...};
}(std::make_integer_sequence<int, 16>{});
}  // namespace
std::span<const RegFieldVariants> RegVariantsFlow() { return kVariants; }
