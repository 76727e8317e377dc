// Reel steppers and optos, meters and the payout slide, through the bus.
#include <cstring>
#include <vector>

#include "lamp_fixture.h"
#include "odometer.h"

namespace {

using ReelTest = PanelBoardTest;

// Writes one pattern to reel 0 (the other reels get pattern 0).
void Phase0(uint32_t p) { BoardWriteWord(0x4800A2, p); }

TEST_F(ReelTest, EveryPairOfPatternsStepsByTheTable) {
  // Forward is 5, 6, 10, 9, 5; every pair not in the cycle makes no step.
  auto expected = [](uint32_t from, uint32_t to) {
    const uint32_t cycle[4] = {5, 6, 10, 9};
    for (int i = 0; i < 4; ++i) {
      if (from == cycle[i] && to == cycle[(i + 1) % 4]) return 1;
      if (from == cycle[(i + 1) % 4] && to == cycle[i]) return -1;
    }
    return 0;
  };
  for (uint32_t from = 1; from < 16; ++from) {
    for (uint32_t to = 0; to < 16; ++to) {
      ReelPhase[0] = static_cast<int32_t>(from);
      ReelPosition[0] = 10;
      StepReel(0, to);
      EXPECT_EQ(ReelPosition[0], 10 + expected(from, to)) << from << " -> " << to;
      const bool valid = to == 5 || to == 6 || to == 9 || to == 10;
      EXPECT_EQ(ReelPhase[0], static_cast<int32_t>(valid ? to : from)) << from << " -> " << to;
      EXPECT_EQ(IoIndicators.ReelPhase[0], to);
    }
  }
}

TEST_F(ReelTest, CountsWrapAndTheWindowTurnsTheOtherWay) {
  TQORReel* window = AddReel(0);
  TQORReel* other = AddReel(1);
  BoardBindTables();
  struct Step {
    uint32_t pattern;
    int32_t count, shown;
  };
  const Step forward[] = {{5, 0, 0}, {6, 1, 47}, {10, 2, 46}, {9, 3, 45}, {5, 4, 44}};
  for (const Step& s : forward) {
    Phase0(s.pattern);
    EXPECT_EQ(ReelPosition[0], s.count) << s.pattern;
    EXPECT_EQ(window->Position(), s.shown) << s.pattern;
  }
  EXPECT_EQ(other->Position(), 0);

  // A full turn forward comes back to 4; from 0 backward wraps to 47.
  for (int i = 0; i < 48; ++i) Phase0(forward[1 + i % 4].pattern);
  EXPECT_EQ(ReelPosition[0], 4);
  std::memset(ReelPosition, 0, sizeof ReelPosition);
  std::memset(ReelPhase, 0, sizeof ReelPhase);
  Phase0(5);
  Phase0(9);
  EXPECT_EQ(ReelPosition[0], 47);
  EXPECT_EQ(window->Position(), 1);
  EXPECT_EQ(BoardReadByte(0x480041) & 1, 0u);
}

TEST_F(ReelTest, SeedingAndSwitchedOffCoils) {
  struct Case {
    std::vector<uint32_t> patterns;
    int32_t count;
  };
  const Case cases[] = {
      {{5, 0, 6}, 1},   // coils off between adjacent phases: still one step
      {{5, 10}, 0},     // opposite phase
      {{3, 5}, 0},      // 3 seeds the phase; 5 after it is no step
      {{0, 5, 6}, 1},   // a first 0 leaves the phase unseeded
      {{6, 5, 9}, 46},  // backward twice
  };
  for (const Case& c : cases) {
    std::memset(ReelPosition, 0, sizeof ReelPosition);
    std::memset(ReelPhase, 0, sizeof ReelPhase);
    for (uint32_t p : c.patterns) Phase0(p);
    EXPECT_EQ(ReelPosition[0], c.count) << c.patterns.size() << " patterns from " << c.patterns[0];
  }
}

TEST_F(ReelTest, BothReelWordsStepTheirReelsAndPhaseIndicators) {
  BoardWriteWord(0x4800A2, 0x9A65);
  BoardWriteWord(0x4800A4, 0xFF65);
  BoardWriteWord(0x4800A2, 0x5A96);  // reels 0-3: 5->6 +1, 6->9 none, 10->10 none, 9->5 +1
  BoardWriteWord(0x4800A4, 0x0056);  // reel 4: 5->6 +1, reel 5: 6->5 -1
  const int32_t counts[6] = {1, 0, 0, 1, 1, 47};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(ReelPosition[r], counts[r]) << r;
  const uint8_t phases[6] = {6, 9, 0xA, 5, 6, 5};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(IoIndicators.ReelPhase[r], phases[r]) << r;
}

TEST_F(ReelTest, OptoBitsFollowTheCountWithInversion) {
  EXPECT_EQ(BoardReadByte(0x480041), 63u);
  EXPECT_EQ(IoIndicators.Opto, 63);
  AddReel(0x12);  // reel 2, inverted
  AddReel(0x03);
  BoardBindTables();
  EXPECT_EQ(OptoInvert[2], 1);
  EXPECT_EQ(BoardReadByte(0x480041), 0x3Bu);
  Phase0(0x5);
  Phase0(0x6);  // reel 0 off its index
  EXPECT_EQ(BoardReadByte(0x480041), 0x3Au);
  EXPECT_EQ(IoIndicators.Opto, 0x3A);
}

// Each binding writes the inversion of every reel its layout names, set or
// clear, and leaves the reels it does not name as they were.
TEST_F(ReelTest, RebindingRewritesTheOptoInversionOfTheReelsItNames) {
  struct Binding {
    std::vector<int32_t> tags;
    int32_t invert[6];
    uint32_t opto;  // all counts at 0
  };
  const Binding bindings[] = {
      {{0x12, 0x13}, {0, 0, 1, 1, 0, 0}, 0x33},
      {{0x02}, {0, 0, 0, 1, 0, 0}, 0x37},        // reel 2 cleared, reel 3 not named: kept
      {{0x03, 0x15, 0x10}, {1, 0, 0, 0, 0, 1}, 0x1E},
      {{0x1E}, {1, 0, 0, 0, 0, 1}, 0x1E},        // names no board reel
      {{}, {1, 0, 0, 0, 0, 1}, 0x1E},
      {{0x00, 0x05}, {0, 0, 0, 0, 0, 0}, 0x3F},
  };
  for (const Binding& b : bindings) {
    LayoutTables = {};
    for (int32_t tag : b.tags) AddReel(tag);
    BoardBindTables();
    for (int r = 0; r < 6; ++r) EXPECT_EQ(OptoInvert[r], b.invert[r]) << "binding " << &b - bindings << " reel " << r;
    EXPECT_EQ(BoardReadByte(0x480041), b.opto) << "binding " << &b - bindings;
  }
}

// A reel window whose tag names reel 6-15 is drawn, but no reel word steps
// it, no lamp lights it and its opto bit sets no inversion.
TEST_F(ReelTest, ReelTagBeyondTheSixReelsNamesNoReel) {
  for (int32_t tag : {0x06, 0x0F, 0x16, 0x1F}) {
    LayoutTables = {};
    std::memset(OptoInvert, 0, sizeof OptoInvert);
    TQORReel* window = AddReel(tag);
    window->SetPosition(5);
    BoardBindTables();
    for (int32_t v : OptoInvert) EXPECT_EQ(v, 0) << tag;
    for (uint32_t p : {5u, 6u, 10u, 9u}) {
      BoardWriteWord(0x4800A2, p * 0x1111);
      BoardWriteWord(0x4800A4, p * 0x11);
    }
    Strobe(0, 0x3F);
    Strobe(1, 0x3F);
    Strobe(2, 0x3F);
    EXPECT_EQ(window->Position(), 5) << tag;
    EXPECT_EQ(window->Lamps(), 0) << tag;
  }
}

TEST_F(ReelTest, MetersCountOncePerRoleAtTheAllOffWrite) {
  struct Case {
    const char* name;
    std::vector<int32_t> numbers;
    std::vector<uint32_t> words;
    std::vector<uint32_t> readings;
  };
  const Case cases[] = {
      {"one meter", {0, 1, 2, 3, 4}, {0x0400, 0x0000}, {1, 0, 0, 0, 0}},
      {"two at once", {0, 1, 2, 3, 4}, {0x0C00, 0x0000}, {0, 0, 0, 0, 0}},
      {"driven twice", {0, 1, 2, 3, 4}, {0x0400, 0x0400, 0x0000}, {1, 0, 0, 0, 0}},
      {"other bits", {0, 1, 2, 3, 4}, {0x0100, 0x8000, 0x0300, 0x0000}, {0, 0, 0, 0, 0}},
      {"every meter", {0, 1, 2, 3, 4}, {0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x0000}, {1, 1, 1, 1, 1}},
      {"rolled roles", {4, 0, 1, 2, 3}, {0x4000, 0x0000, 0x0400, 0x0000}, {1, 1, 0, 0, 0}},
      {"one meter two roles", {1, 1, 2, 3, 4}, {0x0800, 0x0000, 0x0800, 0x0000}, {2, 0, 0, 0, 0}},
      {"unnamed meter waits", {1, 1, 2, 3, 4}, {0x0400, 0x0000}, {0, 0, 0, 0, 0}},
      // A meter number outside 0-4 names no meter: the role never counts.
      {"numbers out of range", {-1, 5, 255, 3, 4}, {0x0400, 0x0800, 0x2000, 0x0000}, {0, 0, 0, 1, 0}},
  };
  // The I/O monitor's meters: six decimal drums rolling as they count.
  TOdometer* meters[kMeterCount];
  for (int role = 0; role < kMeterCount; ++role) {
    meters[role] = new TOdometer(&panel_);
    meters[role]->SetBaseType(TBaseType::btDecimal);
    meters[role]->SetDigitCount(6);
    meters[role]->SetAnimationType(TAnimationType::atAsynchronous);
    MeterOdometers[role] = meters[role];
  }
  for (const Case& c : cases) {
    std::memset(MeterActive, 0, sizeof MeterActive);
    for (TOdometer* m : meters) m->SetValue(0);
    std::copy(c.numbers.begin(), c.numbers.end(), MeterNumbers);
    for (uint32_t w : c.words) BoardWriteWord(0x4800A6, w);
    for (int role = 0; role < kMeterCount; ++role) EXPECT_EQ(meters[role]->Value(), c.readings[role]) << c.name << " role " << role;
  }
  // A meter that no role named keeps its flag for a later all-off write.
  EXPECT_EQ(MeterActive[0], 1);
  MeterNumbers[0] = 0;
  BoardWriteWord(0x4800A6, 0x0000);
  EXPECT_EQ(meters[0]->Value(), 1u);

  // Six nines count on to six zeros.
  MeterNumbers[2] = 2;
  meters[2]->SetValue(999999);
  BoardWriteWord(0x4800A6, 0x1000);
  BoardWriteWord(0x4800A6, 0x0000);
  EXPECT_EQ(meters[2]->Value(), 0u);
}

TEST_F(ReelTest, PayoutSlideStates) {
  BoardWriteWord(0x4800A6, 0x0000);
  EXPECT_EQ(SlideState, 0);
  BoardWriteWord(0x4800A6, 0x0001);
  EXPECT_EQ(SlideState, 2);
  BoardWriteWord(0x4800A6, 0x0400);  // low byte 0: the pulse is pending
  EXPECT_EQ(SlideState, 1);
  BoardWriteWord(0x4800A6, 0x0000);
  EXPECT_EQ(SlideState, 1);
  BoardWriteWord(0x4800A6, 0x0480);
  EXPECT_EQ(SlideState, 2);
  EXPECT_EQ(MeterActive[0], 1);  // the high byte still drives the meter
}

}  // namespace
