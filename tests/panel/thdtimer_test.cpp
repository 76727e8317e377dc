/*
 * Tests for TThreadedTimer that run the GUI event loop with PumpUntil and PumpFor while TickLog
 * records each tick's start and end times. They check the state a new timer starts in, and that
 * OnTimer runs on the GUI thread one tick at a time. The wait for the next tick is measured from
 * the end of the previous tick, and changing the interval or enabling the timer again starts the
 * wait over. The tests also cover handler exceptions, which end quietly, the AllowZero rule for a
 * zero interval, and destroying the timer while it runs or from inside its own handler.
 */
#include "exceptions.h"
#include "msgbox.h"
#include "thdtimer.h"
#include "timer_fixture.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Records when each tick starts and ends, and checks that ticks run on the
// GUI thread one at a time.
struct TickLog {
  // starts and ends each get one entry per tick, so index i of both belongs to the same tick and a
  // gap between ticks is starts[i] - ends[i - 1].
  std::vector<TestClock::time_point> starts, ends;
  // overlapped becomes true if a tick begins while another is still inside; offThread becomes true
  // if any tick runs on a thread other than the application's.
  bool inside = false, overlapped = false, offThread = false;
  // Time each tick sleeps to act as a slow handler; zero skips the sleep.
  milliseconds work{0};
  // Called with the 1-based number of the running tick before its end time is stored, so a test
  // can act on the timer partway through a tick.
  std::function<void(int)> extra;

  // The closure captures this, so the log must outlive every tick the timer can still deliver.
  TNotifyEvent Handler() {
    return [this](QObject*) {
      // Read before inside is set, so a tick that starts inside another tick is caught.
      overlapped |= inside;
      offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
      inside = true;
      starts.push_back(TestClock::now());
      if (work.count()) std::this_thread::sleep_for(work);
      const int n = int(starts.size());
      if (extra) extra(n);
      ends.push_back(TestClock::now());
      inside = false;
    };
  }
  size_t count() const { return starts.size(); }
};

}  // namespace

// Setting a handler and an interval does not start a new timer, so 60 ms of serving events brings
// no tick.
TEST(ThreadedTimer, StartsStoppedWithTheDeclaredDefaults) {
  TThreadedTimer t;
  EXPECT_FALSE(t.Enabled());
  EXPECT_EQ(t.GetInterval(), 1000u);
  EXPECT_EQ(t.GetThreadPriority(), tpNormal);
  EXPECT_FALSE(t.AllowZero());
  TickLog log;
  t.OnTimer = log.Handler();
  t.SetInterval(10);
  t.SetThreadPriority(tpIdle);  // the debugger's settings
  EXPECT_EQ(t.GetThreadPriority(), tpIdle);
  PumpFor(milliseconds(60));
  EXPECT_EQ(log.count(), 0u);
}

TEST(ThreadedTimer, TicksNoSoonerThanTheIntervalOnTheGuiThread) {
  TThreadedTimer t;
  TickLog log;
  t.OnTimer = log.Handler();
  t.SetInterval(10);
  t.SetThreadPriority(tpIdle);
  const auto enabledAt = TestClock::now();
  t.SetEnabled(true);
  t.SetEnabled(true);  // already on: nothing changes
  ASSERT_TRUE(PumpUntil([&] { return log.count() >= 8; }));
  t.SetEnabled(false);
  // The first tick comes a full interval after enabling, and each later tick comes a full interval
  // after the previous handler returned.
  EXPECT_GE(log.starts[0] - enabledAt, milliseconds(10));
  for (size_t i = 1; i < log.count(); ++i) EXPECT_GE(log.starts[i] - log.ends[i - 1], milliseconds(10)) << i;
  EXPECT_FALSE(log.offThread);
}

TEST(ThreadedTimer, SlowHandlerDelaysTheNextTickAndTicksNeverOverlap) {
  TThreadedTimer t;
  TickLog log;
  log.work = milliseconds(25);
  t.OnTimer = log.Handler();
  t.SetInterval(10);
  t.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return log.count() >= 4; }));
  t.SetEnabled(false);
  // A 25 ms handler with a 10 ms interval gives starts at least 25 + 10 = 35 ms apart, because the
  // wait starts after the handler ends.
  for (size_t i = 1; i < log.count(); ++i) EXPECT_GE(log.starts[i] - log.starts[i - 1], milliseconds(35)) << i;
  EXPECT_FALSE(log.overlapped);
}

TEST(ThreadedTimer, DisablingInsideTheHandlerStopsItAndReenablingWaitsAFullInterval) {
  TThreadedTimer t;
  TickLog log;
  log.extra = [&](int n) {
    // Disabling from inside the third tick must prevent a fourth tick, even if the next wait has
    // already begun.
    if (n == 3) t.SetEnabled(false);
  };
  t.OnTimer = log.Handler();
  t.SetInterval(10);
  t.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return log.count() >= 3; }));
  PumpFor(milliseconds(80));
  EXPECT_EQ(log.count(), 3u);
  EXPECT_FALSE(t.Enabled());

  const auto again = TestClock::now();
  t.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return log.count() >= 4; }));
  // Enabling again waits a whole interval counted from that call.
  EXPECT_GE(log.starts[3] - again, milliseconds(10));
}

TEST(ThreadedTimer, ChangingTheIntervalRestartsTheWait) {
  TThreadedTimer t;
  TickLog log;
  t.OnTimer = log.Handler();
  t.SetInterval(10);
  t.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return log.count() >= 2; }));
  const size_t before = log.count();
  const auto changedAt = TestClock::now();
  t.SetInterval(120);
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.GetInterval(), 120u);
  ASSERT_TRUE(PumpUntil([&] { return log.count() > before; }));
  // The next tick comes at least 120 ms after SetInterval, so a 10 ms wait that was under way is
  // dropped, not finished.
  EXPECT_GE(log.starts[before] - changedAt, milliseconds(120));
}

TEST(ThreadedTimer, ExceptionsFromTheHandlerAreDroppedAndTickingGoesOn) {
  std::vector<TMessageBoxRequest> shown;
  // Collects any message box the timer shows; the previous hook is put back before the check, so
  // later tests keep their usual hook.
  const TMessageBoxHook previous = SetMessageBoxHook([&](const TMessageBoxRequest& r) { shown.push_back(r); });
  TThreadedTimer t;
  int ticks = 0;
  t.OnTimer = [&](QObject* sender) {
    EXPECT_EQ(sender, &t);
    ++ticks;
    // Every tick throws; reaching three ticks shows that ticking continues after each exception.
    throw EReadError("tick failed");
  };
  t.SetInterval(10);
  t.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  t.SetEnabled(false);
  SetMessageBoxHook(previous);
  EXPECT_TRUE(shown.empty());
}

TEST(ThreadedTimer, ZeroIntervalTicksOnlyWithAllowZero) {
  TThreadedTimer t;
  TickLog log;
  t.OnTimer = log.Handler();
  t.SetInterval(0);
  t.SetEnabled(true);
  // Without AllowZero, a zero interval leaves the timer enabled but it never ticks.
  EXPECT_TRUE(t.Enabled());  // armed, but silent
  PumpFor(milliseconds(40));
  EXPECT_EQ(log.count(), 0u);

  TThreadedTimer fast;
  TickLog fastLog;
  fast.OnTimer = fastLog.Handler();
  fast.SetAllowZero(true);
  fast.SetInterval(0);
  fast.SetEnabled(true);
  // With AllowZero, ticks come one after another and still never overlap.
  EXPECT_TRUE(PumpUntil([&] { return fastLog.count() >= 20; }));
  fast.SetEnabled(false);
  EXPECT_FALSE(fastLog.overlapped);
}

TEST(ThreadedTimer, ArmedAtZeroThenGivenAnIntervalTicks) {
  // Enabled at interval 0 without AllowZero, then given a real interval: the
  // timer says it is enabled, so it must tick.
  TThreadedTimer t;
  TickLog log;
  t.OnTimer = log.Handler();
  t.SetInterval(0);
  t.SetEnabled(true);
  t.SetInterval(10);
  EXPECT_TRUE(t.Enabled());
  EXPECT_TRUE(PumpUntil([&] { return log.count() >= 2; }));
}

TEST(ThreadedTimer, DestroyingARunningTimerEndsItsTicks) {
  int ticks = 0;
  auto* t = new TThreadedTimer;
  t->OnTimer = [&](QObject*) { ++ticks; };
  t->SetInterval(10);
  t->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  // Let the worker hand over a tick the GUI thread has not picked up yet.
  std::this_thread::sleep_for(milliseconds(30));
  const int before = ticks;
  // Deleting the timer must also drop a tick that was handed over but not yet served, so the count
  // stays at before.
  delete t;
  PumpFor(milliseconds(50));
  EXPECT_EQ(ticks, before);
}

TEST(ThreadedTimer, HandlerMayDestroyItsTimer) {
  int ticks = 0;
  auto* t = new TThreadedTimer;
  t->OnTimer = [&](QObject*) {
    ++ticks;
    // The handler deletes its own timer; no later tick may arrive, so the count stays at one.
    delete t;
  };
  t->SetInterval(10);
  t->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
  PumpFor(milliseconds(40));
  EXPECT_EQ(ticks, 1);
}
