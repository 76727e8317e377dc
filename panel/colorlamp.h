// A lamp drawn as a shape filled with the colour of its state, with a
// word-wrapped caption. On the workspace the backdrop under the lamp shows
// around the shape.
#pragma once

#include "controls.h"

#include <cstdint>

// The state of a colour lamp or image lamp.
enum TLampStates : uint8_t { slOff, slLamp1, slLamp2 };

enum TShapeType : uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TColorLamp : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TColorLamp(QWidget* parent = nullptr);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& value);
  TFont& EditFont() {
    Invalidate();
    return font_;
  }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  TColor Color() const { return color_; }
  void SetBGColor(TColor value);
  TColor Lamp1Color() const { return lamp1Color_; }
  void SetColor1(TColor value);
  TColor Lamp2Color() const { return lamp2Color_; }
  void SetColor2(TColor value);
  TLampStates State() const { return state_; }
  void SetState(TLampStates value);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType value);

  // Kept for the stored layouts; the lamp always draws its outline as a
  // 1-pixel black line and fills with its state's colour.
  TPen Pen;
  TBrush Brush;

  TNotifyEvent OnChange;
  void DoChange();

 protected:
  void Paint() override;

 private:
  TFont font_;
  QString caption_;
  TColor color_ = clBtnFace;
  TColor lamp1Color_ = 0x00FFFF;
  TColor lamp2Color_ = 0x0000FF;
  TLampStates state_ = slOff;
  TShapeType shape_ = stRectangle;
};

// The part of the workspace's backdrop under a lamp (or a button), copied
// onto its canvas; does nothing when its parent is not the workspace.
void CopyBackdrop(const QWidget* lamp, TCanvas& canvas);
