// The demo game's program on the real core and board, without a panel: what
// it shows, what a coin and the buttons do, and a spin to a win.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace {

// RAM of demo.s.
constexpr uint32_t kMagic = 0x400000, kCredits = 0x400004, kGames = 0x400006, kWins = 0x400008;
constexpr uint32_t kState = 0x400048, kTimer = 0x40004A, kHoldsOk = 0x40004E, kHeld = 0x40004F;
constexpr uint32_t kPos = 0x400058, kStepsLeft = 0x400060, kFaultMark = 0x4000C0;
constexpr int kIdle = 0, kSpin = 1, kWin = 2;
constexpr int kHold1Bit = 0, kStartBit = 3, kCollectBit = 4;
constexpr int kTickCycles = 750000;  // one run-loop tick at speed 100
constexpr int32_t kCycleNumerator = 75000000;  // a slice's cycles times the speed cell

class DemoProgramTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::ifstream f(KORV_DEMO_DIR "/demo.bin", std::ios::binary);
    ASSERT_TRUE(f) << "demo.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(BoardWriteRom(0, image));
    CpuReset();
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) CpuRun(kTickCycles);
  }
  static std::string Display() { return std::string(Alpha.Text, 16); }
  static bool Lit(int lamp) { return LampTimers[lamp] > 0; }
  // Holds a button down for a few ticks, then lets it go.
  static void Press(int bit) {
    InputPorts[3] &= ~(1 << bit);
    Ticks(3);
    InputPorts[3] |= 1 << bit;
    Ticks(2);
  }
  static uint32_t Word(uint32_t a) { return BoardReadWord(a); }
};

TEST_F(DemoProgramTest, CoinStartSpinAndCollect) {
  Ticks(20);
  ASSERT_EQ(Word(kFaultMark), 0u);
  EXPECT_EQ(BoardReadLong(kMagic), 0x4B4F5256u);
  EXPECT_EQ(Display(), "  INSERT  COIN  ");
  EXPECT_TRUE(Lit(12));   // INSERT COIN
  EXPECT_FALSE(Lit(9));   // START
  EXPECT_EQ(LedDigits[2], 0x3F);  // "00"
  EXPECT_EQ(LedDigits[3], 0x3F);

  // Two coins (the parallel mechanism's codes), each held for its seven reads.
  for (int coin = 0; coin < 2; ++coin) {
    InputPorts[9] = 0xD7;
    Ticks(12);
  }
  EXPECT_EQ(Word(kCredits), 2u);
  EXPECT_EQ(LedDigits[3], 0x5B);  // "2"
  EXPECT_EQ(SampleNumberWritten, 2);
  EXPECT_EQ(Display(), "  PRESS  START  ");
  EXPECT_TRUE(Lit(9));
  EXPECT_TRUE(Lit(10));   // COLLECT
  EXPECT_FALSE(Lit(12));

  Press(kStartBit);
  EXPECT_EQ(Word(kState), static_cast<uint32_t>(kSpin));
  EXPECT_EQ(Display(), "   GOOD  LUCK   ");
  const int32_t before = ReelPosition[0];
  Ticks(5);
  EXPECT_NE(ReelPosition[0], before) << "the reels turn";
  for (int i = 0; i < 400 && Word(kState) == static_cast<uint32_t>(kSpin); ++i) Ticks(1);
  ASSERT_NE(Word(kState), static_cast<uint32_t>(kSpin));
  EXPECT_EQ(Word(kGames), 1u);
  for (int reel = 0; reel < 3; ++reel) {
    EXPECT_EQ(ReelPosition[reel], static_cast<int32_t>(Word(kPos + 2 * reel))) << "reel " << reel;
    EXPECT_EQ(ReelPosition[reel] % 2, 0) << "stops on a symbol";
  }

  // Let a win's show end, then collect: one credit every ten frames.
  for (int i = 0; i < 300 && Word(kState) != static_cast<uint32_t>(kIdle); ++i) Ticks(1);
  for (int coin = 0; coin < 3; ++coin) {
    InputPorts[9] = 0xD7;
    Ticks(12);
  }
  const uint32_t credits = Word(kCredits);
  ASSERT_GE(credits, 3u);
  Press(kCollectBit);
  EXPECT_EQ(Display(), "   COLLECTING   ");
  EXPECT_LT(Word(kCredits), credits);
  EXPECT_GT(Word(kCredits), 0u);
  for (int i = 0; i < 2000 && Word(kCredits) != 0; ++i) Ticks(1);
  EXPECT_EQ(Word(kCredits), 0u);
  Ticks(5);
  EXPECT_EQ(Display(), "  INSERT  COIN  ");
  EXPECT_EQ(Word(kFaultMark), 0u);
}

// Ten coins whose press and release come together, all before the next
// slice, as quick taps give them: each coin code stays until the program has
// read it and each idle byte until it has read that, so ten credits come,
// though the program looks at the coin cell only once a frame and frames do
// not keep step with the slices.
TEST_F(DemoProgramTest, TenQuickCoinsAddTenCredits) {
  ProgramLoaded = true;
  InputPorts[9] = 0xDF;
  Ticks(20);
  ASSERT_EQ(Word(kCredits), 0u);
  for (int coin = 0; coin < 10; ++coin) {
    BoardSetCoinCell(0xD1);
    BoardSetCoinCell(0xDF);
  }
  for (int slice = 0; slice < 200; ++slice) {
    CpuRun(kTickCycles);
    BoardSliceEnded();
  }
  ProgramLoaded = false;
  EXPECT_EQ(Word(kCredits), 10u);
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// Instant taps of the buttons, each a press and its release that come
// together before a slice, at Delay (the speed cell) 100 and 200. The demo
// reads its buttons once a frame, and a frame is longer than a slice (1.13
// slices at 100, 2.27 at 200) and does not keep step with them.
class DemoQuickTapsTest : public DemoProgramTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    DemoProgramTest::SetUp();
    ProgramLoaded = true;
    InputPorts[9] = 0xDF;
    InputPorts[15] = GetParam();
    Slices(20);
    ASSERT_EQ(Word(kFaultMark), 0u);
  }
  void TearDown() override {
    BoardMakeWaitingChanges();
    ProgramLoaded = false;
  }
  // One run-loop slice at the speed cell's rate, then the waiting changes.
  static void Slice() {
    CpuRun(kCycleNumerator / InputPorts[15]);
    BoardSliceEnded();
  }
  static void Slices(int n) {
    for (int i = 0; i < n; ++i) Slice();
  }
  static void Tap(int bit) {
    BoardSetInputBit(3, bit, true);
    BoardSetInputBit(3, bit, false);
  }
  static bool Held1() { return BoardReadByte(kHeld) & 1; }
  // Credits and the holds offered, as after a spin lost without holds.
  static void OfferHolds() {
    BoardWriteWord(kCredits, 5);
    BoardWriteByte(kHoldsOk, 0xFF);
    Slices(3);
  }
  // Runs n slices; the toggles of HOLD 1 seen after them. A toggle needs a
  // press that the program reads and its release made after a slice, so no
  // slice holds two.
  static int SlicesCountingHold1Toggles(int n) {
    int toggles = 0;
    for (int i = 0; i < n; ++i) {
      const bool before = Held1();
      Slice();
      toggles += Held1() != before;
    }
    return toggles;
  }
};

// Ten taps of HOLD 1, one every seven slices: frames and taps drift apart,
// so some of the presses fall where no frame reads the buttons.
TEST_P(DemoQuickTapsTest, TenHoldTapsToggleTenTimes) {
  OfferHolds();
  int toggles = 0;
  for (int tap = 0; tap < 10; ++tap) {
    Tap(kHold1Bit);
    toggles += SlicesCountingHold1Toggles(7);
  }
  toggles += SlicesCountingHold1Toggles(60);
  EXPECT_EQ(toggles, 10);
  EXPECT_FALSE(Held1());
  EXPECT_EQ(InputPorts[3] & 0xFF, 0xFF) << "every button let go";
  EXPECT_EQ(Word(kFaultMark), 0u);
}

// Three taps while the run is stopped: handed over one by one after Run.
TEST_P(DemoQuickTapsTest, ThreeHoldTapsQueuedWhileStoppedToggleThreeTimes) {
  OfferHolds();
  for (int tap = 0; tap < 3; ++tap) Tap(kHold1Bit);
  EXPECT_EQ(SlicesCountingHold1Toggles(60), 3);
  EXPECT_TRUE(Held1());
  EXPECT_EQ(InputPorts[3] & 0xFF, 0xFF);
}

// Twenty taps of START, each once the spin before it has ended. The reels
// are steered to stop after a few steps and a win's show is cut short, so
// the test spends its time on the taps.
TEST_P(DemoQuickTapsTest, TwentyStartTapsSpinTwentyTimes) {
  BoardWriteWord(kCredits, 50);
  Slices(3);
  const uint32_t games = Word(kGames);
  for (int tap = 0; tap < 20; ++tap) {
    Tap(kStartBit);
    bool spun = false;
    for (int slice = 0; slice < 200; ++slice) {
      Slice();
      const uint32_t state = Word(kState);
      if (state == static_cast<uint32_t>(kSpin) && !spun) {
        spun = true;
        for (int reel = 0; reel < 3; ++reel)
          if (Word(kStepsLeft + 2 * reel) > 2) BoardWriteWord(kStepsLeft + 2 * reel, 2);
      }
      if (state == static_cast<uint32_t>(kWin)) BoardWriteWord(kTimer, 1);
      // A tap the program never saw leaves the game idle: on to the next.
      if (state == static_cast<uint32_t>(kIdle) && (spun || slice >= 20)) break;
    }
    Slices(tap % 3);  // the next tap at another point of the frame
  }
  Slices(10);
  EXPECT_EQ(Word(kGames) - games, 20u);
  EXPECT_EQ(Word(kFaultMark), 0u);
}

INSTANTIATE_TEST_SUITE_P(Delays, DemoQuickTapsTest, ::testing::Values(100, 200),
                         [](const auto& info) { return "Delay" + std::to_string(info.param); });

// The coin cell starts at 0x00, which reads as a coin for its first seven
// reads; the program takes only a coin that arrives after that.
TEST_F(DemoProgramTest, ThreeOfAKindWinsWithSoundAndFlashingLamps) {
  Ticks(20);
  InputPorts[9] = 0xD7;
  Ticks(12);
  Press(kStartBit);
  ASSERT_EQ(Word(kState), static_cast<uint32_t>(kSpin));
  // Steer every reel to count 0: three cherries on the middle line.
  for (int reel = 0; reel < 3; ++reel) {
    const uint32_t pos = Word(kPos + 2 * reel);
    BoardWriteWord(kStepsLeft + 2 * reel, (48 - pos) % 48 + 48);
  }
  for (int i = 0; i < 400 && Word(kState) == static_cast<uint32_t>(kSpin); ++i) Ticks(1);
  ASSERT_EQ(Word(kState), static_cast<uint32_t>(kWin));
  EXPECT_EQ(Word(kWins), 1u);
  EXPECT_EQ(Word(kCredits), 2u);  // the cherry pays two
  EXPECT_EQ(Display(), "   WINNER  !!   ");
  EXPECT_EQ(SampleNumberWritten, 1);
  bool winLamp = false;
  for (int i = 0; i < 60; ++i) {
    Ticks(1);
    winLamp |= Lit(11);
  }
  EXPECT_TRUE(winLamp);
  for (int reel = 0; reel < 3; ++reel) EXPECT_EQ(ReelPosition[reel], 0);
}

TEST_F(DemoProgramTest, CreditSurvivesARestartWithTheSameRam) {
  Ticks(20);
  InputPorts[9] = 0xD7;
  Ticks(12);
  ASSERT_EQ(Word(kCredits), 1u);
  CpuReset();  // a new run with the RAM file's contents
  Ticks(10);
  EXPECT_EQ(Word(kCredits), 1u);
  EXPECT_EQ(Display(), "  PRESS  START  ");
}

}  // namespace
