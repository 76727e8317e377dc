// The run loop's body, shared by CpuRun and by tests that look at the
// machine after every instruction.
#pragma once
#include "cpu_ops.h"
#include "opcode_table.h"

// --InstrToTick; true when it reaches 0. On x86-64 one decrement in memory
// whose flags decide, where the compiler would load, decrement, store and
// test again.
[[gnu::always_inline]] inline bool CountInstruction() {
#if defined(__GNUC__) && defined(__x86_64__)
  bool zero;
  asm("decl %0" : "+m"(InstrToTick), "=@ccz"(zero));
  return zero;
#else
  return --InstrToTick == 0;
#endif
}

// The opcode word lives in RBX, which the handlers keep, from the fetch to
// the OPCODE store when the loop stops; it indexes both tables from there.
// Left to itself the compiler copies it into two or three more registers.
[[gnu::always_inline]] inline void KeepInRbx([[maybe_unused]] uint64_t& v) {
#if defined(__GNUC__) && defined(__x86_64__)
  asm("" : "+b"(v));
#endif
}

// Instructions up to the next tick: InstrToTick run out, the cycles before
// the tick spent, or, when watching, the program counter at TickAtPc.
//
// The handlers get the opcode word as their argument and find their own
// address at PC - 2, so the loop stores the instruction's address (PPC) and
// opcode word (OPCODE) only when it stops: between slices the debugger sees
// them as before, and no instruction pays for the two stores.
template <bool kWatchPc, class AfterInstruction>
[[gnu::always_inline]] inline void CpuRunToTick(AfterInstruction after) {
  TCpuState& s = CpuState;
  uint64_t opcode;
  // The loop loads PC afresh on entry rather than take the tick's copy: the
  // fetch then finds the address zero-extended from its own load, without a
  // copy before every opcode read.
#if defined(__GNUC__)
  asm volatile("" ::: "memory");
#endif
  for (;;) {
    opcode = CpuFetchWord();
    KeepInRbx(opcode);
    const OpcodeHandler handler = OpcodeJumpTable[opcode];
    const int32_t cycles = OpcodeCycles[opcode];
    handler(static_cast<uint32_t>(opcode));
    after();
    if (CountInstruction()) [[unlikely]] {
      ChargeCycles(cycles);
      break;
    }
    if (!ChargeCycles(cycles)) break;
    if constexpr (kWatchPc)
      if (s.PC == TickAtPc) break;
  }
  KeepInRbx(opcode);
  s.OPCODE = static_cast<uint32_t>(opcode);
}

// Instructions up to the next tick, threaded: each instruction's handler
// hands over to the next one itself (Threaded in cpu_ops.h), with the count
// to the tick passed along in a register. Stops where CpuRunToTick<false>
// stops and leaves the machine as it does.
[[gnu::always_inline]] inline void CpuRunThreaded() {
#if defined(__GNUC__)
  asm volatile("" ::: "memory");  // PC afresh, as in CpuRunToTick
#endif
  const uint32_t opcode = CpuFetchWord();
  OpcodeThreadTable[opcode](opcode, InstrToTick);
}

// One slice of `budget` cycles: the board's tick first, then instructions up
// to the next tick the board asked for, again and again until the slice's
// cycles are spent. tick() is the board's tick (BoardTick in the program);
// runToTick() runs the instructions up to the next tick.
template <class Tick, class RunToTick>
[[gnu::always_inline]] inline void CpuRunSliceWith(int32_t budget, Tick tick, RunToTick runToTick) {
  TCpuState& s = CpuState;
  if (s.STOPPED) {
    CyclesLeft = 0;
    s.INT_CYCLES = 0;
    return;
  }
  CyclesRequested = budget;
  CyclesLeft = budget - static_cast<int32_t>(s.INT_CYCLES);
  CyclesHeld = 0;
  s.INT_CYCLES = 0;
  SliceStarting = true;
  InSlice = true;
  do {
    tick();
    SliceStarting = false;
    runToTick();
    CyclesLeft += CyclesHeld;
    CyclesHeld = 0;
  } while (CyclesLeft > 0);
  InSlice = false;
  s.PPC = s.PC;
  CyclesLeft -= static_cast<int32_t>(s.INT_CYCLES);
  s.INT_CYCLES = 0;
}

// The same with the per-instruction loop throughout; after() runs after
// every instruction's handler, before the run loop charges the opcode's
// cycles.
template <class Tick, class AfterInstruction>
[[gnu::always_inline]] inline void CpuRunSlice(int32_t budget, Tick tick, AfterInstruction after) {
  CpuRunSliceWith(budget, tick, [&] {
    if (TickAtPc == kNoTickAtPc) [[likely]]
      CpuRunToTick<false>(after);
    else
      CpuRunToTick<true>(after);
  });
}

// The program's slice: threaded while no breakpoint on the program counter
// is armed (and the build guarantees the tail calls), else one instruction
// at a time so that the loop can watch the program counter.
template <class Tick> [[gnu::always_inline]] inline void CpuRunSliceThreaded(int32_t budget, Tick tick) {
  CpuRunSliceWith(budget, tick, [] {
    if (KORV_THREADED && TickAtPc == kNoTickAtPc) [[likely]]
      CpuRunThreaded();
    else if (TickAtPc == kNoTickAtPc)
      CpuRunToTick<false>([] {});
    else
      CpuRunToTick<true>([] {});
  });
}
