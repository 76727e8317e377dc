/*
 * Keeps the typed text and the value in step: validate lets any signed run of digits stand, and
 * fixup, Value and SetValue clamp it through Clamped and write the result back into the field.
 */
#include "spinedit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

TCSpinEdit::TCSpinEdit(QWidget* parent) : QSpinBox(parent) {}

int TCSpinEdit::Clamped(const QString& text) const {
  bool number = false;
  const int typed = text.trimmed().toInt(&number);
  // A text that is no number, such as "" or "-", reads as the minimum; in a range of 1 to 10, " 42
  // " reads as 10.
  return number ? std::clamp(typed, minimum(), maximum()) : minimum();
}

int TCSpinEdit::Value() {
  SetValue(Clamped(cleanText()));
  return value();
}

QValidator::State TCSpinEdit::validate(QString& text, int&) const {
  static const QRegularExpression kNumber(QStringLiteral("^\\s*-?\\d*\\s*$"));
  if (!kNumber.match(text).hasMatch()) return QValidator::Invalid;
  bool number = false;
  const int typed = text.trimmed().toInt(&number);
  return number && typed >= minimum() && typed <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TCSpinEdit::fixup(QString& text) const { text = textFromValue(Clamped(text)); }

void TCSpinEdit::SetValue(int value) {
  setValue(value);  // QSpinBox clamps into its range
  lineEdit()->setText(textFromValue(this->value()));
}
