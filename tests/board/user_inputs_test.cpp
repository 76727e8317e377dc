// The user's changes to the inputs: each change stays until a slice has
// ended and the program has read the input since (or has left it unread
// for kMaxSlicesUnread slices), later changes of the same input wait in
// order, and the coin cell waits for its read however long it takes. Slices
// are marked by BoardSliceEnded as the run loop calls it; the program's
// reads are byte reads of the input addresses.
#include "board_fixture.h"

namespace {

constexpr uint32_t kCoinAddress = 0x480033;
constexpr uint32_t kCell3 = 0x480027, kCell5 = 0x48002B;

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
  static void Read(uint32_t address) { BoardReadByte(address); }
  // Presses and releases of a bit, all before the next slice.
  static void Taps(int32_t cell, int32_t bit, int count) {
    for (int i = 0; i < count; ++i) {
      BoardSetInputBit(cell, bit, true);
      BoardSetInputBit(cell, bit, false);
    }
  }

  bool wasLoaded_ = false;
};

// A tap whose release comes before any slice: the press stays through a
// slice without a read, and through a read until the slice ends; then the
// release is made. A press held over a slice and read is released at once,
// as before, and a tap of one input does not hold back another.
TEST_F(UserInputsTest, TapIsHeldUntilReadAfterASlice) {
  Taps(3, 4, 1);
  BoardSetInputBit(5, 1, true);
  EXPECT_TRUE(Low(3, 4));
  EXPECT_TRUE(Low(5, 1));
  BoardSliceEnded();
  EXPECT_TRUE(Low(3, 4)) << "not read yet";
  Read(kCell3);
  EXPECT_TRUE(Low(3, 4)) << "read, but in the slice of the change";
  BoardSliceEnded();
  EXPECT_FALSE(Low(3, 4));
  BoardSetInputBit(5, 1, false);
  EXPECT_TRUE(Low(5, 1)) << "held over slices, never read";
  Read(kCell5);
  BoardSliceEnded();
  EXPECT_FALSE(Low(5, 1));

  BoardSetInputBit(5, 1, true);
  BoardSliceEnded();
  Read(kCell5);
  BoardSetInputBit(5, 1, false);  // held over a slice and read
  EXPECT_FALSE(Low(5, 1));
}

// Each kind of input is read where the program sees it: a bit of a cell at
// its address (cells 11-13 at the addresses of cells 2-0), the system
// switches at the cells SystemSwitchInputs names, "Test" at the DUART's
// input port, "Top Up" at the 8255's port C. A read elsewhere sees nothing.
TEST_F(UserInputsTest, EachInputWaitsForTheReadThatShowsIt) {
  struct TCase {
    const char* name;
    int32_t cell, bit;  // an input bit, or
    int32_t switchMask;  // a PanelSwitches bit
    uint32_t readAddress;
  };
  const TCase cases[] = {
      {"HOLD bit of cell 3", 3, 0, 0, kCell3},
      {"DIP switch (cell 13)", 13, 2, 0, 0x480020},
      {"Test", 0, 0, 1, 0x48001B},
      {"Back Door (input 32, cell 4)", 0, 0, 2, 0x480029},
      {"Dump (input 58, cell 7)", 0, 0, 16, 0x48002F},
      {"Top Up", 0, 0, 32, 0x480065},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto set = [&](bool on) {
      if (c.switchMask) BoardSetPanelSwitch(c.switchMask, on);
      else BoardSetInputBit(c.cell, c.bit, on);
    };
    const auto on = [&] { return c.switchMask ? (PanelSwitches & c.switchMask) != 0 : Low(c.cell, c.bit); };
    set(true);
    set(false);
    BoardSliceEnded();
    Read(kCell5);
    BoardSliceEnded();
    EXPECT_TRUE(on()) << "another input read";
    Read(c.readAddress);
    BoardSliceEnded();
    EXPECT_FALSE(on());
  }
}

// A program that never reads an input still gets each change, one every
// kMaxSlicesUnread slices, so nothing waits for good.
TEST_F(UserInputsTest, UnreadInputChangesAfterFiftySlices) {
  Taps(3, 0, 3);
  int presses = 0;
  bool wasLow = true;
  for (uint32_t slice = 1; slice <= 6 * kMaxSlicesUnread; ++slice) {
    BoardSliceEnded();
    const bool low = Low(3, 0);
    if (low != wasLow)
      EXPECT_EQ(slice % kMaxSlicesUnread, 0u) << "a change after slice " << slice;
    presses += low && !wasLow;
    wasLow = low;
  }
  EXPECT_EQ(presses, 2) << "the first press was made at once";
  EXPECT_FALSE(Low(3, 0));
}

// Taps that come faster than the slices: every change is made in turn, one
// per slice read, so the program sees each press and each release.
TEST_F(UserInputsTest, QuickTapsAreReplayedOnePerSliceRead) {
  Taps(3, 0, 10);
  int presses = 0;
  bool wasLow = false;
  for (int slice = 0; slice < 25; ++slice) {
    const bool low = !(BoardReadByte(kCell3) & 1);
    presses += low && !wasLow;
    wasLow = low;
    BoardSliceEnded();
  }
  EXPECT_EQ(presses, 10);
  EXPECT_FALSE(Low(3, 0));
}

// The coin code stays until the program has read it, and the idle byte
// after it until the program has read that: slices without a read of the
// coin cell hold both, however many.
TEST_F(UserInputsTest, CoinWaitsForTheProgramsRead) {
  BoardSetCoinCell(0xD1);
  BoardSetCoinCell(0xDF);
  BoardSetCoinCell(0xC3);
  for (uint32_t i = 0; i < 2 * kMaxSlicesUnread; ++i) BoardSliceEnded();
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
  for (int i = 0; i < 400; ++i) {
    for (const uint32_t cell : {kCell3, 0x480029u, kCell5}) Read(cell);
    BoardSliceEnded();
  }
  EXPECT_TRUE(Low(3, 2));
  EXPECT_FALSE(Low(4, 2));
  EXPECT_FALSE(Low(5, 2));
  BoardSetInputBit(3, 2, false);
  EXPECT_FALSE(Low(3, 2)) << "nothing left waiting";
}

}  // namespace
