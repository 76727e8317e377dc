// Relative branches and subroutine calls: targets, bus order, cycles, the
// self-branch rule and the 32-bit forms of later models.
#include "cpu_fixture.h"

namespace {

using BranchTest = CpuTest;

// Not taken, the word form costs 12 and skips its extension word with no bus read; taken, it costs
// 10 and reads the displacement at 0x1002, so the target is 0x1002 + 0x100 = 0x1102.
TEST_F(BranchTest, WordBranchReadsDisplacementOnlyWhenTaken) {
  CpuSetCcr(0x00);  // Z clear
  Code({0x6700, 0x0100});  // BEQ.W
  EXPECT_EQ(Step(), 12);
  EXPECT_EQ(CpuState.PC, 0x1004u);
  EXPECT_TRUE(LogAfterOpcode().empty()) << testboard::ToString(LogAfterOpcode());

  CpuSetCcr(0x04);  // Z set
  Code({0x6700, 0x0100});
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(CpuState.PC, 0x1102u);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x1002, 0x0100)}));
}

// Targets count from the opcode address plus 2: the byte form gives 0x1002 + 0x10 = 0x1012, and
// the word form gives 0x1002 + (-0x100) = 0x0F02.
TEST_F(BranchTest, BraCostsTenEitherSize) {
  Code({0x6010});
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(CpuState.PC, 0x1012u);
  Code({0x6000, 0xFF00});  // backwards
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(CpuState.PC, 0x0F02u);
}

// The displacement is read before the push, and the return address 0x1004 lies past the extension
// word; it is pushed at 0xFF00 - 4 = 0xFEFC.
TEST_F(BranchTest, BsrWordFetchesBeforeItPushes) {
  A(7) = 0x00FF00;
  Code({0x6100, 0x0100});
  EXPECT_EQ(Step(), 18);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x1002, 0x0100), W(4, 0xFEFC, 0x1004)}));
  EXPECT_EQ(A(7), 0x00FEFCu);
  EXPECT_EQ(CpuState.PC, 0x1102u);
}

// The byte form has no extension word, so the return address is 0x2000 + 2 and the target is
// 0x2002 + 0x10.
TEST_F(BranchTest, BsrBytePushesNextAddress) {
  A(7) = 0x00FF00;
  Code({0x6110}, 0x2000);
  EXPECT_EQ(Step(), 18);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(4, 0xFEFC, 0x2002)}));
  EXPECT_EQ(CpuState.PC, 0x2012u);
}

// An unconditional branch to itself, in either size, runs once and ends CpuRun after one tick,
// leaving CyclesLeft at -10 rather than spending the 1000 cycles.
TEST_F(BranchTest, BraToItselfEndsTheSlice) {
  for (auto words : {std::initializer_list<uint16_t>{0x60FE}, {0x6000, 0xFFFE}}) {
    Code(words);
    board().tickCount = 0;
    CpuRun(1000);
    EXPECT_EQ(board().tickCount, 1);
    EXPECT_EQ(CpuState.PC, 0x1000u);
    EXPECT_EQ(CyclesLeft, -10);
  }
}

// Self-branches that are conditional or BSR do not end the slice: a taken BEQ.B runs 80 / 8 = 10
// passes, and BSR.B runs 36 / 18 = 2 passes, pushing 4 bytes each, so A7 drops by 8.
TEST_F(BranchTest, ConditionalBranchOrBsrToItselfRunsOn) {
  CpuSetCcr(0x04);
  Code({0x67FE});  // BEQ.B *
  CpuRun(80);
  EXPECT_EQ(board().tickCount, 10);  // 8 cycles a pass

  A(7) = 0x8000;
  Code({0x61FE});  // BSR.B *
  board().tickCount = 0;
  CpuRun(36);
  EXPECT_EQ(board().tickCount, 2);
  EXPECT_EQ(A(7), 0x8000u - 8);
  EXPECT_EQ(CpuState.PC, 0x1000u);
}

// A displacement byte of 0xFF traps as illegal on every line from 0x60 to 0x6F; the opcode address
// 0x1000 is stacked and the following words are never read.
TEST_F(BranchTest, DisplacementByteFFIsIllegalOnEveryLine) {
  board().Poke32(4 * 4, 0x7000);  // illegal-instruction vector
  for (uint16_t op = 0x60FF; op <= 0x6FFF; op += 0x100) {
    SCOPED_TRACE(op);
    A(7) = kStack;
    CpuSetSr(0x2700);
    Code({op, 0x1234, 0x5678});
    EXPECT_EQ(Step(), 34);
    EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(4, kStack - 4, 0x1000), W(2, kStack - 6, 0x2700),
                                                      R(4, 0x10, 0x7000)}));
    EXPECT_EQ(CpuState.PC, 0x7000u);
  }
}

// From 2, the word -0x8000 gives 4 - 0x8000 = 0xFFFF8004 in 32 bits; the next fetch reaches the
// bus masked to 24 bits, as 0xFF8004.
TEST_F(BranchTest, TargetWrapsInThirtyTwoBits) {
  Code({0x6000, 0x8000}, 0x000002);  // BRA.W at 2
  Step();
  EXPECT_EQ(CpuState.PC, 0xFFFF8004u);
  board().log.clear();
  Step();
  ASSERT_FALSE(board().log.empty());
  EXPECT_EQ(board().log.front(), R(2, 0xFF8004, 0));
}

}  // namespace
