// The run loop, reset, and the interrupt inputs.
#include "run_loop.h"

static bool OpcodeTablesBuilt = false;

bool CpuTablesBuilt() { return OpcodeTablesBuilt; }

// Kept out of line so a profiler can count the run loop on its own, and
// flattened so the opcode fetch is inlined into it.
[[gnu::noinline, gnu::flatten]] void CpuRun(int32_t budget) {
  // Nothing can be dispatched before the first reset has built the tables.
  if (!OpcodeTablesBuilt) return;
  CpuRunSliceThreaded(budget, BoardTick);
}

int32_t CpuCyclesRun() { return CyclesRequested - CyclesLeft - CyclesHeld; }

void CpuTickAfter(int32_t instructions, int32_t cycles) {
  InstrToTick = instructions;
  const int32_t left = CyclesLeft + CyclesHeld;
  if (cycles < left) {
    CyclesLeft = cycles;
    CyclesHeld = left - cycles;
  } else {
    CyclesLeft = left;
    CyclesHeld = 0;
  }
}

void CpuReset() {
  TCpuState& s = CpuState;
  if (!OpcodeTablesBuilt) {
    BuildOpcodeTable();
    OpcodeTablesBuilt = true;
  }
  if (s.CPU_TYPE == 0) CpuSetType();
  s.STOPPED = 0;
  CyclesLeft = 0;
  CyclesHeld = 0;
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
