// A board test with real panel components filed in LayoutTables by hand, as
// the layout binding files them.
#pragma once
#include <stdexcept>

#include "board_fixture.h"
#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "qorreel.h"
#include "qt_test_app.h"

#include <QWidget>

class PanelBoardTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Level6Fired = true;  // keep the ageing ticks free of interrupts
  }
  void TearDown() override {
    LayoutTables = {};
    BoardBindTables();
  }

  // Files a new component in a table, as the layout binding would; a full
  // table takes no more, so a test cannot write past it into the counts.
  template <class T, int N>
  T* Add(int32_t tag, T* (&table)[N], int32_t& count) {
    if (count >= N) throw std::length_error("layout table full");
    T* c = new T(&panel_);
    c->SetTag(tag);
    table[count++] = c;
    return c;
  }
  TColorLamp* AddColorLamp(int32_t tag) { return Add(tag, LayoutTables.ColorLamps, LayoutTables.ColorLampCount); }
  TFruitLamp* AddFruitLamp(int32_t tag) { return Add(tag, LayoutTables.FruitLamps, LayoutTables.FruitLampCount); }
  TDsFancyButton* AddButton(int32_t tag) { return Add(tag, LayoutTables.FancyButtons, LayoutTables.FancyButtonCount); }
  TFruitLED* AddLed(int32_t tag) { return Add(tag, LayoutTables.Leds, LayoutTables.LedCount); }
  TQORReel* AddReel(int32_t tag) { return Add(tag, LayoutTables.Reels, LayoutTables.ReelCount); }

  // Lights the lamps of one strobe line through the bus.
  static void Strobe(int32_t strobe, uint32_t sources) {
    BoardWriteWord(0x4800A8, sources);
    BoardWriteByte(0x4800AF, 0x10 | static_cast<uint32_t>(strobe));
  }
  static void StrobeLamp(int32_t lamp) { Strobe(lamp >> 4, 1u << (lamp & 15)); }
  // Ages every lamp timer by the given number of steps.
  static void Age(int steps) {
    for (int i = 0; i < steps; ++i) {
      SetCyclesRun(0);
      BoardTickEveryInstruction();
    }
  }

  QWidget panel_;
};
