// A panel that shows a picture 1:1 from its top-left corner over the button
// face colour, and nothing else.
#pragma once

#include "controls.h"

#include <QImage>

class TFruitPanel : public TPanel {
  Q_OBJECT

 public:
  explicit TFruitPanel(QWidget* parent = nullptr);

  // The picture, owned by the panel. An owner that loads into it directly
  // invalidates the panel itself.
  QImage& Background() { return background_; }
  const QImage& Background() const { return background_; }

  // Shows a copy of bitmap; none gives an empty picture.
  void SetBackdrop(const QImage* bitmap);
  void ClearBitmap();

 protected:
  void Paint() override;

 private:
  QImage background_;
};
