// Helpers for the component tests: a component that counts its paints, and
// pixel probes with a tolerance for curved and diagonal edges.
#pragma once

#include "canvas.h"
#include "qt_test_app.h"

#include <QImage>
#include <QWidget>

// T with a count of the paints it ran.
template <class T>
class Counted : public T {
 public:
  using T::T;
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    T::Paint();
  }
};

inline QImage Shot(QWidget& w, const QString& name = {}) {
  QImage image = w.grab().toImage();
  if (!name.isEmpty()) SaveTestImage(image, name);
  return image;
}

// True when the pixel at (x, y) or one of its 8 neighbours has colour c.
inline bool Near(const QImage& image, int x, int y, TColor c) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (PixelOf(image, x + dx, y + dy) == ColorToRGB(c)) return true;
  return false;
}
