// Start-up: the application object and its title, the windows in their fixed
// order with only the main window shown, the board's start values, the
// exception guard of every event; and the program itself, offscreen and
// under Xvfb.
#include "korv_windows.h"
#include "program_run.h"

#include "about.h"
#include "hrdware.h"
#include "progress.h"
#include "qor.h"
#include "snd7759.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>
#include <stdexcept>

namespace {

struct TExpectedWindow {
  const char* className;
  const char* caption;
};

// Creation order and captions; the about box's caption is our own.
const TExpectedWindow kWindows[] = {
    {"TMainForm", "QOR Tessil Emulator"},
    {"TDebugForm", "Debug Window"},
    {"TAboutForm", "About KORV"},
    {"TIOForm", "I/O Port Monitor"},
    {"TConfigForm", "Configuration"},
    {"TSampleForm", "Sample Player"},
    {"TDIPForm", "DIP Labels"},
    {"TProgressForm", "KORVA is processing..."},
};

TEST(StartupTest, WindowsInOrderOnlyTheMainWindowShown) {
  const auto& windows = KorvWindows();
  ASSERT_EQ(windows.size(), std::size(kWindows));
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(windows[i]->metaObject()->className(), kWindows[i].className);
    EXPECT_EQ(windows[i]->windowTitle(), QString::fromLatin1(kWindows[i].caption));
    EXPECT_EQ(windows[i]->isVisible(), i == 0);
  }
  EXPECT_EQ(windows[0], MainForm);
  EXPECT_EQ(TitleAtStart(), QStringLiteral("KORV - QOR Tessil Emulator"));
  EXPECT_EQ(QApplication::applicationName(), QStringLiteral("KORV - QOR Tessil Emulator"));
}

TEST(StartupTest, BoardAndSoundInTheirStartState) {
  KorvWindows();
  EXPECT_EQ(InputPorts[15], 100);  // the speed
  EXPECT_EQ(TotalSamples, -1);
  ASSERT_NE(SoundDevice, nullptr);  // a silent one where no output opens
  EXPECT_EQ(Alpha.Cursor, 15);
  EXPECT_EQ(Ppi.InMaskA, 0xFF);  // every port an input
}

// A widget whose event handler throws, as a faulty handler would.
class TThrowingWidget : public QWidget {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Handler failed");
    return QWidget::event(e);
  }
};

TEST(StartupTest, ExceptionEscapingAnEventHandlerIsShownAndTheProgramGoesOn) {
  KorvWindows();
  TMessageRecorder messages;
  TThrowingWidget w;
  QEvent first(QEvent::User), second(QEvent::User);
  QCoreApplication::sendEvent(&w, &first);
  QCoreApplication::sendEvent(&w, &second);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text, QStringLiteral("Handler failed."));
  EXPECT_EQ(messages.shown[0].caption, QStringLiteral("KORV - QOR Tessil Emulator"));
  EXPECT_EQ(messages.shown[0].icon, TMsgIcon::Error);
  // Posted events reach the guard from the event loop as well.
  QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(messages.shown.size(), 3u);
}

// The test run keeps out of the user's settings and home: the file dialog's
// history, Qt's settings and every cache go to a folder of its own, which the
// programs it starts inherit.
TEST(StartupTest, TestsWriteNothingIntoTheUsersHome) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const QString home = QDir(QString::fromLocal8Bit(user->pw_dir)).canonicalPath();
  KorvWindows();
  QSettings dialogHistory(QSettings::UserScope, QStringLiteral("QtProject"));
  const QString places[] = {
      dialogHistory.fileName(),
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
      QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
      ProgramEnvironment(QStringLiteral("offscreen"), QString(), {}).value(QStringLiteral("XDG_CONFIG_HOME")),
  };
  for (const QString& place : places) {
    SCOPED_TRACE(place.toStdString());
    EXPECT_FALSE(place.isEmpty());
    EXPECT_FALSE(place == home || place.startsWith(home + '/'));
  }
}

class ProgramStartTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramStartTest, StartsWithTheWindowsAndQuitsWritingNothing) {
  SkipWithoutXvfb(GetParam());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TProgramRun run = RunProgram(QString::fromStdString(GetParam()), dir.path(), {{"KORV_TEST_QUIT_MS", "300"}});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  const QStringList windows = run.Lines(QStringLiteral("window "));
  ASSERT_EQ(windows.size(), qsizetype(std::size(kWindows))) << run.report.join('\n').toStdString();
  for (size_t i = 0; i < std::size(kWindows); ++i) {
    const QString name = QString::fromLatin1(kWindows[i].className);
    EXPECT_EQ(windows[i], QStringLiteral("window %1 %1 visible=%2 \"%3\"").arg(name).arg(i == 0 ? 1 : 0).arg(QString::fromLatin1(kWindows[i].caption)));
  }
  EXPECT_TRUE(run.Has(QStringLiteral("title \"KORV - QOR Tessil Emulator\"")));
  EXPECT_TRUE(run.Lines(QStringLiteral("message ")).isEmpty());
  EXPECT_TRUE(run.Has(QStringLiteral("exit")));
  // No game was opened: closing wrote nothing beside the report.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.txt")});
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramStartTest, ::testing::ValuesIn(ProgramPlatforms()));

}  // namespace
