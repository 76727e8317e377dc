#include "startup.h"

#include "about.h"
#include "config.h"
#include "debfrm.h"
#include "endsignals.h"
#include "iomon.h"
#include "labeldips.h"
#include "sampview.h"
#include "fonts.h"
#include "mainform.h"
#include "msgbox.h"
#include "plaintext.h"
#include "powerarc.h"
#include "progress.h"
#include "testhooks.h"
#include "xkeyrepeat.h"

#include <csignal>
#include <new>

TConfigForm* ConfigForm = nullptr;
TDIPForm* DIPForm = nullptr;

TKorvApplication::TKorvApplication(int& argc, char** argv)
    : QApplication(argc, argv), keyRepeats_(std::make_unique<TKeyRepeats>()) {
  // Tool tips show the hints a layout stores: plain text, never markup.
  installEventFilter(new TPlainToolTips(this));
}

TKorvApplication::~TKorvApplication() = default;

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
  CatchEndSignals();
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
  // The I/O monitor stays on top of the program's windows; the dialogs that
  // wait for an answer come up above it, so none of their buttons is hidden.
  for (QWidget* dialog : std::initializer_list<QWidget*>{AboutForm, ConfigForm, SampleForm, DIPForm})
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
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
