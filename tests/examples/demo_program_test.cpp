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
constexpr uint32_t kState = 0x400048, kPos = 0x400058, kStepsLeft = 0x400060, kFaultMark = 0x4000C0;
constexpr int kIdle = 0, kSpin = 1, kWin = 2;
constexpr int kStartBit = 3, kCollectBit = 4;
constexpr int kTickCycles = 750000;  // one run-loop tick at speed 100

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
