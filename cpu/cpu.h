// The interpreted 68000: one global processor state and the routines the
// board, the debugger and the run loop use.
#pragma once
#include <cstdint>

struct TCpuState {
  uint32_t CPU_TYPE;
  uint32_t REGS[16];  // D0-D7, A0-A7; A7 is always the active stack pointer
  uint32_t PPC;       // address of the last instruction, once a slice has ended
  uint32_t PC;
  uint32_t STACK_BANK[7];  // slot 0 USP, 4 ISP, 6 MSP
  uint32_t VBR;
  uint32_t SFC, DFC, CACR, CAAR;
  uint32_t OPCODE;    // opcode word of the last instruction, once a slice has ended
  // Status register, unpacked. X and C are bit 8, N and V bit 7, Z is set
  // when SR_NOT_Z is 0; the other bits of these five fields are noise.
  uint32_t SR_T1, SR_T0, SR_S, SR_M, SR_X, SR_N, SR_NOT_Z, SR_V, SR_C, SR_INT_MASK;
  uint32_t INT_LEVEL;   // interrupt input level << 8
  uint32_t INT_CYCLES;  // cycles of interrupts not yet charged to a slice
  uint32_t STOPPED;
  uint32_t ADDR_MASK;
  uint32_t SR_KEEP_MASK;
  int32_t TIME_BCC_BYTE_FALL, TIME_BCC_WORD_FALL, TIME_DBCC_LOOP, TIME_DBCC_EXPIRE;
  int32_t TIME_MOVEM_W_SCALE, TIME_MOVEM_L_SCALE, TIME_SHIFT_SCALE, TIME_RESET;
  const uint8_t* OPCODE_CYCLES_ROW;
  const uint8_t* EXCEPTION_CYCLES_ROW;
};

extern TCpuState CpuState;
extern int32_t CyclesLeft;
extern int32_t CyclesRequested;

// The board's tick (BoardTick) runs before the first instruction of every
// slice, and after that only where the board asks for it. CpuTickAfter(n, c)
// has the next tick come before the n-th instruction from here, or before the
// first instruction that starts once c more cycles have been charged,
// whichever comes first; the slice may end before either. Inside an
// instruction, "here" is after it: setting InstrToTick to 1 has the tick
// come before the next instruction.
//
// InstrToTick counts down as each instruction ends. CyclesHeld holds the
// slice's cycles beyond the next tick, out of CyclesLeft, so the run loop
// tests one count only.
extern int32_t InstrToTick;
extern int32_t CyclesHeld;
// True while the tick before a slice's first instruction runs.
extern bool SliceStarting;
// True while a slice runs, its ticks included.
extern bool InSlice;
// The tick also comes before any instruction at this address, unless it is
// kNoTickAtPc: for a breakpoint on the program counter.
inline constexpr uint32_t kNoTickAtPc = 0xFFFFFFFF;
extern uint32_t TickAtPc;
void CpuTickAfter(int32_t instructions, int32_t cycles);
// Inside an instruction: the tick comes before the next instruction. The
// threaded run loop keeps the count of instructions in a register and looks
// only at CyclesLeft after an instruction, so this also holds the slice's
// cycles out of CyclesLeft until the tick.
inline void CpuTickBeforeNextInstruction() {
  InstrToTick = 1;
  CyclesHeld += CyclesLeft;
  CyclesLeft = 0;
}

// Register access for the debugger and the board (index table: D0-D7 0-7,
// A0-A7 8-15, PC 16, SR 17, A7 18, USP 19, ISP 20, MSP 21, SFC 22, DFC 23,
// VBR 24, CACR 25, CAAR 26, PPC 29, opcode 30, model 31; anything else 0).
uint32_t CpuGetReg(int32_t index);
uint32_t CpuGetSr();
void CpuSetSr(uint32_t value);
void CpuSetCcr(uint32_t value);
void CpuSwitchStack(uint32_t s, uint32_t m);
void CpuSetType();

void CpuRun(int32_t budget);
int32_t CpuCyclesRun();
// Ends the slice after the instruction under way.
inline void CpuEndSlice() {
  CyclesLeft = 0;
  CyclesHeld = 0;
}
void CpuReset();
void CpuSetIrq(int32_t level);
void CpuTakeInterrupt(uint32_t level);

// True once the first reset has built the tables; nothing runs before it.
bool CpuTablesBuilt();
