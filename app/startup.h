// Start-up of the program: the application object with its title, the eight
// windows in their fixed order, and the message loop.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class TKeyRepeats;

inline const QString kApplicationTitle = QStringLiteral("KORV - QOR Tessil Emulator");

// The application object. Every event runs inside the exception guard, so an
// exception that escapes an event handler is shown in a message box with the
// application title and the program goes on. A held key is one press in
// every window of the program (xkeyrepeat.h), and every tool tip is plain
// text (plaintext.h).
class TKorvApplication : public QApplication {
 public:
  TKorvApplication(int& argc, char** argv);
  ~TKorvApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::unique_ptr<TKeyRepeats> keyRepeats_;
};

class TConfigForm;
class TDIPForm;
// The options and DIP-label dialogs, created at start-up.
extern TConfigForm* ConfigForm;
extern TDIPForm* DIPForm;

// Process-wide settings made before the application object exists: a closed
// pipe on standard output must not end the program, and SIGHUP, SIGINT and
// SIGTERM end it as closing the main window does (RAM file and game file
// saved), once the message loop runs (endsignals.h).
void PrepareProcess();

// Gives the application its title and fonts and creates the eight windows in
// their fixed order (main window first, then debugger, about box, I/O
// monitor, options, sample player, DIP labels, progress); only the main
// window is shown. Returns them in creation order; a window whose unit is
// not in the program yet is missing from the list.
std::vector<QWidget*> CreateWindows();

// The whole program: the compression modules registered, windows, then the message loop until the main window
// has closed. Always returns 0.
int RunKorv(int& argc, char** argv);
