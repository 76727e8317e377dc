// A numeric edit with up and down buttons and a range. Setting the value
// clamps it into the range when the range is not empty; reading it takes the
// text, and a text that is no number reads as the range's minimum, which the
// field then shows. Leaving the field clamps the text into the range.
#pragma once

#include <QSpinBox>

class TCSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit TCSpinEdit(QWidget* parent = nullptr);

  int MinValue() const { return minimum(); }
  int MaxValue() const { return maximum(); }
  void SetRange(int minValue, int maxValue) { setRange(minValue, maxValue); }
  int Value();
  void SetValue(int value);

 protected:
  // Any number may be typed; one outside the range is clamped when the field
  // is left or read.
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;

 private:
  int Clamped(const QString& text) const;
};
