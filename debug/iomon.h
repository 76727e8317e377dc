// The I/O monitor: indicators of what the program last drove on or read from
// the board's ports, the five meters, and buttons that raise an interrupt
// level by hand.
//
// The board keeps what the window shows as plain values (IoIndicators,
// SoundIndicators) while a slice runs, whether or not the window is shown.
// Refresh, which the run loop calls after every slice through
// IoMonitorRefresh and the debugger after a write of its own, compares them
// with what the window shows and touches only the controls that changed. The
// meters are the board's MeterOdometers and count as the program drives them.
#pragma once

#include "qor.h"
#include "snd7759.h"
#include "tcolor.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TIOForm;
}
class TIndicatorShape;
class QLabel;

class TIOForm : public QWidget {
  Q_OBJECT

 public:
  // Sets IOForm, IoMonitorRefresh, IoMonitorClearMemo and MeterOdometers;
  // the destructor clears them again.
  explicit TIOForm(QWidget* parent = nullptr);
  ~TIOForm() override;

  // Once at creation: the meters' digits and animation, the indicators' style.
  void SetupIO();
  // The IRQ buttons: the sender's Tag is the level, raised only while a
  // program is loaded.
  void Button1Click(QObject* sender);
  void Button7Click();   // "&Close": hides the window
  void BtnClearClick();  // empties Memo1

  // Shows the board's values; does next to nothing when none changed.
  void Refresh();


 private:
  void ShowBits(TIndicatorShape* const* shapes, int count, uint32_t shown, uint32_t now, TColor lit);
  static void ShowLit(TIndicatorShape* shape, bool lit, TColor colour);
  static void ShowNumber(QLabel* label, const char* format, int32_t value);
  // The number in decimal once written, else the start text "00".
  static void ShowDecimal(QLabel* label, bool written, int32_t value);

  std::unique_ptr<Ui::TIOForm> ui_;
  // The controls by bit: [n] shows bit n.
  TIndicatorShape* pia_[3][8];
  TIndicatorShape* reelPhase_[kReelCount][4];
  TIndicatorShape* source_[16];
  TIndicatorShape* sink_[16];
  QLabel* reelPosition_[kReelCount];

  // What the controls show now.
  TIoIndicators shown_{};
  TSoundIndicators shownSound_{};
};

// The one monitor of the program, null before it is created.
extern TIOForm* IOForm;
