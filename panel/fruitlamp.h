// A lamp shown as one of three pictures, by state; with Transparent, the
// colour of a picture's bottom-left pixel lets the backdrop show through.
#pragma once

#include "colorlamp.h"

#include <QImage>

// Draws bitmap unscaled with its top-left corner at (x, y), leaving the
// pixels of colour key unpainted.
void TransparentBlt(TCanvas& canvas, const QImage& bitmap, int x, int y, TColor key);

class TFruitLamp : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TFruitLamp(QWidget* parent = nullptr);

  TLampStates State() const { return state_; }
  void SetState(TLampStates value);
  // The lamp keeps copies of its pictures; none gives an empty one.
  const QImage& OffImage() const { return offImage_; }
  void SetBGImage(const QImage* bitmap);
  const QImage& OnImage1() const { return onImage1_; }
  void SetOn1Image(const QImage* bitmap);
  const QImage& OnImage2() const { return onImage2_; }
  void SetOn2Image(const QImage* bitmap);
  bool Transparent() const { return transparent_; }
  void SetTransp(bool value);

  TNotifyEvent OnChange;
  void DoChange();

 protected:
  void Paint() override;

 private:
  TLampStates state_ = slOff;
  QImage offImage_, onImage1_, onImage2_;
  bool transparent_ = false;
};
