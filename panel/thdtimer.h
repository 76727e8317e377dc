// A timer whose ticks are paced by a worker thread of its own and run on the
// GUI thread. The worker waits the interval, hands the tick over and waits for
// it to finish, so ticks never overlap and a slow handler stretches the period.
#pragma once

#include "controls.h"

#include <QObject>
#include <memory>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThreadedTimer : public QObject {
  Q_OBJECT

 public:
  explicit TThreadedTimer(QObject* owner = nullptr);
  // Stops the worker and returns at once; no tick runs once this has begun.
  ~TThreadedTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  unsigned GetInterval() const;
  void SetInterval(unsigned ms);
  TThreadPriority GetThreadPriority() const;
  void SetThreadPriority(TThreadPriority priority);
  // With AllowZero an interval of 0 ticks as fast as the GUI thread runs the
  // ticks; without it a timer enabled at interval 0 stays silent.
  bool AllowZero() const { return allowZero_; }
  void SetAllowZero(bool value) { allowZero_ = value; }

  TNotifyEvent OnTimer;

  // One tick, on the GUI thread: runs OnTimer while enabled. Whatever the
  // handler throws is dropped, and ticking goes on.
  void DoTimer();

 private:
  class TTimerThread;
  void TickArrived();

  bool enabled_ = false;
  bool allowZero_ = false;
  bool destroying_ = false;
  std::unique_ptr<TTimerThread> worker_;
};
