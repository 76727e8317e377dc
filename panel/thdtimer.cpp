#include "thdtimer.h"

#include "exceptions.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

// The worker. It only waits: on the stop event with the interval as time-out,
// and, after a time-out, for the GUI thread to finish the tick it was handed
// through an eventfd (no allocation per tick). Suspension is a flag, not a
// count: a worker is suspended exactly while its timer must not tick.
class TThreadedTimer::TTimerThread : public QThread {
 public:
  explicit TTimerThread(TThreadedTimer* owner) : owner_(owner) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw EOutOfResources("Cannot create the timer's event");
    notifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, owner, [this] {
      uint64_t count;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
      owner_->TickArrived();
    });
  }

  ~TTimerThread() override {
    {
      std::lock_guard lock(mutex_);
      terminated_ = true;
    }
    wake_.notify_all();
    wait();
    notifier_.reset();
    ::close(wakeFd_);
  }

  std::atomic<unsigned> interval{1000};
  TThreadPriority priority = tpNormal;

  // The stop event: ends the wait under way (or the next one) without a tick.
  void Signal() {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    wake_.notify_all();
  }

  void Suspend() {
    std::lock_guard lock(mutex_);
    suspended_ = true;
  }

  void Resume() {
    {
      std::lock_guard lock(mutex_);
      suspended_ = false;
    }
    wake_.notify_all();
    if (!isRunning() && !isFinished()) start(QtPriority(priority));
  }

  void ApplyPriority() {
    if (isRunning()) setPriority(QtPriority(priority));
  }

  // The GUI thread has finished the tick it was handed.
  void TickDone() {
    {
      std::lock_guard lock(mutex_);
      tickPending_ = false;
    }
    wake_.notify_all();
  }

 protected:
  void run() override {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !suspended_ || terminated_; });
      if (terminated_) return;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval.load());
      const bool interrupted =
          wake_.wait_until(lock, deadline, [this] { return signalled_ || suspended_ || terminated_; });
      if (terminated_) return;
      if (interrupted) {
        signalled_ = false;  // auto-reset; a suspension mid-wait gives no tick either
        continue;
      }
      tickPending_ = true;
      lock.unlock();
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
      lock.lock();
      wake_.wait(lock, [this] { return !tickPending_ || terminated_; });
      if (terminated_) return;
    }
  }

 private:
  static Priority QtPriority(TThreadPriority p) {
    switch (p) {
      // Not the idle scheduling class: a worker in it can starve for as long
      // as anything else keeps the processors busy, and the machine would stall.
      case tpIdle:
      case tpLowest: return LowestPriority;
      case tpLower: return LowPriority;
      case tpHigher: return HighPriority;
      case tpHighest: return HighestPriority;
      case tpTimeCritical: return TimeCriticalPriority;
      default: return NormalPriority;
    }
  }

  TThreadedTimer* owner_;
  int wakeFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool signalled_ = false;
  bool suspended_ = true;  // created suspended
  bool terminated_ = false;
  bool tickPending_ = false;
};

TThreadedTimer::TThreadedTimer(QObject* owner) : QObject(owner), worker_(std::make_unique<TTimerThread>(this)) {}

TThreadedTimer::~TThreadedTimer() {
  destroying_ = true;
  enabled_ = false;
  worker_.reset();
}

void TThreadedTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (!value) {
    worker_->Suspend();
  } else if (worker_->interval.load() != 0 || allowZero_) {
    worker_->Signal();
    worker_->Resume();
  }
}

unsigned TThreadedTimer::GetInterval() const { return worker_->interval.load(); }

void TThreadedTimer::SetInterval(unsigned ms) {
  if (ms == worker_->interval.load()) return;
  const bool was = enabled_;
  SetEnabled(false);
  worker_->interval.store(ms);
  SetEnabled(was);
}

TThreadPriority TThreadedTimer::GetThreadPriority() const {
  return worker_->priority >= tpIdle && worker_->priority <= tpTimeCritical ? worker_->priority : tpNormal;
}

void TThreadedTimer::SetThreadPriority(TThreadPriority priority) {
  worker_->priority = priority;
  worker_->ApplyPriority();
}

void TThreadedTimer::TickArrived() {
  QPointer<TThreadedTimer> self(this);
  DoTimer();
  if (self) worker_->TickDone();  // the handler may have destroyed the timer
}

void TThreadedTimer::DoTimer() {
  if (!enabled_ || !OnTimer || destroying_) return;
  try {
    OnTimer(this);
  } catch (...) {
    // Dropped on purpose: a failing tick must not stop the run loop or reach the user.
  }
}
