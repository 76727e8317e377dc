/*
 * A sample player dialog that registers itself as SampleForm, rebuilds its list from TotalSamples
 * and SampleLength each time it is shown, and passes Play and Stop to PlaySampleIndex and
 * StopSampleIndex. Every close through done calls CloseMe, which stops playback first.
 */
#include "sampview.h"

#include "msgbox.h"
#include "snd7759.h"
#include "ui_sampview.h"

#include <QFont>
#include <QStyle>
#include <cstdio>

TSampleForm* SampleForm = nullptr;

TSampleForm::TSampleForm(QWidget* parent) : QDialog(parent, Qt::Tool), ui_(std::make_unique<Ui::TSampleForm>()) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);
  ui_->setupUi(this);
  ui_->SampleList->header()->setStretchLastSection(false);
  ui_->SampleList->setColumnWidth(1, 150);
  ui_->BtnClose->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  connect(ui_->BtnPlay, &QPushButton::clicked, this, Guarded([this](bool) { BtnPlayClick(); }));
  connect(ui_->BtnStop, &QPushButton::clicked, this, Guarded([this](bool) { BtnStopClick(); }));
  connect(ui_->BtnClose, &QPushButton::clicked, this, Guarded([this](bool) { accept(); }));
  SampleForm = this;
}

TSampleForm::~TSampleForm() {
  if (SampleForm == this) SampleForm = nullptr;
}

void TSampleForm::SetupForm() {
  QTreeWidget* list = ui_->SampleList;
  list->clear();
  // A negative TotalSamples leaves the list empty, since it was just cleared.
  if (TotalSamples < 0) return;
  QList<QTreeWidgetItem*> rows;
  // Sample 0 is skipped, and kSampleSlots bounds the index into SampleLength: with TotalSamples 3
  // the rows are samples 1 and 2.
  for (int32_t n = 1; n < TotalSamples && n < kSampleSlots; ++n) {
    char size[16];
    std::snprintf(size, sizeof size, "%08x", static_cast<unsigned>(SampleLength[n]));
    rows.append(new QTreeWidgetItem(QStringList{QString::number(n), QString::fromLatin1(size)}));
  }
  list->addTopLevelItems(rows);
}

void TSampleForm::BtnPlayClick() {
  const QList<QTreeWidgetItem*> selected = ui_->SampleList->selectedItems();
  if (selected.isEmpty()) return;
  // Rows are added in order starting at sample 1, so row index 0 plays sample 1.
  PlaySampleIndex(ui_->SampleList->indexOfTopLevelItem(selected.first()) + 1);
}

void TSampleForm::BtnStopClick() { StopSampleIndex(); }

void TSampleForm::CloseMe() { StopSampleIndex(); }

void TSampleForm::done(int result) {
  // done serves accept, reject and Escape alike, so the sound stops on each of them before the
  // dialog closes.
  Guard([this] { CloseMe(); });
  QDialog::done(result);
}

void TSampleForm::showEvent(QShowEvent* e) {
  // The list is refilled before the base class shows the dialog, so it reflects a sound ROM loaded
  // since the last showing.
  Guard([this] { SetupForm(); });
  QDialog::showEvent(e);
}
