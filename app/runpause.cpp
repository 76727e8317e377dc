/*
 * Each call goes through RunControl; an unset member makes it do nothing, and RunIsOn false.
 */
#include "runpause.h"

TRunControl RunControl;

bool RunIsOn() { return RunControl.Running && RunControl.Running(); }

void RunStop() {
  if (RunControl.Stop) RunControl.Stop();
}

void RunStart() {
  if (RunControl.Run) RunControl.Run();
}
