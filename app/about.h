// The about box: the program's name, version and a logo we draw ourselves.
#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TAboutForm;
}

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);
  ~TAboutForm() override;

  QLabel* LogoImage() const;
  QPushButton* BtnOK() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutForm> ui_;
};

extern TAboutForm* AboutForm;

// The logo: a reel window of three symbols on a cabinet-red tile, size x size.
QImage DrawLogoPicture(int size = 64);
