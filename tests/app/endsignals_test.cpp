// A signal while a modal window waits: the window is closed as its OK does
// (the open-file dialog as its Cancel), what it shows is written back, and
// then the program ends with the game's files written. Real signals through
// the program's own handler, in the message loop of this process.
#include "korv_windows.h"

#include "endsignals.h"
#include "gamestate.h"
#include "spinedit.h"
#include "testgame.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <functional>

namespace {

// One case: a game file written, a modal window opened from the message loop, edited once it is
// up, then a signal raised; `written` lists lines the rewritten file must hold.
struct TWaitingCase {
  const char* name;
  int signal;
  std::vector<std::string> lines;  // the game file; loaded first unless `open` loads it
  // True when `open` itself calls OpenGame, so the loop skips its own load first.
  bool openLoads;
  std::function<void(const QString& game)> open;  // runs in the message loop
  std::function<bool()> waiting;                  // the window to end on is up
  std::function<void()> edit;                     // what the user did in it
  std::vector<std::string> written;               // lines of the rewritten game file
};

// A missing child fails the expectation with its name and returns nullptr, which TypeInto then
// ignores.
template <class T>
T* Child(QWidget* in, const char* name) {
  T* w = in->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void TypeInto(QWidget* edit, const QString& text) {
  if (!edit) return;
  edit->setFocus();
  // Ctrl+A selects the whole field so the typed text replaces it, e.g. "100" becomes "250" rather
  // than "100250".
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

TEST(EndSignalTest, WindowThatWaitsIsClosedAsItsOkDoesAndTheGameIsWritten) {
  KorvWindows();
  // Each case opens a game, which the program refuses once a ROM image exists.
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString other = dir.filePath(QStringLiteral("OTHER.QOR"));
  WriteGameFile(other.toStdString(), {"SPEED=7"});
  const TWaitingCase cases[] = {
      {"options with a new delay", SIGTERM, {"SPEED=100"}, false, [](const QString&) { MainForm->MenuOptionsClick(); },
       [] { return QApplication::activeModalWidget() == ConfigForm; },
       [] { TypeInto(Child<TCSpinEdit>(ConfigForm, "SpeedEdit"), QStringLiteral("250")); },
       {"SPEED=250"}},
      {"DIP labels over the options, a label typed", SIGHUP, {"SPEED=100"}, false,
       [](const QString&) {
         // Queued before the options window opens modally, this timer fires inside that window's
         // own loop and clicks the button that puts the DIP window over it.
         QTimer::singleShot(0, ConfigForm, [] { QTest::mouseClick(Child<QPushButton>(ConfigForm, "BtnEditLabs"), Qt::LeftButton); });
         MainForm->MenuOptionsClick();
       },
       [] { return QApplication::activeModalWidget() == DIPForm; },
       [] {
         // Both windows are edited, and both values must reach the file: SPEED=300 and DIP1=Reels.
         TypeInto(Child<TCSpinEdit>(ConfigForm, "SpeedEdit"), QStringLiteral("300"));
         TypeInto(Child<QLineEdit>(DIPForm, "Edit1"), QStringLiteral("Reels"));
       },
       {"SPEED=300", "DIP1=Reels"}},
      {"the open-file dialog with another game's name", SIGINT, {"SPEED=100"}, false,
       [](const QString&) { MainForm->MenuFOpenClick(); },
       [] { return QApplication::activeModalWidget() == MainForm->OpenDialog(); },
       [&] { TypeInto(Child<QLineEdit>(MainForm->OpenDialog(), "fileNameEdit"), other); },
       {"SPEED=100"}},
      {"a message box of the load", SIGTERM, {"LAYOUT=NONE.LAY", "SPEED=100"}, true,
       [](const QString& game) { MainForm->OpenGame(game); },
       [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, [] {},
       {"LAYOUT=NONE.LAY", "SPEED=100"}},
  };

  // Installed once for every case; the three signals go back to their default at the end.
  CatchEndSignals();
  WatchEndSignals();
  for (const TWaitingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString game = dir.filePath(QStringLiteral("GAME.QOR"));
    WriteGameFile(game.toStdString(), c.lines);
    if (!c.openLoads) {
      TMessageRecorder messages;
      MainForm->OpenGame(game);
      ASSERT_TRUE(messages.shown.empty());
    }
    // None of these games names a program ROM, so no ROM image is made and the next case can still
    // open a game.
    ASSERT_EQ(RomImage, nullptr);
    // Deferred so the modal window opens inside exec below, not before the loop runs.
    QTimer::singleShot(0, MainForm, [&] { c.open(game); });
    QTimer poll;
    bool signalled = false;
    // Polls every 5 ms; the edit and the raise run inside the modal window's loop, where the
    // handler must close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!c.waiting()) return;
      poll.stop();
      c.edit();
      signalled = true;
      std::raise(c.signal);
    });
    poll.start(5);
    // A guard exit with code 1: a signal that ends nothing fails the check below instead of
    // hanging.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(signalled);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // In the open-dialog case the typed OTHER.QOR is dropped, as Cancel drops it.
    EXPECT_EQ(GameFileName, game);
    const std::vector<uint8_t> bytes = ReadBytes(game.toStdString());
    const std::string text(bytes.begin(), bytes.end());
    // The input lines hold no HOPPER3, so finding it shows the file was rewritten.
    EXPECT_NE(text.find("\r\nHOPPER3="), std::string::npos) << text;
    for (const std::string& line : c.written) EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << "\n" << text;
    // Shown again so the next case has a visible main window to open its window over.
    MainForm->show();
  }
  GameFileName.clear();
  // Default actions restored so later tests, and the process, end on these signals as usual.
  struct sigaction uncaught{};
  uncaught.sa_handler = SIG_DFL;
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &uncaught, nullptr);
}

}  // namespace
