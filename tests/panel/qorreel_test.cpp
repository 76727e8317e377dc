#include "paint_probe.h"
#include "qorreel.h"

#include <climits>
#include <gtest/gtest.h>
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
  for (int level : {0, 100, 255, 300}) {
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

TEST(QORReel, ComposedPicturesUseTheSmallestFormatThatKeepsTheColours) {
  // Solid symbols: a handful of colours, kept in a palette. Lamped off and on
  // differ; unlamped they are one shared picture.
  TQORReel reel;
  Build(reel, 24, 3, 80, 120, true);
  reel.SetDarkLevel(128);
  reel.ComposeImages();
  for (int p : {0, 5, 47}) {
    EXPECT_EQ(reel.ComposedImage(0, p).format(), QImage::Format_Indexed8);
    QImage reference;
    reel.DrawReel(p, 1, reference);
    EXPECT_EQ(reel.ComposedImage(1, p).convertToFormat(QImage::Format_RGB32), reference) << p;
  }
  TQORReel plain;
  Build(plain, 24, 3, 80, 120);
  EXPECT_EQ(plain.ComposedImage(0, 3).cacheKey(), plain.ComposedImage(1, 3).cacheKey());

  // A gradient mask makes more than 256 colours: 24 bits a pixel, every colour kept.
  QImage gradient(80, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 80; ++x) gradient.setPixel(x, y, qRgb(x * 3, y * 2, (x + y) % 256));
  TQORReel shaded;
  shaded.SetLampMask(&gradient);
  Build(shaded, 24, 3, 80, 120, true);
  QImage reference;
  shaded.DrawReel(5, 1, reference);
  EXPECT_EQ(shaded.ComposedImage(1, 5).format(), QImage::Format_RGB888);
  EXPECT_EQ(shaded.ComposedImage(1, 5).convertToFormat(QImage::Format_RGB32), reference);
}

TEST(QORReel, ShadingFunctions) {
  QImage picture = Solid(2, 1, RGB(200, 100, 255));
  Darkness(picture, 300);  // 235, 117 and 300 wrapped to 44
  EXPECT_EQ(PixelOf(picture, 0, 0), RGB(235, 117, 44));
  Darkness(picture, -255);  // negative levels wrap too
  EXPECT_EQ(PixelOf(picture, 1, 0), RGB(uint32_t(-235) & 0xFF, uint32_t(-117) & 0xFF, uint32_t(-44) & 0xFF));

  QImage lit = Solid(3, 2, RGB(200, 100, 50));
  const QImage mask = Solid(2, 2, RGB(255, 51, 0));  // narrower: the last column keeps its colour
  ShadedMask(lit, mask);
  EXPECT_EQ(PixelOf(lit, 1, 1), RGB(200, 20, 0));
  EXPECT_EQ(PixelOf(lit, 2, 1), RGB(200, 100, 50));
}

// A reel larger than the composition budget composes its pictures smaller,
// keeping its shape, and paints them stretched over its rows.
TEST(QORReel, LargeReelsComposeWithinTheBudgetAndPaintStretched) {
  for (int rows : {3, 1}) {
    SCOPED_TRACE(rows);
    TQORReel reel;
    Build(reel, 24, rows, 1000, 1500);
    const QImage& composed = reel.ComposedImage(0, 0);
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
  EXPECT_EQ(small.ComposedImage(1, 5).size(), QSize(300, 400));
}
