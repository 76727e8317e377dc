/*
 * Fills and reads the dialog's eight line edits by object name, and centres the tool window on the
 * primary screen each time it is shown.
 */
#include "labeldips.h"

#include "ui_labeldips.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

TDIPForm::TDIPForm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TDIPForm>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

TDIPForm::~TDIPForm() = default;

void TDIPForm::SetTexts(const std::array<QString, 8>& texts) {
  // Entry i goes to the edit named Edit(i+1): texts[0] to Edit1, texts[7] to Edit8.
  for (int i = 0; i < 8; ++i) findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))->setText(texts[i]);
}

std::array<QString, 8> TDIPForm::Texts() const {
  std::array<QString, 8> texts;
  for (int i = 0; i < 8; ++i) texts[i] = findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))->text();
  return texts;
}

void TDIPForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // With no primary screen the window stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The frame includes the title bar, so the whole window is centred within the screen's usable
    // area.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}
