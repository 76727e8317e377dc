// Helpers for tests that wait on the GUI thread's event loop.
#pragma once

#include "qt_test_app.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>

using TestClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Serves events until pred holds or the limit has passed; returns pred().
// The limit only bounds a failing test: passing ones return as soon as they can.
inline bool PumpUntil(const std::function<bool()>& pred, milliseconds limit = milliseconds(10000)) {
  const auto end = TestClock::now() + limit;
  while (!pred()) {
    if (TestClock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Serves events for a while.
inline void PumpFor(milliseconds span) {
  PumpUntil([] { return false; }, span);
}
