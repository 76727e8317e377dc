// The lamp matrix, its hold timers and the LED digits, driving real panel
// components through the bus.
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "lamp_fixture.h"
#include "tags.h"

namespace {

constexpr int32_t kTwoLamps = 1 << 17, kLamped = 1 << 23, kDisableUnlit = 1 << 22;

using LampTest = PanelBoardTest;

TEST_F(LampTest, StrobeLightsItsSourceLinesAndShowsTheIndicators) {
  TColorLamp* lamp48 = AddColorLamp(48);
  TColorLamp* lamp49 = AddColorLamp(49);
  TColorLamp* lamp50 = AddColorLamp(50);
  TFruitLED* led = AddLed(3);
  BoardBindTables();

  // Bit 4 clear: nothing at all.
  BoardWriteByte(0x4800AB, 0x3F);
  BoardWriteWord(0x4800A8, 0x0005);
  BoardWriteByte(0x4800AF, 0x03);
  EXPECT_EQ(LampTimers[48], 0);
  EXPECT_EQ(lamp48->State(), slOff);
  EXPECT_EQ(led->Value(), 0);
  EXPECT_EQ(IoIndicators.Source, 0);
  EXPECT_EQ(IoIndicators.Sink, 0);

  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(LampTimers[48], kLampHoldSteps);
  EXPECT_EQ(LampTimers[49], 0);
  EXPECT_EQ(LampTimers[50], kLampHoldSteps);
  EXPECT_EQ(lamp48->State(), slLamp1);
  EXPECT_EQ(lamp49->State(), slOff);
  EXPECT_EQ(lamp50->State(), slLamp1);
  EXPECT_EQ(led->Value(), 0x3F);
  EXPECT_EQ(IoIndicators.Source, 0x0005);
  EXPECT_EQ(IoIndicators.Sink, 1 << 3);

  // Lamp 255 is held and aged like the rest.
  TColorLamp* lamp255 = AddColorLamp(255);
  BoardBindTables();
  StrobeLamp(255);
  EXPECT_EQ(lamp255->State(), slLamp1);
  Age(48);
  EXPECT_EQ(lamp255->State(), slLamp1);
  Age(1);
  EXPECT_EQ(lamp255->State(), slOff);
  EXPECT_EQ(lamp48->State(), slOff);
}

TEST_F(LampTest, HeldLampIsNotLitAgainAndGoesDarkAtItsLastAgeingStep) {
  TColorLamp* lamp = AddColorLamp(7);
  BoardBindTables();
  StrobeLamp(7);
  EXPECT_EQ(lamp->State(), slLamp1);
  lamp->SetState(slOff);  // a lit lamp strobed again gets no second LampOn
  Age(40);
  StrobeLamp(7);
  EXPECT_EQ(lamp->State(), slOff);
  EXPECT_EQ(LampTimers[7], kLampHoldSteps);
  lamp->SetState(slLamp1);
  Age(48);
  EXPECT_EQ(lamp->State(), slLamp1);
  Age(1);
  EXPECT_EQ(lamp->State(), slOff);
}

// A strobe of few lines or of many: every strobed timer is reloaded, the
// others age on, and only a dark lamp among them is lit.
TEST_F(LampTest, StrobeReloadsEveryStrobedTimerAndLightsOnlyTheDarkOnes) {
  const struct {
    uint32_t lit, again;  // source lines of strobe 2, then of a second strobe
  } cases[] = {{0x0003, 0x0003}, {0x000F, 0x000F}, {0x00FF, 0x00FF}, {0xFFFF, 0xFFFF},
               {0x00FF, 0x01FF}, {0x0F0F, 0x0F0E}, {0x001F, 0x003F}};
  for (const auto& c : cases) {
    std::memset(LampTimers, 0, sizeof LampTimers);
    TColorLamp* lamps[16];
    for (int line = 0; line < 16; ++line) lamps[line] = AddColorLamp(32 + line);
    BoardBindTables();
    Strobe(2, c.lit);
    Age(10);
    for (TColorLamp* lamp : lamps) lamp->SetState(slOff);  // shows which get a LampOn now
    Strobe(2, c.again);
    for (int line = 0; line < 16; ++line) {
      const bool strobed = c.again >> line & 1, wasLit = c.lit >> line & 1;
      EXPECT_EQ(LampTimers[32 + line], strobed ? kLampHoldSteps : wasLit ? kLampHoldSteps - 10 : 0)
          << std::hex << c.lit << " " << c.again << " line " << line;
      EXPECT_EQ(lamps[line]->State(), strobed && !wasLit ? slLamp1 : slOff) << std::hex << c.again << " line " << line;
    }
  }
}

TEST_F(LampTest, ReelRowLampsOfEverySixReels) {
  TQORReel* reels[6];
  for (int r = 0; r < 6; ++r) reels[r] = AddReel(5 - r);  // table order differs from reel order
  BoardBindTables();

  struct Case {
    int32_t lamp, reel, bit;
  };
  const Case cases[] = {{0, 0, 4},  {1, 0, 2},  {2, 0, 1},  {3, 1, 4},  {4, 1, 2},  {5, 1, 1},
                        {16, 2, 4}, {17, 2, 2}, {18, 2, 1}, {19, 3, 4}, {20, 3, 2}, {21, 3, 1},
                        {32, 4, 4}, {33, 4, 2}, {34, 4, 1}, {35, 5, 4}, {36, 5, 2}, {37, 5, 1}};
  for (const Case& c : cases) {
    StrobeLamp(c.lamp);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(reels[5 - r]->Lamps(), r == c.reel ? c.bit : 0) << "lamp " << c.lamp << " reel " << r;
    Age(kLampHoldSteps);
    EXPECT_EQ(reels[5 - c.reel]->Lamps(), 0) << c.lamp;
  }

  // Rows add up; lamps 6-15 touch no reel.
  Strobe(0, 0xFFC5);  // lamps 0, 2 and 6-15
  EXPECT_EQ(reels[5]->Lamps(), 5);
  for (int r = 1; r < 6; ++r) EXPECT_EQ(reels[5 - r]->Lamps(), 0);
}

// Every change of any lamp number shows ReelLamps on the bound reels again,
// so reels that show something else (a new layout's loaded row lamps) are
// brought back to the board's rows by the next lamp that changes.
TEST_F(LampTest, LampsOutsideTheReelRowsRefreshTheReels) {
  TQORReel* reels[2] = {AddReel(1), AddReel(4)};
  BoardBindTables();
  ReelLamps[1] = 2;
  ReelLamps[4] = 5;
  struct Case {
    int32_t lamp;
    bool on;
  };
  const Case cases[] = {{6, true}, {15, true}, {22, true}, {38, true}, {200, true}, {255, true},
                        {6, false}, {31, false}, {39, false}, {255, false}};
  for (const Case& c : cases) {
    for (TQORReel* r : reels) r->SetLamps(7);
    if (c.on) LampOn(c.lamp);
    else LampOff(c.lamp);
    EXPECT_EQ(reels[0]->Lamps(), 2) << c.lamp << (c.on ? " on" : " off");
    EXPECT_EQ(reels[1]->Lamps(), 5) << c.lamp << (c.on ? " on" : " off");
  }
}

// Each strobe shows its own source word and lights only its own sink: the
// indicators of earlier strobes go dark.
TEST_F(LampTest, StrobeShowsOnlyItsOwnSourceAndSinkIndicators) {
  struct Case {
    uint32_t sources, strobe;
    uint16_t source, sink;
  };
  const Case cases[] = {
      {0x0005, 0x13, 0x0005, 1 << 3},
      {0x8100, 0x1F, 0x8100, 1 << 15},
      {0x0000, 0x10, 0x0000, 1 << 0},  // no source line: every source dark
      {0xFFFF, 0x0A, 0x0000, 1 << 0},  // bit 4 clear: the indicators stay
      {0x0002, 0x17, 0x0002, 1 << 7},
      {0x0002, 0x17, 0x0002, 1 << 7},  // the same strobe again
  };
  for (const Case& c : cases) {
    BoardWriteWord(0x4800A8, c.sources);
    BoardWriteByte(0x4800AF, c.strobe);
    EXPECT_EQ(IoIndicators.Source, c.source) << std::hex << c.strobe;
    EXPECT_EQ(IoIndicators.Sink, c.sink) << std::hex << c.strobe;
  }
}

TEST_F(LampTest, TwoLampComponentsShowTheLastLitAndFallBack) {
  // The same sequence on a colour lamp and, in a layout of image lamps only,
  // on an image lamp.
  for (bool image : {false, true}) {
    SCOPED_TRACE(image ? "image lamp" : "colour lamp");
    LayoutTables = {};
    std::memset(LampTimers, 0, sizeof LampTimers);
    auto add = [&](int32_t tag) -> std::function<TLampStates()> {
      if (image) {
        TFruitLamp* l = AddFruitLamp(tag);
        return [l] { return l->State(); };
      }
      TColorLamp* l = AddColorLamp(tag);
      return [l] { return l->State(); };
    };
    const auto pair = add(10 | 20 << 8 | kTwoLamps);
    const auto same = add(7 | 7 << 8 | kTwoLamps);
    const auto single = add(10 | 20 << 8);  // lamp 2 not read
    BoardBindTables();

    StrobeLamp(20);
    EXPECT_EQ(pair(), slLamp2);
    EXPECT_EQ(single(), slOff);
    StrobeLamp(10);
    EXPECT_EQ(pair(), slLamp1);
    EXPECT_EQ(single(), slLamp1);
    Age(30);
    StrobeLamp(20);  // held: no change
    EXPECT_EQ(pair(), slLamp1);
    Age(19);  // lamp 10 dark while lamp 20 is held
    EXPECT_EQ(pair(), slLamp2);
    EXPECT_EQ(single(), slOff);
    Age(30);
    EXPECT_EQ(pair(), slOff);

    StrobeLamp(7);
    EXPECT_EQ(same(), slLamp2);
    Age(kLampHoldSteps);
    EXPECT_EQ(same(), slOff);
  }
}

TEST_F(LampTest, ButtonLampsEnableAndDisableByTheirTag) {
  TDsFancyButton* stays = AddButton(32 << 8 | kLamped);
  TDsFancyButton* disables = AddButton(33 << 8 | kLamped | kDisableUnlit);
  TDsFancyButton* unlamped = AddButton(32 << 8 | kDisableUnlit);  // its lamp field is not read
  for (auto* b : {stays, disables, unlamped}) b->setEnabled(false);
  BoardBindTables();

  Strobe(2, 0x0003);  // lamps 32 and 33
  EXPECT_TRUE(stays->FancyEffects().LampState());
  EXPECT_TRUE(stays->isEnabled());
  EXPECT_TRUE(disables->FancyEffects().LampState());
  EXPECT_TRUE(disables->isEnabled());
  EXPECT_FALSE(unlamped->FancyEffects().LampState());
  EXPECT_FALSE(unlamped->isEnabled());

  Age(kLampHoldSteps);
  EXPECT_FALSE(stays->FancyEffects().LampState());
  EXPECT_TRUE(stays->isEnabled());
  EXPECT_FALSE(disables->FancyEffects().LampState());
  EXPECT_FALSE(disables->isEnabled());

  stays->setEnabled(false);  // each lighting enables again
  StrobeLamp(32);
  EXPECT_TRUE(stays->isEnabled());
}

TEST_F(LampTest, LedDigitsGetTheirStrobesByteWhenItChanges) {
  TFruitLED* three = AddLed(3);
  TFruitLED* nineteen = AddLed(0x13);
  TFruitLED* four = AddLed(4);
  BoardBindTables();

  BoardWriteByte(0x4800AB, 0x06);
  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(three->Value(), 0x06);
  EXPECT_EQ(nineteen->Value(), 0x06);
  EXPECT_EQ(four->Value(), 0);
  EXPECT_EQ(LedDigits[3], 0x06);

  three->SetValue(0);  // the same byte is not sent again
  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(three->Value(), 0);
  BoardWriteByte(0x4800AB, 0x5B);
  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(three->Value(), 0x5B);
  EXPECT_EQ(nineteen->Value(), 0x5B);
}

// The lamp index gives what walking every table entry for every lamp change
// gives: a model of that walk runs beside the board over random layouts and
// random lamp changes.
TEST_F(LampTest, LampIndexMatchesAWalkOfEveryComponent) {
  std::mt19937 rng(1234);
  auto lampNo = [&] { return static_cast<int32_t>(rng() % 12); };  // few lamps: many shared numbers
  std::vector<TColorLamp*> colours;
  std::vector<TFruitLamp*> images;
  std::vector<TDsFancyButton*> buttons;
  auto lampTag = [&] { return lampNo() | lampNo() << 8 | (rng() % 2 ? kTwoLamps : 0); };
  for (int i = 0; i < 40; ++i) colours.push_back(AddColorLamp(lampTag()));
  for (int i = 0; i < 25; ++i) images.push_back(AddFruitLamp(lampTag()));
  for (int i = 0; i < 30; ++i)
    buttons.push_back(AddButton(lampNo() << 8 | (rng() % 3 ? kLamped : 0) | (rng() % 2 ? kDisableUnlit : 0)));
  BoardBindTables();

  std::vector<TLampStates> colourModel(colours.size(), slOff), imageModel(images.size(), slOff);
  std::vector<bool> litModel(buttons.size(), false), enabledModel(buttons.size(), true);
  auto lampOn = [&](int32_t tag, TLampStates& s, int32_t n) {
    if (TagTwoLamps(tag) && TagLamp2(tag) == n) s = slLamp2;
    else if (TagLamp1(tag) == n) s = slLamp1;
  };
  auto lampOff = [&](int32_t tag, TLampStates& s, int32_t n) {
    if (TagLamp1(tag) == n) s = TagTwoLamps(tag) && LampTimers[TagLamp2(tag)] > 0 ? slLamp2 : slOff;
    else if (TagTwoLamps(tag) && TagLamp2(tag) == n) s = LampTimers[TagLamp1(tag)] > 0 ? slLamp1 : slOff;
  };

  for (int step = 0; step < 3000; ++step) {
    const int32_t n = lampNo();
    const bool on = rng() % 2;
    for (int k = 0; k < 12; ++k) LampTimers[k] = rng() % 3 ? 0 : 5;
    auto model = [&](int32_t tag, TLampStates& s) { on ? lampOn(tag, s, n) : lampOff(tag, s, n); };
    for (size_t i = 0; i < 40; ++i) {
      if (i < colours.size()) model(colours[i]->Tag(), colourModel[i]);
      if (i < images.size()) model(images[i]->Tag(), imageModel[i]);
      if (i < buttons.size() && TagLamped(buttons[i]->Tag()) && TagButtonLamp(buttons[i]->Tag()) == n) {
        litModel[i] = on;
        if (on) enabledModel[i] = true;
        else if (TagDisableUnlit(buttons[i]->Tag())) enabledModel[i] = false;
      }
    }
    on ? LampOn(n) : LampOff(n);
    for (size_t i = 0; i < colours.size(); ++i) ASSERT_EQ(colours[i]->State(), colourModel[i]) << "step " << step << " colour " << i;
    for (size_t i = 0; i < images.size(); ++i) ASSERT_EQ(images[i]->State(), imageModel[i]) << "step " << step << " image " << i;
    for (size_t i = 0; i < buttons.size(); ++i) {
      ASSERT_EQ(buttons[i]->FancyEffects().LampState(), litModel[i]) << "step " << step << " button " << i;
      ASSERT_EQ(buttons[i]->isEnabled(), enabledModel[i]) << "step " << step << " button " << i;
    }
  }
}

}  // namespace
