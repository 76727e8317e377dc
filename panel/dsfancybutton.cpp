/*
 * Runs the machine's push button. The effect and picture-strip sub-objects keep their own settings
 * and report each real change through their change events, and the button repaints for these
 * unless a layout is being read. A paint fills the face, copies the backdrop, draws the frame as
 * graded rings or a sunken face, places the picture, then writes the caption. The mouse handlers
 * keep hovering, pressed and the picture index in step: 1 normal, 2 disabled, 3 pressed, 4
 * hovered. Alt keys reach the buttons through one application-wide event filter, and the tables at
 * the end describe the stored properties.
 */
#include "dsfancybutton.h"

#include "colorlamp.h"
#include "msgbox.h"

#include <QEvent>
#include <QKeySequence>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

// --- Channel arithmetic -----------------------------------------------------

namespace {

// Nearest integer, halves to even (the default rounding mode).
int RoundEven(double v) { return int(std::nearbyint(v)); }

// Calls fn once per channel with that channel's getter and puts the three results back together
// into one colour.
template <class ChannelFn>
TColor PerChannel(ChannelFn fn) {
  return RGB(fn(&GetRValue), fn(&GetGValue), fn(&GetBValue));
}

}  // namespace

TColor RingColor(TColor frameRgb, TColor faceRgb, double x) {
  return PerChannel([&](auto channel) {
    const int frame = int(channel(frameRgb)), face = int(channel(faceRgb));
    // Moves from frame towards face by the fraction x. For frame 128, face 200 and x 0.5, this
    // gives 128 + 36 = 164. With x between 0 and 1 the result stays between the two channels, so
    // the byte mask leaves it unchanged.
    return uint32_t(frame + RoundEven((face - frame) * x)) & 0xFF;
  });
}

TColor BlendColor(TColor faceRgb, TColor frameRgb, int percent) {
  return PerChannel([&](auto channel) {
    const int face = int(channel(faceRgb)), frame = int(channel(frameRgb));
    // A weighted mean in percent. For face 200, frame 100 and percent 40, this gives (60*200 +
    // 40*100) * 0.01 = 160.
    return uint32_t(RoundEven(((100 - percent) * face + percent * frame) * 0.01)) & 0xFF;
  });
}

// --- TDsEffect --------------------------------------------------------------

template <class T>
void TDsEffect::Change(T& field, T value) {
  // Notifies only on a real change, so storing an equal value never repaints.
  if (field == value) return;
  field = value;
  Notify();
}

void TDsEffect::Notify() {
  if (OnEffectChange) OnEffectChange(this);
}

void TDsEffect::SetButtonColor(TColor c) {
  if (c == litColor_) return;
  litColor_ = c;
  // The new lit colour becomes the face at once only while the lamp is lit. Otherwise it waits for
  // SetLampState.
  if (lampState_) faceColor_ = c;
  Notify();
}

void TDsEffect::SetOffColor(TColor c) {
  if (c == unlitColor_) return;
  unlitColor_ = c;
  // Likewise, the unlit colour shows at once only while the lamp is off.
  if (!lampState_) faceColor_ = c;
  Notify();
}

void TDsEffect::SetLampState(bool lit) {
  if (lit == lampState_) return;
  lampState_ = lit;
  // Switching the lamp swaps the face to the colour stored for the new state.
  faceColor_ = lit ? litColor_ : unlitColor_;
  Notify();
}

void TDsEffect::SetFrameColor(TColor c) { Change(frameColor_, c); }
void TDsEffect::SetFrameStyle(TFrameStyle s) { Change(frameStyle_, s); }
void TDsEffect::SetHoverColor(TColor c) { Change(hoverColor_, c); }
void TDsEffect::SetBtnShape(TBtnShape s) { Change(shape_, s); }
void TDsEffect::SetTextStyle(TTextStyle s) { Change(textStyle_, s); }

void TDsEffect::SetFrameWidth(int w) {
  if (w == frameWidth_) return;
  // Out-of-range widths are clamped: 2 is stored as 3 and 20 as 14. The equality test above
  // compares the unclamped value.
  frameWidth_ = std::clamp(w, 3, 14);
  Notify();
}

void TDsEffect::SetCornerRadius(int r) {
  if (r == cornerRadius_) return;
  // The corner radius is kept between 0 and the largest button size.
  cornerRadius_ = std::clamp(r, 0, TDsFancyButton::kMaxSize);
  Notify();
}

// --- TDsGlyph ---------------------------------------------------------------

void TDsGlyph::Notify() {
  if (OnGlyphChange) OnGlyphChange(this);
}

void TDsGlyph::SetBmpGlyph(const QImage& picture) {
  // Takes a copy of its own, so later changes to the caller's image do not reach the strip.
  glyph_ = picture.copy();
  Notify();
}

void TDsGlyph::SetBmpLayout(TBmpLayout l) {
  if (l == layout_) return;
  layout_ = l;
  Notify();
}

void TDsGlyph::SetGlyphsNum(int n) {
  if (n == number_) return;
  // The minimum of 1 keeps Paint's division of the strip width by Number away from zero.
  number_ = std::clamp(n, 1, 4);
  Notify();
}

void TDsGlyph::SetGlyphSpace(int d) {
  if (d == distance_) return;
  // A negative distance is stored as 0.
  distance_ = std::max(d, 0);
  Notify();
}

// --- TDsFancyButton ---------------------------------------------------------

TDsFancyButton::TDsFancyButton(QWidget* owner) : TGraphicControl(owner) {
  SetOpaque();
  // Both sub-objects report to the same handler, which repaints the button unless it is loading.
  effects_.OnEffectChange = [this](QObject* sender) { UpdateChanges(sender); };
  glyphs_.OnGlyphChange = [this](QObject* sender) { UpdateChanges(sender); };
  resize(97, 25);
}

TDsFancyButton::~TDsFancyButton() = default;

void TDsFancyButton::UpdateChanges(QObject*) {
  if (!loading_) Invalidate();
}

void TDsFancyButton::SetCaption(const QString& text) {
  if (text == caption_) return;
  caption_ = text;
  // The accelerator is recomputed from the new caption before the repaint.
  UpdateAccelerator();
  Invalidate();
}

void TDsFancyButton::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

namespace {

// The '&' keys of the buttons' captions. Alt with a letter goes, as the class
// library delivers accelerators, to the buttons of the window in the order
// their parents visit their children, until one takes it: of two buttons
// with the same letter only the first enabled one answers. (A shortcut of its
// own per button would make a shared letter ambiguous, and neither button
// would answer.)
class TAcceleratorDispatch : public QObject {
 public:
  static void Install() {
    // Holds the one filter of the application. Because the filter is parented to qApp, the pointer
    // turns null if the filter is destroyed, and a later call then installs a new one.
    static QPointer<TAcceleratorDispatch> installed;
    // Before the application object exists nothing is installed. The next caption with an '&'
    // letter tries again.
    if (installed || !qApp) return;
    installed = new TAcceleratorDispatch(qApp);
    qApp->installEventFilter(installed);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // Only Alt presses without Ctrl are offered. Alt+Ctrl combinations pass through untouched.
    if (!(k->modifiers() & Qt::AltModifier) || (k->modifiers() & Qt::ControlModifier)) return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    bool taken = false;
    // The search starts at the receiver's top-level window. Returning true consumes the key press.
    Guard([&] { taken = Offer(w->window(), k->key()); });
    return taken;
  }

 private:
  using QObject::QObject;

  static bool Offer(QWidget* parent, int key) {
    // Depth first: each child is tried as a button, then its own children, before its next
    // sibling. This order decides which of two buttons with the same letter answers.
    for (QWidget* child : ChildControls(parent)) {
      if (auto* b = qobject_cast<TDsFancyButton*>(child); b && b->DialogChar(key)) return true;
      if (Offer(child, key)) return true;
    }
    return false;
  }
};

}  // namespace

void TDsFancyButton::UpdateAccelerator() {
  // The sequence is Alt with the letter after a single '&'. It is empty when the caption has none,
  // and "&&" stands for a literal ampersand.
  accelerator_ = QKeySequence::mnemonic(caption_);
  if (!accelerator_.isEmpty()) TAcceleratorDispatch::Install();
}

bool TDsFancyButton::DialogChar(int key) {
  if (accelerator_.isEmpty() || !isEnabled()) return false;
  // Compares only the key part of the first combination, without the Alt modifier, with the
  // pressed key.
  if (accelerator_[0].key() != Qt::Key(key)) return false;
  FireClick();
  return true;
}

void TDsFancyButton::FireClick() {
  if (OnClick) OnClick(this);
}

int TDsFancyButton::ShapeSize() const {
  switch (effects_.Shape()) {
    // The corner diameter of a capsule is the shorter side, so its ends are half circles. A 97 x
    // 25 button gives 25.
    case TBtnShape::btnCapsule: return std::min(width(), height());
    // A rounded rectangle uses twice the corner radius: the default 6 gives 12.
    case TBtnShape::btnRectangle: return 2 * effects_.CornerRadius();
    default: return 0;  // ovals are ellipses
  }
}

bool TDsFancyButton::IsInRegion(int x, int y) const {
  const int w = width(), h = height();
  switch (effects_.Shape()) {
    case TBtnShape::btnOval: return TRegion::Elliptic(0, 0, w, h).Contains(x, y);
    default: {
      const int d = ShapeSize();
      // The hit test rebuilds the shape's region on each call, from the same corner diameter the
      // frame is drawn with.
      return TRegion::RoundRect(0, 0, w, h, d, d).Contains(x, y);
    }
  }
}

// --- Painting ---------------------------------------------------------------

// Drawn straight on the canvas, within its clip: what a fresh bitmap
// would hold is set up first.
void TDsFancyButton::Paint() {
  TCanvas& c = Canvas();
  c.Pen = TPen{};
  c.Brush = {clBtnFace, TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  // Over the part of the workspace backdrop the button covers.
  CopyBackdrop(this, c);
  // Width of one picture: a 64-pixel strip holding 4 pictures gives 16, and an empty strip gives
  // 0. This must be set before LayoutSetting and DrawGlyph, which read it.
  glyphWidth_ = glyphs_.Glyph().width() / glyphs_.Number();
  c.Font = font_;
  c.Brush.Style = TBrushStyle::bsClear;
  // With fmNone no frame or face is drawn, and the backdrop shows through.
  if (effects_.FrameStyle() != TFrameStyle::fmNone) {
    if (pressed_)
      DrawShapePressed(c, ShapeSize());
    else
      DrawShape(c, ShapeSize());
  }
  // The layout comes first because DrawGlyph reads the position it sets. The caption is written
  // last, on top.
  LayoutSetting(c);
  if (glyphWidth_ > 0) DrawGlyph(c);
  WriteCaption(c);
}

// Rings from the rim inwards, each covering the inside of the one before; the
// colour rises from the frame colour to the face along a quarter circle.
void TDsFancyButton::DrawShape(TCanvas& c, int d) {
  const int w = width(), h = height();
  const TColor face = ColorToRGB(effects_.FaceColor()), frame = ColorToRGB(effects_.FrameColor());
  const int f = effects_.FrameWidth();
  for (int a = 0; a < f; ++a) {
    // Rises along a quarter circle. For f = 4 the rings get 0 (pure frame colour), then 0.66, 0.87
    // and 0.97. The innermost ring fills the rest of the face.
    const double x = std::sqrt(double(f * f - (f - a) * (f - a))) / f;
    TRegion ring;
    // Each ring is inset a more pixels on every side, and its corner diameter shrinks by 2a to
    // stay concentric. Once that diameter is no longer positive, a plain rectangle is used.
    if (effects_.Shape() == TBtnShape::btnOval)
      ring = TRegion::Elliptic(a, a, w - a + 1, h - a + 1);
    else if (d - 2 * a > 0)
      ring = TRegion::RoundRect(a, a, w - a + 1, h - a + 1, d - 2 * a, d - 2 * a);
    else
      ring = TRegion::Rect(a, a, w - a, h - a);
    c.FillRegion(ring, RingColor(frame, face, x));
  }
}

// A sunken face: one shape filled four times, shifted, for a dark upper-left
// edge and a light lower-right one.
void TDsFancyButton::DrawShapePressed(TCanvas& c, int d) {
  const int w = width(), h = height();
  const TColor face = ColorToRGB(effects_.FaceColor()), frame = ColorToRGB(effects_.FrameColor());
  // The shape is built one pixel in from the edge, with its corner diameter reduced by 2 to match.
  TRegion r;
  if (effects_.Shape() == TBtnShape::btnOval)
    r = TRegion::Elliptic(1, 1, w - 2, h - 2);
  else if (d > 0)
    r = TRegion::RoundRect(1, 1, w - 2, h - 2, d - 2, d - 2);
  else
    r = TRegion::Rect(1, 1, w - 3, h - 3);
  // The black copy stays at the top left, so one dark pixel shows along the upper-left edge.
  c.FillRegion(r, clBlack);
  r.Offset(1, 1);
  c.FillRegion(r, BlendColor(face, frame, 40));
  // This moves the region to +3: the highlight copy there shows along the lower-right edge.
  r.Offset(2, 2);
  c.FillRegion(r, clBtnHighlight);
  r.Offset(-1, -1);
  // Last, at +2, the lightly blended face covers most of the earlier copies and leaves only their
  // edges visible.
  c.FillRegion(r, BlendColor(face, frame, 15));
}

void TDsFancyButton::LayoutSetting(TCanvas& c) {
  const int w = width(), h = height();
  const int cw = glyphWidth_, gh = glyphs_.Glyph().height(), dist = glyphs_.Distance();
  const int tw = c.TextWidth(caption_), th = c.TextHeight(caption_);
  auto centred = [](int size, int space) { return size < space ? (space - size) / 2 : 0; };
  // The left margin is what centres the picture, the gap and the caption side by side. For w 97,
  // picture 16, gap 4 and text 40, this gives (97 - 60) / 2 = 18. lyLeft puts the picture at 18
  // and lyRight at 97 - 18 - 16 = 63. If they do not fit, the margin is 0.
  const int mx = cw + dist + tw < w ? (w - cw - dist - tw) / 2 : 0;
  const int my = gh + dist + th < h ? (h - gh - dist - th) / 2 : 0;
  // Only the picture is placed here. WriteCaption always centres the caption on the whole button.
  switch (glyphs_.Layout()) {
    case TBmpLayout::lyLeft: glyphLeft_ = mx, glyphTop_ = centred(gh, h); break;
    case TBmpLayout::lyTop: glyphLeft_ = centred(cw, w), glyphTop_ = my; break;
    case TBmpLayout::lyRight: glyphLeft_ = w - mx - cw, glyphTop_ = centred(gh, h); break;
    case TBmpLayout::lyBottom: glyphLeft_ = centred(cw, w), glyphTop_ = h - my - gh; break;
    case TBmpLayout::lyCenter: glyphLeft_ = centred(cw, w), glyphTop_ = centred(gh, h); break;
  }
}

void TDsFancyButton::DrawGlyph(TCanvas& c) {
  // The state index may exceed the strip's count, such as hover (4) with one picture. It then
  // falls back to picture 1, and that value stays stored.
  if (glyphIndex_ > glyphs_.Number()) glyphIndex_ = 1;
  const QImage& strip = glyphs_.Glyph();
  const int cw = glyphWidth_, gh = strip.height();
  // The strip's lower-left pixel is passed as the transparent colour of the copy.
  glyphKey_ = PixelOf(strip, 0, gh - 1);
  // Picture index 3 with 16-pixel pictures starts at x = 32.
  const int sx = (glyphIndex_ - 1) * cw;
  const int shift = pressed_ ? 1 : 0;
  c.TransparentCopy(glyphLeft_ + shift, glyphTop_ + shift, strip, {sx, 0, sx + cw, gh}, glyphKey_);
}

void TDsFancyButton::WriteCaption(TCanvas& c) {
  const int w = width(), h = height();
  TRect measure = ClientRect();
  // Measures the height of the word-wrapped caption, then centres a band of that height. For h 25
  // and a height of 13, the band runs from 6 to 19.
  const int th = c.DrawText(caption_, measure, DT_CALCRECT | DT_WORDBREAK);
  const TRect text{0, (h - th) / 2, w, (h + th) / 2};
  auto draw = [&](TColor color, int dx, int dy) {
    TRect r{text.Left + dx, text.Top + dy, text.Right + dx, text.Bottom + dy};
    c.Font.Color = color;
    c.DrawText(caption_, r, DT_CENTER | DT_WORDBREAK);
  };
  c.Brush.Style = TBrushStyle::bsClear;

  // The relief copy under the caption, by style, released and pressed.
  struct Relief {
    TColor color;
    int released, pressed;  // offset in both directions
  };
  // Indexed by the style's value, so the rows must keep the enum's order. Raised text puts its
  // highlight copy up-left, at -1; the others put it down-right.
  static constexpr Relief kRelief[] = {
      {clNone, 0, 0},           // txNone
      {clBtnHighlight, 1, 2},   // txLowered
      {clBtnHighlight, -1, 0},  // txRaised
      {clBtnShadow, 2, 3},      // txShadowed
  };
  const TTextStyle style = effects_.TextStyle();
  const Relief& relief = kRelief[int(style)];
  if (style != TTextStyle::txNone) {
    const int o = pressed_ ? relief.pressed : relief.released;
    draw(relief.color, o, o);
  }

  TColor color;
  // A disabled button greys the caption. With the shadowed style it uses the face colour, against
  // the shadow copy.
  if (!isEnabled())
    color = style == TTextStyle::txShadowed ? clBtnFace : clBtnShadow;
  else if (hovering_ && !pressed_)
    color = effects_.HoverColor();
  else
    color = font_.Color;
  const int o = pressed_ ? 1 : 0;
  draw(color, o, o);
}

void TDsFancyButton::paintEvent(QPaintEvent* e) {
  TGraphicControl::paintEvent(e);
  // A button never grows beyond 145 x 145: once painted, it shrinks to fit.
  if (width() > kMaxSize || height() > kMaxSize)
    QMetaObject::invokeMethod(
        this, [this] { resize(std::min(width(), kMaxSize), std::min(height(), kMaxSize)); }, Qt::QueuedConnection);
}

// --- Mouse and state --------------------------------------------------------

void TDsFancyButton::MouseMove(TShiftState, int x, int y) {
  // While pressed, hovering and the picture stay as they were. A release anywhere inside the
  // control therefore still clicks.
  if (pressed_) return;
  hovering_ = IsInRegion(x, y);
  // The picture index changes only between normal and hovered here, so a repaint happens only when
  // the pointer crosses the shape's edge.
  const int index = hovering_ ? 4 : 1;
  if (index != glyphIndex_) {
    glyphIndex_ = index;
    Invalidate();
  }
}

void TDsFancyButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  // The right button never presses. A press counts only if the last move found the pointer on the
  // shape.
  if (button == TMouseButton::mbRight || !hovering_) return;
  pressed_ = true;
  glyphIndex_ = 3;
  Invalidate();
}

void TDsFancyButton::MouseUp(TMouseButton button, TShiftState, int, int) {
  if (button == TMouseButton::mbRight || !hovering_) return;
  // OnClick fires before pressed_ is cleared, so its handlers still see Pressed() true. The
  // pressed picture stays until the next move.
  FireClick();
  pressed_ = false;
  Invalidate();
}

void TDsFancyButton::MouseLeave() {
  // Leaving the control cancels a press, so a later release clicks nothing.
  glyphIndex_ = isEnabled() ? 1 : 2;
  hovering_ = false;
  pressed_ = false;
  Invalidate();
}

void TDsFancyButton::changeEvent(QEvent* e) {
  TGraphicControl::changeEvent(e);
  // Only enabled-state changes matter here. Other change events go to the base class alone.
  if (e->type() != QEvent::EnabledChange) return;
  Guard([this] {
    glyphIndex_ = isEnabled() ? 1 : 2;
    // A button disabled while held lets go: its release gets no pressed look
    // back and clicks nothing.
    if (!isEnabled()) pressed_ = hovering_ = false;
    Invalidate();
  });
}

// --- Published properties ---------------------------------------------------

namespace {

// None of the button's own properties declares a default; those of the
// class library's base classes keep theirs.
const char* const kFrameStyleNames[] = {"fmNone", "fmGradient", nullptr};
// Each list follows its enum's order and ends with a null entry.
const char* const kShapeNames[] = {"btnCapsule", "btnOval", "btnRectangle", nullptr};
const char* const kTextStyleNames[] = {"txNone", "txLowered", "txRaised", "txShadowed", nullptr};
const char* const kLayoutNames[] = {"lyLeft", "lyTop", "lyRight", "lyBottom", "lyCenter", nullptr};

const TPublishedProperty kDsEffectProperties[] = {
    Prop<&TDsEffect::LitColor, &TDsEffect::SetButtonColor>("LitColor", TPropertyKind::Color, nullptr, "clRed"),
    Prop<&TDsEffect::UnlitColor, &TDsEffect::SetOffColor>("UnlitColor", TPropertyKind::Color, nullptr, "clBtnFace"),
    Prop<&TDsEffect::LampState, &TDsEffect::SetLampState>("LampState", TPropertyKind::Boolean, nullptr, "False",
                                                          kBooleanNames),
    Prop<&TDsEffect::FrameColor, &TDsEffect::SetFrameColor>("FrameColor", TPropertyKind::Color, nullptr, "clGray"),
    Prop<&TDsEffect::FrameStyle, &TDsEffect::SetFrameStyle>("FrameStyle", TPropertyKind::Enum, nullptr, "fmGradient",
                                                            kFrameStyleNames),
    Prop<&TDsEffect::FrameWidth, &TDsEffect::SetFrameWidth>("FrameWidth", TPropertyKind::Integer, nullptr, "4"),
    Prop<&TDsEffect::HoverColor, &TDsEffect::SetHoverColor>("HoverColor", TPropertyKind::Color, nullptr, "clBlue"),
    Prop<&TDsEffect::Shape, &TDsEffect::SetBtnShape>("Shape", TPropertyKind::Enum, nullptr, "btnRectangle",
                                                     kShapeNames),
    Prop<&TDsEffect::CornerRadius, &TDsEffect::SetCornerRadius>("CornerRadius", TPropertyKind::Integer, nullptr, "6"),
    Prop<&TDsEffect::TextStyle, &TDsEffect::SetTextStyle>("TextStyle", TPropertyKind::Enum, nullptr, "txNone",
                                                          kTextStyleNames),
    EventProp("OnEffectChange"),
};

const TPublishedProperty kDsGlyphProperties[] = {
    {"Glyph", TPropertyKind::Bitmap, nullptr, "",
     [](void* o, const TPropValue& v) { static_cast<TDsGlyph*>(o)->SetBmpGlyph(v.Image ? *v.Image : QImage()); },
     &Get<&TDsGlyph::Glyph>},
    Prop<&TDsGlyph::Layout, &TDsGlyph::SetBmpLayout>("Layout", TPropertyKind::Enum, nullptr, "lyLeft", kLayoutNames),
    Prop<&TDsGlyph::Number, &TDsGlyph::SetGlyphsNum>("Number", TPropertyKind::Integer, nullptr, "1"),
    Prop<&TDsGlyph::Distance, &TDsGlyph::SetGlyphSpace>("Distance", TPropertyKind::Integer, nullptr, "0"),
    EventProp("OnGlyphChange"),
};

// Casts the untyped object handed to the property accessors back to the button.
TDsFancyButton& Button(void* o) { return *static_cast<TDsFancyButton*>(o); }

const TPublishedProperty kDsFancyButtonProperties[] = {
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    ObjectProp("Constraints", kSizeConstraintsClass, [](void* o) -> void* { return static_cast<QWidget*>(&Button(o)); }),
    Prop<&TDsFancyButton::Caption, &TDsFancyButton::SetCaption>("Caption", TPropertyKind::String, nullptr, ""),
    ObjectProp("FancyEffects", kDsEffectClass, [](void* o) -> void* { return &Button(o).FancyEffects(); }),
    ObjectProp("Glyphs", kDsGlyphClass, [](void* o) -> void* { return &Button(o).Glyphs(); }),
    ObjectProp("Font", kFontClass, [](void* o) -> void* { return &Button(o).EditFont(); }),
    Accepted("ParentFont", TPropertyKind::Boolean, "True", "True", kBooleanNames),
};

}  // namespace

// The sub-object classes have no base class and no factory. They are reached only through the
// button's FancyEffects and Glyphs properties.
const TPublishedClass kDsEffectClass{"TDsEffect", nullptr, kDsEffectProperties};
const TPublishedClass kDsGlyphClass{"TDsGlyph", nullptr, kDsGlyphProperties};
// The button's sub-objects repaint it only once its record has been read.
const TPublishedClass kDsFancyButtonClass{
    "TDsFancyButton", &kPopupControlClass, kDsFancyButtonProperties,
    [](QObject* c) -> void* { return qobject_cast<TDsFancyButton*>(c); },
    {[](QWidget* parent) -> QWidget* { return new TDsFancyButton(parent); },
     [](const void* o) { return static_cast<const TDsFancyButton*>(o)->Caption(); },
     [](void* o, const QString& s) { Button(o).SetCaption(s); },
     [](void* o) { Button(o).SetLoading(true); },
     [](void* o) {
       Button(o).SetLoading(false);
       // One repaint, once the record has been read, covers every change that was suppressed while
       // loading.
       Button(o).Invalidate();
     }}};
