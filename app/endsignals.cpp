#include "endsignals.h"

#include "mainform.h"
#include "msgbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGTERM};
// How often the end looks again while a dialog's loop unwinds.
constexpr int kRetryMs = 10;

int endSignalPipe[2] = {-1, -1};
volatile sig_atomic_t endAtOnce = 0;
bool ending = false;           // a signal came; the main window is not closed yet
bool closingOnSignal = false;  // the main window's close under way is the signal's

extern "C" void OnEndSignal(int signal) {
  if (endAtOnce) {
    struct sigaction uncaught{};
    uncaught.sa_handler = SIG_DFL;
    sigemptyset(&uncaught.sa_mask);
    sigaction(signal, &uncaught, nullptr);
    // Delivered as the handler returns and the signal is unblocked.
    raise(signal);
    return;
  }
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

// The way a waiting window is closed when nobody is there to answer it:
// what it shows is kept, and no game is opened.
void CloseAsItsOkDoes(QWidget* window) {
  if (auto* files = qobject_cast<QFileDialog*>(window))
    files->reject();
  else if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->accept();
  else
    window->close();
}

// A dialog's caller writes back what it showed once the dialog's loop has
// returned, so the main window is closed only from the message loop itself,
// with no dialog's loop running under it.
void EndStep() {
  if (!ending) return;
  if (QWidget* modal = QApplication::activeModalWidget())
    CloseAsItsOkDoes(modal);
  else if (QWidget* popup = QApplication::activePopupWidget())
    popup->close();
  if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) {
    QTimer::singleShot(kRetryMs, qApp, [] { Guard(EndStep); });
    return;
  }
  ending = false;
  closingOnSignal = true;
  if (MainForm) MainForm->close();
  closingOnSignal = false;
}

}  // namespace

void CatchEndSignals() {
  if (endSignalPipe[0] < 0 && ::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action{};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndSignals) {
    // A signal ignored when the program started (nohup, a background job of
    // a shell) was meant to leave it running: it stays ignored.
    struct sigaction before{};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void WatchEndSignals() {
  static QSocketNotifier* notifier = nullptr;
  if (endSignalPipe[0] < 0 || notifier) return;
  notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QObject::destroyed, [] { notifier = nullptr; });
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char bytes[16];
    while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // A further signal while the end is under way changes nothing.
    if (ending) return;
    ending = true;
    Guard(EndStep);
  });
}

bool ClosingOnSignal() { return closingOnSignal; }

void SetEndAtOnce(bool atOnce) { endAtOnce = atOnce ? 1 : 0; }
