// An assembled 68000 program runs through the real core against the board.
#include <fstream>
#include <iterator>
#include <vector>

#include "board_fixture.h"

namespace {

// RAM layout of board_timer.s.
constexpr uint32_t kIrqCount = 0x400000, kIrqEntries = 0x400004, kLoops = 0x400008;
constexpr uint32_t kDips = 0x40000C, kCell3 = 0x40000D, kCoinReads = 0x40000E, kFaultMark = 0x400010;
constexpr uint32_t kLevel6Count = 0x400014;
// Addresses in the program.
constexpr uint32_t kAfterCell3Move = 0x466, kCoinRead = 0x466;
constexpr int kSetupInstructions = 13, kLoopInstructions = 67;

class BoardProgramTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::ifstream f(KORV_FIXTURE_DIR "/board_timer.bin", std::ios::binary);
    ASSERT_TRUE(f) << "fixture board_timer.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_LT(image.size(), 0x1000u);
    ASSERT_TRUE(BoardWriteRom(0, image));
    InputPorts[13] = 0xA5;  // DIP switches, copied to cell 0
    InputPorts[3] = 0x5C;
    InputPorts[14] = 1;  // parallel coin mechanism: idles at 0xFF
    InputPorts[9] = 0x7E;  // a coin code waiting
    CpuReset();
  }
  static uint32_t Ram32(uint32_t a) { return BoardReadLong(a); }
};

TEST_F(BoardProgramTest, TimerInterruptsInputsCoinAndSerialOutput) {
  testing::internal::CaptureStdout();
  for (int slice = 0; slice < 200; ++slice) CpuRun(10000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Char transmitted 75\n");
  ASSERT_EQ(BoardReadWord(kFaultMark), 0u) << "unexpected exception";

  EXPECT_EQ(BoardReadByte(kDips), 0xA5u);
  EXPECT_EQ(BoardReadByte(kCell3), 0x5Cu);
  EXPECT_EQ(BoardReadByte(kCoinReads), 7u);  // the coin code lasts seven reads
  EXPECT_EQ(InputPorts[9], 0xFF);

  // The counter expires every 128 instructions (preload 16, 2 per 16 ticks).
  // Each handler entry runs 4 instructions, each counted expiry 2 more, and
  // the level-6 handler 2.
  const uint32_t loops = Ram32(kLoops), count = Ram32(kIrqCount), entries = Ram32(kIrqEntries);
  const double instructions =
      kSetupInstructions + kLoopInstructions * (loops + 1.0) + 4.0 * entries + 2.0 * count + 2.0 * Ram32(kLevel6Count);
  EXPECT_GT(count, 500u);
  EXPECT_NEAR(count, instructions / 128, 2.0) << loops << " loops, " << entries << " entries";
  EXPECT_GE(entries, count);
  EXPECT_EQ(DuartState.ISR & 0x08, 0);  // the handler acknowledged the last one
  EXPECT_EQ(Ram32(kLevel6Count), 1u);  // once per run
}

TEST_F(BoardProgramTest, BreakpointsEndTheSliceAfterTheirInstruction) {
  testing::internal::CaptureStdout();
  CpuRun(20000);  // past the set-up and its one character
  testing::internal::GetCapturedStdout();

  // A byte read of the breakpoint address by a memory-to-memory move: the
  // write went elsewhere, yet the hit holds when the slice ends.
  MemBreakAddress = 0x480027;
  CpuRun(20000);
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(CpuState.PC, kAfterCell3Move);
  MemBreakAddress = -1;
  CpuRun(100);
  EXPECT_EQ(MemBreakHit, 0);

  // The loop counter is only read and written as a long: no hit.
  MemBreakAddress = static_cast<int32_t>(kLoops + 3);
  const uint32_t loopsBefore = Ram32(kLoops);
  CpuRun(20000);
  EXPECT_EQ(MemBreakHit, 0);
  EXPECT_GT(Ram32(kLoops), loopsBefore + 10);
  MemBreakAddress = -1;

  PcBreakAddress = static_cast<int32_t>(kCoinRead);
  CpuRun(20000);
  EXPECT_EQ(PcBreakHit, 1);
  EXPECT_EQ(CpuState.PC, kCoinRead + 6);  // the instruction at the breakpoint ran
  PcBreakAddress = -1;
  CpuRun(20000);
  EXPECT_EQ(PcBreakHit, 0);
}

}  // namespace
