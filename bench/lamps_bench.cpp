// Lamp changes on a full layout: 300 colour lamps, 300 image lamps, 80
// lamped buttons, 6 reels and 32 LED digits, offscreen. Each iteration lights
// and darkens every lamp number once, as the strobes and the lamp ageing do;
// the components only store their state and schedule a repaint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "layouttables.h"
#include "qor.h"
#include "qorreel.h"

namespace {

void FillLayout(QWidget& panel) {
  TLayoutTables& t = LayoutTables;
  t = {};
  for (int i = 0; i < kMaxColorLamps; ++i) {
    auto* c = new TColorLamp(&panel);
    c->SetTag((i * 7) % 256 | ((i * 11) % 256) << 8 | (i % 2) << 17);
    t.ColorLamps[t.ColorLampCount++] = c;
    auto* f = new TFruitLamp(&panel);
    f->SetTag((i * 13) % 256 | ((i * 5) % 256) << 8 | (i % 3 == 0) << 17);
    t.FruitLamps[t.FruitLampCount++] = f;
  }
  for (int i = 0; i < kMaxFancyButtons; ++i) {
    auto* b = new TDsFancyButton(&panel);
    b->SetTag((i * 3) % 256 << 8 | 1 << 23 | (i % 2) << 22);
    t.FancyButtons[t.FancyButtonCount++] = b;
  }
  for (int r = 0; r < kMaxReels; ++r) {
    auto* reel = new TQORReel(&panel);
    reel->SetTag(r);
    t.Reels[t.ReelCount++] = reel;
  }
  for (int i = 0; i < kMaxLeds; ++i) {
    auto* led = new TFruitLED(&panel);
    led->SetTag(i % 16);
    t.Leds[t.LedCount++] = led;
  }
  BoardBindTables();
}

void BM_LampOnOffEveryLamp(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t n = 0; n < kLampCount; ++n) LampOn(n);
    for (int32_t n = 0; n < kLampCount; ++n) LampOff(n);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kLampCount);
}
BENCHMARK(BM_LampOnOffEveryLamp);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QWidget panel;
  FillLayout(panel);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LayoutTables = {};
  BoardBindTables();
  return 0;
}
