/*
 * Builds the plain controls. The label and the picture mark themselves windowless, and the label
 * keeps plain text. The picture repaints whenever its image or its stretch mode changes.
 */
#include "stdctrls.h"

#include <QPainter>

TLabel::TLabel(QWidget* parent) : TTaggedControl(parent) {
  MarkWindowless(this);
  setTextFormat(Qt::PlainText);  // a caption is shown as stored (plaintext.h)
}

TCheckBox::TCheckBox(QWidget* parent) : TTaggedControl(parent) {}

TImage::TImage(QWidget* parent) : TTaggedControl(parent) {
  MarkWindowless(this);
  resize(105, 105);
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TImage::SetStretch(bool stretch) {
  // Setting the mode it already has skips the repaint.
  if (stretch == stretch_) return;
  stretch_ = stretch;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  if (stretch_)
    p.drawImage(rect(), picture_);
  else
    p.drawImage(0, 0, picture_);
}
