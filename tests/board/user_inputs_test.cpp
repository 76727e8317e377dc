// The user's changes to the inputs: each change stays for at least one
// slice, later changes of the same input wait in order, and the coin cell
// waits besides for the program to read it. Slices are marked by
// BoardSliceEnded as the run loop calls it; the program's reads are byte
// reads of the input addresses.
#include "board_fixture.h"

namespace {

constexpr uint32_t kCoinAddress = 0x480033;

class UserInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreBoardStartState();
    InputPorts[9] = 0xDF;
    wasLoaded_ = ProgramLoaded;
    ProgramLoaded = true;
  }
  void TearDown() override { ProgramLoaded = wasLoaded_; }
  static bool Low(int32_t cell, int32_t bit) { return !(InputPorts[cell] & (1 << bit)); }

  bool wasLoaded_ = false;
};

// A tap whose release comes before any slice: the slice sees the press, the
// release is made after it. A press held over a slice is released at once,
// and a tap of one input does not hold back another.
TEST_F(UserInputsTest, TapIsHeldForOneSlice) {
  BoardSetInputBit(3, 4, true);
  BoardSetInputBit(3, 4, false);
  BoardSetInputBit(5, 1, true);
  EXPECT_TRUE(Low(3, 4));
  EXPECT_TRUE(Low(5, 1));
  BoardSliceEnded();
  EXPECT_FALSE(Low(3, 4));
  EXPECT_TRUE(Low(5, 1));
  BoardSetInputBit(5, 1, false);  // held over the slice
  EXPECT_FALSE(Low(5, 1));

  BoardSetPanelSwitch(16, true);
  BoardSetPanelSwitch(16, false);
  EXPECT_EQ(PanelSwitches, 16);
  BoardSliceEnded();
  EXPECT_EQ(PanelSwitches, 0);
}

// Taps that come faster than the slices: every change is made in turn, one
// per slice, so the program sees each press and each release between them.
TEST_F(UserInputsTest, QuickTapsAreReplayedOnePerSlice) {
  for (int i = 0; i < 10; ++i) {
    BoardSetInputBit(3, 0, true);
    BoardSetInputBit(3, 0, false);
  }
  int presses = 0;
  bool wasLow = false;
  for (int slice = 0; slice < 25; ++slice) {
    const bool low = Low(3, 0);
    presses += low && !wasLow;
    wasLow = low;
    BoardSliceEnded();
  }
  EXPECT_EQ(presses, 10);
  EXPECT_FALSE(Low(3, 0));
}

// The coin code stays until the program has read it, and the idle byte
// after it until the program has read that: a slice without a read of the
// coin cell holds both.
TEST_F(UserInputsTest, CoinWaitsForTheProgramsRead) {
  BoardSetCoinCell(0xD1);
  BoardSetCoinCell(0xDF);
  BoardSetCoinCell(0xC3);
  BoardSliceEnded();
  EXPECT_EQ(InputPorts[9], 0xD1) << "not read yet";
  // The program takes the coin; the board idles the cell after seven reads.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(BoardReadByte(kCoinAddress), 0xD1u);
  EXPECT_EQ(InputPorts[9], 0xDF);
  BoardSliceEnded();
  EXPECT_EQ(InputPorts[9], 0xDF) << "the idle byte not read yet";
  EXPECT_EQ(BoardReadByte(kCoinAddress), 0xDFu);
  // The release finds the cell idle already, so the next coin comes with it.
  BoardSliceEnded();
  EXPECT_EQ(InputPorts[9], 0xC3);
  BoardSetCoinCell(0xDF);
  BoardSliceEnded();
  EXPECT_EQ(InputPorts[9], 0xC3) << "not read yet";
  EXPECT_EQ(BoardReadByte(kCoinAddress), 0xC3u);
  BoardSliceEnded();
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// No program: nothing runs to see a change, so each is made at once.
TEST_F(UserInputsTest, WithoutAProgramChangesAreMadeAtOnce) {
  ProgramLoaded = false;
  BoardSetInputBit(4, 5, true);
  BoardSetInputBit(4, 5, false);
  BoardSetCoinCell(0xD1);
  BoardSetCoinCell(0xDF);
  EXPECT_FALSE(Low(4, 5));
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// A flood of taps fills the queue; the input still ends as the user left it,
// and the queue drains.
TEST_F(UserInputsTest, FullQueueKeepsTheLastState) {
  for (int i = 0; i < 1000; ++i) {
    BoardSetInputBit(i % 3 + 3, 2, true);
    BoardSetInputBit(i % 3 + 3, 2, i == 999);
  }
  for (int i = 0; i < 400; ++i) BoardSliceEnded();
  EXPECT_TRUE(Low(3, 2));
  EXPECT_FALSE(Low(4, 2));
  EXPECT_FALSE(Low(5, 2));
  BoardSetInputBit(3, 2, false);
  EXPECT_FALSE(Low(3, 2)) << "nothing left waiting";
}

}  // namespace
