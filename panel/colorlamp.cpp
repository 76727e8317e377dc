#include "colorlamp.h"

#include "fruitworkspace.h"
#include "published.h"

#include <algorithm>

void CopyBackdrop(const QWidget* lamp, TCanvas& canvas) {
  const auto* workspace = qobject_cast<const TFruitWorkspace*>(lamp->parentWidget());
  if (!workspace) return;
  const QRect g = lamp->geometry();
  canvas.CopyRect({0, 0, g.width(), g.height()}, workspace->Background(),
                  {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
}

// A lamp shows with its parent like any child: made visible in the
// constructor, a lamp created without a parent would open a window of its own.
TColorLamp::TColorLamp(QWidget* parent) : TGraphicControl(parent) {
  SetOpaque();
  resize(65, 65);
}

void TColorLamp::SetFont(const TFont& value) {
  font_ = value;
  Invalidate();
}

void TColorLamp::SetCaption(const QString& value) {
  if (value == caption_) return;
  caption_ = value;
  Invalidate();
}

void TColorLamp::SetBGColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TColorLamp::SetColor1(TColor value) {
  if (value == lamp1Color_) return;
  lamp1Color_ = value;
  Invalidate();
}

void TColorLamp::SetColor2(TColor value) {
  if (value == lamp2Color_) return;
  lamp2Color_ = value;
  Invalidate();
}

void TColorLamp::SetState(TLampStates value) {
  if (value == state_) return;
  state_ = value;
  Invalidate();
}

void TColorLamp::SetShape(TShapeType value) {
  if (value == shape_) return;
  shape_ = value;
  Invalidate();
}

void TColorLamp::DoChange() {
  if (OnChange) OnChange(this);
}

// Drawn straight on the canvas, within its clip: what a fresh bitmap
// would hold is set up first.
void TColorLamp::Paint() {
  TCanvas& c = Canvas();
  c.Pen = TPen{};  // the outline is the bitmap's own pen: solid black, one pixel
  c.Brush = {clBtnFace, TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  switch (state_) {
    case slOff: c.Brush.Color = color_; break;
    case slLamp1: c.Brush.Color = lamp1Color_; break;
    case slLamp2: c.Brush.Color = lamp2Color_; break;
  }
  CopyBackdrop(this, c);
  const int p = c.Pen.Width;
  int x = p / 2, y = p / 2;
  int w = Width() - p + 1, h = Height() - p + 1;
  if (p == 0) --w, --h;
  const int s = std::min(w, h);
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (shape_) {
    case stRectangle:
    case stSquare: c.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: c.RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: c.Ellipse(x, y, x + w, y + h); break;
  }
  // The caption, centred both ways and wrapped at word breaks.
  c.Font = font_;
  c.Brush.Style = TBrushStyle::bsClear;
  TRect measure = ClientRect();
  const int th = c.DrawText(caption_, measure, DT_CALCRECT | DT_WORDBREAK);
  TRect box{0, (Height() - th) / 2, Width(), (Height() + th) / 2};
  c.DrawText(caption_, box, DT_WORDBREAK | DT_CENTER);
}

// Published properties, in stream order, then those of the shape control and
// of every control. Lamp2Color declares blue but starts red, so a lamp saved
// with blue reads back red.
static const char* const kLampStateNames[] = {"slOff", "slLamp1", "slLamp2", nullptr};
static const char* const kShapeNames[] = {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare",
                                          "stEllipse", "stCircle", nullptr};
static const TPublishedProperty kColorLampProperties[] = {
    ObjectProp("Font", kFontClass, [](void* o) -> void* { return &static_cast<TColorLamp*>(o)->EditFont(); }),
    EventProp("OnChange"),
    Prop<&TColorLamp::Caption, &TColorLamp::SetCaption>("Caption", TPropertyKind::String, "", ""),
    Prop<&TColorLamp::Color, &TColorLamp::SetBGColor>("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    Prop<&TColorLamp::Lamp1Color, &TColorLamp::SetColor1>("Lamp1Color", TPropertyKind::Color, "clYellow", "clYellow"),
    Prop<&TColorLamp::Lamp2Color, &TColorLamp::SetColor2>("Lamp2Color", TPropertyKind::Color, "clBlue", "clRed"),
    Prop<&TColorLamp::State, &TColorLamp::SetState>("State", TPropertyKind::Enum, nullptr, "slOff", kLampStateNames),
    kAlignProperty,
    ObjectProp("Brush", kBrushClass, [](void* o) -> void* { return &static_cast<TColorLamp*>(o)->Brush; }),
    ObjectProp("Pen", kPenClass, [](void* o) -> void* { return &static_cast<TColorLamp*>(o)->Pen; }),
    Prop<&TColorLamp::Shape, &TColorLamp::SetShape>("Shape", TPropertyKind::Enum, "stRectangle", "stRectangle",
                                                     kShapeNames),
};
extern const TPublishedClass kColorLampClass;
const TPublishedClass kColorLampClass{
    "TColorLamp", &kDragControlClass, kColorLampProperties,
    [](QObject* c) -> void* { return qobject_cast<TColorLamp*>(c); },
    {[](QWidget* parent) -> QWidget* { return new TColorLamp(parent); },
     [](const void* o) { return static_cast<const TColorLamp*>(o)->Caption(); },
     [](void* o, const QString& s) { static_cast<TColorLamp*>(o)->SetCaption(s); }}};
