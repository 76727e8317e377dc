/*
 * Draws one seven-segment digit with a decimal point from a raw byte. Value is clamped to 0-255.
 * Paint draws the border rectangle and then each of the 8 bits in turn, mapping the bit through
 * kSegmentOfBit to a segment number for PaintLine. PaintLine scales that segment's outline from
 * the 21 x 33 grid to the control's size and fills it with the current pen and brush. Every setter
 * invalidates, even without a change.
 */
#include "fruitled.h"

#include "published.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct GridPoint {
  double x, y;
};

// Segment outlines on the 21 x 33 grid, by segment number 1-7.
constexpr std::array<std::array<GridPoint, 6>, 7> kSegments{{
    {{{1, 3}, {3, 5}, {3, 12}, {1, 14}}},                     // 1: f, upper left
    {{{3, 1}, {15, 1}, {13, 3}, {5, 3}}},                     // 2: a, top
    {{{17, 3}, {17, 14}, {15, 12}, {15, 5}}},                 // 3: b, upper right
    {{{17, 18}, {17, 29}, {15, 27}, {15, 20}}},               // 4: c, lower right
    {{{13, 29}, {15, 31}, {3, 31}, {5, 29}}},                 // 5: d, bottom
    {{{3, 20}, {3, 27}, {1, 29}, {1, 18}}},                   // 6: e, lower left
    {{{15, 15}, {16, 16}, {15, 17}, {3, 17}, {2, 16}, {3, 15}}},  // 7: g, middle
}};
// How many of the 6 point slots each segment's outline uses. Only the middle segment needs all 6.
constexpr std::array<int, 7> kCorners{4, 4, 4, 4, 4, 4, 6};

// The segment each bit of Value lights, bit 0 first.
constexpr std::array<int, 8> kSegmentOfBit{2, 3, 4, 5, 6, 1, 7, 8};

// Rounds to the nearest integer, halves to even.
int RoundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

TFruitLED::TFruitLED(QWidget* parent) : TGraphicControl(parent) {
  SetOpaque();
  resize(19, 33);
}

void TFruitLED::SetBackColor(TColor value) {
  backColor_ = value;
  Invalidate();
}

void TFruitLED::SetForeColor(TColor value) {
  litColor_ = value;
  Invalidate();
}

void TFruitLED::SetOffColor(TColor value) {
  unlitColor_ = value;
  Invalidate();
}

void TFruitLED::SetValue(int value) {
  // For example, -5 is stored as 0 and 300 as 255, so Paint only ever tests bits 0-7.
  value_ = std::clamp(value, 0, 255);
  Invalidate();
}

void TFruitLED::SetBorderStyle(TBorderStyle value) {
  border_ = value;
  Invalidate();
}

void TFruitLED::SetBorderColor(TColor value) {
  borderColor_ = value;
  Invalidate();
}

void TFruitLED::Random() { SetValue(int(QRandomGenerator::global()->bounded(9))); }

void TFruitLED::PaintLine(int segment, TCanvas& canvas) const {
  // Per-axis scale factors, so a control that is not 21 x 33 stretches the digit unevenly. At the
  // default 19 x 33 size, sx is about 0.905 and sy is 1, so grid point (17, 3) maps to (15, 3).
  const double sx = Width() / 21.0, sy = Height() / 33.0;
  auto at = [&](GridPoint g) { return QPoint(RoundEven(sx * g.x), RoundEven(sy * g.y)); };
  if (segment >= 1 && segment <= 7) {
    const auto& grid = kSegments[size_t(segment - 1)];
    std::array<QPoint, 6> points;
    const int n = kCorners[size_t(segment - 1)];
    for (int i = 0; i < n; ++i) points[size_t(i)] = at(grid[size_t(i)]);
    // Only the first n points are passed, so the unused slots of a four-point outline never reach
    // the polygon.
    canvas.Polygon(std::span<const QPoint>(points.data(), size_t(n)));
  } else if (segment == 8) {
    // At the default size this gives the ellipse box (17, 29) to (19, 31): 16.74 rounds to 17 and
    // 18.55 rounds to 19.
    const QPoint a = at({18.5, 29}), b = at({20.5, 31});
    canvas.Ellipse(a.x(), a.y(), b.x(), b.y());
  }
}

void TFruitLED::Paint() {
  TCanvas& c = Canvas();
  c.Brush = {backColor_, TBrushStyle::bsSolid};
  // Without a single border the outline is drawn in the background colour, so it does not show.
  c.Pen = {border_ == bsSingle ? borderColor_ : backColor_, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  c.Rectangle(0, 0, Width(), Height());
  for (int bit = 0; bit < 8; ++bit) {
    const TColor color = (value_ >> bit) & 1 ? litColor_ : unlitColor_;
    // Pen and brush get the same colour, so each polygon's outline and fill match.
    c.Pen.Color = color;
    c.Brush.Color = color;
    PaintLine(kSegmentOfBit[size_t(bit)], c);
  }
}

// Published properties, in stream order.
static const char* const kBorderNames[] = {"bsNone", "bsSingle", nullptr};
// Value's last string is "0" and Border's is "bsNone", which match the member initialisers. Border
// streams through kBorderNames in enum order.
static const TPublishedProperty kFruitLEDProperties[] = {
    Prop<&TFruitLED::BackColor, &TFruitLED::SetBackColor>("BackColor", TPropertyKind::Color, "clBlack", "clBlack"),
    Prop<&TFruitLED::LitColor, &TFruitLED::SetForeColor>("LitColor", TPropertyKind::Color, "clLime", "clLime"),
    Prop<&TFruitLED::UnlitColor, &TFruitLED::SetOffColor>("UnlitColor", TPropertyKind::Color, "clGray", "clGray"),
    Prop<&TFruitLED::Value, &TFruitLED::SetValue>("Value", TPropertyKind::Integer, "1", "0"),
    Prop<&TFruitLED::Border, &TFruitLED::SetBorderStyle>("Border", TPropertyKind::Enum, nullptr, "bsNone",
                                                         kBorderNames),
    Prop<&TFruitLED::BorderColor, &TFruitLED::SetBorderColor>("BorderColor", TPropertyKind::Color, "clBlack",
                                                              "clBlack"),
    kAlignProperty,
};
extern const TPublishedClass kFruitLEDClass;
const TPublishedClass kFruitLEDClass{"TFruitLED", &kPopupControlClass, kFruitLEDProperties,
                                     [](QObject* c) -> void* { return qobject_cast<TFruitLED*>(c); },
                                     {[](QWidget* parent) -> QWidget* { return new TFruitLED(parent); }}};
