/*
 * Checks the lamp control by taking offscreen shots with Shot and reading pixels: the fill for
 * each state inside a black outline, where each shape sits in the box, the caption's vertical
 * centring, the workspace backdrop showing around the shape, and repaints only on a real change.
 * Counted wraps a lamp so that its paints can be counted.
 */
#include "colorlamp.h"
#include "fruitworkspace.h"
#include "paint_probe.h"

#include <gtest/gtest.h>

// The pen and the blue brush set below never reach the picture. The fill comes from the state
// alone, and state 7, out of range, fills like slOff.
TEST(ColorLamp, FillsWithTheStateColourInsideABlackOutline) {
  struct Case {
    TLampStates state;
    TColor fill;
  };
  // The constructor's second colour is red, whatever the declared default says.
  const Case cases[] = {{slOff, clBtnFace}, {slLamp1, clYellow}, {slLamp2, clRed}, {TLampStates(7), clBtnFace}};
  for (const Case& c : cases) {
    TColorLamp lamp;
    lamp.Pen = {clRed, 5, TPenStyle::psDash, TPenMode::pmCopy};  // not used for drawing
    lamp.Brush.Color = clBlue;
    lamp.SetState(c.state);
    const QImage shot = Shot(lamp, QString("colorlamp_state%1").arg(int(c.state)));
    EXPECT_EQ(PixelOf(shot, 32, 32), ColorToRGB(c.fill)) << int(c.state);
    EXPECT_EQ(PixelOf(shot, 1, 1), ColorToRGB(c.fill)) << int(c.state);
    // The corners and edge midpoints at 0 and 64 are outline, while (1, 1) just inside is already
    // fill.
    for (auto [x, y] : {std::pair{0, 0}, {64, 64}, {0, 32}, {32, 64}}) EXPECT_EQ(PixelOf(shot, x, y), clBlack) << x << "," << y;
  }
}

TEST(ColorLamp, ShapesSitInTheirBoxes) {
  TColorLamp lamp;
  lamp.resize(40, 20);
  lamp.SetState(slLamp1);
  lamp.SetShape(stCircle);  // a circle in the box (10, 0)-(30, 20)
  QImage shot = Shot(lamp, "colorlamp_circle");
  EXPECT_EQ(PixelOf(shot, 20, 10), clYellow);
  // x 8 and x 31 lie outside the circle's box, which runs from 10 to 30, so they show the plain
  // face.
  EXPECT_EQ(PixelOf(shot, 8, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(shot, 31, 10), ColorToRGB(clBtnFace));
  EXPECT_TRUE(Near(shot, 10, 10, clBlack));
  EXPECT_TRUE(Near(shot, 29, 10, clBlack));
  EXPECT_TRUE(Near(shot, 20, 0, clBlack));

  lamp.SetShape(stRoundRect);  // corners of 5 x 5 over the whole lamp
  shot = Shot(lamp, "colorlamp_roundrect");
  // The corner pixel falls outside the 5 x 5 rounded corner.
  EXPECT_EQ(PixelOf(shot, 0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(shot, 20, 0), clBlack);
  EXPECT_EQ(PixelOf(shot, 5, 5), clYellow);

  lamp.SetShape(stSquare);
  shot = Shot(lamp);
  EXPECT_EQ(PixelOf(shot, 10, 0), clBlack);
  EXPECT_EQ(PixelOf(shot, 29, 19), clBlack);
  // x 9 is just left of the 20 x 20 square, which is centred in the 40-wide lamp.
  EXPECT_EQ(PixelOf(shot, 9, 10), ColorToRGB(clBtnFace));
}

TEST(ColorLamp, CaptionIsCentredByItsMeasuredHeight) {
  TColorLamp lamp;
  lamp.resize(40, 30);
  lamp.SetBGColor(clWhite);
  lamp.SetCaption("WIN WIN");  // too wide for one line
  const QImage shot = Shot(lamp, "colorlamp_caption");
  int top = -1, bottom = -1;
  // Scans inside a one-pixel margin for black ink and records its first and last row.
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 39; ++x)
      if (PixelOf(shot, x, y) == clBlack) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  EXPECT_GT(bottom - top, 12) << "two lines";
  // The ink's middle must lie within 2.5 of half the 30-pixel height.
  EXPECT_NEAR((top + bottom) / 2.0, 15, 2.5);
}

TEST(ColorLamp, TheBackdropShowsAroundTheShapeOnTheWorkspace) {
  TFruitWorkspace workspace;
  workspace.resize(100, 60);
  QImage backdrop(100, 60, QImage::Format_RGB32);
  backdrop.fill(QColor(0, 0, 128));
  // The green row and column mark backdrop positions, so a misplaced or scaled backdrop shows up
  // in the pixel checks.
  for (int x = 0; x < 100; ++x) backdrop.setPixel(x, 25, qRgb(0, 128, 0));
  for (int y = 0; y < 60; ++y) backdrop.setPixel(62, y, qRgb(0, 128, 0));
  workspace.SetBackdrop(&backdrop);
  auto* lamp = new TColorLamp(&workspace);
  lamp->setGeometry(10, 20, 40, 20);
  lamp->SetShape(stEllipse);
  lamp->SetState(slLamp2);
  // Reaching past the window's edge: the part it keeps shows the backdrop
  // behind it pixel for pixel, not squeezed into the part.
  auto* wide = new TColorLamp(&workspace);
  wide->setGeometry(60, 0, 200, 60);
  wide->SetShape(stEllipse);
  TColorLamp loose;
  loose.resize(40, 20);
  loose.SetShape(stEllipse);

  const QImage shot = Shot(workspace, "colorlamp_workspace");
  EXPECT_EQ(PixelOf(shot, 10, 20), clNavy);  // lamp corner: backdrop
  EXPECT_EQ(PixelOf(shot, 10, 25), clGreen);  // the backdrop row under the lamp
  EXPECT_EQ(PixelOf(shot, 30, 30), clRed);
  // The wide lamp starts at x 60, so column 62 is backdrop at its own place, unshifted and
  // unscaled.
  EXPECT_EQ(PixelOf(shot, 62, 3), clGreen);
  EXPECT_EQ(PixelOf(shot, 64, 3), clNavy);
  // A lamp with no workspace shows the button face outside its ellipse.
  EXPECT_EQ(PixelOf(Shot(loose), 0, 0), ColorToRGB(clBtnFace));
}

TEST(ColorLamp, StateRepaintsOnlyOnChangeAndLater) {
  Counted<TColorLamp> lamp;
  Shot(lamp);
  const int painted = lamp.paints;
  // A fresh lamp is already off, so setting slOff paints nothing.
  lamp.SetState(slOff);
  Shot(lamp);
  EXPECT_EQ(lamp.paints, painted);
  lamp.SetState(slLamp1);
  EXPECT_EQ(lamp.paints, painted) << "the setter only schedules the repaint";
  EXPECT_EQ(PixelOf(Shot(lamp), 30, 30), clYellow);
  EXPECT_EQ(lamp.paints, painted + 1);
}
