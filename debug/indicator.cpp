#include "indicator.h"

#include <QPainter>

TIndicatorShape::TIndicatorShape(QWidget* parent) : QWidget(parent) { resize(14, 14); }

void TIndicatorShape::SetOpaque() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TIndicatorShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (testAttribute(Qt::WA_OpaquePaintEvent)) p.fillRect(rect(), ToQColor(clBtnFace));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(ToQColor(fill_));
  // The outline's pixels lie inside the rectangle: a 14-pixel circle ends at 13.
  p.drawEllipse(QRect(0, 0, width() - 1, height() - 1));
}
