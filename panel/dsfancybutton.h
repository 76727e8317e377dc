// The machine's push button: a capsule, oval or rounded rectangle with a
// shaded frame, a face lit by the button's own lamp, an optional picture
// strip with one picture per state, a caption with an optional relief, and a
// hit test that follows the shape.
#pragma once

#include "controls.h"
#include "published.h"

#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QString>

enum class TBtnShape : uint8_t { btnCapsule, btnOval, btnRectangle };
enum class TTextStyle : uint8_t { txNone, txLowered, txRaised, txShadowed };
enum class TFrameStyle : uint8_t { fmNone, fmGradient };
enum class TBmpLayout : uint8_t { lyLeft, lyTop, lyRight, lyBottom, lyCenter };

// Colours, shape, frame and caption style of a button, and its lamp.
class TDsEffect : public QObject {
  Q_OBJECT

 public:
  TDsEffect() = default;

  TColor FaceColor() const { return faceColor_; }  // LitColor while lit, else UnlitColor
  TColor LitColor() const { return litColor_; }
  void SetButtonColor(TColor c);
  TColor UnlitColor() const { return unlitColor_; }
  void SetOffColor(TColor c);
  bool LampState() const { return lampState_; }
  void SetLampState(bool lit);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor c);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle s);
  int FrameWidth() const { return frameWidth_; }
  void SetFrameWidth(int w);  // kept within 3-14
  TColor HoverColor() const { return hoverColor_; }
  void SetHoverColor(TColor c);
  TBtnShape Shape() const { return shape_; }
  void SetBtnShape(TBtnShape s);
  int CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(int r);  // kept within 0-145
  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle s);

  TNotifyEvent OnEffectChange;

 private:
  template <class T>
  void Change(T& field, T value);
  void Notify();

  TColor faceColor_ = clBtnFace;
  TColor litColor_ = clRed;
  TColor unlitColor_ = clBtnFace;
  TBtnShape shape_ = TBtnShape::btnRectangle;
  int cornerRadius_ = 6;
  TColor frameColor_ = clGray;
  int frameWidth_ = 4;
  TColor hoverColor_ = clBlue;
  TTextStyle textStyle_ = TTextStyle::txNone;
  TFrameStyle frameStyle_ = TFrameStyle::fmGradient;
  bool lampState_ = false;
};

// The picture strip: Number pictures of equal width side by side, for the
// normal, disabled, pressed and hovered states.
class TDsGlyph : public QObject {
  Q_OBJECT

 public:
  TDsGlyph() = default;

  const QImage& Glyph() const { return glyph_; }
  void SetBmpGlyph(const QImage& picture);  // copies the picture
  TBmpLayout Layout() const { return layout_; }
  void SetBmpLayout(TBmpLayout l);
  int Number() const { return number_; }
  void SetGlyphsNum(int n);  // kept within 1-4
  int Distance() const { return distance_; }
  void SetGlyphSpace(int d);  // 0 or more

  TNotifyEvent OnGlyphChange;

 private:
  void Notify();

  QImage glyph_;
  TBmpLayout layout_ = TBmpLayout::lyLeft;
  int number_ = 1;
  int distance_ = 0;
};

class TDsFancyButton : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TDsFancyButton(QWidget* owner = nullptr);
  ~TDsFancyButton() override;

  TDsEffect& FancyEffects() { return effects_; }
  TDsGlyph& Glyphs() { return glyphs_; }

  QString Caption() const { return caption_; }
  void SetCaption(const QString& text);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  TFont& EditFont() {
    Invalidate();
    return font_;
  }

  // While a layout is being read, changes of the sub-objects do not repaint.
  void SetLoading(bool loading) { loading_ = loading; }

  bool Pressed() const { return pressed_; }
  bool Hovering() const { return hovering_; }
  int GlyphIndex() const { return glyphIndex_; }
  int GlyphLeft() const { return glyphLeft_; }  // where the last paint put the picture
  int GlyphTop() const { return glyphTop_; }

  // Whether (x, y) lies on the button's shape.
  bool IsInRegion(int x, int y) const;

  // A key pressed with Alt: when it is the caption's accelerator and the
  // button is enabled, OnClick fires and the key is taken (true).
  bool DialogChar(int key);

  // Fired on the release of a press that began on the shape (any button but
  // the right one), and by the caption's accelerator key. The control's
  // generic OnClick (ControlEvents) does not know the shape: use this one.
  TNotifyEvent OnClick;

  // The largest width and height a button keeps after it has painted.
  static constexpr int kMaxSize = 145;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void changeEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void UpdateChanges(QObject* sender);
  void UpdateAccelerator();
  void FireClick();

  // Steps of a paint, on the off-screen bitmap.
  void DrawShape(TCanvas& c, int d);
  void DrawShapePressed(TCanvas& c, int d);
  void LayoutSetting(TCanvas& c);
  void DrawGlyph(TCanvas& c);
  void WriteCaption(TCanvas& c);
  int ShapeSize() const;

  TDsEffect effects_;
  TDsGlyph glyphs_;
  QString caption_;
  TFont font_;
  bool pressed_ = false;
  bool hovering_ = false;
  bool loading_ = false;
  int glyphWidth_ = 0;
  int glyphIndex_ = 1;
  int glyphLeft_ = 0, glyphTop_ = 0;
  TColor glyphKey_ = clNone;
  QKeySequence accelerator_;  // Alt and the caption's '&' letter; empty when none
};

// Channel arithmetic of the frame and the pressed face, on resolved RGB
// colours: the ring colour at factor x between frame (0) and face (1), and
// Blend(p), p percent of the frame colour mixed into the face.
TColor RingColor(TColor frameRgb, TColor faceRgb, double x);
TColor BlendColor(TColor faceRgb, TColor frameRgb, int percent);

extern const TPublishedClass kDsFancyButtonClass, kDsEffectClass, kDsGlyphClass;
