// The run loop, reset, and the interrupt inputs.
#include "cpu_ops.h"

static bool OpcodeTablesBuilt = false;

// CyclesLeft -= cycles; true while cycles remain. On x86-64 this is one
// subtract into memory whose flags decide the loop, where the compiler would
// load, subtract, store and test again.
static inline bool ChargeCycles(int32_t cycles) {
#if defined(__GNUC__) && defined(__x86_64__)
  bool more;
  asm("subl %2, %0" : "+m"(CyclesLeft), "=@ccg"(more) : "r"(cycles));
  return more;
#else
  CyclesLeft -= cycles;
  return CyclesLeft > 0;
#endif
}

bool CpuTablesBuilt() { return OpcodeTablesBuilt; }

// Kept out of line so a profiler can count the run loop on its own, and
// flattened so the board's tick and the opcode fetch are inlined into it.
[[gnu::noinline, gnu::flatten]] void CpuRun(int32_t budget) {
  TCpuState& s = CpuState;
  // Nothing can be dispatched before the first reset has built the tables.
  if (!OpcodeTablesBuilt) return;
  if (s.STOPPED) {
    CyclesLeft = 0;
    s.INT_CYCLES = 0;
    return;
  }
  CyclesRequested = budget;
  CyclesLeft = budget - static_cast<int32_t>(s.INT_CYCLES);
  s.INT_CYCLES = 0;
  uint32_t opcode;
  do {
    BoardTick();
    s.PPC = s.PC;
    opcode = CpuFetchWord();
    s.OPCODE = opcode;
    OpcodeJumpTable[opcode]();
  } while (ChargeCycles(OpcodeCycles[opcode]));
  s.PPC = s.PC;
  CyclesLeft -= static_cast<int32_t>(s.INT_CYCLES);
  s.INT_CYCLES = 0;
}

int32_t CpuCyclesRun() { return CyclesRequested - CyclesLeft; }

void CpuEndSlice() { CyclesLeft = 0; }

void CpuReset() {
  TCpuState& s = CpuState;
  if (!OpcodeTablesBuilt) {
    BuildOpcodeTable();
    OpcodeTablesBuilt = true;
  }
  if (s.CPU_TYPE == 0) CpuSetType();
  s.STOPPED = 0;
  CyclesLeft = 0;
  s.SR_T0 = 0;
  s.SR_T1 = 0;
  s.SR_INT_MASK = 0x700;
  s.VBR = 0;
  CpuSwitchStack(4, 0);
  REG_A(7) = BoardReadLong(0);
  s.PC = BoardReadLong(4);
}

void CpuSetIrq(int32_t level) {
  TCpuState& s = CpuState;
  if (level < 0 || level > 7) return;  // not a level the inputs can carry
  const uint32_t old = s.INT_LEVEL;
  s.INT_LEVEL = static_cast<uint32_t>(level) << 8;
  // Before the first reset there is no vector table to go through: latch only.
  if (!OpcodeTablesBuilt) return;
  if (old != 0x700 && s.INT_LEVEL == 0x700) {
    CpuTakeInterrupt(7);  // level 7 is edge-triggered and ignores the mask
    return;
  }
  if (s.INT_LEVEL > s.SR_INT_MASK) CpuTakeInterrupt(s.INT_LEVEL >> 8);
}

void CpuSetSr(uint32_t v) {
  TCpuState& s = CpuState;
  v &= s.SR_KEEP_MASK;
  s.SR_T1 = v & 0x8000;
  s.SR_T0 = v & 0x4000;
  s.SR_INT_MASK = v & 0x700;
  CpuSetCcr(v);
  CpuSwitchStack((v >> 11) & 4, (v >> 11) & 2);
  if (s.INT_LEVEL > s.SR_INT_MASK) CpuTakeInterrupt(s.INT_LEVEL >> 8);
}

void CpuTakeInterrupt(uint32_t level) {
  TCpuState& s = CpuState;
  s.STOPPED = 0;
  const int32_t ack = BoardIntAck(static_cast<int32_t>(level));
  uint32_t vector;
  if (ack == -1) vector = 24 + level;
  else if (ack == -2) vector = 24;
  else if (static_cast<uint32_t>(ack) > 255) return;  // no interrupt after all
  else vector = static_cast<uint32_t>(ack);

  const uint32_t sr = CpuGetSr();
  s.SR_T1 = 0;
  s.SR_T0 = 0;
  CpuSwitchStack(4, s.SR_M);
  s.SR_INT_MASK = level << 8;
  uint32_t newPc = CpuReadLong(s.VBR + 4 * vector);
  if (newPc == 0) newPc = CpuReadLong(s.VBR + 60);  // uninitialised interrupt vector
  CpuPushLong(s.PC);
  CpuPushWord(sr);
  s.PC = newPc;
  s.INT_CYCLES += ExceptionCycles[vector];
}
