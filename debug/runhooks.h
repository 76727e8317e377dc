// How the run loop reaches the I/O monitor without knowing its window: the
// monitor sets these when it is created; both stay null until then.
#pragma once

// Shows the board's plain indicator values; called after every tick, step
// and debugger refresh.
extern void (*IoMonitorRefresh)();
// Empties the monitor's Memo1 (the debugger's Reset).
extern void (*IoMonitorClearMemo)();
