// Exception entry and the instructions whose whole job is to raise one:
// illegal words, line 1010/1111, TRAP, TRAPV and CHK.
#include "cpu_ops.h"

// Clock cycles of exception processing, by vector.
static constexpr std::array<uint8_t, 256> MakeExceptionCycles() {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) {
    uint8_t c = 4;  // 0-1, 10-14, 16-23, 48-255
    if (v == 2 || v == 3) c = 50;
    else if (v == 4 || (v >= 7 && v <= 9) || (v >= 32 && v <= 47)) c = 34;
    else if (v == 5) c = 38;
    else if (v == 6) c = 40;
    else if (v == 15 || (v >= 24 && v <= 31)) c = 44;
    t[v] = c;
  }
  return t;
}
const std::array<uint8_t, 256> ExceptionCycles = MakeExceptionCycles();


uint32_t CpuExceptionBegin() {
  const uint32_t sr = CpuGetSr();
  CpuState.SR_T1 = 0;
  CpuState.SR_T0 = 0;
  CpuSwitchStack(4, CpuState.SR_M);
  return sr;
}

void CpuPushFrame(uint32_t pc, uint32_t sr) {
  CpuPushLong(pc);
  CpuPushWord(sr);
}

void CpuJumpVector(uint32_t vector) { CpuState.PC = CpuReadLong(CpuState.VBR + 4 * vector); }

// Vectors 4, 8, 10 and 11 replace the instruction's base cycles: charge the
// difference now, since the run loop still subtracts the base afterwards.
// They are raised before anything past the opcode word is fetched, so the
// instruction's own address is PC - 2 (the run loop's PPC, which it stores
// only when the slice ends).
static void ExceptionReplacingCycles(uint32_t vector, uint32_t opcode) {
  const uint32_t sr = CpuExceptionBegin();
  CpuPushFrame(CpuState.PC - 2, sr);
  CpuJumpVector(vector);
  CyclesLeft -= static_cast<int32_t>(ExceptionCycles[vector]) - static_cast<int32_t>(OpcodeCycles[opcode & 0xFFFF]);
}

void CpuExceptionIllegal(uint32_t opcode) { ExceptionReplacingCycles(4, opcode); }
void CpuExceptionPrivilege(uint32_t opcode) { ExceptionReplacingCycles(8, opcode); }
void CpuException1010(uint32_t opcode) { ExceptionReplacingCycles(10, opcode); }
void CpuException1111(uint32_t opcode) { ExceptionReplacingCycles(11, opcode); }

void CpuExceptionTrap(uint32_t vector) {
  const uint32_t sr = CpuExceptionBegin();
  CpuPushFrame(CpuState.PC, sr);
  CpuJumpVector(vector);
  CyclesLeft -= ExceptionCycles[vector];
}

void OpIllegal(uint32_t op) { CpuExceptionIllegal(op); }
static void OpLine1010(uint32_t op) { CpuException1010(op); }
static void OpLine1111(uint32_t op) { CpuException1111(op); }
static void OpTrap(uint32_t op) { CpuExceptionTrap(32 + (op & 15)); }
static void OpTrapv(uint32_t) {
  if (CpuState.SR_V & 0x80) CpuExceptionTrap(7);
}

// CHK.W <ea>,Dx: the bound is always fetched and read; an out-of-range
// value sets N from its sign and traps through vector 6.
template <Ea M> static void OpChkW(uint32_t op) {
  const int32_t value = static_cast<int16_t>(REG_D(OpRegHigh(op)) & 0xFFFF);
  const int32_t bound = static_cast<int16_t>(Operand<M, 2>(OpRegLow(op)).Read());
  if (value < 0 || value > bound) {
    CpuState.SR_N = value < 0 ? 0x80 : 0;
    CpuExceptionTrap(6);
  }
}

// CHK.L exists only on later models.
static void OpChkL(uint32_t op) { CpuExceptionIllegal(op); }

static constexpr auto kEntries = JoinEntries(
    std::array<OpcodeMatchEntry, 5>{{
        {OpLine1010, 0xF000, 0xA000, 4, "LINE1010"},
        {OpLine1111, 0xF000, 0xF000, 4, "LINE1111"},
        {OpIllegal, 0xFFFF, 0x4AFC, 4, "ILLEGAL"},
        {OpTrap, 0xFFF0, 0x4E40, 4, "TRAP"},
        {OpTrapv, 0xFFFF, 0x4E76, 4, "TRAPV"},
    }},
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpChkW<Ms>, 0xF1C0, 0x4180, Ms, 10 + EaTime(Ms, 2), "CHK.W")...};
    }(EaData{}),
    []<Ea... Ms>(EaList<Ms...>) {
      return std::array{EaEntry(OpChkL, 0xF1C0, 0x4100, Ms, 0, "CHK.L")...};
    }(EaData{}));

std::span<const OpcodeMatchEntry> OpcodesException() { return kThreadedEntries<kEntries>; }
