// The progress window of a game load. The load runs without returning to the
// message loop, so every change repaints its control at once.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace Ui {
class TProgressForm;
}

class TProgressForm : public QWidget {
  Q_OBJECT

 public:
  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  QLabel* WhatLabel() const;
  QProgressBar* CurrentProg() const;
  QProgressBar* TotalProg() const;

  // The step under way, progress within it and overall (0-100), each
  // repainted at once.
  void SetWhat(const QString& text);
  void SetCurrent(int position);
  void SetTotal(int position);

  // Shows the window centred on the screen and paints it before returning.
  void ShowNow();

 private:
  std::unique_ptr<Ui::TProgressForm> ui_;
};

extern TProgressForm* ProgressForm;
