/*
 * Moves settings between the global arrays (InputPorts, HopperFitted, MeterNumbers,
 * SystemSwitchInputs) and the dialog's controls. Fill loads every control, exec shows the dialog,
 * and WriteBack stores every control, and Edit runs these three in that order. labels_ points into
 * the caller's label span from Fill until Edit ends, which lets Edit Labels write edited texts
 * straight into the caller's labels. The eight switch boxes and their labels are found by object
 * name.
 */
#include "config.h"

#include "hrdware.h"
#include "labeldips.h"
#include "msgbox.h"
#include "qor.h"
#include "ui_config.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>

namespace {

// Index 0-7 maps to the names Dil1-Dil8 and LblDil1-LblDil8.
QCheckBox* Dil(QWidget* form, int i) { return form->findChild<QCheckBox*>(QStringLiteral("Dil%1").arg(i + 1)); }
QLabel* DilLabel(QWidget* form, int i) { return form->findChild<QLabel*>(QStringLiteral("LblDil%1").arg(i + 1)); }

}  // namespace

TConfigForm::TConfigForm(TDIPForm* dipForm, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TConfigForm>()), dipForm_(dipForm) {
  ui_->setupUi(this);
  // The labels come from the game file: shown as stored, never as markup.
  for (int i = 0; i < 8; ++i) DilLabel(this, i)->setTextFormat(Qt::PlainText);
  connect(ui_->BtnOK, &QPushButton::clicked, this, Guarded([this](bool) { accept(); }));
  connect(ui_->BtnEditLabs, &QPushButton::clicked, this, Guarded([this](bool) { BtnEditLabsClick(); }));
}

TConfigForm::~TConfigForm() = default;

std::array<TCSpinEdit*, 5> TConfigForm::MeterEdits() const {
  return {ui_->CINEdit, ui_->COUTEdit, ui_->TINEdit, ui_->TOUTEdit, ui_->REFEdit};
}

std::array<TCSpinEdit*, 4> TConfigForm::SwitchEdits() const { return {ui_->BDEdit, ui_->CDEdit, ui_->RKEdit, ui_->TUEdit}; }

void TConfigForm::Edit(TDipLabels labels) {
  Fill(labels);
  exec();
  WriteBack();
  // After Edit, BtnEditLabsClick does nothing until the next Fill.
  labels_ = nullptr;
}

void TConfigForm::Fill(TDipLabels labels) {
  labels_ = labels.data();
  ui_->SpeedEdit->SetValue(InputPorts[15]);
  // An index that names no item selects none.
  ui_->PercentCombo->setCurrentIndex(InputPorts[12]);
  // Stake is the high nibble of cell 11 and prize the low one. 0x23 selects stake 2, prize 3.
  ui_->StakeCombo->setCurrentIndex((InputPorts[11] & 0xF0) >> 4);
  ui_->PrizeCombo->setCurrentIndex(InputPorts[11] & 0x0F);
  (InputPorts[14] == 1 ? ui_->MechParallel : ui_->MechBinary)->setChecked(true);
  ui_->Hopper1Present->setChecked(HopperFitted[0] != 0);
  ui_->Hopper2Present->setChecked(HopperFitted[1] != 0);
  ui_->ChkCasino->setChecked(HopperFitted[2] != 0);
  // DIP bits are active low: a clear bit shows as checked. 0xFE checks only Dil1.
  for (int i = 0; i < 8; ++i) Dil(this, i)->setChecked(!(InputPorts[13] & (1 << i)));
  for (int i = 0; i < 8; ++i) {
    // The number is written into the caller's labels, not only shown, so an empty label 3 becomes
    // "3" for good.
    if (labels[i].isEmpty()) labels[i] = QString::number(i + 1);
    DilLabel(this, i)->setText(labels[i]);
  }
  for (int i = 0; i < kMeterCount; ++i) MeterEdits()[i]->SetValue(MeterNumbers[i]);
  for (int i = 0; i < 4; ++i) SwitchEdits()[i]->SetValue(SystemSwitchInputs[i]);
}

void TConfigForm::WriteBack() {
  // A combo box with nothing selected (its setting named no item and nobody
  // picked one) leaves its part of the setting as it was.
  if (const int percent = ui_->PercentCombo->currentIndex(); percent >= 0) InputPorts[12] = percent;
  int32_t key = InputPorts[11];
  // Keeps the prize nibble and replaces the stake. Key 0x23 with stake 5 gives 0x53.
  if (const int stake = ui_->StakeCombo->currentIndex(); stake >= 0) key = (key & 0x0F) | stake << 4;
  if (const int prize = ui_->PrizeCombo->currentIndex(); prize >= 0) key = (key & ~0x0F) | prize;
  InputPorts[11] = key;
  // Starts all open and clears the bit of each checked switch, the reverse of Fill. Dil1 and Dil3
  // checked give 0xFF-1-4 = 0xFA.
  int32_t dips = 0xFF;
  for (int i = 0; i < 8; ++i)
    if (Dil(this, i)->isChecked()) dips -= 1 << i;
  InputPorts[13] = dips;
  InputPorts[15] = ui_->SpeedEdit->Value();
  const bool parallel = ui_->MechParallel->isChecked();
  // Parallel is stored as 1 and binary as 2, which Fill reads back as binary. The two values of
  // cell 9 differ only in bit 5 (0x20).
  InputPorts[14] = parallel ? 1 : 2;
  InputPorts[9] = parallel ? 0xFF : 0xDF;
  HopperFitted[0] = ui_->Hopper1Present->isChecked() ? 1 : 0;
  HopperFitted[1] = ui_->Hopper2Present->isChecked() ? 1 : 0;
  HopperFitted[2] = ui_->ChkCasino->isChecked() ? 1 : 0;
  for (int i = 0; i < kMeterCount; ++i) MeterNumbers[i] = MeterEdits()[i]->Value();
  for (int i = 0; i < 4; ++i) SystemSwitchInputs[i] = SwitchEdits()[i]->Value();
}

void TConfigForm::BtnEditLabsClick() {
  // Does nothing outside a Fill/Edit span or without a label dialog.
  if (!labels_ || !dipForm_) return;
  std::array<QString, 8> texts;
  std::copy(labels_, labels_ + 8, texts.begin());
  dipForm_->SetTexts(texts);
  // Any result other than Accepted leaves the labels unchanged.
  if (dipForm_->exec() != QDialog::Accepted) return;
  texts = dipForm_->Texts();
  for (int i = 0; i < 8; ++i) {
    // Stored at once into the caller's labels, apart from WriteBack, so they stay whatever the
    // dialog does next.
    labels_[i] = texts[i];
    DilLabel(this, i)->setText(texts[i]);
  }
}
