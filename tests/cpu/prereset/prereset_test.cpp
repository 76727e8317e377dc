// Before the first reset the processor has no tables and no model: a run
// executes nothing and an interrupt request only latches its level. This
// needs a process of its own, in which nothing has reset the processor yet.
#include <gtest/gtest.h>

#include "cpu.h"
#include "test_board.h"

TEST(CpuBeforeFirstReset, RunsNothingAndOnlyLatchesInterrupts) {
  auto& board = testboard::Board();
  board.Poke32(0, 0x404000);
  board.Poke32(4, 0x1000);
  board.Poke16(0x1000, 0x4AFC);
  board.log.clear();

  CpuSetIrq(5);
  EXPECT_EQ(CpuState.INT_LEVEL, 0x500u);
  CpuRun(1000);
  EXPECT_EQ(board.tickCount, 0);
  EXPECT_TRUE(board.log.empty());
  EXPECT_EQ(CpuGetReg(31), 0u);

  CpuReset();
  EXPECT_EQ(CpuGetReg(31), 1u);
  EXPECT_EQ(CpuState.PC, 0x1000u);
  // The latched level stays below the reset mask of 7.
  EXPECT_EQ(CpuState.INT_LEVEL, 0x500u);
  EXPECT_EQ(CpuGetSr(), 0x2704u);  // the zeroed record reads as Z set
}
