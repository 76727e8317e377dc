/*
 * Checks that TFruitLED lights one segment per bit of Value, with bits 0 to 6 for segments a to g
 * and bit 7 for the decimal point. It also checks that values are clamped to 0..255, that each set
 * schedules a repaint, that grid points round halves to even at odd widths, and that the border
 * uses its own colour only with bsSingle. Probes read segment centres on a 21 x 33 grid scaled to
 * the control's size.
 */
#include "fruitled.h"
#include "paint_probe.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kLit = 0x00FF00, kUnlit = 0x808080, kBack = 0x000000;

// Centres of the segments on the 21 x 33 grid, by bit of Value.
struct Probe {
  const char* name;
  double gx, gy;
};
// The array index is the bit of Value that lights the segment.
constexpr Probe kSegmentCentres[8] = {{"a", 9, 2},    {"b", 16, 8.5}, {"c", 16, 23.5}, {"d", 9, 30},
                                      {"e", 2, 23.5}, {"f", 2, 8.5},  {"g", 9, 16},    {"dp", 19.5, 30}};

}  // namespace

TEST(FruitLED, SegmentsLightByBitAtDoubleSize) {
  struct Case {
    int value;
    unsigned lit;  // bits expected lit
  };
  // -5 clamps to 0 and lights nothing; 300 clamps to 255 and lights all eight segments.
  const Case cases[] = {{0x3F, 0x3F}, {0x06, 0x06}, {0x80, 0x80}, {0x7F, 0x7F}, {0, 0}, {-5, 0}, {300, 0xFF}};
  for (const Case& c : cases) {
    TFruitLED led;
    led.resize(42, 66);
    led.SetValue(c.value);
    const QImage shot = Shot(led, QString("fruitled_%1").arg(c.value));
    for (int bit = 0; bit < 8; ++bit) {
      const Probe& p = kSegmentCentres[bit];
      // The control is 42 x 66, twice the grid, so segment b at (16, 8.5) is probed at pixel (32,
      // 17).
      EXPECT_EQ(PixelOf(shot, int(p.gx * 2), int(p.gy * 2)), (c.lit >> bit) & 1 ? kLit : kUnlit)
          << "value " << c.value << " segment " << p.name;
    }
    // Pixel (10, 10) falls between segments and shows the back colour.
    EXPECT_EQ(PixelOf(shot, 10, 10), kBack);
  }
}

TEST(FruitLED, ValueIsClampedAndEverySetRepaintsLater) {
  Counted<TFruitLED> led;
  led.SetValue(-5);
  EXPECT_EQ(led.Value(), 0);
  led.SetValue(300);
  EXPECT_EQ(led.Value(), 255);
  Shot(led);
  const int before = led.paints;
  led.SetValue(255);  // unchanged, still redrawn
  EXPECT_EQ(led.paints, before) << "the setter only schedules the repaint";
  Shot(led);
  EXPECT_EQ(led.paints, before + 1);
}

TEST(FruitLED, GridPointsRoundHalvesToEven) {
  // At the constructor size (19 x 33) the top segment runs from x 3 to 14 and
  // the decimal point sits in the box (17, 29)-(19, 31).
  TFruitLED led;
  led.SetValue(0x81);
  QImage shot = Shot(led, "fruitled_19x33");
  EXPECT_EQ(PixelOf(shot, 8, 2), kLit);
  EXPECT_TRUE(Near(shot, 13, 1, kLit));
  EXPECT_EQ(PixelOf(shot, 16, 1), kBack);
  EXPECT_TRUE(Near(shot, 17, 29, kLit));
  EXPECT_EQ(PixelOf(shot, 16, 30), kBack);

  // At width 21, 18.5 and 20.5 round to 18 and 20.
  led.resize(21, 33);
  shot = Shot(led, "fruitled_21x33");
  EXPECT_TRUE(Near(shot, 18, 29, kLit));
  EXPECT_EQ(PixelOf(shot, 17, 30), kBack);
  EXPECT_EQ(PixelOf(shot, 20, 30), kBack);
}

TEST(FruitLED, BorderIsDrawnInBorderColourOrBackColour) {
  TFruitLED led;
  led.SetBackColor(0x400000);
  led.SetBorderColor(clWhite);
  QImage shot = Shot(led);
  // With the default border style, the corner shows the back colour.
  EXPECT_EQ(PixelOf(shot, 0, 0), 0x400000u);
  led.SetBorderStyle(bsSingle);
  shot = Shot(led, "fruitled_border");
  for (auto [x, y] : {std::pair{0, 0}, {18, 32}, {9, 0}, {0, 16}}) EXPECT_EQ(PixelOf(shot, x, y), clWhite) << x << "," << y;
  EXPECT_EQ(PixelOf(shot, 1, 1), 0x400000u);
}
