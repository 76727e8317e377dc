// "DIP Labels": eight edits for the texts that name the DIL switches, with
// OK and Cancel. A tool window centred on the screen.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

namespace Ui {
class TDIPForm;
}

class TDIPForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDIPForm(QWidget* parent = nullptr);
  ~TDIPForm() override;

  // Edit1-Edit8.
  void SetTexts(const std::array<QString, 8>& texts);
  std::array<QString, 8> Texts() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::TDIPForm> ui_;
};
