#include "odometer.h"
#include "timer_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A digit strip whose 17 cells are each one flat grey, so that every row of a
// drawn digit tells which cell it came from.
constexpr int kCellH = 20;
constexpr int kStripW = 2;
int GreyOfCell(int k) { return 10 + 14 * k; }

QImage SyntheticStrip() {
  QImage strip(kStripW, kCellH * kDigitStripCells, QImage::Format_RGB32);
  for (int k = 0; k < kDigitStripCells; ++k)
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kStripW; ++x) strip.setPixel(x, k * kCellH + y, qRgb(GreyOfCell(k), GreyOfCell(k), GreyOfCell(k)));
  return strip;
}

// The strip cell each row of digit i shows (-1 for a pixel of no cell).
std::vector<int> RowsOfDigit(const TOdometer& m, int i) {
  std::vector<int> rows;
  for (int y = 0; y < m.DisplayBitmap().height(); ++y) {
    const int grey = qRed(m.DisplayBitmap().pixel(i * kStripW, y));
    rows.push_back((grey - 10) % 14 == 0 ? (grey - 10) / 14 : -1);
  }
  return rows;
}

// What a digit rolled by f rows shows: the new cell comes in from below
// (rolling up) or from above (rolling down).
std::vector<int> Rolled(int oldCell, int newCell, bool down, int f) {
  std::vector<int> rows(kCellH);
  for (int y = 0; y < kCellH; ++y)
    rows[y] = down ? (y < f ? newCell : oldCell) : (y < kCellH - f ? oldCell : newCell);
  return rows;
}

std::vector<int> Whole(int cell) { return std::vector<int>(kCellH, cell); }

// The cells a shown text should fill, digit by digit.
void ExpectShows(const TOdometer& m, const std::string& text) {
  ASSERT_EQ(m.DigitCount(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int cell = int(std::string("0123456789ABCDEF").find(text[i]));
    EXPECT_EQ(RowsOfDigit(m, int(i)), Whole(cell)) << "digit " << i << " of " << text;
  }
}

// Counts the frames that reach the control.
class CountingOdometer : public TOdometer {
 public:
  using TOdometer::TOdometer;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TOdometer::Paint();
  }
};

}  // namespace

TEST(Odometer, NewMeterShowsEightDecimalZeros) {
  TOdometer m(nullptr, SyntheticStrip());
  EXPECT_EQ(m.DigitCount(), 8u);
  EXPECT_EQ(m.Limit(), 99999999u);
  EXPECT_EQ(m.Value(), 0u);
  EXPECT_EQ(m.BaseType(), TBaseType::btDecimal);
  EXPECT_EQ(m.AnimationType(), TAnimationType::atSynchronous);
  EXPECT_EQ(m.GetFrameInterval(), 30);
  EXPECT_FALSE(m.IncTopToBottom());
  EXPECT_FALSE(m.Animating());
  EXPECT_EQ(m.GetWidth(), 8 * kStripW);
  EXPECT_EQ(m.GetHeight(), kCellH);
  ExpectShows(m, "00000000");

  TOdometer builtIn;
  EXPECT_EQ(builtIn.GetWidth(), 120);
  EXPECT_EQ(builtIn.GetHeight(), 20);
  EXPECT_EQ(builtIn.Limit(), 99999999u);
}

TEST(Odometer, LimitByBaseAndDigitCount) {
  struct Case {
    TBaseType base;
    unsigned digits;
    uint32_t limit;
  } cases[] = {
      {TBaseType::btBinary, 1, 1},           {TBaseType::btBinary, 4, 15},
      {TBaseType::btBinary, 31, 0x7FFFFFFF}, {TBaseType::btBinary, 32, 0x7FFFFFFF},
      {TBaseType::btDecimal, 1, 9},          {TBaseType::btDecimal, 6, 999999},
      {TBaseType::btDecimal, 9, 999999999},  {TBaseType::btDecimal, 10, 2147483647},
      {TBaseType::btDecimal, 32, 2147483647}, {TBaseType::btHexadecimal, 1, 15},
      {TBaseType::btHexadecimal, 7, 0x0FFFFFFF}, {TBaseType::btHexadecimal, 8, 0x7FFFFFFF},
  };
  TOdometer m(nullptr, SyntheticStrip());
  m.SetAnimationType(TAnimationType::atNone);
  for (const Case& c : cases) {
    m.SetBaseType(c.base);
    m.SetDigitCount(uint8_t(c.digits));
    EXPECT_EQ(m.Limit(), c.limit) << int(c.base) << " x " << c.digits;
    EXPECT_EQ(TOdometer::LimitFor(c.base, c.digits), c.limit);
    EXPECT_EQ(m.GetWidth(), int(c.digits) * kStripW);
  }
}

TEST(Odometer, ShowsValuesInEachBase) {
  TOdometer m(nullptr, SyntheticStrip());
  m.SetAnimationType(TAnimationType::atNone);

  m.SetBaseType(TBaseType::btBinary);
  m.SetDigitCount(4);
  m.SetValue(5);
  ExpectShows(m, "0101");

  m.SetBaseType(TBaseType::btHexadecimal);
  m.SetDigitCount(8);
  m.SetValue(m.Limit());
  ExpectShows(m, "7FFFFFFF");

  m.SetDigitCount(12);
  m.SetBaseType(TBaseType::btDecimal);
  EXPECT_EQ(m.Value(), 0x7FFFFFFFu);  // the same value, now in decimal
  ExpectShows(m, "002147483647");

  EXPECT_EQ(TOdometer::FormatValue(TBaseType::btHexadecimal, 0xBEEF, 6), "00BEEF");
  EXPECT_EQ(TOdometer::FormatValue(TBaseType::btBinary, 0xFFFFFFFF, 40), QString(32, QLatin1Char('1')));
}

TEST(Odometer, ChangingBaseKeepsTheValueWithinTheNewLimit) {
  TOdometer m(nullptr, SyntheticStrip());
  m.SetValue(10);
  m.SetBaseType(TBaseType::btBinary);
  EXPECT_EQ(m.Limit(), 255u);
  EXPECT_EQ(m.Value(), 10u);
  ExpectShows(m, "00001010");

  m.SetValue(300);  // 300 mod 256
  EXPECT_EQ(m.Value(), 44u);
  m.SetDigitCount(4);  // 44 mod 16
  EXPECT_EQ(m.Value(), 12u);
  ExpectShows(m, "1100");
}

TEST(Odometer, OutOfRangeSettingsAreIgnoredOrAdjusted) {
  TOdometer m(nullptr, SyntheticStrip());
  m.SetDigitCount(0);
  m.SetDigitCount(33);
  EXPECT_EQ(m.DigitCount(), 8u);
  EXPECT_EQ(m.GetWidth(), 8 * kStripW);
  m.SetFrameInterval(0);
  EXPECT_EQ(m.GetFrameInterval(), 1);
  m.SetFrameInterval(200);
  EXPECT_EQ(m.GetFrameInterval(), 200);
}

// Only a step of one up or down animates; everything else, wraps through
// SetValue included, is drawn at once.
TEST(Odometer, OnlySingleStepsAnimate) {
  TOdometer m(nullptr, SyntheticStrip());
  m.SetDigitCount(6);
  m.SetAnimationType(TAnimationType::atNone);
  EXPECT_EQ(m.Limit(), 999999u);
  struct Case {
    uint32_t from, to, value;
    bool animates;
  } cases[] = {
      {4, 5, 5, true},         {6, 5, 5, true},        {0, 5, 5, false},        {5, 5, 5, false},
      {999999, 1000000, 0, false}, {0, 999999, 999999, false}, {7, 1999999, 999999, false},
      {999998, 999999, 999999, true}, {1, 0, 0, true},
  };
  for (const Case& c : cases) {
    m.SetAnimationType(TAnimationType::atNone);
    m.SetValue(c.from);
    m.SetAnimationType(TAnimationType::atAsynchronous);
    m.SetValue(c.to);
    EXPECT_EQ(m.Value(), c.value) << c.from << " -> " << c.to;
    EXPECT_EQ(m.Animating(), c.animates) << c.from << " -> " << c.to;
    if (!c.animates) ExpectShows(m, QString::number(c.value).rightJustified(6, QLatin1Char('0')).toStdString());
  }
  // Stepped directly, the meter wraps and still rolls.
  m.SetAnimationType(TAnimationType::atNone);
  m.SetValue(999999);
  m.SetAnimationType(TAnimationType::atAsynchronous);
  m.Increase();
  EXPECT_EQ(m.Value(), 0u);
  EXPECT_TRUE(m.Animating());
  m.Decrease();
  EXPECT_EQ(m.Value(), 999999u);
  EXPECT_TRUE(m.Animating());
}

// Each frame of a step rolls every digit by the same offset; which way a digit
// rolls depends on whether it moves forward and on IncTopToBottom.
TEST(Odometer, StepRollsEachDigitFrameByFrame) {
  const int offsets[21] = {0, 0, 1, 2, 4, 4, 5, 6, 8, 8, 9, 10, 12, 12, 13, 14, 16, 16, 17, 18, 20};
  struct Digit {
    int oldCell, newCell;
    bool down;
  };
  struct Case {
    const char* what;
    TBaseType base;
    uint8_t digits;
    bool topToBottom;
    uint32_t from, to;
    std::vector<Digit> digitRolls;
  } cases[] = {
      {"0999 -> 1000", TBaseType::btDecimal, 4, false, 999, 1000, {{0, 1, false}, {9, 0, false}, {9, 0, false}, {9, 0, false}}},
      {"0999 -> 1000 top to bottom", TBaseType::btDecimal, 4, true, 999, 1000,
       {{0, 1, true}, {9, 0, true}, {9, 0, true}, {9, 0, true}}},
      {"1000 -> 0999", TBaseType::btDecimal, 4, false, 1000, 999, {{1, 0, true}, {0, 9, true}, {0, 9, true}, {0, 9, true}}},
      {"1000 -> 0999 top to bottom", TBaseType::btDecimal, 4, true, 1000, 999,
       {{1, 0, false}, {0, 9, false}, {0, 9, false}, {0, 9, false}}},
      // The last digit wraps forward from 1 to 0; it does not roll back.
      {"01 -> 10", TBaseType::btBinary, 2, false, 1, 2, {{0, 1, false}, {1, 0, false}}},
      {"0F -> 10", TBaseType::btHexadecimal, 2, false, 15, 16, {{0, 1, false}, {15, 0, false}}},
      {"12 -> 13", TBaseType::btDecimal, 2, false, 12, 13, {{1, 1, false}, {2, 3, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOdometer m(nullptr, SyntheticStrip());
    m.SetAnimationType(TAnimationType::atNone);
    m.SetBaseType(c.base);
    m.SetDigitCount(c.digits);
    m.SetIncTopToBottom(c.topToBottom);
    m.SetValue(c.from);
    m.SetAnimationType(TAnimationType::atAsynchronous);
    m.SetValue(c.to);
    ASSERT_TRUE(m.Animating());
    for (int frame = 0; frame < 21; ++frame) {
      m.TimerEvent(nullptr);
      for (size_t i = 0; i < c.digitRolls.size(); ++i) {
        const Digit& d = c.digitRolls[i];
        // A digit that keeps its cell shows it whole throughout.
        const auto expected = d.oldCell == d.newCell ? Whole(d.newCell) : Rolled(d.oldCell, d.newCell, d.down, offsets[frame]);
        EXPECT_EQ(RowsOfDigit(m, int(i)), expected) << "frame " << frame << " digit " << i;
      }
    }
  }
}

TEST(Odometer, AsynchronousStepRunsOnTheFrameTimer) {
  CountingOdometer m(nullptr, SyntheticStrip());
  m.SetDigitCount(4);
  m.SetAnimationType(TAnimationType::atAsynchronous);
  m.SetFrameInterval(1);
  m.SetValue(1);
  m.paints = 0;
  m.SetValue(2);
  EXPECT_TRUE(m.Animating());
  ASSERT_TRUE(PumpUntil([&] { return !m.Animating(); }));
  EXPECT_EQ(m.paints, 21);
  ExpectShows(m, "0002");
}

TEST(Odometer, SynchronousStepPaintsEveryFrameBeforeReturning) {
  CountingOdometer m(nullptr, SyntheticStrip());
  m.SetDigitCount(4);
  m.SetFrameInterval(1);
  m.paints = 0;
  m.SetValue(1);
  EXPECT_EQ(m.paints, 21);
  EXPECT_FALSE(m.Animating());
  ExpectShows(m, "0001");
}

// A second step cuts the first short and rolls from where the first was going.
TEST(Odometer, SecondStepStartsFromTheFirstStepsTarget) {
  TOdometer m(nullptr, SyntheticStrip());
  m.SetDigitCount(2);
  m.SetAnimationType(TAnimationType::atAsynchronous);
  m.SetValue(4);  // drawn at once
  m.SetValue(5);
  for (int frame = 0; frame < 8; ++frame) m.TimerEvent(nullptr);
  EXPECT_EQ(RowsOfDigit(m, 1), Rolled(4, 5, false, 6));  // frame 7
  m.SetValue(6);
  m.TimerEvent(nullptr);
  EXPECT_EQ(RowsOfDigit(m, 1), Whole(5));
  m.TimerEvent(nullptr);
  m.TimerEvent(nullptr);
  EXPECT_EQ(RowsOfDigit(m, 1), Rolled(5, 6, false, 1));
}

// The built-in strip: 17 cells of 15 x 20, white figures on a dark face in a
// grey rim, the last cell blank.
TEST(Odometer, BuiltInDigitStrip) {
  const QImage strip = BuiltInDigitStrip();
  SaveTestImage(strip, QStringLiteral("odometer_digits"));
  ASSERT_EQ(strip.size(), QSize(15, 340));
  auto brightPixels = [&](int cell) {
    int n = 0;
    for (int y = cell * 20 + 1; y < cell * 20 + 19; ++y)
      for (int x = 1; x < 14; ++x) n += qGray(strip.pixel(x, y)) > 200;
    return n;
  };
  for (int cell = 0; cell < kDigitStripCells; ++cell) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(qGray(strip.pixel(0, cell * 20 + 10)), 128);   // rim
    EXPECT_EQ(qGray(strip.pixel(7, cell * 20)), 128);
    EXPECT_EQ(qGray(strip.pixel(1, cell * 20 + 18)), 0);     // the face is black at the bottom
    EXPECT_GT(qGray(strip.pixel(1, cell * 20 + 1)), 60);     // and dark grey at the top
    if (cell < 16)
      EXPECT_GT(brightPixels(cell), 10);
    else
      EXPECT_EQ(brightPixels(cell), 0);
  }
  for (int a = 0; a < 16; ++a)
    for (int b = a + 1; b < 16; ++b) EXPECT_NE(strip.copy(0, a * 20, 15, 20), strip.copy(0, b * 20, 15, 20)) << a << " " << b;

  TOdometer m;
  m.SetValue(1234567);
  m.show();
  const QImage shot = m.grab().toImage();
  SaveTestImage(shot, QStringLiteral("odometer_meter"));
  EXPECT_EQ(shot.copy(15, 0, 15, 20).convertToFormat(QImage::Format_RGB32), strip.copy(0, 20, 15, 20));
}
