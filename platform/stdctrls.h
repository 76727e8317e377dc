// The class library's plain controls that a layout may hold beside the panel
// components: a caption label (its caption plain text, never markup), a check
// box (a switch on the panel) and a picture. The label and the picture are windowless, the check box is
// windowed, which decides where a parent visits them (ChildControls).
#pragma once

#include "controls.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QWidget>

// The stored integer Tag of a plain control, kept where TagOf reads it.
template <class Base>
class TTaggedControl : public Base {
 public:
  using Base::Base;
  int32_t Tag() const { return TagOf(this); }
  void SetTag(int32_t tag) { SetTagOf(this, tag); }
};

class TLabel : public TTaggedControl<QLabel> {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
};

class TCheckBox : public TTaggedControl<QCheckBox> {
  Q_OBJECT

 public:
  explicit TCheckBox(QWidget* parent = nullptr);

  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
};

// Shows its picture at its top left, or stretched over the whole control.
class TImage : public TTaggedControl<QWidget> {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage picture_;
  bool stretch_ = false;
};
