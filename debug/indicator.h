// The I/O monitor's round indicator: a 14 x 14 circle with a black outline,
// filled with the button face colour when unlit. Setting the fill it already
// has costs nothing; any other fill schedules a repaint of the shape alone.
#pragma once

#include "tcolor.h"

#include <QWidget>

class TIndicatorShape : public QWidget {
  Q_OBJECT

 public:
  explicit TIndicatorShape(QWidget* parent = nullptr);

  TColor Fill() const { return fill_; }
  void SetFill(TColor fill) {
    if (fill == fill_) return;
    fill_ = fill;
    update();
  }
  bool Lit() const { return fill_ != clBtnFace; }

  // The opaque style: the shape paints its whole rectangle, so the parent is
  // not drawn under it when the fill changes, and it takes no mouse clicks.
  void SetOpaque();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TColor fill_ = clBtnFace;
};
