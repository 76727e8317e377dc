#include "colorlamp.h"

#include "fruitworkspace.h"
#include "published.h"

#include <algorithm>

void CopyBackdrop(const QWidget* lamp, QImage& bitmap) {
  const auto* workspace = qobject_cast<const TFruitWorkspace*>(lamp->parentWidget());
  if (!workspace) return;
  const QRect g = lamp->geometry();
  TCanvas(bitmap).CopyRect({0, 0, bitmap.width(), bitmap.height()}, workspace->Background(),
                           {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
}

TColorLamp::TColorLamp(QWidget* parent) : TGraphicControl(parent) {
  resize(65, 65);
  setVisible(true);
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

void TColorLamp::Paint() {
  QImage bitmap = NewBitmap(Width(), Height());
  if (bitmap.isNull()) return;
  {
    TCanvas c(bitmap);
    c.Brush = {clBtnFace, TBrushStyle::bsSolid};
    c.FillRect(ClientRect());
    switch (state_) {
      case slOff: c.Brush.Color = color_; break;
      case slLamp1: c.Brush.Color = lamp1Color_; break;
      case slLamp2: c.Brush.Color = lamp2Color_; break;
    }
    c.End();
    CopyBackdrop(this, bitmap);

    // The outline is the bitmap's own pen: solid black, one pixel.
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
  Canvas().Draw(0, 0, bitmap);
}

// Published properties, in stream order, then those of the shape control and
// of every control. Lamp2Color declares blue but starts red, so a lamp saved
// with blue reads back red.
static const TPublishedProperty kColorLampProperties[] = {
    {"Font", TPropertyKind::Font, nullptr, ""},
    {"OnChange", TPropertyKind::Event, nullptr, ""},
    {"Caption", TPropertyKind::String, "", ""},
    {"Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"},
    {"Lamp1Color", TPropertyKind::Color, "clYellow", "clYellow"},
    {"Lamp2Color", TPropertyKind::Color, "clBlue", "clRed"},
    {"State", TPropertyKind::Enum, nullptr, "slOff"},
    {"Align", TPropertyKind::Enum, "alNone", "alNone"},
    {"Brush.Color", TPropertyKind::Color, "clWhite", "clWhite"},
    {"Brush.Style", TPropertyKind::Enum, "bsSolid", "bsSolid"},
    {"DragCursor", TPropertyKind::Integer, "crDrag", "crDrag"},
    {"DragMode", TPropertyKind::Enum, "dmManual", "dmManual"},
    {"Enabled", TPropertyKind::Boolean, "True", "True"},
    {"ParentShowHint", TPropertyKind::Boolean, "True", "True"},
    {"Pen.Color", TPropertyKind::Color, "clBlack", "clBlack"},
    {"Pen.Mode", TPropertyKind::Enum, "pmCopy", "pmCopy"},
    {"Pen.Style", TPropertyKind::Enum, "psSolid", "psSolid"},
    {"Pen.Width", TPropertyKind::Integer, "1", "1"},
    {"Shape", TPropertyKind::Enum, "stRectangle", "stRectangle"},
    {"ShowHint", TPropertyKind::Boolean, nullptr, "False"},
    {"Visible", TPropertyKind::Boolean, "True", "True"},
    {"OnDragDrop", TPropertyKind::Event, nullptr, ""},
    {"OnDragOver", TPropertyKind::Event, nullptr, ""},
    {"OnEndDrag", TPropertyKind::Event, nullptr, ""},
    {"OnMouseDown", TPropertyKind::Event, nullptr, ""},
    {"OnMouseMove", TPropertyKind::Event, nullptr, ""},
    {"OnMouseUp", TPropertyKind::Event, nullptr, ""},
    {"Name", TPropertyKind::String, "", ""},
    {"Tag", TPropertyKind::Integer, "0", "0"},
    {"Left", TPropertyKind::Integer, nullptr, "0"},
    {"Top", TPropertyKind::Integer, nullptr, "0"},
    {"Width", TPropertyKind::Integer, nullptr, "65"},
    {"Height", TPropertyKind::Integer, nullptr, "65"},
    {"Cursor", TPropertyKind::Integer, "crDefault", "crDefault"},
    {"Hint", TPropertyKind::String, "", ""},
};
extern const TPublishedClass kColorLampClass;
const TPublishedClass kColorLampClass{"TColorLamp", kColorLampProperties};
