// Ending the program from outside. SIGHUP (the terminal closed), SIGINT
// (Ctrl+C) and SIGTERM (a logout, a shutdown) end it as closing the main
// window does, so the game's RAM file and game file are written. A modal
// dialog that waits is closed first as its OK does (the open-file dialog as
// its Cancel does), and what it writes back is written with the game. The
// signal handler only writes a byte to a pipe that the message loop reads.
#pragma once

// Catches the three signals; before the application object exists. One that
// is ignored at that moment (nohup, a background job) stays ignored.
void CatchEndSignals();

// Once the windows exist: a signal, also one that came before, ends the
// program from the message loop.
void WatchEndSignals();

// Whether the main window is being closed by a signal.
bool ClosingOnSignal();

// While set, a signal ends the process at once, as it would have uncaught:
// the game's files are written and only messages are left waiting.
void SetEndAtOnce(bool atOnce);
