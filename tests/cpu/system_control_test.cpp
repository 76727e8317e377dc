// RTE, STOP and RESET.
#include "cpu_fixture.h"

namespace {

// The user stack pointer is set apart from kStack so that each check on A7 or STACK_BANK shows
// which stack pointer is active after a mode change.
constexpr uint32_t kUsp = 0x3000;
constexpr uint32_t kVectorBase = 0x5000;  // level n's handler at 0x5000 + n x 0x100

// Adds a known user stack pointer and an autovector table to CpuTest's setup, so a taken interrupt
// can be told apart by its handler address alone.
class ControlTest : public CpuTest {
 protected:
  void SetUp() override {
    CpuTest::SetUp();
    CpuState.STACK_BANK[0] = kUsp;
    // Level n's autovector slot is the long at 4 x (24 + n). For example, level 3 fills 0x6C with
    // 0x5300.
    for (uint32_t level = 1; level <= 7; ++level) board().Poke32(4 * (24 + level), kVectorBase + level * 0x100);
  }
  // Puts a 68000 frame at kStack - 6 and points A7 at it.
  void PushFrame(uint16_t sr, uint32_t pc) {
    // The frame is 6 bytes, with the SR word at the lowest address and the PC long above it.
    // kStack - 6 is where the CPU's own interrupt frame lands, as the first test shows.
    board().Poke16(kStack - 6, sr);
    board().Poke32(kStack - 4, pc);
    A(7) = kStack - 6;
  }
};

// SR 0x2015 has mask 0, so CpuSetIrq(3) takes level 3 at once and lands on an RTE placed at the
// level 3 handler. That RTE must restore SR, the PC and A7 exactly.
TEST_F(ControlTest, RteReturnsFromAnInterrupt) {
  CpuSetSr(0x2015);
  Code({0x4E71});
  board().PokeWords(kVectorBase + 0x300, {0x4E73});
  CpuSetIrq(3);
  ASSERT_EQ(CpuState.PC, kVectorBase + 0x300);
  ASSERT_EQ(A(7), kStack - 6);
  CpuState.INT_CYCLES = 0;
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(CpuState.PC, kCode);
  EXPECT_EQ(CpuGetSr(), 0x2015u);
  EXPECT_EQ(A(7), kStack);
}

// An RTE that clears S swaps stacks. A7 takes the user pointer from STACK_BANK[0], and the
// supervisor pointer, popped back to kStack, is kept in STACK_BANK[4].
TEST_F(ControlTest, RteToUserMode) {
  PushFrame(0x0000, 0x2222);
  Code({0x4E73});
  Step();
  EXPECT_EQ(CpuGetSr(), 0x0000u);
  EXPECT_EQ(CpuState.PC, 0x2222u);
  EXPECT_EQ(A(7), kUsp);
  EXPECT_EQ(CpuState.STACK_BANK[4], kStack);
}

// Level 4 waits under mask 7 until the popped SR 0x2000 lowers the mask to 0. The interrupt is
// then taken straight after RTE, pushing the popped SR and PC into the same 6 bytes and raising
// the mask to 4.
TEST_F(ControlTest, RteTakesALevelAboveTheRestoredMask) {
  CpuSetIrq(4);  // held back by mask 7
  PushFrame(0x2000, 0x2222);
  Code({0x4E73});
  Step();
  // The new frame sits where the old one was.
  EXPECT_EQ(A(7), kStack - 6);
  EXPECT_EQ(board().Peek16(kStack - 6), 0x2000u);
  EXPECT_EQ(board().Peek32(kStack - 4), 0x2222u);
  EXPECT_EQ(CpuState.PC, kVectorBase + 0x400);
  EXPECT_EQ(CpuGetSr(), 0x2400u);
}

TEST_F(ControlTest, RteMasksTheStackedSr) {
  PushFrame(0xFFFF, 0x2222);
  Code({0x4E73});
  Step();
  EXPECT_EQ(CpuGetSr(), 0xA71Fu);
}

// STOP loads SR 0x2000 and leaves the PC past its immediate word. While STOPPED, a further CpuRun
// executes nothing. Only a level above the mask wakes the CPU, and the stacked return address is
// kCode + 4.
TEST_F(ControlTest, StopWaitsForAnInterruptFromOutside) {
  Code({0x4E72, 0x2000, 0x4E71});
  CpuRun(1000);
  EXPECT_EQ(board().tickCount, 1);
  EXPECT_EQ(CpuState.STOPPED, 1u);
  EXPECT_EQ(CpuState.PC, kCode + 4);
  EXPECT_EQ(CpuGetSr(), 0x2000u);

  CpuRun(1000);
  EXPECT_EQ(board().tickCount, 1);  // nothing runs, the board is not ticked
  EXPECT_EQ(CpuState.PC, kCode + 4);

  CpuSetIrq(2);
  EXPECT_EQ(CpuState.STOPPED, 0u);
  EXPECT_EQ(board().Peek32(kStack - 4), kCode + 4);
  EXPECT_EQ(CpuState.PC, kVectorBase + 0x200);
}

// Level 2 is already latched under mask 7, so STOP's new mask 0 lets it in at once. The CPU never
// stays stopped and enters the handler with mask 2.
TEST_F(ControlTest, StopWithALevelAlreadyAboveTheNewMaskDoesNotStop) {
  CpuSetIrq(2);  // held back by mask 7
  Code({0x4E72, 0x2000, 0x4E71});
  CpuRun(1000);
  EXPECT_EQ(board().tickCount, 1);  // the slice still ends after STOP
  EXPECT_EQ(CpuState.STOPPED, 0u);
  EXPECT_EQ(board().Peek32(kStack - 4), kCode + 4);
  EXPECT_EQ(CpuState.PC, kVectorBase + 0x200);
  EXPECT_EQ(CpuGetSr(), 0x2200u);
}

// Under mask 7, level 6 is not above the mask and leaves the CPU stopped, while level 7 still
// wakes it. CpuReset clears STOPPED as well.
TEST_F(ControlTest, StopUnderMaskSevenEndsOnlyByLevelSevenOrReset) {
  Code({0x4E72, 0x2700});
  Step();
  CpuSetIrq(6);
  EXPECT_EQ(CpuState.STOPPED, 1u);
  CpuSetIrq(7);
  EXPECT_EQ(CpuState.STOPPED, 0u);
  EXPECT_EQ(CpuState.PC, kVectorBase + 0x700);

  Code({0x4E72, 0x2700});
  Step();
  EXPECT_EQ(CpuState.STOPPED, 1u);
  CpuReset();
  EXPECT_EQ(CpuState.STOPPED, 0u);
}

TEST_F(ControlTest, StopCanEnterUserMode) {
  Code({0x4E72, 0x0000});
  Step();
  EXPECT_EQ(CpuState.STOPPED, 1u);
  EXPECT_EQ(A(7), kUsp);
  EXPECT_EQ(CpuState.STACK_BANK[4], kStack);
}

// The RESET instruction takes 132 cycles and calls the board's device reset once. It makes no bus
// access after the opcode and changes neither registers, SR, the latched level nor anything but
// the PC's step to the next word.
TEST_F(ControlTest, ResetResetsDevicesOnly) {
  for (int i = 0; i < 15; ++i) CpuState.REGS[i] = 0x100 * i + 7;
  CpuSetSr(0x2315);
  CpuSetIrq(2);
  const TCpuState before = CpuState;
  Code({0x4E70});
  EXPECT_EQ(Step(), 132);
  EXPECT_EQ(board().resetDevicesCount, 1);
  EXPECT_TRUE(LogAfterOpcode().empty());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CpuState.REGS[i], before.REGS[i]) << i;
  EXPECT_EQ(CpuGetSr(), 0x2315u);
  // Level 2 stays latched as 0x200, because mask 3 in SR 0x2315 holds it back.
  EXPECT_EQ(CpuState.INT_LEVEL, 0x200u);
  EXPECT_EQ(CpuState.PC, kCode + 2);
}

}  // namespace
