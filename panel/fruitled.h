// One seven-segment LED digit with a decimal point. Value is the raw segment
// byte the machine's program writes to the LED driver; the segments are
// polygons on a 21 x 33 grid scaled to the control's size.
#pragma once

#include "borderstyle.h"
#include "controls.h"

class TFruitLED : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TFruitLED(QWidget* parent = nullptr);

  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor value);
  TColor LitColor() const { return litColor_; }
  void SetForeColor(TColor value);
  TColor UnlitColor() const { return unlitColor_; }
  void SetOffColor(TColor value);
  int Value() const { return value_; }
  // Stores the value clamped to 0-255; like every setter here it always
  // schedules a repaint, even when the value is unchanged.
  void SetValue(int value);
  TBorderStyle Border() const { return border_; }
  void SetBorderStyle(TBorderStyle value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);

  // Draws segment 1-8 with the canvas's pen and brush; other numbers draw nothing.
  void PaintLine(int segment, TCanvas& canvas) const;
  // Shows a random segment byte from 0 to 8.
  void Random();

 protected:
  void Paint() override;

 private:
  TColor backColor_ = clBlack;
  TColor litColor_ = 0x00FF00;
  TColor unlitColor_ = 0x808080;
  int value_ = 0;
  TBorderStyle border_ = bsNone;
  TColor borderColor_ = clBlack;
};
