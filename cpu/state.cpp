// The processor state record, the status register in its unpacked form,
// the stack bank and the debugger's register window.
#include "cpu_ops.h"

TCpuState CpuState;
int32_t CyclesLeft;
int32_t CyclesRequested;
int32_t InstrToTick;
// Cycles that CpuTickAfter parks beyond the next tick; the slice loop folds them back into
// CyclesLeft after each run to the tick, and CpuCyclesRun leaves them out of the cycles spent.
int32_t CyclesHeld;
bool SliceStarting;
bool InSlice;
uint32_t TickAtPc = kNoTickAtPc;

// S and M are kept as 4 and 2, so shifting by 11 lands them on bits 13 and 12; X and C are kept at
// bit 8, N and V at bit 7, and Z is stored inverted as SR_NOT_Z.
uint32_t CpuGetSr() {
  const TCpuState& s = CpuState;
  return s.SR_T1 | s.SR_T0 | (s.SR_S << 11) | (s.SR_M << 11) | s.SR_INT_MASK | ((s.SR_X & 0x100) >> 4) |
         ((s.SR_N & 0x80) >> 4) | (s.SR_NOT_Z == 0 ? 4u : 0u) | ((s.SR_V & 0x80) >> 6) | ((s.SR_C & 0x100) >> 8);
}

void CpuSetCcr(uint32_t v) {
  CpuState.SR_X = (v & 0x10) << 4;
  CpuState.SR_N = (v & 8) << 4;
  CpuState.SR_NOT_Z = (v & 4) ? 0 : 1;
  CpuState.SR_V = (v & 2) << 6;
  CpuState.SR_C = (v & 1) << 8;
}

// Bank slot: 0 whenever s is 0, whatever m is; 4 for s 4 and m 0; 6 for s 4 and m 2. These are the
// three slots CpuGetReg reads for indices 19 to 21.
static uint32_t StackSlot(uint32_t s, uint32_t m) { return s | ((s >> 1) & m); }

// The live A7 is filed under the old mode before SR_S and SR_M change; done the other way round,
// it would land in the new mode's slot.
void CpuSwitchStack(uint32_t s, uint32_t m) {
  CpuState.STACK_BANK[StackSlot(CpuState.SR_S, CpuState.SR_M)] = REG_A(7);
  CpuState.SR_S = s;
  CpuState.SR_M = m;
  REG_A(7) = CpuState.STACK_BANK[StackSlot(s, m)];
}

void CpuSetType() {
  TCpuState& s = CpuState;
  s.CPU_TYPE = 1;
  s.ADDR_MASK = kAddrMask;
  s.SR_KEEP_MASK = 0xA71F;
  s.OPCODE_CYCLES_ROW = OpcodeCycles;
  s.EXCEPTION_CYCLES_ROW = ExceptionCycles.data();
  s.TIME_BCC_BYTE_FALL = -2;
  s.TIME_BCC_WORD_FALL = 2;
  s.TIME_DBCC_LOOP = -2;
  s.TIME_DBCC_EXPIRE = 2;
  s.TIME_MOVEM_W_SCALE = 2;
  s.TIME_MOVEM_L_SCALE = 3;
  s.TIME_SHIFT_SCALE = 1;
  s.TIME_RESET = 132;
}

uint32_t CpuGetReg(int32_t index) {
  const TCpuState& s = CpuState;
  const bool super = s.SR_S != 0;
  if (index >= 0 && index <= 15) return s.REGS[index];
  switch (index) {
    case 16: return s.PC;
    case 17: return CpuGetSr();
    case 18: return s.REGS[15];
    case 19: return super ? s.STACK_BANK[0] : s.REGS[15];
    case 20: return super && !s.SR_M ? s.REGS[15] : s.STACK_BANK[4];
    case 21: return super && s.SR_M ? s.REGS[15] : s.STACK_BANK[6];
    case 22: return s.SFC;
    case 23: return s.DFC;
    case 24: return s.VBR;
    case 25: return s.CACR;
    case 26: return s.CAAR;
    case 29: return s.PPC;
    case 30: return s.OPCODE;
    case 31: return s.CPU_TYPE == 1 ? 1 : 0;
    default: return 0;
  }
}
