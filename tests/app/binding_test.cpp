#include "binding.h"
#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "layout_host.h"
#include "qorreel.h"
#include "stdctrls.h"

#include <string>
#include <vector>

namespace {

// Not a colour lamp for the binding: only exact classes count.
class TDerivedLamp : public TColorLamp {
 public:
  using TColorLamp::TColorLamp;
};

TEST(Binding, FilesEveryKindWithItsHint) {
  TLayoutHost host;
  auto* label = host.Add<TLabel>(5);
  auto* reel = host.Add<TQORReel>(0x13);
  auto* lamp2 = host.Add<TColorLamp>(5 | 12 << 8 | 1 << 17);
  auto* lamp1 = host.Add<TColorLamp>(5 | 12 << 8);
  auto* image = host.Add<TImage>(7);
  auto* fruit = host.Add<TFruitLamp>(40 | 12 << 8 | 1 << 17);
  auto* led = host.Add<TFruitLED>(0x13);
  auto* button = host.Add<TDsFancyButton>(25 | 42 << 8 | 1 << 23 | 3 << 16);
  auto* plain = host.Add<TDsFancyButton>(25 | 42 << 8);
  auto* coin = host.Add<TDsFancyButton>(0x81);
  auto* derived = host.Add<TDerivedLamp>(9);
  auto* box = host.Add<TCheckBox>(0x1FA);
  auto* alpha = host.Add<TFruitAlpha>(3);
  derived->setToolTip(QStringLiteral("kept"));
  label->setToolTip(QStringLiteral("stale"));

  BindLayout(host.workspace);

  const TLayoutTables& t = LayoutTables;
  EXPECT_EQ(t.Alpha, alpha);
  ASSERT_EQ(t.ReelCount, 1);
  EXPECT_EQ(t.Reels[0], reel);
  ASSERT_EQ(t.ColorLampCount, 2);  // the derived lamp is not one
  EXPECT_EQ(t.ColorLamps[0], lamp2);
  EXPECT_EQ(t.ColorLamps[1], lamp1);
  ASSERT_EQ(t.FancyButtonCount, 3);
  EXPECT_EQ(t.FancyButtons[0], button);
  EXPECT_EQ(t.FancyButtons[2], coin);
  EXPECT_EQ(t.LabelCount, 1);
  EXPECT_EQ(t.ImageCount, 1);
  EXPECT_EQ(t.Images[0], image);
  EXPECT_EQ(t.LedCount, 1);
  EXPECT_EQ(t.FruitLampCount, 1);
  ASSERT_EQ(t.CheckBoxCount, 1);
  EXPECT_EQ(t.CheckBoxes[0], box);
  EXPECT_EQ(t.ReservedCount, 0);

  const std::pair<QWidget*, const char*> hints[] = {
      {label, ""},      {reel, "19"},   {lamp2, "5 - 12"}, {lamp1, "5"},  {image, ""},
      {fruit, "40 - 12"}, {led, "19"},  {button, "25 - 42"}, {plain, "25"}, {coin, "1"},
      {derived, "kept"}, {box, "250"}, {alpha, ""},
  };
  for (const auto& [c, hint] : hints) EXPECT_EQ(c->toolTip(), QString::fromLatin1(hint)) << c->metaObject()->className();
}

TEST(Binding, ReelOptoInversionAndUnnamedReels) {
  TLayoutHost host;
  OptoInvert[3] = 0;
  OptoInvert[2] = 1;
  host.Add<TQORReel>(0x13);
  host.Add<TQORReel>(0x02);
  host.Add<TQORReel>(0x1F);  // reel 15: no board reel, no opto flag
  BindLayout(host.workspace);
  EXPECT_EQ(OptoInvert[3], 1);
  EXPECT_EQ(OptoInvert[2], 0);
  EXPECT_EQ(LayoutTables.ReelCount, 3);
  EXPECT_EQ(LayoutTables.Reels[2]->toolTip(), "31");
  // Re-binding after the tag changed clears the flag.
  LayoutTables.Reels[0]->SetTag(0x03);
  BindLayout(host.workspace);
  EXPECT_EQ(OptoInvert[3], 0);
}

// A checked box closes its switch: its bit clears, with bits 8-31 of the
// cell; an unchecked one sets it. Cells 11-15 are settings, changed alike.
TEST(Binding, CheckBoxesSetTheirInputBits) {
  TLayoutHost host;
  auto* checked = host.Add<TCheckBox>(0x0A);  // cell 1, bit 2
  checked->SetChecked(true);
  auto* open = host.Add<TCheckBox>(0x23);  // cell 4, bit 3
  auto* dip = host.Add<TCheckBox>(0x68);   // cell 13, bit 0
  dip->SetChecked(true);
  InputPorts[1] = 0x1FF;
  InputPorts[4] = 0x00;
  InputPorts[13] = 0xFF;
  BindLayout(host.workspace);
  EXPECT_EQ(InputPorts[1], 0xFB);
  EXPECT_EQ(InputPorts[4], 0x08);
  EXPECT_EQ(InputPorts[13], 0xFE);
  (void)open;
}

// Of two displays the later one in the workspace's order is bound; a layout
// without one detaches the controller; an empty workspace leaves it alone.
TEST(Binding, DisplayAttachment) {
  TLayoutHost host;
  TFruitWorkspace empty;
  auto* first = host.Add<TFruitAlpha>(0);
  BindLayout(host.workspace);
  EXPECT_EQ(Alpha.Display, first);
  BindLayout(&empty);
  EXPECT_EQ(Alpha.Display, first);
  EXPECT_EQ(LayoutTables.Alpha, nullptr);
  auto* second = host.Add<TFruitAlpha>(0);
  BindLayout(host.workspace);
  EXPECT_EQ(Alpha.Display, second);
  delete first;
  delete second;
  host.Add<TColorLamp>(1);
  BindLayout(host.workspace);
  EXPECT_EQ(Alpha.Display, nullptr);
}

// The run is stopped while the tables are rebuilt and started again only
// when it was on.
TEST(Binding, PausesTheRunAsItWas) {
  TLayoutHost host;
  auto* reel = host.Add<TQORReel>(0);
  // The binding sets the reel's tool-tip while it files it.
  struct TWatch : QObject {
    std::vector<bool> runningAtHint;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::ToolTipChange) runningAtHint.push_back(DebugForm->Running());
      return false;
    }
  } watch;
  reel->installEventFilter(&watch);
  for (const bool running : {true, false}) {
    reel->setToolTip(QString());
    watch.runningAtHint.clear();
    running ? DebugForm->BtnRunClick() : DebugForm->BtnStopClick();
    BindLayout(host.workspace);
    EXPECT_EQ(DebugForm->Running(), running);
    EXPECT_EQ(watch.runningAtHint, std::vector<bool>{false});
  }
  DebugForm->BtnStopClick();
}

// Components beyond a table's capacity stay unbound; nothing is written past
// a table.
TEST(Binding, ComponentsBeyondCapacityAreLeftOut) {
  TLayoutHost host;
  std::vector<TDsFancyButton*> buttons;
  for (int i = 0; i < kMaxFancyButtons + 2; ++i) buttons.push_back(host.Add<TDsFancyButton>(i));
  for (int i = 0; i < kMaxReels + 1; ++i) host.Add<TQORReel>(i % 6);
  BindLayout(host.workspace);
  EXPECT_EQ(LayoutTables.FancyButtonCount, kMaxFancyButtons);
  EXPECT_EQ(LayoutTables.FancyButtons[kMaxFancyButtons - 1], buttons[kMaxFancyButtons - 1]);
  EXPECT_EQ(buttons[kMaxFancyButtons]->toolTip(), "");
  EXPECT_EQ(LayoutTables.ReelCount, kMaxReels);
}

}  // namespace
