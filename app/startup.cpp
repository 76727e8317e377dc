#include "startup.h"

#include "about.h"
#include "config.h"
#include "debfrm.h"
#include "iomon.h"
#include "labeldips.h"
#include "sampview.h"
#include "fonts.h"
#include "mainform.h"
#include "msgbox.h"
#include "powerarc.h"
#include "progress.h"
#include "testhooks.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <new>

TConfigForm* ConfigForm = nullptr;
TDIPForm* DIPForm = nullptr;

TKorvApplication::TKorvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKorvApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException();
    return false;
  }
}

namespace {

// SIGINT and SIGTERM end the program as closing the main window does. The
// handler only writes a byte to this pipe; the message loop reads it.
int endSignalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

// Once the windows exist: a signal (also one that came before) closes the
// main window, which saves the game and ends the message loop.
void WatchEndSignals() {
  if (endSignalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char bytes[16];
    while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (MainForm) MainForm->close();
  });
}

}  // namespace

void PrepareProcess() {
  // The board's serial output goes to standard output; when that is a pipe
  // whose reader has gone, the write fails instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  if (::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action{};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

std::vector<QWidget*> CreateWindows() {
  QApplication::setApplicationName(kApplicationTitle);
  SetApplicationTitle(kApplicationTitle);
  InstallFontSubstitutions();

  std::vector<QWidget*> windows;
  windows.push_back(new TMainForm);
  windows.push_back(DebugForm = new TDebugForm);
  windows.push_back(AboutForm = new TAboutForm);
  windows.push_back(new TIOForm);
  // The options dialog keeps the DIP-label dialog, which comes two windows
  // later: it is handed the label dialog's place, which only "Edit Labels"
  // uses, and the label dialog is built in that place in its turn.
  void* dipPlace = ::operator new(sizeof(TDIPForm));
  windows.push_back(ConfigForm = new TConfigForm(static_cast<TDIPForm*>(dipPlace)));
  windows.push_back(new TSampleForm);
  windows.push_back(DIPForm = new (dipPlace) TDIPForm);
  windows.push_back(ProgressForm = new TProgressForm);
  MainForm->show();
  return windows;
}

int RunKorv(int& argc, char** argv) {
  try {
    // The compression modules, built-in first, before anything else.
    PowerArcStartup();
    TKorvApplication app(argc, argv);
    std::vector<QWidget*> windows;
    try {
      windows = CreateWindows();
      WatchEndSignals();
      InstallTestHooks(windows);
      app.exec();
    } catch (...) {
      HandleException();
    }
    // The last created goes first.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
    PowerArcShutdown();
  } catch (...) {
    // Nothing can show a message without the application object.
  }
  return 0;
}
