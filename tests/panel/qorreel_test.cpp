#include "controls.h"
#include "membudget.h"
#include "paint_probe.h"
#include "qorreel.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// Symbol k (0-23) is a solid colour of its own, every channel at least 60.
TColor SymbolColor(int k) { return RGB(60 + 8 * k, 250 - 7 * k, 100 + (k * 53) % 150); }

QImage Solid(int w, int h, TColor c) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(c));
  return image;
}

// A reel of w x h with solid symbols, unlamped unless asked, composed.
void Build(TQORReel& reel, int stops, int rows, int w = 40, int h = 100, bool lamped = false) {
  reel.resize(w, h);
  reel.SetNumStops(stops);
  reel.SetVisStops(rows);
  reel.SetLamped(lamped);
  for (int k = 0; k < 24; ++k) {
    const QImage symbol = Solid(8, 8, SymbolColor(k));
    reel.SetReelImage(k + 1, &symbol);
  }
  reel.ComposeImages();
}

// Expects the bands, from the top, to show these symbols over these pixel rows.
struct Band {
  int symbol, top, bottom;  // rows top..bottom - 1
};
void ExpectBands(const QImage& shot, std::initializer_list<Band> bands, const std::string& what) {
  for (const Band& b : bands) {
    EXPECT_EQ(PixelOf(shot, 20, b.top), SymbolColor(b.symbol)) << what << " band of symbol " << b.symbol;
    EXPECT_EQ(PixelOf(shot, 20, b.bottom - 1), SymbolColor(b.symbol)) << what << " band of symbol " << b.symbol;
  }
}

}  // namespace

TEST(QORReel, ThreeRowsSqueezeTheOuterStopsByStopsAndSubStep) {
  struct Case {
    int stops, position;
    std::initializer_list<Band> bands;
  };
  const Case cases[] = {
      {24, 0, {{23, 0, 25}, {0, 25, 75}, {1, 75, 100}}},                // at rest: the last stop on top
      {24, 5, {{1, 0, 15}, {2, 15, 50}, {3, 50, 85}, {4, 85, 100}}},    // 15, 35, 35, 15 percent
      {24, 47, {{22, 0, 15}, {23, 15, 50}, {0, 50, 85}, {1, 85, 100}}},
      {12, 1, {{11, 0, 19}, {0, 19, 63}, {1, 63, 94}, {2, 94, 100}}},   // 19, 44, 31, 6 pixels
      {16, 2, {{15, 0, 10}, {0, 10, 45}, {1, 45, 85}, {2, 85, 100}}},   // 10, 35, 40, 15 percent
      {16, 3, {{0, 0, 25}, {1, 25, 75}, {2, 75, 100}}},
  };
  for (const Case& c : cases) {
    TQORReel reel;
    Build(reel, c.stops, 3);
    reel.SetPosition(c.position);
    const std::string what = std::to_string(c.stops) + " stops, position " + std::to_string(c.position);
    ExpectBands(Shot(reel, QString("qorreel_%1_%2").arg(c.stops).arg(c.position)), c.bands, what);
  }
}

TEST(QORReel, OneRowScrollsUpwardsWithTheNextSymbolFromBelow) {
  TQORReel reel;
  Build(reel, 24, 1);
  ExpectBands(Shot(reel), {{0, 0, 100}}, "position 0");
  reel.SetPosition(1);
  ExpectBands(Shot(reel), {{0, 0, 50}, {1, 50, 100}}, "position 1");
  reel.SetPosition(47);
  ExpectBands(Shot(reel, "qorreel_one_row"), {{23, 0, 50}, {0, 50, 100}}, "position 47");
}

TEST(QORReel, OffsetIsAddedRoundTheDrumAndPositionsWrap) {
  TQORReel reel;
  reel.SetPosition(47);
  reel.SetOffset(3);
  EXPECT_EQ(reel.GetPosition(), 2);
  reel.SetOffset(-5);
  EXPECT_EQ(reel.Offset(), 0);
  reel.SetOffset(INT_MAX);
  EXPECT_EQ(reel.GetPosition(), (47 + INT_MAX % 48) % 48);
  reel.SetOffset(0);
  const std::pair<int, int> positions[] = {{-1, 47}, {48, 0}, {100, 4}, {INT_MIN, 16}, {INT_MAX, 31}};
  for (auto [set, shown] : positions) {
    reel.SetPosition(set);
    EXPECT_EQ(reel.GetPosition(), shown) << set;
  }

  TQORReel shown;
  Build(shown, 24, 3);
  shown.SetPosition(47);
  shown.SetOffset(3);
  ExpectBands(Shot(shown), {{0, 0, 25}, {1, 25, 75}, {2, 75, 100}}, "position index 2");
}

TEST(QORReel, UnlitRowsAreDarkenedAndLitRowsMultipliedByTheMask) {
  auto shade = [](TColor c, int level) {
    auto ch = [level](uint32_t v) { return uint32_t((int64_t(v) * level / 255) & 0xFF); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
  };
  for (int level : {0, 100, 255, 300, -255}) {  // levels past 255 or below 0 wrap
    TQORReel reel;
    reel.SetDarkLevel(level);
    Build(reel, 24, 3, 40, 100, true);
    reel.SetLamps(2);  // only the middle row lit; no mask, so it shows unchanged
    const QImage shot = Shot(reel, QString("qorreel_dark%1").arg(level));
    EXPECT_EQ(PixelOf(shot, 20, 10), shade(SymbolColor(23), level)) << level;
    EXPECT_EQ(PixelOf(shot, 20, 50), SymbolColor(0)) << level;
    EXPECT_EQ(PixelOf(shot, 20, 90), shade(SymbolColor(1), level)) << level;
  }

  TQORReel masked;
  const QImage mask = Solid(3, 3, RGB(128, 255, 0));
  masked.SetLampMask(&mask);
  Build(masked, 24, 3, 40, 100, true);
  masked.SetLamps(7);
  const TColor s = SymbolColor(23);
  EXPECT_EQ(PixelOf(Shot(masked), 20, 10), RGB(GetRValue(s) * 128 / 255, GetGValue(s), 0));

  // A one-row reel is lit by bit 2; unlamped reels ignore the lamps.
  TQORReel one;
  Build(one, 24, 1, 40, 100, true);
  one.SetLamps(5);
  EXPECT_EQ(PixelOf(Shot(one), 20, 50), clBlack);
  one.SetLamps(2);
  EXPECT_EQ(PixelOf(Shot(one), 20, 50), SymbolColor(0));
  TQORReel plain;
  Build(plain, 24, 3);
  for (int lamps : {0, 7}) {
    plain.SetLamps(lamps);
    EXPECT_EQ(PixelOf(Shot(plain), 20, 10), SymbolColor(23)) << lamps;
  }
}

TEST(QORReel, BorderAndWinLinesAreBlack) {
  TQORReel reel;
  Build(reel, 24, 3, 40, 96);
  reel.SetPosition(8);  // symbols 3, 4, 5 from the top
  reel.SetWlThickness(1);
  reel.SetWinlines(WinlineSet(vwhOne) | WinlineSet(vwhTwo) | WinlineSet(vwhThree));
  QImage shot = Shot(reel, "qorreel_winlines");
  for (int y : {48, 12, 84}) {
    EXPECT_EQ(PixelOf(shot, 20, y), clBlack) << y;
    EXPECT_NE(PixelOf(shot, 20, y + 1), clBlack) << y;
  }
  EXPECT_NE(PixelOf(shot, 0, 0), clBlack);

  reel.SetWinlines(WinlineSet(vwdLeft) | WinlineSet(vwdRight));
  reel.SetBordWidth(3);
  shot = Shot(reel, "qorreel_diagonals");
  EXPECT_TRUE(Near(shot, 20, 12, clBlack));   // (0, 0) to (40, 24)
  EXPECT_TRUE(Near(shot, 20, 84, clBlack));   // (0, 96) to (40, 72)
  EXPECT_NE(PixelOf(shot, 20, 48), clBlack);  // the middle line is gone
  for (auto [x, y] : {std::pair{0, 0}, {0, 50}, {39, 95}, {20, 0}}) EXPECT_EQ(PixelOf(shot, x, y), clBlack) << x << "," << y;
  EXPECT_NE(PixelOf(shot, 3, 50), clBlack);

  reel.SetWlThickness(0);  // no win lines at all
  shot = Shot(reel);
  EXPECT_FALSE(Near(shot, 20, 12, clBlack));
}

TEST(QORReel, WithoutSmoothOnlyWholeStopsArePainted) {
  struct Case {
    int stops;
    std::vector<int> held;  // positions after 0 that leave the picture of 0
    int next;               // the next position that paints
  };
  const Case cases[] = {{24, {1}, 2}, {12, {1, 2, 3}, 4}};
  for (const Case& c : cases) {
    TQORReel reel;
    Build(reel, c.stops, 3);
    reel.SetSmooth(false);
    const QImage atRest = Shot(reel);
    for (int p : c.held) {
      reel.SetPosition(p);
      EXPECT_EQ(Shot(reel), atRest) << c.stops << " stops, position " << p;
    }
    reel.SetPosition(c.next);
    EXPECT_EQ(PixelOf(Shot(reel), 20, 50), SymbolColor(1)) << c.stops;
  }
}

// A reel that finds no room under the ceiling of kept pictures paints
// through a passing one: between stops it shows its last stop all the same.
TEST(QORReel, WithoutSmoothOrAKeptPictureBetweenStopsTheLastStopShows) {
  // Controls painted before the reel, each keeping a picture of the whole
  // window, until the ceiling is taken.
  class Hog : public TGraphicControl {
   public:
    using TGraphicControl::TGraphicControl;

   protected:
    void Paint() override {
      Canvas().Brush.Color = clFuchsia;
      Canvas().FillRect(ClientRect());
    }
  };
  QWidget window;
  window.resize(200, 150);
  const int64_t row = 200 * 4, picture = 150 * row;
  for (int64_t i = 0; i < kSurfaceMemory / picture; ++i) (new Hog(&window))->SetBounds(0, 0, 200, 150);
  (new Hog(&window))->SetBounds(0, 0, 200, int(kSurfaceMemory % picture / row));
  auto* reel = new TQORReel(&window);
  Build(*reel, 24, 3);
  reel->SetSmooth(false);
  window.show();
  auto probe = [&] { return PixelOf(window.grab().toImage(), 20, 50); };
  ASSERT_EQ(probe(), SymbolColor(0));
  ASSERT_GT(SurfaceMemoryInUse(), kSurfaceMemory - 40 * 100 * 4);  // no room left for the reel's
  const struct {
    int position, shown;
  } steps[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {3, 2}, {2, 1}, {47, 1}, {46, 23}};
  for (const auto& step : steps) {
    reel->SetPosition(step.position);
    EXPECT_EQ(probe(), SymbolColor(step.shown)) << "position " << step.position;
  }
  // A reel loaded between stops shows the stop below.
  auto* late = new TQORReel(&window);
  Build(*late, 24, 3);
  late->SetSmooth(false);
  late->SetPosition(7);
  late->show();
  EXPECT_EQ(probe(), SymbolColor(3));
}

TEST(QORReel, UnusableStopCountsAreTakenAsTheFullStrip) {
  for (int stops : {0, -3, 20, 49, 1000}) {
    TQORReel reel;
    Build(reel, 16, 3);
    Build(reel, stops, 3);
    EXPECT_EQ(reel.NumStops(), 24) << stops;
    EXPECT_EQ(reel.StepsPerStop(), 2) << stops;
    for (int p = 0; p < 48; p += 7) {
      reel.SetPosition(p);
      Shot(reel);
    }
    reel.SetVisStops(1);
    reel.ComposeImages();
    reel.SetPosition(47);
    ExpectBands(Shot(reel), {{23, 0, 50}, {0, 50, 100}}, "one row");
  }
  TQORReel reel;
  reel.SetNumStops(12);
  EXPECT_EQ(reel.StepsPerStop(), 4);

  // Symbol indexes outside 1-24 are ignored.
  const QImage symbol = Solid(4, 4, clRed);
  for (int index : {0, 25, -1}) {
    reel.SetReelImage(index, &symbol);
    EXPECT_TRUE(reel.GetReelImage(index).isNull()) << index;
  }
}

TEST(QORReel, SettersRepaintLaterAndOnlyOnChange) {
  Counted<TQORReel> reel;
  Build(reel, 24, 3);
  Shot(reel);
  const int painted = reel.paints;
  reel.SetPosition(0);
  reel.SetLamps(0);
  reel.SetLamped(false);
  reel.SetSmooth(true);
  reel.SetDarkLevel(0);
  reel.SetWlThickness(0);
  reel.SetBordWidth(0);
  reel.SetOffset(0);
  Shot(reel);
  EXPECT_EQ(reel.paints, painted);
  reel.SetPosition(3);
  EXPECT_EQ(reel.paints, painted) << "the setter only schedules the repaint";
  Shot(reel);
  EXPECT_EQ(reel.paints, painted + 1);
}

// Photographic symbols: every pixel a colour of its own.
QImage Photo(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 37 + seed * 31 + y * 11) & 255, (y * 23 + x * 5) & 255, (x ^ y ^ seed) * 9 & 255));
  return image;
}

// The reel as it was painted from its 96 window pictures composed in
// advance: each picture shaded row by row (a lit row multiplied by the lamp
// mask stretched over it, an unlit one darkened; the middle of three rows at
// half the picture's height, stretched back), each row painted from the
// picture of its lamp. The unshaded picture is the one the reel keeps for the
// position it shows.
QImage PaintedFromComposedPictures(const TQORReel& reel) {
  const int W = reel.width(), H = reel.height(), p = reel.GetPosition();
  const QImage unshaded = reel.ComposedImage(0, p);
  EXPECT_EQ(unshaded.size(), QSize(W, H));
  auto shaded = [&](int lampSet, const QRect& row, int height) {
    QImage band = NewBitmap(W, height), mask = NewBitmap(W, height);
    TCanvas(band).CopyRect({0, 0, W, height}, unshaded, TRect::FromQRect(row));
    TCanvas(mask).StretchDraw({0, 0, W, height}, reel.LampMask());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < W; ++x) {
        const QRgb c = band.pixel(x, y), m = mask.pixel(x, y);
        auto dark = [&](int v) { return int((int64_t(v) * reel.DarkLevel() / 255) & 0xFF); };
        band.setPixel(x, y, lampSet ? qRgb(qRed(c) * qRed(m) / 255, qGreen(c) * qGreen(m) / 255, qBlue(c) * qBlue(m) / 255)
                                    : qRgb(dark(qRed(c)), dark(qGreen(c)), dark(qBlue(c))));
      }
    QImage picture = unshaded.copy();
    TCanvas(picture).CopyRect(TRect::FromQRect(row), band, {0, 0, W, height});
    return picture;
  };
  auto lit = [&](int bit) { return reel.Lamped() && (reel.Lamps() & bit) ? 1 : 0; };
  QImage out = NewBitmap(W, H);
  TCanvas c(out);
  if (reel.VisStops() == 1) {
    c.StretchDraw({0, 0, W, H}, reel.Lamped() ? shaded(lit(2), QRect(0, 0, W, H), H) : unshaded);
    return out;
  }
  const QRect rows[3] = {QRect(0, 0, W, H / 4), QRect(0, H / 4, W, H - 2 * (H / 4)), QRect(0, H - H / 4, W, H / 4)};
  const int heights[3] = {H / 4, H / 2, H / 4};
  for (int row = 0; row < 3; ++row) {
    if (rows[row].isEmpty()) continue;
    const bool shade = reel.Lamped() && heights[row] > 0;
    c.CopyRect(TRect::FromQRect(rows[row]), shade ? shaded(lit(1 << row), rows[row], heights[row]) : unshaded,
               TRect::FromQRect(rows[row]));
  }
  c.End();
  return out;
}

// Each window picture is composed as it is painted, row by row with the lamp
// of its row; the reel shows what the pictures composed in advance showed,
// pixel for pixel: three rows and one, heights a quarter does not divide,
// a mask of many colours, dark levels that wrap, a reel too small for some
// rows.
TEST(QORReel, PaintsWhatItsComposedPicturesShowAtEveryPositionAndLamp) {
  QImage gradient(90, 70, QImage::Format_RGB32);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) gradient.setPixel(x, y, qRgb(x * 3, y * 3, (x * y) & 255));
  struct Case {
    int w, h, stops, rows, dark;
    bool lamped, masked;
  };
  const Case cases[] = {
      {81, 123, 24, 3, 120, true, true},  {40, 102, 12, 3, 300, true, false}, {64, 90, 16, 3, -255, true, true},
      {50, 75, 24, 1, 120, true, true},   {81, 123, 16, 3, 120, false, false}, {7, 3, 24, 3, 100, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << ", " << c.stops << " stops, " << c.rows << " rows");
    TQORReel reel;
    reel.resize(c.w, c.h);
    reel.SetNumStops(c.stops);
    reel.SetVisStops(c.rows);
    reel.SetLamped(c.lamped);
    reel.SetDarkLevel(c.dark);
    if (c.masked) reel.SetLampMask(&gradient);
    for (int k = 0; k < 24; ++k) {
      const QImage symbol = Photo(30 + k, 20 + k % 7, k);
      if (k % 5 != 1) reel.SetReelImage(k + 1, &symbol);  // some symbols missing
    }
    reel.ComposeImages();
    for (int p = 0; p < 48; ++p) {
      reel.SetPosition(p);
      for (int lamps : {p & 7, ~p & 7}) {
        reel.SetLamps(lamps);
        const QImage shot = Shot(reel).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot, PaintedFromComposedPictures(reel)) << "position " << p << ", lamps " << lamps;
      }
    }
  }
}

// A reel keeps the picture of the position it shows and what shades it,
// never a picture for each position: six lamped reels at the composition
// cap with photographic symbols take a few MB of a budget, however far they
// turn.
TEST(QORReel, KeepsOnlyThePicturesItPaintsFrom) {
  const int64_t picture = MaxComposedPixels * 4;
  TMemoryBudget budget(6 * 3 * picture, "layout");
  std::vector<QImage> symbols;
  for (int k = 0; k < 24; ++k) symbols.push_back(Photo(256, 170, k));
  std::vector<std::unique_ptr<TQORReel>> reels;
  for (int r = 0; r < 6; ++r) {
    auto& reel = *reels.emplace_back(std::make_unique<TQORReel>());
    reel.resize(256, 512);
    reel.SetDarkLevel(120);
    for (int k = 0; k < 24; ++k) reel.SetReelImage(k + 1, &symbols[size_t(k)]);
    ASSERT_NO_THROW(reel.ComposeImages()) << r;
    for (int p = r; p < 48; p += r + 1) {  // every position on the first reel
      reel.SetPosition(p);
      reel.SetLamps(p & 7);
      Shot(reel);
    }
    EXPECT_LE(reel.ComposedBytes(), 3 * picture);
    EXPECT_FALSE(reel.ComposedImage(0, reel.Position()).isNull());  // the position shown
    EXPECT_TRUE(reel.ComposedImage(0, reel.Position() - 1).isNull());
  }
  EXPECT_LE(budget.Used(), 6 * 3 * picture);
}

// A reel larger than the composition budget composes its pictures smaller,
// keeping its shape, and paints them stretched over its rows.
TEST(QORReel, LargeReelsComposeWithinTheBudgetAndPaintStretched) {
  for (int rows : {3, 1}) {
    SCOPED_TRACE(rows);
    TQORReel reel;
    Build(reel, 24, rows, 1000, 1500);
    QImage composed;
    reel.DrawReel(0, 0, composed);
    ASSERT_FALSE(composed.isNull());
    EXPECT_LE(int64_t(composed.width()) * composed.height(), MaxComposedPixels);
    EXPECT_NEAR(double(composed.height()) / composed.width(), 1.5, 0.01);
    const QImage shot = Shot(reel, QString("qorreel_large_%1").arg(rows));
    ASSERT_EQ(shot.size(), QSize(1000, 1500));
    if (rows == 3) {  // the last stop, the first and the second, at the centres of their rows
      EXPECT_EQ(PixelOf(shot, 500, 187), SymbolColor(23));
      EXPECT_EQ(PixelOf(shot, 500, 750), SymbolColor(0));
      EXPECT_EQ(PixelOf(shot, 999, 1312), SymbolColor(1));
    } else {
      EXPECT_EQ(PixelOf(shot, 0, 0), SymbolColor(0));
      EXPECT_EQ(PixelOf(shot, 999, 1480), SymbolColor(0));
    }
  }
  // Within the budget the pictures keep the reel's own size.
  TQORReel small;
  Build(small, 24, 3, 300, 400);
  QImage composed;
  small.DrawReel(5, 1, composed);
  EXPECT_EQ(composed.size(), QSize(300, 400));
}
