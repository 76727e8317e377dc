// An assembled program with a subroutine, a DBF loop and a level-5 handler,
// run slice by slice while the board raises the interrupt now and then.
#include "cpu_fixture.h"

namespace {

TEST(FlowProgram, EndsWithTheExpectedRam) {
  testboard::Reset();
  testboard::TestBoard& b = testboard::Board();
  ASSERT_TRUE(b.LoadImage(KORV_FIXTURE_DIR "/flow_program.bin"));
  b.logging = false;
  // Level 5 on three ticks, some inside the loop, one while the program waits.
  b.onTick = [&b] {
    if (b.tickCount == 40 || b.tickCount == 90 || b.tickCount == 300) CpuSetIrq(5);
  };
  testboard::ResetCpu(b.Peek32(0), b.Peek32(4));

  int slices = 0;
  // The program ends in a BRA to itself.
  while (b.Peek16(CpuState.PC) != 0x60FE && slices < 1000) {
    CpuRun(200);
    ++slices;
  }
  ASSERT_LT(slices, 1000) << "program did not finish, PC " << std::hex << CpuState.PC;
  EXPECT_GT(slices, 3);

  const uint16_t squares[] = {81, 64, 49, 36, 25, 16, 9, 4, 1, 0};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(b.Peek16(0x402000 + 2 * i), squares[i]) << i;
  EXPECT_EQ(b.Peek32(0x402020), 285u);
  EXPECT_EQ(b.Peek8(0x402030), 0xFFu);      // the DBF counter ended at -1
  EXPECT_EQ(b.Peek16(0x402100), 3u);        // every interrupt counted once
  EXPECT_EQ(b.Peek16(0x402102), 0x0500u);   // taken with the mask raised to 5
  EXPECT_EQ(b.Peek16(0x402104), 3u);
  EXPECT_EQ(CpuState.REGS[15], 0x404000u);  // every call and interrupt returned
  EXPECT_EQ(CpuGetSr() & 0xFF00, 0x2700u);
  EXPECT_EQ(CpuState.REGS[1] & 0xFFFF, 0xFFFFu);
}

}  // namespace
