/*
 * Paints a stored picture 1:1 over the button face colour. SetBackdrop keeps a deep copy, and both
 * setters invalidate.
 */
#include "fruitpanel.h"

TFruitPanel::TFruitPanel(QWidget* parent) : TPanel(parent) {}

void TFruitPanel::SetBackdrop(const QImage* bitmap) {
  background_ = bitmap ? bitmap->copy() : QImage();
  Invalidate();
}

void TFruitPanel::ClearBitmap() {
  background_ = QImage();
  Invalidate();
}

void TFruitPanel::Paint() {
  TCanvas& c = Canvas();
  const TRect area = c.ClipRect();
  c.Brush = {clBtnFace, TBrushStyle::bsSolid};
  c.FillRect(area);
  // Source and destination use the same rectangle, so each pixel comes from the same position of
  // the picture, anchored at the top-left.
  c.CopyRect(area, background_, area);
}
