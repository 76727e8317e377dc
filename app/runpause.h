// How the shell pauses the machine: remember whether the run is on, stop it,
// do the work, and start it again only when it was on. The run control itself
// is the debugger's (its Run and Stop buttons' handlers and the run timer's
// state); RunControl says how to reach it.
#pragma once

#include <functional>

struct TRunControl {
  std::function<bool()> Running;  // the run timer is enabled
  std::function<void()> Stop;     // the Stop button's handler
  std::function<void()> Run;      // the Run button's handler
};
// Unset members: there is no run control, and the machine never runs.
extern TRunControl RunControl;

bool RunIsOn();
void RunStop();
void RunStart();

// A pause for the length of a scope.
class TRunPause {
 public:
  TRunPause() : wasRunning_(RunIsOn()) { RunStop(); }
  ~TRunPause() {
    if (wasRunning_) RunStart();
  }
  TRunPause(const TRunPause&) = delete;
  TRunPause& operator=(const TRunPause&) = delete;

 private:
  bool wasRunning_;
};
