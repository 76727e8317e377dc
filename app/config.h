// "Configuration": the options dialog. Every opening fills every control from
// the settings (stake/prize, percentage and DIP cells, speed, coin mechanism,
// fitted hoppers, meter numbers, system-switch inputs, DIP labels); every
// closing, by OK or by the close box, copies every control back. There is no
// cancel. The dialog holds no settings of its own.
#pragma once

#include <QDialog>
#include <array>
#include <QString>
#include <memory>
#include <span>

namespace Ui {
class TConfigForm;
}
class TDIPForm;
class TCSpinEdit;

// The texts naming DIL switches 1-8 (the game's DipLabels, gamestate.h).
using TDipLabels = std::span<QString, 8>;

class TConfigForm : public QDialog {
  Q_OBJECT

 public:
  // "Edit Labels" opens dipForm, which lives as long as this dialog.
  explicit TConfigForm(TDIPForm* dipForm, QWidget* parent = nullptr);
  ~TConfigForm() override;

  // The menu's "&Options": fills the dialog, shows it modally and, however it
  // was closed, writes every control back.
  void Edit(TDipLabels labels);

  // The steps of Edit, for whoever shows the dialog another way. Fill first
  // turns every empty label into its switch number, in the labels themselves.
  void Fill(TDipLabels labels);
  void WriteBack();

  // "Edit Labels": the label dialog, whose OK stores its texts at once.
  void BtnEditLabsClick();

 private:
  // Meter numbers of cash in, cash out, tokens in, tokens out and refill;
  // inputs of the back door, cash door, refill key and top-up switches.
  std::array<TCSpinEdit*, 5> MeterEdits() const;
  std::array<TCSpinEdit*, 4> SwitchEdits() const;

  std::unique_ptr<Ui::TConfigForm> ui_;
  TDIPForm* dipForm_;
  QString* labels_ = nullptr;  // the labels of the dialog being shown
};
