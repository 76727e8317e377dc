#include "startup.h"

#include "about.h"
#include "debfrm.h"
#include "fonts.h"
#include "mainform.h"
#include "msgbox.h"
#include "progress.h"
#include "testhooks.h"

#include <csignal>

TKorvApplication::TKorvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKorvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException();
    return false;
  }
}

void PrepareProcess() {
  // The board's serial output goes to standard output; when that is a pipe
  // whose reader has gone, the write fails instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

std::vector<QWidget*> CreateWindows() {
  QApplication::setApplicationName(kApplicationTitle);
  SetApplicationTitle(kApplicationTitle);
  InstallFontSubstitutions();

  std::vector<QWidget*> windows;
  windows.push_back(new TMainForm);
  windows.push_back(DebugForm = new TDebugForm);
  windows.push_back(AboutForm = new TAboutForm);
  // Not wired yet: the I/O monitor.
  // Not wired yet: the options dialog.
  // Not wired yet: the sample player.
  // Not wired yet: the DIP-label dialog.
  windows.push_back(ProgressForm = new TProgressForm);
  MainForm->show();
  return windows;
}

int RunKorv(int& argc, char** argv) {
  try {
    TKorvApplication app(argc, argv);
    std::vector<QWidget*> windows;
    try {
      windows = CreateWindows();
      InstallTestHooks(windows);
      app.exec();
    } catch (...) {
      HandleException();
    }
    // The last created goes first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
  } catch (...) {
    // Nothing can show a message without the application object.
  }
  return 0;
}
