// Test hooks of the program, read from the environment at start-up and used
// only by the tests that run the program itself (under Xvfb or offscreen)
// and by the start-up time measurement. A user never sets them.
//
//   KORV_TEST_REPORT=file   write what happened to file when the program ends:
//                           the windows, every message box (shown nowhere,
//                           so nothing waits for a click), the load's outcome
//                           and the times below, and the points one-pixel
//                           lines stepped to paint
//   KORV_TEST_MESSAGES_WAIT=1  with the report: each message box is also
//                           shown, and waits for its OK (or for the end
//                           signal), the report written as far as it goes
//                           first, so a test sees the message while it waits
//   KORV_TEST_GAME=file     open this game file once the main window is shown,
//                           through the same load as the open dialog
//   KORV_TEST_READY=file    create file once the main window is shown (and
//                           the game given is loaded), for a test that then
//                           acts on the running program from outside
//   KORV_TEST_RESIZE=WxH    once the game is loaded, resize the main window to
//                           W x H, as a user maximising it would
//   KORV_TEST_QUIT_MS=n     close the main window n ms after the start (after
//                           the load, when a game is given), as its close box does
//   KORV_TEST_TEXTS=1       also report the texts as they are shown to the eye:
//                           every message box is shown for real and closed
//                           at once ("message_shown" and its text), and when
//                           the main window is closed each label on the panel
//                           ("shown label NAME" and its text) and each tool
//                           tip of a panel component, hovered in turn
//                           ("shown tip NAME" and its text)
//   KORV_TEST_T0=ns         the process start, in ns of the realtime clock
//                           (date +%s%N); the report then gives the times from
//                           it to the main window shown and to the game running
#pragma once

#include <QWidget>
#include <vector>

void InstallTestHooks(const std::vector<QWidget*>& windows);
