/*
 * Draws a 16-cell segmented text display. SetText and SetDecimals store up to 16 bytes each
 * through Store, and only a real change invalidates the control. Paint fills the background and
 * then has DrawChar draw every cell. DrawChar looks up the cell's character byte in the mask table
 * and draws all 16 segment lines, lit ones in the shown colour and the rest in the unlit colour.
 * It then draws the cell's decimal point from the same position of the decimals text. The table at
 * the end publishes the colours, both texts and the events by name.
 */
#include "fruitalpha.h"

#include "published.h"

#include <algorithm>

namespace {

// Codes 0-30 light nothing, 31 is a block; lower case shows as upper case.
constexpr std::array<uint16_t, 128> kSegmentMasks{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                 //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5532,                                            //
    0x0000, 0x0322, 0x0180, 0x553C, 0x55BB, 0x7799, 0xC979, 0x0100,                                 // 32
    0x0A00, 0xA000, 0xFF00, 0x5500, 0x1020, 0x4400, 0x0010, 0x2200,                                 //
    0x22FF, 0x1100, 0x4477, 0x443F, 0x448C, 0x44BB, 0x44FB, 0x000F,                                 // 48
    0x44FF, 0x44BF, 0x4001, 0x5001, 0x2230, 0x4430, 0x8830, 0x1407,                                 //
    0x507F, 0x44CF, 0x553F, 0x00F3, 0x113F, 0x44F3, 0x44C3, 0x04FB,                                 // 64
    0x44CC, 0x1133, 0x007C, 0x4AC0, 0x00F0, 0x82CC, 0x88CC, 0x00FF,                                 //
    0x44C7, 0x08FF, 0x4CC7, 0x44BB, 0x1103, 0x00FC, 0x22C0, 0x28CC,                                 // 80
    0xAA00, 0x9200, 0x2233, 0x1112, 0x8800, 0x1121, 0x2800, 0x0030,                                 //
    0x0100, 0x44CF, 0x553F, 0x00F3, 0x113F, 0x44F3, 0x44C3, 0x04FB,                                 // 96
    0x44CC, 0x1133, 0x007C, 0x4AC0, 0x00F0, 0x82CC, 0x88CC, 0x00FF,                                 //
    0x44C7, 0x08FF, 0x4CC7, 0x44BB, 0x1103, 0x00FC, 0x22C0, 0x28CC,                                 // 112
    0xAA00, 0x9200, 0x2233, 0x4A00, 0x1100, 0xA400, 0x3000, 0x2830,                                 //
};

// A segment as a line from (x1, y1) towards (x2, y2), in terms of the cell's
// left L, middle M and right R edges, its bottom B and middle C: each
// coordinate is an offset from one of these anchors.
enum Anchor : uint8_t { L, M, R, Top, C, B };
struct End {
  Anchor ax;
  int dx;
  Anchor ay;
  int dy;
};
struct Segment {
  End from, to;
};
constexpr std::array<Segment, 16> kSegmentLines{{
    {{L, 4, Top, 2}, {M, -1, Top, 2}},   // 0 top, left half
    {{M, 1, Top, 2}, {R, -4, Top, 2}},   // 1 top, right half
    {{R, -3, Top, 3}, {R, -3, C, -1}},   // 2 right, upper
    {{R, -3, C, 1}, {R, -3, B, -4}},     // 3 right, lower
    {{M, 1, B, -3}, {R, -3, B, -3}},     // 4 bottom, right half
    {{L, 4, B, -3}, {M, -1, B, -3}},     // 5 bottom, left half
    {{L, 3, B, -4}, {L, 3, C, 1}},       // 6 left, lower
    {{L, 3, Top, 4}, {L, 3, C, -1}},     // 7 left, upper
    {{M, 0, Top, 4}, {M, 0, C, -1}},     // 8 centre, upper
    {{R, -5, Top, 3}, {M, 1, C, -1}},    // 9 diagonal, upper right
    {{M, 1, C, 0}, {R, -4, C, 0}},       // 10 middle, right half
    {{R, -4, B, -4}, {M, 1, C, 1}},      // 11 diagonal, lower right
    {{M, 0, C, 1}, {M, 0, B, -4}},       // 12 centre, lower
    {{L, 4, B, -4}, {M, -1, C, 1}},      // 13 diagonal, lower left
    {{L, 4, C, 0}, {M, -1, C, 0}},       // 14 middle, left half
    {{L, 5, Top, 3}, {M, -1, C, -1}},    // 15 diagonal, upper left
}};

}  // namespace

// Bytes 128-255 fall outside the table and give 0, so they draw every segment unlit rather than
// reading past the array.
uint16_t SegmentMask(uint8_t code) { return code < kSegmentMasks.size() ? kSegmentMasks[code] : 0; }

// The default size gives 16 cells of 276 / 16 = 17 pixels. The remaining 4 pixels at the right
// edge only ever show the background.
TFruitAlpha::TFruitAlpha(QWidget* parent) : TGraphicControl(parent) {
  SetOpaque();
  resize(276, 28);
}

// Sets the shown colour too, but only when the lit colour itself changes. If LitColor already
// equals the value, an earlier SetDispColor stays in effect.
void TFruitAlpha::SetLitColor(TColor value) {
  if (value == litColor_) return;
  litColor_ = showColor_ = value;
  Invalidate();
}

void TFruitAlpha::SetDispColor(TColor value) {
  if (value == showColor_) return;
  showColor_ = value;
  Invalidate();
}

void TFruitAlpha::SetUnLitColor(TColor value) {
  if (value == unlitColor_) return;
  unlitColor_ = value;
  Invalidate();
}

void TFruitAlpha::SetBGColor(TColor value) {
  if (value == bgColor_) return;
  bgColor_ = value;
  Invalidate();
}

// Returns true only when the stored text changed, so callers invalidate just then. The text is cut
// to 16 bytes first, so a longer string that matches in its first 16 bytes counts as unchanged.
bool TFruitAlpha::Store(TFACaption& field, std::string_view text) {
  text = text.substr(0, field.Chars.size());
  if (text == field.Text()) return false;
  // Blanks the whole array first, so a shorter new text leaves no bytes of the old one in the
  // cells past its end. Those cells draw as spaces.
  field.Chars.fill(' ');
  std::copy(text.begin(), text.end(), field.Chars.begin());
  field.Length = uint8_t(text.size());
  return true;
}

void TFruitAlpha::SetText(std::string_view text) {
  if (Store(caption_, text)) Invalidate();
}

void TFruitAlpha::SetDecimals(std::string_view text) {
  if (Store(decimals_, text)) Invalidate();
}

void TFruitAlpha::DoChange() {
  if (OnChange) OnChange(this);
}

// Cells are numbered 1-16 and cell n shows byte n - 1 of the caption. A caption that was never set
// holds zero bytes, which light nothing.
void TFruitAlpha::Paint() {
  TCanvas& c = Canvas();
  c.Pen.Style = TPenStyle::psClear;
  c.Brush = {bgColor_, TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  for (int cell = 1; cell <= 16; ++cell) DrawChar(c, cell);
}

void TFruitAlpha::DrawChar(TCanvas& c, int cell) {
  // Integer division, so any width not a multiple of 16 leaves a strip at the right that no cell
  // covers.
  const int cw = Width() / 16;
  const int left = (cell - 1) * cw, right = left + cw, middle = left + cw / 2;
  const int bottom = Height(), centre = Height() / 2;
  // Ordered to match the Anchor enum, so an End's anchor indexes this array directly. For cell 3
  // at the default 276 x 28 size, left = 34, middle = 42, right = 51, centre = 14 and bottom = 28.
  // Segment 0 then runs from (38, 2) to (41, 2).
  const int anchors[] = {left, middle, right, 0, centre, bottom};
  auto x = [&](const End& e) { return anchors[e.ax] + e.dx; };
  auto y = [&](const End& e) { return anchors[e.ay] + e.dy; };

  const uint16_t mask = SegmentMask(caption_.Chars[size_t(cell - 1)]);
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  // Every segment is drawn on every paint, unlit ones included, so an unlit segment stays visible
  // in the dim colour. Bit n of the mask picks the colour of line n.
  for (size_t n = 0; n < kSegmentLines.size(); ++n) {
    c.Pen.Color = (mask >> n) & 1 ? showColor_ : unlitColor_;
    const Segment& s = kSegmentLines[n];
    c.MoveTo(x(s.from), y(s.from));
    c.LineTo(x(s.to), y(s.to));
  }
  // The point sits at the foot of the cell's right edge, filled with the brush.
  c.Pen.Color = decimals_.Chars[size_t(cell - 1)] == '.' ? showColor_ : unlitColor_;
  // Spans x = right to right + 2, so the point reaches 2 pixels into the next cell's left margin.
  // For cell 3 at the default size it covers (51, 24) to (53, 26).
  c.Ellipse(right, bottom - 4, right + 2, bottom - 2);
}

// Published properties, in stream order: none has a declared default.
static TPropValue CaptionValue(const TFACaption& c) {
  // Streams only the first Length bytes, so the blank padding that Store adds is never written
  // out.
  TPropValue v;
  v.Bytes = std::string(c.Text());
  return v;
}
// Each entry pairs a published name with a setter and a getter. Caption and Decimals go through
// SetText and SetDecimals, so streamed-in text is truncated and repaints like a direct call.
static const TPublishedProperty kFruitAlphaProperties[] = {
    Prop<&TFruitAlpha::LitColor, &TFruitAlpha::SetLitColor>("LitColor", TPropertyKind::Color, nullptr, "clAqua"),
    Prop<&TFruitAlpha::ShowColor, &TFruitAlpha::SetDispColor>("ShowColor", TPropertyKind::Color, nullptr, "clAqua"),
    Prop<&TFruitAlpha::UnLitColor, &TFruitAlpha::SetUnLitColor>("UnLitColor", TPropertyKind::Color, nullptr, "clGray"),
    Prop<&TFruitAlpha::BGColor, &TFruitAlpha::SetBGColor>("BGColor", TPropertyKind::Color, nullptr, "clBlack"),
    EventProp("OnChange"),
    {"Caption", TPropertyKind::String, nullptr, "", [](void* o, const TPropValue& v) {
       static_cast<TFruitAlpha*>(o)->SetText(v.Bytes);
     }, [](const void* o) { return CaptionValue(static_cast<const TFruitAlpha*>(o)->Caption()); }},
    {"Decimals", TPropertyKind::String, nullptr, "", [](void* o, const TPropValue& v) {
       static_cast<TFruitAlpha*>(o)->SetDecimals(v.Bytes);
     }, [](const void* o) { return CaptionValue(static_cast<const TFruitAlpha*>(o)->Decimals()); }},
    EventProp("OnClick"),
    EventProp("OnDblClick"),
};
// A namespace-scope const object has internal linkage by default. The extern declaration gives
// this definition external linkage so other files can refer to it.
extern const TPublishedClass kFruitAlphaClass;
// The cast hook yields null for objects that are not a TFruitAlpha, and the factory builds a new
// display under the given parent widget.
const TPublishedClass kFruitAlphaClass{"TFruitAlpha", &kMouseControlClass, kFruitAlphaProperties,
                                       [](QObject* c) -> void* { return qobject_cast<TFruitAlpha*>(c); },
                                       {[](QWidget* parent) -> QWidget* { return new TFruitAlpha(parent); }}};
