/*
 * Draws a lamp as one of three stored pictures, chosen by its state. The picture setters keep a
 * copy, or an empty picture when given null, and every setter invalidates the control. Paint fills
 * the control with white, then lays the parent's backdrop under it when Transparent is set. It
 * then either stretches the chosen picture over the whole control or, when transparent, draws it
 * unscaled with one colour keyed out.
 */
#include "fruitlamp.h"

#include "published.h"

// Copies the bitmap's full rectangle. Any part that extends past the canvas depends on
// TransparentCopy's clipping.
void TransparentBlt(TCanvas& canvas, const QImage& bitmap, int x, int y, TColor key) {
  canvas.TransparentCopy(x, y, bitmap, TRect::FromQRect(bitmap.rect()), key);
}

TFruitLamp::TFruitLamp(QWidget* parent) : TGraphicControl(parent) {
  SetOpaque();
  resize(105, 105);
}

void TFruitLamp::SetState(TLampStates value) {
  if (value == state_) return;
  state_ = value;
  Invalidate();
}

// Invalidates even when the new picture matches the old one, since images are not compared. The
// same holds for the other two picture setters.
void TFruitLamp::SetBGImage(const QImage* bitmap) {
  offImage_ = bitmap ? *bitmap : QImage();
  Invalidate();
}

void TFruitLamp::SetOn1Image(const QImage* bitmap) {
  onImage1_ = bitmap ? *bitmap : QImage();
  Invalidate();
}

void TFruitLamp::SetOn2Image(const QImage* bitmap) {
  onImage2_ = bitmap ? *bitmap : QImage();
  Invalidate();
}

void TFruitLamp::SetTransp(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TFruitLamp::DoChange() {
  if (OnChange) OnChange(this);
}

void TFruitLamp::Paint() {
  TCanvas& c = Canvas();
  c.Brush = {clWhite, TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  if (transparent_) CopyBackdrop(this, c);
  const QImage* image = nullptr;
  // A state outside the three listed cases leaves image null, so Paint stops after the fill.
  switch (state_) {
    case slOff: image = &offImage_; break;
    case slLamp1: image = &onImage1_; break;
    case slLamp2: image = &onImage2_; break;
  }
  // An empty picture draws nothing: the white or the backdrop shows.
  if (!image || image->isNull()) return;
  // The key is the bottom-left pixel of the picture itself. That colour is left undrawn, so the
  // backdrop copied just above shows through it. Transparent pictures keep their own size, while
  // opaque ones are scaled to the control.
  if (transparent_)
    TransparentBlt(c, *image, 0, 0, PixelOf(*image, 0, image->height() - 1));
  else
    c.StretchDraw(ClientRect(), *image);
}

// Published properties, in stream order: none has a declared default.
static const char* const kLampStateNames[] = {"slOff", "slLamp1", "slLamp2", nullptr};
// The State enum is streamed by the names in kLampStateNames, in enum order, with the null entry
// ending the list.
static const TPublishedProperty kFruitLampProperties[] = {
    EventProp("OnChange"),
    Prop<&TFruitLamp::State, &TFruitLamp::SetState>("State", TPropertyKind::Enum, nullptr, "slOff", kLampStateNames),
    BitmapProp<&TFruitLamp::OffImage, &TFruitLamp::SetBGImage>("OffImage"),
    BitmapProp<&TFruitLamp::OnImage1, &TFruitLamp::SetOn1Image>("OnImage1"),
    BitmapProp<&TFruitLamp::OnImage2, &TFruitLamp::SetOn2Image>("OnImage2"),
    Prop<&TFruitLamp::Transparent, &TFruitLamp::SetTransp>("Transparent", TPropertyKind::Boolean, nullptr, "False",
                                                           kBooleanNames),
};
extern const TPublishedClass kFruitLampClass;
// Registers the lamp under kCustomControlClass, with a cast hook and a factory that creates it
// under a parent.
const TPublishedClass kFruitLampClass{"TFruitLamp", &kCustomControlClass, kFruitLampProperties,
                                      [](QObject* c) -> void* { return qobject_cast<TFruitLamp*>(c); },
                                      {[](QWidget* parent) -> QWidget* { return new TFruitLamp(parent); }}};
