/*
 * Checks that TFruitLamp draws the picture for its current state, scaled over the lamp, and
 * repaints only when the state changes. It also checks that a transparent lamp lets the workspace
 * backdrop show through the picture's key colour, that an empty picture draws nothing, and that
 * the lamp keeps its own copies of pictures. Solid and Keyed build the pictures, Counted counts
 * paints, and Shot grabs the widget so PixelOf can probe single pixels.
 */
#include "fruitlamp.h"
#include "fruitworkspace.h"
#include "paint_probe.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kMagenta = 0xFF00FF;

QImage Solid(int w, int h, TColor c) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(c));
  return image;
}

// A 10 x 10 picture: magenta (its bottom-left pixel) around a black square
// (2..7), with a white centre pixel.
QImage Keyed() {
  QImage image = Solid(10, 10, kMagenta);
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
  image.setPixel(5, 5, qRgb(255, 255, 255));
  return image;
}

}  // namespace

TEST(FruitLamp, ShowsThePictureOfItsStateScaledToTheLamp) {
  const QImage off = Solid(5, 5, clRed), on1 = Solid(5, 5, clLime), on2 = Solid(5, 5, clBlue);
  Counted<TFruitLamp> lamp;
  lamp.resize(20, 20);
  lamp.SetBGImage(&off);
  lamp.SetOn1Image(&on1);
  lamp.SetOn2Image(&on2);
  // State 9 matches none of the three named states, so no picture of the three is expected and the
  // lamp shows white.
  const std::pair<TLampStates, TColor> cases[] = {{slOff, clRed}, {slLamp1, clLime}, {slLamp2, clBlue}, {TLampStates(9), clWhite}};
  for (auto [state, color] : cases) {
    lamp.SetState(state);
    const int painted = lamp.paints;
    const QImage shot = Shot(lamp);
    // Each SetState to a new state costs exactly one paint when the lamp is next grabbed.
    EXPECT_EQ(lamp.paints, painted + 1);
    // A 5 x 5 picture stretched to 20 x 20 must cover both opposite corners.
    EXPECT_EQ(PixelOf(shot, 0, 0), color) << int(state);
    EXPECT_EQ(PixelOf(shot, 19, 19), color) << int(state);
  }
  lamp.SetState(TLampStates(9));  // unchanged: no repaint
  const int painted = lamp.paints;
  Shot(lamp);
  EXPECT_EQ(lamp.paints, painted);
}

TEST(FruitLamp, TransparentPicturesShowTheBackdropThroughTheirKeyColour) {
  TFruitWorkspace workspace;
  workspace.resize(60, 40);
  const QImage backdrop = Solid(60, 40, clTeal);
  workspace.SetBackdrop(&backdrop);
  auto* lamp = new TFruitLamp(&workspace);
  // Workspace (20, 10) is picture (0, 0), which is the magenta key, so the teal backdrop shows
  // there; (22, 12), (25, 15) and (27, 17) map to picture (2, 2), (5, 5) and (7, 7).
  lamp->setGeometry(20, 10, 8, 8);  // smaller than the picture: drawn unscaled, clipped
  const QImage keyed = Keyed();
  lamp->SetBGImage(&keyed);
  lamp->SetTransp(true);
  // The second pass checks that a Repaint gives the same picture.
  for (int pass = 0; pass < 2; ++pass) {
    const QImage shot = Shot(workspace, "fruitlamp_transparent");
    EXPECT_EQ(PixelOf(shot, 20, 10), clTeal);
    EXPECT_EQ(PixelOf(shot, 22, 12), clBlack);
    EXPECT_EQ(PixelOf(shot, 25, 15), clWhite);
    EXPECT_EQ(PixelOf(shot, 27, 17), clBlack);
    lamp->Repaint();
  }
  EXPECT_EQ(PixelOf(lamp->OffImage(), 0, 9), kMagenta) << "the lamp's picture is left unchanged";

  // Without Transparent the picture is scaled over the lamp and the key shows.
  lamp->SetTransp(false);
  const QImage shot = Shot(workspace);
  EXPECT_EQ(PixelOf(shot, 20, 10), kMagenta);
  // Scaled by 10 / 8, lamp (4, 4) samples picture (5, 5), the white centre.
  EXPECT_EQ(PixelOf(shot, 24, 14), clWhite);
}

TEST(FruitLamp, AnEmptyPictureDrawsNothing) {
  TFruitWorkspace workspace;
  workspace.resize(30, 30);
  const QImage backdrop = Solid(30, 30, clTeal);
  workspace.SetBackdrop(&backdrop);
  auto* transparent = new TFruitLamp(&workspace);
  transparent->setGeometry(0, 0, 10, 10);
  transparent->SetTransp(true);
  auto* plain = new TFruitLamp(&workspace);
  plain->setGeometry(15, 15, 10, 10);
  plain->SetOn1Image(nullptr);
  plain->SetState(slLamp1);
  const QImage shot = Shot(workspace, "fruitlamp_empty");
  EXPECT_EQ(PixelOf(shot, 5, 5), clTeal);
  // Lamp pixel (5, 5) is probed while the lamp is in slLamp1 with a null On1 picture.
  EXPECT_EQ(PixelOf(shot, 20, 20), clWhite);
}

TEST(FruitLamp, KeepsItsOwnCopiesOfThePictures) {
  QImage picture = Solid(4, 4, clRed);
  TFruitLamp lamp;
  lamp.SetBGImage(&picture);
  picture.fill(Qt::green);
  EXPECT_EQ(PixelOf(lamp.OffImage(), 1, 1), clRed);
}
