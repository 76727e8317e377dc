// The debugger window and the run loop of the whole machine.
//
// UpdTimer, a threaded timer on this window, paces the machine: each tick runs
// the processor for a budget of cycles that the speed cell sets, refreshes the
// view and stops the run on a breakpoint hit. The machine is running exactly
// while UpdTimer is enabled. The window exists from start-up to exit whether
// or not it is shown; the shell drives the machine through BtnRunClick,
// BtnStopClick, Running() and TRunPause.
#pragma once

#include <QString>
#include <QStringView>
#include <QWidget>
#include <cstdint>
#include <memory>

class QCheckBox;
class QLineEdit;
class QTimer;
class TThreadedTimer;

namespace Ui {
class TDebugForm;
}

class TDebugForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDebugForm(QWidget* parent = nullptr);
  ~TDebugForm() override;

  // ---- run control ----
  // The sender is never read; the shell calls these with none.
  void BtnRunClick(QObject* sender = nullptr);
  void BtnStopClick(QObject* sender = nullptr);
  void BtnStepClick(QObject* sender = nullptr);  // also every WalkTimer tick
  void BtnWalkClick(QObject* sender = nullptr);
  void BtnResetClick(QObject* sender = nullptr);
  // One tick of the run loop (UpdTimer's OnTimer).
  void UpdateStuff(QObject* sender = nullptr);
  // The run state: UpdTimer is enabled.
  bool Running() const;

  // The run loop's timer: 10 ms, lowest priority; enabled = running.
  TThreadedTimer* const UpdTimer;
  // One step every 50 ms while walking.
  QTimer* const WalkTimer;

  // ---- breakpoints and hexadecimal entry ----
  // Hexadecimal digits of the text, others skipped, the last eight kept, read
  // as a signed 32-bit value; an empty text gives -1.
  static int32_t HexToInt(QStringView text);
  // Run whenever the check box's state changes, by the user or the program.
  void ChkBreakClick(QObject* sender = nullptr);
  void ChkMemBreakClick(QObject* sender = nullptr);

  // ---- the view ----
  // Register texts always (a hidden window's edits take them when shown);
  // memory grid and listing while following and when they moved. Then the
  // I/O monitor's refresh.
  void UpdateDisplay();
  // On every show: grid column widths, and the grid and listing redrawn at the
  // next refresh.
  void PrepareGrids(QObject* sender = nullptr);
  void MemScrollChange(QObject* sender = nullptr);
  // Writes one byte through the board's byte write.
  void BtnSetMemClick(QObject* sender = nullptr);

  // The window's controls, by the names the form description gives them.
  Ui::TDebugForm& Controls() { return *ui_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  class TMemoryModel;
  class TListingModel;
  void ArmBreakpoint(QCheckBox* box, QLineEdit* edit, int32_t& address);
  void SetRegisterTexts();
  void ShowRegisterTexts();
  void RedrawGrid(int32_t position);
  void RedrawListing(uint32_t pc);

  std::unique_ptr<Ui::TDebugForm> ui_;
  std::unique_ptr<TMemoryModel> memory_;
  std::unique_ptr<TListingModel> listing_;
  // The register edits, the values of their registers at the last refresh,
  // and which edits do not show theirs yet. The start texts show 0.
  QLineEdit* regEdits_[22] = {};
  uint32_t regValue_[22] = {};
  bool regStale_[22] = {};
  int32_t LastGridScroll = 0;
  int32_t LastListPC = 0;
};

// The debugger window, created by the main window at start-up.
extern TDebugForm* DebugForm;

// A pause of the machine around some work: remembers whether it ran, stops
// it, and on leaving runs it again only when it was running.
class TRunPause {
 public:
  explicit TRunPause(TDebugForm* form = DebugForm);
  ~TRunPause();
  TRunPause(const TRunPause&) = delete;
  TRunPause& operator=(const TRunPause&) = delete;

 private:
  TDebugForm* form_;
  bool wasRunning_;
};
