#include "fruitalpha.h"
#include "paint_probe.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr TColor kShown = clAqua, kUnlit = clGray, kBack = clBlack;

// The first pixel of some segments of cell i (1-16) at the display's
// constructor size, 276 x 28: cells are 17 wide, C = 14, B = 28.
int CellLeft(int i) { return (i - 1) * 17; }
struct SegmentStart {
  int n, dx, y;  // dx from the cell's left edge
};
constexpr SegmentStart kTop{0, 4, 2}, kCentreUpper{8, 8, 4}, kDiagUpperRight{9, 12, 3}, kDiagLowerRight{11, 13, 24},
    kDiagLowerLeft{13, 4, 24}, kMiddleLeft{14, 4, 14}, kDiagUpperLeft{15, 5, 3};

TColor At(const QImage& shot, int cell, SegmentStart s) { return PixelOf(shot, CellLeft(cell) + s.dx, s.y); }

}  // namespace

TEST(FruitAlpha, FreshDisplayShowsEverySegmentUnlitOnTheBackground) {
  TFruitAlpha alpha;
  const QImage shot = Shot(alpha, "fruitalpha_fresh");
  for (int cell : {1, 16})
    for (SegmentStart s : {kTop, kCentreUpper, kDiagLowerRight, kMiddleLeft}) EXPECT_EQ(At(shot, cell, s), kUnlit) << cell;
  EXPECT_EQ(PixelOf(shot, 1, 10), kBack);
  // The last four pixels belong to no cell.
  for (int x = 272; x < 276; ++x) EXPECT_EQ(PixelOf(shot, x, 2), kBack);
}

TEST(FruitAlpha, CellsShowTheirCharactersAndPadWithBlanks) {
  TFruitAlpha alpha;
  alpha.SetText("0Aa\xC8\x80X");
  EXPECT_EQ(alpha.Caption().Length, 6);
  EXPECT_EQ(alpha.Caption().Chars[6], ' ');
  const QImage shot = Shot(alpha, "fruitalpha_text");
  // The digit 0: outer ring and a slash from upper right to lower left.
  EXPECT_EQ(At(shot, 1, kTop), kShown);
  EXPECT_EQ(At(shot, 1, kDiagUpperRight), kShown);
  EXPECT_EQ(At(shot, 1, kDiagLowerLeft), kShown);
  EXPECT_EQ(At(shot, 1, kDiagLowerRight), kUnlit);
  EXPECT_EQ(At(shot, 1, kMiddleLeft), kUnlit);
  // Lower and upper case look the same.
  const QRect cell2(CellLeft(2), 0, 17, 28), cell3(CellLeft(3), 0, 17, 28);
  EXPECT_EQ(shot.copy(cell2), shot.copy(cell3));
  EXPECT_EQ(At(shot, 2, kMiddleLeft), kShown);
  // Codes past the character table show nothing.
  for (int cell : {4, 5})
    for (SegmentStart s : {kTop, kCentreUpper, kDiagUpperLeft, kMiddleLeft}) EXPECT_EQ(At(shot, cell, s), kUnlit) << cell;
  EXPECT_EQ(At(shot, 6, kDiagUpperLeft), kShown);
  for (int cell = 7; cell <= 16; ++cell) EXPECT_EQ(At(shot, cell, kTop), kUnlit) << cell;
}

TEST(FruitAlpha, OnlyTheFirstSixteenCharactersAndOnlyChangesRepaint) {
  Counted<TFruitAlpha> alpha;
  alpha.SetText("ABCDEFGHIJKLMNOP0123");
  EXPECT_EQ(alpha.Caption().Text(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(alpha.paints, 0) << "setters only schedule the repaint";
  QImage shot = Shot(alpha);
  EXPECT_EQ(At(shot, 16, kDiagUpperRight), kUnlit);  // P, not 0
  EXPECT_EQ(At(shot, 16, kTop), kShown);

  const int painted = alpha.paints;
  alpha.SetText("ABCDEFGHIJKLMNOPQRS");  // the same 16 characters
  alpha.SetDecimals("");
  alpha.SetDispColor(kShown);
  alpha.SetLitColor(kShown);
  alpha.SetUnLitColor(kUnlit);
  alpha.SetBGColor(kBack);
  Shot(alpha);
  EXPECT_EQ(alpha.paints, painted);
}

TEST(FruitAlpha, DecimalPointsAndColours) {
  TFruitAlpha alpha;
  alpha.SetDecimals("..,.:.");
  alpha.SetText("8");
  QImage shot = Shot(alpha, "fruitalpha_decimals");
  // The point sits at the foot of the cell's right edge: (R, 24)-(R + 2, 26).
  for (int cell = 1; cell <= 7; ++cell) {
    const bool lit = cell != 3 && cell != 5 && cell != 7;
    EXPECT_TRUE(Near(shot, CellLeft(cell) + 17, 24, lit ? kShown : kUnlit)) << cell;
    EXPECT_FALSE(Near(shot, CellLeft(cell) + 17, 24, lit ? kUnlit : kShown)) << cell;
  }

  alpha.SetDispColor(clRed);
  EXPECT_EQ(alpha.LitColor(), kShown);
  shot = Shot(alpha);
  EXPECT_EQ(At(shot, 1, kTop), clRed);
  EXPECT_TRUE(Near(shot, 17, 24, clRed));
  EXPECT_EQ(At(shot, 2, kTop), kUnlit);

  alpha.SetLitColor(clYellow);
  EXPECT_EQ(alpha.ShowColor(), clYellow);
  alpha.SetUnLitColor(0x202020);
  alpha.SetBGColor(clNavy);
  shot = Shot(alpha);
  EXPECT_EQ(At(shot, 1, kTop), clYellow);
  EXPECT_EQ(At(shot, 2, kTop), 0x202020u);
  EXPECT_EQ(PixelOf(shot, 1, 10), clNavy);
}
