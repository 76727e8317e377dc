#include "canvas.h"
#include "peak_memory.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

namespace {

// A small picture as text: '.' white, '#' black, 'r' red, 'b' blue, '?' other.
std::vector<std::string> Art(const QImage& im) {
  std::vector<std::string> rows;
  for (int y = 0; y < im.height(); ++y) {
    std::string row;
    for (int x = 0; x < im.width(); ++x) {
      switch (PixelOf(im, x, y)) {
        case clWhite: row += '.'; break;
        case clBlack: row += '#'; break;
        case clRed: row += 'r'; break;
        case clBlue: row += 'b'; break;
        default: row += '?'; break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(Canvas, RectangleExcludesRightAndBottomEdges) {
  QImage im = NewBitmap(8, 6);
  {
    TCanvas c(im);
    c.Brush.Color = clRed;
    c.Rectangle(1, 1, 6, 5);
  }
  EXPECT_EQ(Art(im), (Rows{"........",
                           ".#####..",
                           ".#rrr#..",
                           ".#rrr#..",
                           ".#####..",
                           "........"}));
}

TEST(Canvas, ShapesWithoutPenFillOneLessEachWay) {
  QImage im = NewBitmap(8, 6);
  {
    TCanvas c(im);
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clRed;
    c.Rectangle(1, 1, 6, 5);
    c.Brush.Color = clBlue;
    c.FillRect({6, 0, 8, 2});  // FillRect fills the whole rectangle
  }
  EXPECT_EQ(Art(im), (Rows{"......bb",
                           ".rrrr.bb",
                           ".rrrr...",
                           ".rrrr...",
                           "........",
                           "........"}));
}

TEST(Canvas, EllipseStaysInsideItsBox) {
  QImage im = NewBitmap(14, 12);
  {
    TCanvas c(im);
    c.Brush.Color = clRed;
    c.Ellipse(2, 1, 12, 11);  // 10 x 10: columns 2-11, rows 1-10
  }
  const Rows art = Art(im);
  auto column = [&](int x) {
    std::string s;
    for (const std::string& r : art) s += r[x];
    return s;
  };
  EXPECT_EQ(column(1), std::string(12, '.'));
  EXPECT_NE(column(2).find('#'), std::string::npos);
  EXPECT_NE(column(11).find('#'), std::string::npos);
  EXPECT_EQ(column(12), std::string(12, '.'));
  EXPECT_EQ(art[0], std::string(14, '.'));
  EXPECT_NE(art[1].find('#'), std::string::npos);
  EXPECT_NE(art[10].find('#'), std::string::npos);
  EXPECT_EQ(art[11], std::string(14, '.'));
  EXPECT_EQ(art[6][7], 'r');
}

TEST(Canvas, LineLeavesOutItsEndPixelInEveryDirection) {
  QImage im = NewBitmap(8, 8);
  {
    TCanvas c(im);
    c.MoveTo(1, 1);
    c.LineTo(6, 1);  // right
    c.LineTo(6, 6);  // down
    c.LineTo(1, 6);  // left
    c.LineTo(1, 2);  // up
  }
  EXPECT_EQ(Art(im), (Rows{"........",
                           ".######.",
                           "......#.",
                           ".#....#.",
                           ".#....#.",
                           ".#....#.",
                           ".######.",
                           "........"}));
  QImage diag = NewBitmap(5, 5);
  {
    TCanvas c(diag);
    c.MoveTo(0, 0);
    c.LineTo(4, 4);
    EXPECT_EQ(c.PenPos(), QPoint(4, 4));
  }
  EXPECT_EQ(Art(diag), (Rows{"#....", ".#...", "..#..", "...#.", "....."}));
}

namespace {

// The points of a one-pixel line inside a box, stepped from end to end as
// the canvas once drew them, with the dash pattern of the pen style; the end
// pixel is left out.
std::vector<QPoint> SteppedLine(QPoint from, QPoint to, TPenStyle style, const QRect& box) {
  std::vector<int> dashes;
  if (style == TPenStyle::psDash) dashes = {18, 6};
  if (style == TPenStyle::psDot) dashes = {3, 3};
  if (style == TPenStyle::psDashDotDot) dashes = {9, 3, 3, 3, 3, 3};
  int period = 0;
  for (int d : dashes) period += d;
  auto on = [&](int64_t i) {
    if (period == 0) return true;
    int at = int(i % period);
    for (size_t k = 0; k < dashes.size(); ++k) {
      if (at < dashes[k]) return k % 2 == 0;
      at -= dashes[k];
    }
    return true;
  };
  std::vector<QPoint> points;
  int64_t x0 = from.x(), y0 = from.y();
  const int64_t dx = std::abs(int64_t(to.x()) - x0), dy = -std::abs(int64_t(to.y()) - y0);
  const int sx = x0 < to.x() ? 1 : -1, sy = y0 < to.y() ? 1 : -1;
  const int64_t steps = std::max(dx, -dy);
  int64_t err = dx + dy;
  for (int64_t i = 0; i < steps; ++i) {
    if (on(i) && box.contains(int(x0), int(y0))) points.emplace_back(int(x0), int(y0));
    const int64_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return points;
}

}  // namespace

// A line is clipped to what is shown before it is stepped: the same pixels
// as stepping it whole where they are shown, for steps that follow the
// shown part, not the line's length.
TEST(Canvas, LinesClippedBeforeSteppingKeepTheirPixels) {
  const int far = 1000000;
  const QPoint lines[][2] = {
      {{2, 3}, {37, 11}},   {{37, 11}, {2, 3}},      // shallow, both ways
      {{5, 1}, {12, 29}},   {{12, 29}, {5, 1}},      // steep, both ways
      {{3, 28}, {33, 0}},   {{33, 0}, {3, 28}},      // rising diagonals
      {{0, 0}, {30, 30}},   {{1, 6}, {39, 6}},       // diagonal, flat
      {{9, 30}, {9, 1}},    {{-20, -7}, {60, 40}},   // upright; in and out again
      {{-50, 15}, {20, 14}}, {{25, -40}, {26, 70}},  // from far outside, nearly flat and upright
      {{-5, -5}, {-1, 50}}, {{41, -3}, {80, 90}},    // wholly outside, left and right
      {{0, -30}, {40, -1}},                          // wholly above
      {{-far, -far + 7}, {far, far - 3}},            // huge: about a million steps each way
      {{far, 17}, {-far, 16}}, {{13, -far}, {14, far}}, {{-far, 3 * far / 4}, {far, -far / 3}},
  };
  const TPenStyle styles[] = {TPenStyle::psSolid, TPenStyle::psDot, TPenStyle::psDash, TPenStyle::psDashDotDot};
  // The picture may be only part of the control, and the clip part of it.
  struct Shown {
    QPoint origin;
    QSize picture;
    TRect clip;
  };
  const Shown shown[] = {{{0, 0}, {40, 32}, {0, 0, 40, 32}}, {{6, 4}, {25, 19}, {0, 0, 200, 200}},
                         {{0, 0}, {40, 32}, {7, 5, 29, 23}}, {{-3, -2}, {40, 32}, {-10, 2, 18, 100}}};
  for (const TPenStyle style : styles) {
    for (const auto& line : lines) {
      const std::vector<QPoint> whole = SteppedLine(line[0], line[1], style, QRect(-10, -10, 100, 100));
      for (const Shown& on : shown) {
        SCOPED_TRACE(testing::Message() << "from " << line[0].x() << "," << line[0].y() << " to " << line[1].x() << ","
                                        << line[1].y() << " style " << int(style) << " origin " << on.origin.x());
        QImage drawn = NewBitmap(on.picture.width(), on.picture.height());
        const int64_t before = TCanvas::LinePointsStepped();
        {
          TCanvas c(drawn, on.origin);
          c.SetClipRect(on.clip);
          c.Pen.Style = style;
          c.MoveTo(line[0].x(), line[0].y());
          c.LineTo(line[1].x(), line[1].y());
        }
        const QRect visible = on.clip.ToQRect() & QRect(on.origin, on.picture);
        ASSERT_LE(TCanvas::LinePointsStepped() - before, visible.width() + visible.height());
        QImage expected = NewBitmap(on.picture.width(), on.picture.height());
        for (const QPoint& p : whole)
          if (visible.contains(p)) expected.setPixel(p - on.origin, qRgb(0, 0, 0));
        ASSERT_EQ(Art(drawn), Art(expected));
      }
    }
  }
  // Lines between the ends of the int range step only what is shown.
  QImage drawn = NewBitmap(40, 32);
  const int64_t before = TCanvas::LinePointsStepped();
  {
    TCanvas c(drawn);
    for (const auto& [from, to] : {std::pair{QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX)},
                                   std::pair{QPoint(INT_MAX, 5), QPoint(INT_MIN, 6)},
                                   std::pair{QPoint(3, INT_MIN), QPoint(4, INT_MAX)}}) {
      c.MoveTo(from.x(), from.y());
      c.LineTo(to.x(), to.y());
    }
  }
  EXPECT_LE(TCanvas::LinePointsStepped() - before, 3 * (40 + 32));
  EXPECT_EQ(PixelOf(drawn, 20, 20), clBlack);
  EXPECT_EQ(PixelOf(drawn, 20, 5), clBlack);
  EXPECT_EQ(PixelOf(drawn, 4, 20), clBlack);  // past the middle of its run
}

TEST(Canvas, BlackModeIgnoresThePenColour) {
  QImage im = NewBitmap(8, 3);
  {
    TCanvas c(im);
    c.Pen.Mode = TPenMode::pmBlack;
    c.Pen.Color = clBlue;
    c.MoveTo(1, 1);
    c.LineTo(6, 1);
  }
  EXPECT_EQ(Art(im), (Rows{"........", ".#####..", "........"}));
}

TEST(Canvas, InvertingDottedBoxDrawnTwiceLeavesNoTrace) {
  QImage im = NewBitmap(12, 10);
  {
    TCanvas c(im);
    c.Brush.Color = clRed;
    c.Pen.Style = TPenStyle::psClear;
    c.Rectangle(0, 0, 7, 11);
  }
  const QImage before = im.copy();
  TCanvas c(im);
  c.Pen = {clBlack, 1, TPenStyle::psDot, TPenMode::pmNot};
  c.Brush.Style = TBrushStyle::bsClear;
  c.Rectangle(1, 1, 11, 9);
  c.End();
  EXPECT_EQ(PixelOf(im, 1, 1), clAqua);  // red inverted
  EXPECT_EQ(PixelOf(im, 5, 5), clRed);   // the clear brush leaves the inside alone
  int inverted = 0, untouched = 0, outside = 0;
  for (int x = 1; x < 11; ++x) {
    (PixelOf(im, x, 8) == PixelOf(before, x, 8) ? untouched : inverted)++;  // bottom edge: dots and gaps
    outside += PixelOf(im, x, 9) != PixelOf(before, x, 9);
  }
  for (int y = 1; y < 9; ++y) {
    inverted += PixelOf(im, 10, y) == clBlack;  // right edge
    outside += PixelOf(im, 11, y) != clWhite;
  }
  EXPECT_GT(untouched, 0);
  EXPECT_GT(inverted, 4);
  EXPECT_EQ(outside, 0);
  c.Rectangle(1, 1, 11, 9);
  c.End();
  EXPECT_EQ(im, before);
}

TEST(Canvas, CopyRectCopiesOnlyWhatTheSourceCovers) {
  QImage src = NewBitmap(3, 2);
  src.fill(ToQColor(clRed));
  QImage im = NewBitmap(6, 4);
  {
    TCanvas c(im);
    c.CopyRect({1, 1, 6, 4}, src, {0, 0, 5, 3});  // 1:1, the source is only 3 x 2
  }
  EXPECT_EQ(Art(im), (Rows{"......", ".rrr..", ".rrr..", "......"}));
}

TEST(Canvas, StretchDrawPicksNearestPixels) {
  QImage src = NewBitmap(2, 1);
  src.setPixel(0, 0, ToQRgb(clRed));
  src.setPixel(1, 0, ToQRgb(clBlue));
  QImage im = NewBitmap(6, 2);
  {
    TCanvas c(im);
    c.StretchDraw({1, 0, 5, 2}, src);
  }
  EXPECT_EQ(Art(im), (Rows{".rrbb.", ".rrbb."}));
}

TEST(Canvas, TransparentCopyLeavesKeyPixelsUnpainted) {
  QImage src = NewBitmap(3, 2);
  src.fill(ToQColor(clFuchsia));
  src.setPixel(1, 0, ToQRgb(clBlack));
  src.setPixel(2, 1, ToQRgb(clRed));
  QImage im = NewBitmap(5, 3);
  {
    TCanvas c(im);
    c.TransparentCopy(3, 1, src, {0, 0, 3, 2}, clFuchsia);  // partly off the right edge
  }
  EXPECT_EQ(Art(im), (Rows{".....", "....#", "....."}));
  {
    TCanvas c(im);
    c.TransparentCopy(0, 0, src, {0, 0, 3, 2}, clFuchsia);
  }
  EXPECT_EQ(Art(im), (Rows{".#...", "..r.#", "....."}));
}

TEST(Canvas, DrawingStaysInsideTheClipRect) {
  QImage im = NewBitmap(6, 3);
  {
    TCanvas c(im);
    c.SetClipRect({2, 0, 4, 3});
    c.Brush.Color = clRed;
    c.FillRect({0, 0, 6, 3});
    c.SetPixel(0, 0, clBlack);
  }
  EXPECT_EQ(Art(im), (Rows{"..rr..", "..rr..", "..rr.."}));
}

TEST(Regions, ExcludeRightAndBottomEdges) {
  const TRegion rect = TRegion::Rect(1, 1, 4, 3);
  EXPECT_TRUE(rect.Contains(1, 1));
  EXPECT_TRUE(rect.Contains(3, 2));
  EXPECT_FALSE(rect.Contains(4, 2));
  EXPECT_FALSE(rect.Contains(3, 3));

  TRegion ellipse = TRegion::Elliptic(0, 0, 20, 10);
  EXPECT_TRUE(ellipse.Contains(10, 5));
  EXPECT_FALSE(ellipse.Contains(0, 0));  // corners are outside
  EXPECT_FALSE(ellipse.Contains(19, 5));
  ellipse.Offset(5, 5);
  EXPECT_TRUE(ellipse.Contains(15, 10));

  const TRegion capsule = TRegion::RoundRect(0, 0, 97, 25, 25, 25);
  EXPECT_TRUE(capsule.Contains(48, 12));
  EXPECT_FALSE(capsule.Contains(1, 1));
  EXPECT_TRUE(capsule.Contains(48, 1));
}

TEST(Regions, FillRegionPaintsExactlyTheRegion) {
  QImage im = NewBitmap(5, 4);
  {
    TCanvas c(im);
    TRegion r = TRegion::Rect(0, 0, 2, 2);
    r.Offset(1, 1);
    c.FillRegion(r, clBlue);
  }
  EXPECT_EQ(Art(im), (Rows{".....", ".bb..", ".bb..", "....."}));
}

// A button's shape at the side limit costs what the part drawn of it costs:
// a hit test and a fill clipped to a few pixels take no picture of the
// whole shape.
TEST(Regions, ShapesAtTheSideLimitCostOnlyWhatIsDrawn) {
  constexpr int side = 8192;
  QImage im = NewBitmap(8, 8);
  ResetPeakMemory();
  const int64_t base = PeakMemory();
  const TRegion ellipse = TRegion::Elliptic(0, 0, side, side);
  const TRegion rounded = TRegion::RoundRect(0, 0, side, side, 290, 290);
  EXPECT_TRUE(ellipse.Contains(side / 2, side / 2));
  EXPECT_FALSE(ellipse.Contains(0, 0));
  EXPECT_TRUE(rounded.Contains(side - 150, side / 2));
  EXPECT_FALSE(rounded.Contains(side - 2, side - 2));
  {
    TCanvas c(im, {side / 2 - 4, 0});  // the 8 x 8 pixels at the top of the shape
    c.FillRegion(ellipse, clBlue);
  }
  EXPECT_LT(PeakMemory() - base, int64_t(4) << 20);
  EXPECT_EQ(PixelOf(im, 4, 7), clBlue);
}

// What a shape's fill paints is exactly where its hit test says it is, for
// shapes anywhere and of any size, moved or not.
TEST(Regions, HitTestAndFillAgree) {
  const TRegion shapes[] = {TRegion::Elliptic(3, 2, 40, 27), TRegion::Elliptic(-7, 5, 36, 12),
                            TRegion::RoundRect(1, 1, 45, 30, 25, 25), TRegion::RoundRect(-3, 4, 30, 29, 9, 40),
                            TRegion::Rect(2, 3, 17, 8)};
  for (TRegion shape : shapes) {
    shape.Offset(2, 1);
    QImage im = NewBitmap(48, 32);
    TCanvas(im).FillRegion(shape, clBlue);
    int wrong = 0;
    for (int y = 0; y < im.height(); ++y)
      for (int x = 0; x < im.width(); ++x) wrong += shape.Contains(x, y) != (PixelOf(im, x, y) == clBlue);
    EXPECT_EQ(wrong, 0) << &shape - shapes;
  }
}

// A canvas on a picture of part of a control draws in the control's
// coordinates: the picture's top-left pixel is the origin given.
TEST(Canvas, APictureOfPartOfTheControlDrawsAtItsPlace) {
  QImage part = NewBitmap(6, 3);
  QImage key = NewBitmap(3, 1);
  key.setPixel(1, 0, qRgb(0, 0, 0));
  {
    TCanvas c(part, {10, 20});
    EXPECT_EQ(c.ClipRect(), (TRect{10, 20, 16, 23}));
    c.Brush.Color = clRed;
    c.FillRect({0, 0, 12, 21});
    c.SetPixel(15, 22, clBlue);
    c.SetPixel(16, 22, clBlue);  // beyond the picture: nothing
    EXPECT_EQ(c.Pixel(15, 22), clBlue);
    c.TransparentCopy(12, 22, key, {0, 0, 3, 1}, clWhite);
  }
  EXPECT_EQ(Art(part), (Rows{"rr....", "......", "...#.b"}));
}

TEST(CanvasText, WordBreakMeasuresTheWrappedHeight) {
  QImage im = NewBitmap(200, 100);
  TCanvas c(im);
  c.Font.Name = "Arial";
  c.Font.Height = -12;
  TRect one{0, 0, 200, 0};
  const int h1 = c.DrawText("Hold", one, DT_CALCRECT | DT_WORDBREAK);
  TRect three{0, 0, c.TextWidth("Collect") + 2, 0};
  const int h3 = c.DrawText("Hold Collect Nudge", three, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(h1, 0);
  EXPECT_EQ(one.Bottom, h1);
  EXPECT_EQ(h3, 3 * h1);
  EXPECT_LE(three.Width(), c.TextWidth("Collect") + 2);
  EXPECT_EQ(c.TextHeight("x"), h1);
  // An ampersand marks an accelerator and is not drawn; a double one draws one.
  TRect plain{0, 0, 200, 0}, prefixed{0, 0, 200, 0}, doubled{0, 0, 200, 0}, single{0, 0, 200, 0};
  c.DrawText("Start", plain, DT_CALCRECT);
  c.DrawText("&Start", prefixed, DT_CALCRECT);
  c.DrawText("R&&D", doubled, DT_CALCRECT);
  c.DrawText("R&D", single, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(prefixed.Width(), plain.Width());
  EXPECT_EQ(doubled.Width(), single.Width());
}

TEST(CanvasText, CentredCaptionIsDrawnInTheFontColour) {
  QImage im = NewBitmap(60, 20);
  {
    TCanvas c(im);
    c.Font.Color = clRed;
    c.Font.Height = -14;
    c.Brush.Style = TBrushStyle::bsClear;
    TRect r{0, 0, 60, 20};
    c.DrawText("WWW", r, DT_CENTER | DT_WORDBREAK);
  }
  int red = 0, left = 60, right = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (PixelOf(im, x, y) == clRed) ++red, left = std::min(left, x), right = std::max(right, x);
  EXPECT_GT(red, 10);
  EXPECT_NEAR(left, 59 - right, 3);  // centred
  SaveTestImage(im, "canvas_centred_text");
}
