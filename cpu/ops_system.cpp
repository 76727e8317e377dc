// System instructions: the status register and its condition-code byte,
// the user stack pointer, RTE, STOP and RESET.
//
// Privileged forms check the supervisor bit before anything else, so in user
// mode nothing is fetched, stepped or read before the privilege violation.
// Every whole-SR write goes through CpuSetSr, which takes a latched interrupt
// that the new mask lets through before the instruction returns.
#include "cpu_ops.h"

namespace {

// True (after raising the exception) when the processor is in user mode.
inline bool PrivilegeViolation(uint32_t op) {
  if (CpuState.SR_S) return false;
  CpuExceptionPrivilege(op);
  return true;
}

enum class Bitwise { Or, And, Eor };

template <Bitwise OP> constexpr uint32_t Apply(uint32_t a, uint32_t b) {
  if constexpr (OP == Bitwise::Or) return a | b;
  else if constexpr (OP == Bitwise::And) return a & b;
  else return a ^ b;
}

// ORI/ANDI/EORI #imm to CCR (ToSr false) or to SR (ToSr true).
template <Bitwise OP, bool ToSr> void OpBitwiseToSr([[maybe_unused]] uint32_t op) {
  if constexpr (ToSr) {
    if (PrivilegeViolation(op)) return;
    CpuSetSr(Apply<OP>(CpuGetSr(), CpuFetchWord()));
  } else {
    CpuSetCcr(Apply<OP>(CpuGetSr() & 0x1F, CpuFetchWord()));
  }
}

template <Ea M, bool ToSr> void OpMoveToSr(uint32_t op) {
  if constexpr (ToSr) {
    if (PrivilegeViolation(op)) return;
    CpuSetSr(Operand<M, 2>(OpRegLow(op)).Read());
  } else {
    CpuSetCcr(Operand<M, 2>(OpRegLow(op)).Read());
  }
}

// Not privileged on the 68000. The destination is written, never read.
template <Ea M> void OpMoveFromSr(uint32_t op) {
  const Operand<M, 2> dst(OpRegLow(op));
  dst.Write(CpuGetSr());
}

// In supervisor mode the user stack pointer waits in bank slot 0.
void OpMoveToUsp(uint32_t op) {
  if (PrivilegeViolation(op)) return;
  CpuState.STACK_BANK[0] = REG_A(OpRegLow(op));
}

void OpMoveFromUsp(uint32_t op) {
  if (PrivilegeViolation(op)) return;
  REG_A(OpRegLow(op)) = CpuState.STACK_BANK[0];
}

// The 68000 frame is the SR word and the PC long; no format word. PC is set
// first so that an interrupt taken by the SR load returns to it.
void OpRte(uint32_t op) {
  if (PrivilegeViolation(op)) return;
  const uint32_t sr = CpuPullWord();
  CpuState.PC = CpuPullLong();
  CpuSetSr(sr);
}

// Marks the processor stopped before loading SR, so an interrupt already
// above the new mask is taken here and the stop does not happen. The slice
// ends either way.
void OpStop(uint32_t op) {
  if (PrivilegeViolation(op)) return;
  const uint32_t sr = CpuFetchWord();
  CpuState.STOPPED |= 1;
  CpuSetSr(sr);
  CpuEndSlice();
}

// Resets the board's devices only; the processor runs on.
void OpReset(uint32_t op) {
  if (PrivilegeViolation(op)) return;
  BoardResetDevices();
  CyclesLeft -= CpuState.TIME_RESET;
}

// ---- patterns ------------------------------------------------------------------

constexpr int MoveFromSrCycles(Ea m) { return m == Ea::Dn ? 6 : 8 + EaTime(m, 2); }

constexpr auto kEntries = JoinEntries(
    std::array<OpcodeMatchEntry, 11>{{
        {OpBitwiseToSr<Bitwise::Or, false>, 0xFFFF, 0x003C, 20, "ORI to CCR"},
        {OpBitwiseToSr<Bitwise::Or, true>, 0xFFFF, 0x007C, 20, "ORI to SR"},
        {OpBitwiseToSr<Bitwise::And, false>, 0xFFFF, 0x023C, 20, "ANDI to CCR"},
        {OpBitwiseToSr<Bitwise::And, true>, 0xFFFF, 0x027C, 20, "ANDI to SR"},
        {OpBitwiseToSr<Bitwise::Eor, false>, 0xFFFF, 0x0A3C, 20, "EORI to CCR"},
        {OpBitwiseToSr<Bitwise::Eor, true>, 0xFFFF, 0x0A7C, 20, "EORI to SR"},
        {OpMoveToUsp, 0xFFF8, 0x4E60, 4, "MOVE to USP"},
        {OpMoveFromUsp, 0xFFF8, 0x4E68, 4, "MOVE from USP"},
        {OpReset, 0xFFFF, 0x4E70, 0, "RESET"},  // charges its cycles itself
        {OpStop, 0xFFFF, 0x4E72, 4, "STOP"},
        {OpRte, 0xFFFF, 0x4E73, 20, "RTE"},
    }},
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpMoveToSr<Ms, false>, 0xFFC0, 0x44C0, Ms, 12 + EaTime(Ms, 2), "MOVE to CCR")...,
                        EaEntry(OpMoveToSr<Ms, true>, 0xFFC0, 0x46C0, Ms, 12 + EaTime(Ms, 2), "MOVE to SR")...};
    }(EaData{}),
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpMoveFromSr<Ms>, 0xFFC0, 0x40C0, Ms, MoveFromSrCycles(Ms), "MOVE from SR")...};
    }(EaDataAlt{}));

}  // namespace

std::span<const OpcodeMatchEntry> OpcodesSystem() { return kThreadedEntries<kEntries>; }
