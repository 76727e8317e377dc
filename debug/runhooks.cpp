/*
 * Storage for the two monitor hooks, null until the monitor sets them.
 */
#include "runhooks.h"

void (*IoMonitorRefresh)() = nullptr;
void (*IoMonitorClearMemo)() = nullptr;
