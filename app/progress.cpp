/*
 * Builds the load's progress window from its designer form, kept in ui_, and hands out its label
 * and two bars. Each setter paints its change straight away, but only while the window is shown.
 * ShowNow centres the frame before showing it.
 */
#include "progress.h"

#include "ui_progress.h"

#include <QGuiApplication>
#include <QScreen>

TProgressForm* ProgressForm = nullptr;

TProgressForm::TProgressForm(QWidget* parent) : QWidget(parent, Qt::Tool), ui_(std::make_unique<Ui::TProgressForm>()) {
  ui_->setupUi(this);
}

TProgressForm::~TProgressForm() = default;

QLabel* TProgressForm::WhatLabel() const { return ui_->WhatLabel; }
QProgressBar* TProgressForm::CurrentProg() const { return ui_->CurrentProg; }
QProgressBar* TProgressForm::TotalProg() const { return ui_->TotalProg; }

void TProgressForm::SetWhat(const QString& text) {
  ui_->WhatLabel->setText(text);
  if (isVisible()) ui_->WhatLabel->repaint();
}

void TProgressForm::SetCurrent(int position) {
  ui_->CurrentProg->setValue(position);
  if (isVisible()) ui_->CurrentProg->repaint();
}

void TProgressForm::SetTotal(int position) {
  ui_->TotalProg->setValue(position);
  if (isVisible()) ui_->TotalProg->repaint();
}

void TProgressForm::ShowNow() {
  // With no primary screen, the window is shown where it already is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  repaint();
}
