// The game load: the open dialog, the progress window and its steps, the
// messages of missing and bad files, the refusal of a second game, and a
// generated game loaded, run and saved, in this process and in the program
// itself (offscreen and under Xvfb).
#include "korv_windows.h"
#include "program_run.h"

#include "debfrm.h"
#include "gamelock.h"
#include "gamestate.h"
#include "progress.h"
#include "qor.h"
#include "snd7759.h"
#include "testgame.h"
#include "layoutwriter.h"
#include "open_fifo.h"

#include <QApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#ifdef KORV_TEST_XCB
#include "xcb_keys.h"

#include <QGuiApplication>
#include <QTest>
#endif

namespace {

class GameLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvWindows();
    ASSERT_TRUE(dir_.isValid());
    savedDir_ = QDir::currentPath();
  }
  void TearDown() override { QDir::setCurrent(savedDir_); }

  QTemporaryDir dir_;
  QString savedDir_;
};

TEST_F(GameLoadTest, CancellingTheDialogChangesNothing) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const QString before = GameFileName;
  QFileDialog* dialog = MainForm->OpenDialog();
  QString title, suffix;
  QStringList filters;
  bool progressShown = false;
  QTimer::singleShot(0, [&] {
    title = dialog->windowTitle();
    suffix = dialog->defaultSuffix();
    filters = dialog->nameFilters();
    progressShown = ProgressForm->isVisible();
    dialog->reject();
  });
  MainForm->MenuFOpenClick();
  EXPECT_EQ(title, QStringLiteral("Load Game File"));
  EXPECT_EQ(suffix, QStringLiteral("QOR"));
  EXPECT_EQ(filters, QStringList{QStringLiteral("QOR Game File (*.qor *.QOR)")});
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_FALSE(progressShown);
  EXPECT_FALSE(ProgressForm->isVisible());
  EXPECT_EQ(GameFileName, before);
  EXPECT_FALSE(DebugForm->Running());
}

#ifdef KORV_TEST_XCB
// A game file's name typed into the open dialog through the X server brings
// up the name completer's list of suggestions; Enter opens the file, and no
// popup of the dialog stays on screen over the panel for the next click to
// dismiss. (The file is empty, no game: any message of it is recorded.)
TEST_F(GameLoadTest, OnXTypedNameAndEnterLeaveNoPopup) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X11 platform";
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  xcb_connection_t* const c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  QFile(dir_.filePath(QStringLiteral("game.qor"))).open(QIODevice::WriteOnly);
  QFile(dir_.filePath(QStringLiteral("gamma.qor"))).open(QIODevice::WriteOnly);
  const QString before = GameFileName;
  TMessageRecorder messages;
  QFileDialog* dialog = MainForm->OpenDialog();
  dialog->setDirectory(dir_.path());
  bool suggested = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const auto type = [&](uint32_t keysym) {
      const uint8_t keycode = XKeycodeOf(c, keysym);
      ASSERT_NE(keycode, 0) << keysym;
      SendXKey(c, xcb_window_t(dialog->winId()), true, keycode, 0);
      SendXKey(c, xcb_window_t(dialog->winId()), false, keycode, 0);
      QTest::qWait(20);
    };
    for (const char ch : std::string("game.qor")) type(uint8_t(ch));
    suggested = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
    type(0xFF0D);  // Return
    // Should Enter leave the dialog up, the test ends rather than hangs.
    if (!QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000)) dialog->reject();
  });
  MainForm->MenuFOpenClick();
  QTest::qWait(100);
  EXPECT_TRUE(suggested);
  EXPECT_EQ(GameFileName, QFileInfo(dir_.filePath(QStringLiteral("game.qor"))).absoluteFilePath());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  for (const QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowType() == Qt::Popup) << w->metaObject()->className();
  GameFileName = before;
}
#endif

std::vector<uint8_t> LampsProgram() { return ReadBytes(KORV_FIXTURE_DIR "/board_lamps.bin"); }

// What the progress window showed when a message box came up.
struct TShownMessage {
  TMessageBoxRequest message;
  bool progressVisible;
  QString what;
  int total;
};

class GameLoadMessages : public GameLoadTest {
 protected:
  std::vector<TShownMessage> Load(const std::filesystem::path& game) {
    std::vector<TShownMessage> shown;
    TMessageRecorder messages;
    messages.onShow = [&](const TMessageBoxRequest& r) {
      shown.push_back({r, ProgressForm->isVisible(), ProgressForm->WhatLabel()->text(), ProgressForm->TotalProg()->value()});
    };
    MainForm->OpenGame(QString::fromStdString(game.string()));
    return shown;
  }
  std::filesystem::path Dir() const { return dir_.path().toStdString(); }
};

struct TMissingCase {
  const char* name;
  std::vector<std::string> lines;
  const char* message;
  const char* what;  // the progress window's step when it is shown
  int total;
  bool runs;         // Run is pressed (a program ROM was named)
};

TEST_F(GameLoadMessages, EachMissingFileIsReportedAndItsStepLeftOut) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const TMissingCase cases[] = {
      {"layout", {"LAYOUT=NONE.LAY"}, "Invalid Layout Name", "Loading Layout", 25, false},
      {"sound", {"SOUND=NONE.ROM"}, "Invalid Sound ROM Name", "Loading Layout", 50, false},
      {"prog1", {"PROG1=NONE.P1", "PROG2=GAME.P2"}, "Invalid Program ROM (1) Name", "Loading Program ROMS", 75, true},
      {"prog2", {"PROG1=GAME.P1", "PROG2=NONE.P2"}, "Invalid Program ROM (2) Name", "Loading Program ROMS", 75, true},
  };
  WriteProgramPair(LampsProgram(), Dir() / "GAME.P1", Dir() / "GAME.P2");
  for (const TMissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto game = Dir() / (std::string(c.name) + ".qor");
    WriteGameFile(game, c.lines);
    const auto shown = Load(game);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.text, QString::fromLatin1(c.message));
    EXPECT_EQ(shown[0].message.caption, QStringLiteral("Filename Problem"));
    EXPECT_EQ(shown[0].message.icon, TMsgIcon::Error);
    EXPECT_TRUE(shown[0].progressVisible);
    EXPECT_EQ(shown[0].what, QString::fromLatin1(c.what));
    EXPECT_EQ(shown[0].total, c.total);
    EXPECT_FALSE(ProgressForm->isVisible());
    EXPECT_EQ(ProgressForm->TotalProg()->value(), 75);
    EXPECT_EQ(GameFileName, QString::fromStdString(game.string()));
    // A missing program ROM leaves every program ROM unread: no ROM image,
    // so another game can be opened; Run is pressed all the same.
    EXPECT_EQ(RomImage, nullptr);
    EXPECT_FALSE(ProgramLoaded);
    EXPECT_EQ(DebugForm->Running(), c.runs);
    DebugForm->BtnStopClick();
  }
}

TEST_F(GameLoadMessages, UnreadableGameFileEndsTheLoadWithoutAMessage) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const auto game = Dir() / "MISSING.QOR";
  const auto shown = Load(game);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(ProgressForm->isVisible());
  EXPECT_EQ(GameFileName, QString::fromStdString(game.string()));
  EXPECT_FALSE(DebugForm->Running());
  // A game file that was never read is not written back at exit.
  MainForm->close();
  EXPECT_FALSE(std::filesystem::exists(game));
  MainForm->show();
}

// Whether a lock can be had on the file at path through a descriptor of its
// own: nothing holds it, this process included.
bool Lockable(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// The access modes (O_RDONLY, O_RDWR) of this process's descriptors open at
// the file at path, as the kernel shows them.
std::vector<int> AccessModes(const std::filesystem::path& path) {
  std::vector<int> modes;
  const std::string file = std::filesystem::canonical(path).string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() != file) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string key; info >> key;) {
      if (key != "flags:") continue;
      std::string flags;
      info >> flags;
      modes.push_back(static_cast<int>(std::stol(flags, nullptr, 8)) & O_ACCMODE);
    }
  }
  return modes;
}

// A file refused as a game file is let go, and the progress window closed,
// before the refusal is shown: nothing of it stays held while the message
// waits, and no RAM file is left beside it.
TEST_F(GameLoadMessages, RefusedFileIsLetGoBeforeItsMessage) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const auto notes = Dir() / "NOTES.QOR";
  const std::string text = "Sound\r\nremember the hoppers\r\n";
  WriteBytes(notes, std::vector<uint8_t>(text.begin(), text.end()));
  bool lockable = false, ramThere = true, progressShown = true;
  TMessageRecorder messages;
  messages.onShow = [&](const TMessageBoxRequest&) {
    lockable = Lockable(notes);
    ramThere = std::filesystem::exists(Dir() / "NOTES.ram");
    progressShown = ProgressForm->isVisible();
  };
  MainForm->OpenGame(QString::fromStdString(notes.string()));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("is not a game file")));
  EXPECT_TRUE(lockable);
  EXPECT_FALSE(ramThere);
  EXPECT_FALSE(progressShown);
}

// A game is held through descriptors open for writing where its files can be
// written, which the NFS client needs for an exclusive lock; a RAM file that
// does not exist is made empty to be held, and removed when let go unwritten.
// Read-only files are held through read-only descriptors, and where no RAM
// file can be made (a read-only folder) the game is held all the same.
TEST_F(GameLoadTest, GameIsHeldThroughDescriptorsOpenForWriting) {
  const std::filesystem::path folder = dir_.path().toStdString();
  const auto game = folder / "GAME.QOR", ram = folder / "GAME.ram";
  WriteGameFile(game, {"SPEED=100"});
  const std::vector<uint8_t> before = ReadBytes(game);
  UnlockGameFile();
  ASSERT_EQ(LockGameFile(QString::fromStdString(game.string()), QString::fromStdString(ram.string())), TGameLock::Taken);
  EXPECT_EQ(AccessModes(game), std::vector<int>{O_RDWR});
  EXPECT_EQ(AccessModes(ram), std::vector<int>{O_RDWR});
  EXPECT_FALSE(Lockable(game));
  EXPECT_FALSE(Lockable(ram));
  EXPECT_TRUE(ReadBytes(ram).empty());
  UnlockGameFile();
  EXPECT_TRUE(Lockable(game));
  EXPECT_FALSE(std::filesystem::exists(ram)) << "the empty RAM file made to hold was left";
  EXPECT_EQ(ReadBytes(game), before);

  // Read-only files, in a folder this user cannot write: as another user
  // when the tests run as root, who may write anything.
  WriteBytes(ram, std::vector<uint8_t>(kRamImageSize, 0));
  WriteGameFile(folder / "LONE.QOR", {"SPEED=100"});
  for (const auto& file : {game, ram, folder / "LONE.QOR"}) ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                             ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(100);
    int failed = 0;
    if (LockGameFile(QString::fromStdString(game.string()), QString::fromStdString(ram.string())) != TGameLock::Taken ||
        AccessModes(game) != std::vector<int>{O_RDONLY} || AccessModes(ram) != std::vector<int>{O_RDONLY} ||
        Lockable(game) || Lockable(ram))
      failed |= 1;
    const auto lone = folder / "LONE.QOR";
    if (LockGameFile(QString::fromStdString(lone.string()), QString::fromStdString((folder / "LONE.ram").string())) !=
            TGameLock::Taken ||
        AccessModes(lone) != std::vector<int>{O_RDONLY} || Lockable(lone) || std::filesystem::exists(folder / "LONE.ram"))
      failed |= 2;
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  // 1: the read-only game and RAM file; 2: the game whose RAM file cannot be made.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameLoadMessages, GeneratedGameLoadsRunsAndIsSavedOnClose) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const std::vector<uint8_t> program = LampsProgram();
  ASSERT_FALSE(program.empty());
  const auto game = WriteTestGame(Dir(), program, {"SPEED=100"});
  std::vector<uint8_t> ram(kRamImageSize, 0);
  ram[0x100] = 0x5A;  // kept from the last run
  WriteBytes(Dir() / "GAME.ram", ram);

  const auto shown = Load(game);
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(ProgramLoaded);
  EXPECT_TRUE(DebugForm->Running());
  EXPECT_FALSE(ProgressForm->isVisible());
  EXPECT_EQ(TotalSamples, 3);  // two samples, global indices 1 and 2
  // PROG1 named GAME.P2, but GAME.P1 sorts first and gives the even bytes.
  ASSERT_GE(program.size(), 8u);
  for (uint32_t a = 0; a < 8; ++a) EXPECT_EQ(RomImage[a], program[a]) << a;
  EXPECT_EQ(RamImage[0x100], 0x5A);

  // A few run-loop ticks: the program steps reel 0, lights lamp 48 and
  // shows 0x06 on LED strobe 3.
  for (int i = 0; i < 5; ++i) DebugForm->UpdateStuff();
  EXPECT_EQ(ReelPosition[0], 4);
  EXPECT_GT(LampTimers[48], 0);
  EXPECT_EQ(LedDigits[3], 0x06);
  const uint16_t loops = static_cast<uint16_t>(RamImage[2] << 8 | RamImage[3]);
  EXPECT_GT(loops, 0);

  // A second game is refused.
  {
    TMessageRecorder messages;
    MainForm->OpenGame(QString::fromStdString(game.string()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Game already loaded. Quit and restart"));
  }

  // A tap on a button wired to a DIP switch, its release still waiting for a
  // slice: the game file keeps the switches as the user left them.
  const int32_t dips = InputPorts[13];
  ASSERT_TRUE(dips & 1);
  BoardSetInputBit(13, 0, true);
  BoardSetInputBit(13, 0, false);
  ASSERT_FALSE(InputPorts[13] & 1);

  // Closing while running saves the RAM of that moment and rewrites the game file.
  MainForm->close();
  const std::vector<uint8_t> saved = ReadBytes(Dir() / "GAME.ram");
  ASSERT_EQ(saved.size(), kRamImageSize);
  EXPECT_EQ(saved[0x100], 0x5A);
  EXPECT_EQ(static_cast<uint16_t>(saved[2] << 8 | saved[3]), static_cast<uint16_t>(RamImage[2] << 8 | RamImage[3]));
  const std::vector<uint8_t> text = ReadBytes(game);
  const std::string written(text.begin(), text.end());
  EXPECT_NE(written.find("PROG1=GAME.P"), std::string::npos) << written;
  EXPECT_NE(written.find("PROG2=GAME.P"), std::string::npos) << written;
  EXPECT_NE(written.find("SOUND=SOUND.ROM\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("DIPS=" + std::to_string(dips) + "\r\n"), std::string::npos) << written;
  DebugForm->BtnStopClick();
  MainForm->show();
}

// The lock that keeps a game to one copy of the program is this copy's own:
// a game whose load failed opens again.
TEST_F(GameLoadMessages, GameWhoseLoadFailedOpensAgain) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const auto game = Dir() / "GAME.QOR";
  WriteGameFile(game, {"LAYOUT=NONE.LAY"});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto shown = Load(game);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.text, QStringLiteral("Invalid Layout Name"));
  }
}

struct TRoundTrip {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> firstGame;  // a game opened before, whose load failed
};

// The lines of a game file's names as the rewrite writes them.
std::string NameLines(const std::vector<std::string>& lines) {
  std::string prog1, prog2, sound, layout;
  for (const std::string& line : lines) {
    const std::string key = line.substr(0, line.find('=')), value = line.substr(line.find('=') + 1);
    (key == "PROG1" ? prog1 : key == "PROG2" ? prog2 : key == "SOUND" ? sound : layout) = value;
  }
  return "PROG1=" + prog1 + "\r\nPROG2=" + prog2 + "\r\nSOUND=" + sound + "\r\nLAYOUT=" + layout + "\r\n";
}

// A game loaded, closed (which rewrites its game file) and loaded again
// builds the same program image from the same files, and the second rewrite
// names them as the first did.
TEST_F(GameLoadMessages, WhatTheRewriteWritesLoadsTheSameGame) {
  const uint8_t* const romBefore = RomImage;
  uint8_t* const ramBefore = RamImage;
  const bool loadedBefore = ProgramLoaded;
  std::vector<uint8_t> program = LampsProgram();
  program.resize(256);
  std::vector<uint8_t> scrambled = program;
  ScrambleBytes(scrambled);
  ASSERT_TRUE(std::filesystem::create_directory(Dir() / "ROMS"));
  WriteBytes(Dir() / "DEMO.P1", scrambled);
  WriteBytes(Dir() / "ROMS" / "DEMO.P1", scrambled);
  WriteProgramPair(program, Dir() / "GAME.P1", Dir() / "GAME.P2");
  WriteSoundRom(Dir() / "ROMS" / "SOUND.ROM");
  ASSERT_TRUE(SaveLayoutFile(QString::fromStdString((Dir() / "ROMS" / "DEMO.LAY").string()), {}, false));

  const TRoundTrip cases[] = {
      {"PROG1 only", {"PROG1=DEMO.P1"}, {}},
      {"PROG2 only", {"PROG2=DEMO.P1"}, {}},
      {"a reversed pair", {"PROG1=GAME.P2", "PROG2=GAME.P1"}, {}},
      {"a pair", {"PROG1=GAME.P1", "PROG2=GAME.P2"}, {}},
      {"names in a folder with '\\'", {"PROG1=ROMS\\DEMO.P1", "SOUND=ROMS\\SOUND.ROM", "LAYOUT=ROMS\\DEMO.LAY"}, {}},
      {"names in a folder with '/'", {"PROG1=ROMS/DEMO.P1", "SOUND=ROMS/SOUND.ROM", "LAYOUT=ROMS/DEMO.LAY"}, {}},
      {"names with a trailing blank or dot", {"PROG1=DEMO.P1 ", "LAYOUT=ROMS\\DEMO.LAY."}, {}},
      {"a second game after a failed first one",
       {"PROG1=DEMO.P1"},
       {"PROG1=NONE.P1", "SOUND=ROMS\\SOUND.ROM", "LAYOUT=ROMS\\DEMO.LAY", "DIP1=FIRST"}},
  };
  const auto game = Dir() / "GAME.QOR";
  const auto loadAndClose = [&](std::vector<uint8_t>& image) {
    RomImage = RamImage = nullptr;
    ProgramLoaded = false;
    const auto shown = Load(game);
    for (const auto& m : shown) ADD_FAILURE() << m.message.text.toStdString();
    ASSERT_TRUE(ProgramLoaded);
    image.assign(RomImage, RomImage + 2 * program.size());
    DebugForm->BtnStopClick();
    MainForm->close();
    MainForm->show();
  };
  for (const TRoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.firstGame.empty()) {
      RomImage = RamImage = nullptr;
      WriteGameFile(Dir() / "FIRST.QOR", c.firstGame);
      TMessageRecorder messages;
      MainForm->OpenGame(QString::fromStdString((Dir() / "FIRST.QOR").string()));
      EXPECT_EQ(messages.shown.size(), 1u);
      ASSERT_EQ(RomImage, nullptr);
      DebugForm->BtnStopClick();
    }
    std::filesystem::remove(Dir() / "GAME.ram");
    WriteGameFile(game, c.lines);
    std::vector<uint8_t> first, second;
    loadAndClose(first);
    const std::vector<uint8_t> rewritten = ReadBytes(game);
    const std::string names = NameLines(c.lines);
    EXPECT_EQ(std::string(rewritten.begin(), rewritten.begin() + std::min(rewritten.size(), names.size())), names);
    EXPECT_NE(std::string(rewritten.begin(), rewritten.end()).find("\r\nDIP1=\r\n"), std::string::npos);
    loadAndClose(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadBytes(game), rewritten);
  }
  RomImage = romBefore;
  RamImage = ramBefore;
  ProgramLoaded = loadedBefore;
}

// Last in this file: once the ROM image exists it stays for the process.
TEST_F(GameLoadMessages, SecondGameIsRefusedOnceTheRomImageExists) {
  BoardCreateImages();
  const QString before = GameFileName;
  TMessageRecorder messages;
  bool dialogShown = false;
  QTimer::singleShot(0, [&] {
    dialogShown = MainForm->OpenDialog()->isVisible();
    MainForm->OpenDialog()->reject();
  });
  MainForm->MenuFOpenClick();
  MainForm->OpenGame(dir_.filePath(QStringLiteral("OTHER.QOR")));
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  const TMessageBoxRequest refused{QStringLiteral("Game already loaded. Quit and restart"), QStringLiteral("Cannot Open Game"),
                                   TMsgIcon::Exclamation};
  ASSERT_EQ(messages.shown.size(), 2u);
  for (const auto& m : messages.shown) {
    EXPECT_EQ(m.text, refused.text);
    EXPECT_EQ(m.caption, refused.caption);
    EXPECT_EQ(m.icon, refused.icon);
  }
  EXPECT_EQ(GameFileName, before);
  EXPECT_FALSE(ProgressForm->isVisible());
}

}  // namespace

namespace {

// The program itself opens the generated game through its test hook, runs
// it, and is closed: offscreen and on the xcb platform under Xvfb.
class ProgramGameTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SkipWithoutXvfb(GetParam());
    ASSERT_TRUE(dir_.isValid());
    dir = dir_.path().toStdString();
  }
  TProgramRun Run(const std::filesystem::path& game, int quitMs = 1500) {
    return RunProgram(QString::fromStdString(GetParam()), dir_.path(),
                      {{"KORV_TEST_GAME", QString::fromStdString(game.string())},
                       {"KORV_TEST_QUIT_MS", QString::number(quitMs)}});
  }
  QTemporaryDir dir_;
  std::filesystem::path dir;
};

TEST_P(ProgramGameTest, GeneratedGameRunsAndIsSavedAtExit) {
  const auto game = WriteTestGame(dir, LampsProgram());
  const TProgramRun run = Run(game);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.Lines(QStringLiteral("message ")).isEmpty()) << run.report.join('\n').toStdString();
  EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 1"))) << run.report.join('\n').toStdString();
  const std::vector<uint8_t> ram = ReadBytes(dir / "GAME.ram");
  ASSERT_EQ(ram.size(), kRamImageSize);
  EXPECT_GT(ram[2] << 8 | ram[3], 0);  // the program's loop count
  const std::vector<uint8_t> text = ReadBytes(game);
  EXPECT_NE(std::string(text.begin(), text.end()).find("SPEED=100\r\n"), std::string::npos);
}

struct TProgramFailure {
  const char* name;
  std::vector<std::string> lines;
  const char* message;  // "" for none
};

TEST_P(ProgramGameTest, FailuresAreReportedAndTheProgramGoesOn) {
  WriteProgramPair(LampsProgram(), dir / "GAME.P1", dir / "GAME.P2");
  const TProgramFailure cases[] = {
      {"missing program ROM", {"PROG1=GAME.P1", "PROG2=NONE.P2"},
       "message \"Filename Problem\" \"Invalid Program ROM (2) Name\" error"},
      {"missing layout", {"LAYOUT=NONE.LAY"}, "message \"Filename Problem\" \"Invalid Layout Name\" error"},
  };
  for (const TProgramFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const auto game = dir / "FAIL.QOR";
    WriteGameFile(game, c.lines);
    const TProgramRun run = Run(game, 300);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Lines(QStringLiteral("message ")), QStringList{QString::fromLatin1(c.message)});
    EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 0")));
    EXPECT_TRUE(run.Has(QStringLiteral("exit")));
  }
  // A game file that cannot be read: nothing shown, nothing written.
  const TProgramRun run = Run(dir / "NONE.QOR", 300);
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(run.Lines(QStringLiteral("message ")).isEmpty());
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.QOR"));
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.ram"));
}

// A RAM name taken by a folder or a pipe is named at the load and at the
// exit, nothing is written there, and the game file is rewritten all the same;
// a game whose name is near the longest a folder takes is saved whole.
TEST_P(ProgramGameTest, OddRamAndGameNamesLoseNothingUntold) {
  const auto game = WriteTestGame(dir, LampsProgram());
  const std::vector<uint8_t> gameText = ReadBytes(game);
  ASSERT_TRUE(std::filesystem::create_directory(dir / "FOLDER.ram"));
  const TOpenFifo pipe(QString::fromStdString((dir / "PIPE.ram").string()));
  ASSERT_TRUE(pipe.IsOpen());
  const std::string longName(246, 'g');
  for (const std::string& name : {std::string("FOLDER"), std::string("PIPE"), longName}) {
    SCOPED_TRACE(name == longName ? "a 250-byte name" : name);
    const auto named = dir / (name + ".QOR");
    WriteBytes(named, gameText);
    const TProgramRun run = Run(named, 300);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 1")));
    const QString ram = QString::fromStdString((dir / (name + ".ram")).string());
    const QString message = QStringLiteral("message \"KORV - QOR Tessil Emulator\" \"%1\" none");
    EXPECT_EQ(run.Lines(QStringLiteral("message ")),
              name == longName ? QStringList{}
                               : QStringList({message.arg(ram + " is not a file"),
                                              message.arg("The RAM was not saved: " + ram + " is not a file")}));
    // The game file is rewritten, by the writer's own lines.
    const std::vector<uint8_t> text = ReadBytes(named);
    EXPECT_NE(std::string(text.begin(), text.end()).find("\r\nHOPPER3=0\r\n"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "FOLDER.ram"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE.ram"));
  EXPECT_EQ(ReadBytes(dir / (longName + ".ram")).size(), kRamImageSize);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().rfind(".korv.", 0), 0u) << "left behind: " << entry.path();
}

// The program ended by itself, as closing its main window ends it, with the
// generated game's RAM file and game file written.
void ExpectEndedAndSaved(const QProcess& p, const std::filesystem::path& game) {
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(ReadBytes(game.parent_path() / "GAME.ram").size(), kRamImageSize);
  const std::vector<uint8_t> text = ReadBytes(game);
  EXPECT_NE(std::string(text.begin(), text.end()).find("\r\nHOPPER3=0\r\n"), std::string::npos);
}

// Ctrl+C in the terminal, SIGTERM at logout and SIGHUP from a closed terminal
// end the program as closing its main window does: the RAM file and the game
// file are written.
TEST(ProgramSignalTest, SighupSigtermAndSigintSaveTheGameAndEndTheProgram) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto game = WriteTestGame(folder, LampsProgram());
    QProcess p;
    ASSERT_TRUE(StartProgramReady(p, dir.path(), dir.filePath(QStringLiteral("report.txt")),
                                  {{"KORV_TEST_GAME", QString::fromStdString(game.string())}}));
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), signal), 0);
    QElapsedTimer ending;
    ending.start();
    // A generous bound: the program ends at once, or not at all.
    ASSERT_TRUE(ProgramEnds(p, 15000)) << "still running " << ending.elapsed() << " ms after the signal";
    std::printf("ended %lld ms after %s\n", static_cast<long long>(ending.elapsed()), strsignal(signal));
    ExpectEndedAndSaved(p, game);
  }
}

// A logout sends SIGTERM and kills what is left soon after: when the RAM file
// cannot be written, the game file is written all the same before the
// message about the RAM file waits for a click, and a second signal while it
// waits ends the program at once.
TEST(ProgramSignalTest, BothFilesAreWrittenBeforeAMessageWaitsAndASecondSignalEndsTheProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const auto game = WriteTestGame(folder, LampsProgram());
  WriteBytes(folder / "GAME.ram", std::vector<uint8_t>(kRamImageSize, 0));
  ASSERT_EQ(::chmod((folder / "GAME.ram").c_str(), 0444), 0);
  const std::vector<uint8_t> before = ReadBytes(game);
  QProcess p;
  // No report: the message boxes are real and wait.
  ASSERT_TRUE(StartProgramReady(p, dir.path(), QString(), {{"KORV_TEST_GAME", QString::fromStdString(game.string())}}));
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  QElapsedTimer waited;
  waited.start();
  while (ReadBytes(game) == before && p.state() == QProcess::Running && waited.elapsed() < 15000) p.waitForFinished(20);
  const std::vector<uint8_t> text = ReadBytes(game);
  EXPECT_NE(std::string(text.begin(), text.end()).find("\r\nHOPPER3=0\r\n"), std::string::npos);
  // The message about the RAM file waits.
  EXPECT_FALSE(p.waitForFinished(300));
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  ASSERT_TRUE(ProgramEnds(p, 15000));
  // Ended by the signal itself, as an uncaught one ends a program.
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(ReadBytes(folder / "GAME.ram"), std::vector<uint8_t>(kRamImageSize, 0));
}

// Two copies of the program on one game: the second is refused, whatever
// path it takes to the same file, and neither loads nor writes anything; the
// first saves as usual. A copy that died leaves nothing that blocks the next.
TEST(ProgramTwoCopiesTest, SecondCopyOnTheSameGameIsRefusedAndWritesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  ASSERT_TRUE(std::filesystem::create_directory(folder / "game"));
  std::filesystem::create_directory_symlink(folder / "game", folder / "alias");
  const auto game = WriteTestGame(folder / "game", LampsProgram());
  const QString gameName = QString::fromStdString(game.string());
  const QString aliasName = QString::fromStdString((folder / "alias" / "GAME.QOR").string());

  QProcess first;
  ASSERT_TRUE(StartProgramReady(first, dir.path(), dir.filePath(QStringLiteral("first.txt")), {{"KORV_TEST_GAME", gameName}}));
  const std::vector<uint8_t> gameBefore = ReadBytes(game);
  const TProgramRun second =
      RunProgram(QStringLiteral("offscreen"), dir.path(), {{"KORV_TEST_GAME", aliasName}, {"KORV_TEST_QUIT_MS", "300"}});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.Lines(QStringLiteral("message ")),
            QStringList{QStringLiteral("message \"Cannot Open Game\" \"%1 is open in another copy of the program\" exclamation")
                            .arg(aliasName)});
  EXPECT_TRUE(second.Has(QStringLiteral("program_loaded 0")));
  EXPECT_EQ(ReadBytes(game), gameBefore);
  // The first copy's RAM file, made empty to be held: nothing written in it.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "game" / "GAME.ram"));
  EXPECT_TRUE(ReadBytes(folder / "game" / "GAME.ram").empty());

  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
  ASSERT_TRUE(ProgramEnds(first, 15000));
  EXPECT_EQ(ReadBytes(folder / "game" / "GAME.ram").size(), kRamImageSize);

  QProcess killed;
  ASSERT_TRUE(StartProgramReady(killed, dir.path(), dir.filePath(QStringLiteral("killed.txt")), {{"KORV_TEST_GAME", gameName}}));
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(5000));
  const TProgramRun next =
      RunProgram(QStringLiteral("offscreen"), dir.path(), {{"KORV_TEST_GAME", aliasName}, {"KORV_TEST_QUIT_MS", "300"}});
  ASSERT_TRUE(next.finished);
  EXPECT_TRUE(next.Lines(QStringLiteral("message ")).isEmpty()) << next.report.join('\n').toStdString();
  EXPECT_TRUE(next.Has(QStringLiteral("program_loaded 1")));
}

// A signal that was ignored when the program started (nohup, a background
// job of a shell) leaves it running; SIGTERM afterwards saves as usual. The
// shell ignores SIGTERM with trap, and SIGHUP then ends the program.
TEST(ProgramSignalTest, SignalIgnoredAtStartStaysIgnored) {
  const QString sh = QStringLiteral("sh"), trap = QStringLiteral("-c");
  const struct {
    const char* name;
    QStringList launcher;
    int ignored, ending;
  } cases[] = {
      {"nohup", {QStringLiteral("nohup")}, SIGHUP, SIGTERM},
      {"SIGINT ignored by the shell", {sh, trap, QStringLiteral("trap '' INT; exec \"$0\"")}, SIGINT, SIGTERM},
      {"SIGTERM ignored by the shell", {sh, trap, QStringLiteral("trap '' TERM; exec \"$0\"")}, SIGTERM, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto game = WriteTestGame(folder, LampsProgram());
    const std::vector<uint8_t> before = ReadBytes(game);
    QProcess p;
    ASSERT_TRUE(StartProgramReady(p, dir.path(), dir.filePath(QStringLiteral("report.txt")),
                                  {{"KORV_TEST_GAME", QString::fromStdString(game.string())}}, 60000, c.launcher));
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.ignored), 0);
    EXPECT_FALSE(p.waitForFinished(1000)) << "ended by the ignored signal";
    EXPECT_TRUE(ReadBytes(game) == before) << "the game file was rewritten";
    EXPECT_TRUE(ReadBytes(folder / "GAME.ram").empty()) << "the RAM was written";
    if (p.state() != QProcess::Running) continue;
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.ending), 0);
    ASSERT_TRUE(ProgramEnds(p, 15000));
    ExpectEndedAndSaved(p, game);
  }
}

// Two game files whose RAM file is one (the extension replaced; the name
// found with case ignored) are not open in two copies: the second copy is
// refused with the RAM file's name, and neither loads nor writes anything;
// the first copy's RAM stays as it was and is saved at its exit. So also on
// a game's first run, when the first copy found no RAM file.
TEST(ProgramTwoCopiesTest, SecondCopyOnAGameFileSharingTheRamFileIsRefused) {
  const struct {
    const char* first;
    const char* second;
    const char* ram;
    bool ramBefore;  // false: the game's first run, no RAM file yet
  } cases[] = {{"GAME.QOR", "GAME.QORX", "GAME.ram", true},
               {"GAME.QOR", "game.qor", "GAME.ram", true},
               {"GAME.QOR", "GAME.QORX", "GAME.ram", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.second) + (c.ramBefore ? "" : ", no RAM file"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto game = WriteTestGame(folder, LampsProgram());
    ASSERT_EQ(game.filename(), c.first);
    WriteBytes(folder / c.second, ReadBytes(game));
    std::vector<uint8_t> ram;
    if (c.ramBefore) {
      ram.assign(kRamImageSize, 0);
      ram[0x100] = 0x05;  // the credit left by the last run
      WriteBytes(folder / c.ram, ram);
    }

    QProcess first;
    ASSERT_TRUE(StartProgramReady(first, dir.path(), dir.filePath(QStringLiteral("first.txt")),
                                  {{"KORV_TEST_GAME", QString::fromStdString(game.string())}}));
    const std::vector<uint8_t> secondGame = ReadBytes(folder / c.second);
    const TProgramRun second = RunProgram(QStringLiteral("offscreen"), dir.path(),
                                          {{"KORV_TEST_GAME", QString::fromStdString((folder / c.second).string())},
                                           {"KORV_TEST_QUIT_MS", "300"}});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.Lines(QStringLiteral("message ")),
              QStringList{QStringLiteral("message \"Cannot Open Game\" \"%1 is open in another copy of the program\" exclamation")
                              .arg(QString::fromStdString((folder / c.ram).string()))});
    EXPECT_TRUE(second.Has(QStringLiteral("program_loaded 0")));
    EXPECT_TRUE(ReadBytes(folder / c.second) == secondGame) << "the second copy rewrote its game file";
    EXPECT_TRUE(ReadBytes(folder / c.ram) == ram) << "the second copy wrote the first one's RAM file";

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(ProgramEnds(first, 15000));
    const std::vector<uint8_t> saved = ReadBytes(folder / c.ram);
    ASSERT_EQ(saved.size(), kRamImageSize);
    if (c.ramBefore) EXPECT_EQ(saved[0x100], 0x05);
    EXPECT_GT(saved[2] << 8 | saved[3], 0);  // the first copy's loop count
  }
}

// A file refused as a game file is let go before its message is shown: a
// second copy that opens it while the first copy's message waits hears why
// it cannot be opened, as the first did; no RAM file is left beside it.
TEST(ProgramTwoCopiesTest, RefusedFileInTwoCopiesGivesBothTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const std::string notes = "Sound\r\nremember the hoppers\r\n";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"NOTES.QOR", std::vector<uint8_t>(notes.begin(), notes.end()),
       "%1 is not a game file: it holds none of the game file's settings"},
      {"LARGE.QOR", std::vector<uint8_t>((1 << 20) + 1, 'A'), "%1 is too large to be a game file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / c.name;
    WriteBytes(file, c.bytes);
    const QString name = QString::fromStdString(file.string());
    const QStringList refused{QStringLiteral("message \"Cannot Open Game\" \"%1\" error").arg(QString::fromLatin1(c.reason).arg(name))};
    QProcess first;
    const QString firstReport = dir.filePath(QStringLiteral("first.txt"));
    // The first copy's message is still up when the second opens the file.
    ASSERT_TRUE(StartProgramAtMessage(first, dir.path(), firstReport, name));
    const TProgramRun second =
        RunProgram(QStringLiteral("offscreen"), dir.path(), {{"KORV_TEST_GAME", name}, {"KORV_TEST_QUIT_MS", "300"}});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.Lines(QStringLiteral("message ")), refused);
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(ProgramEnds(first, 15000));
    EXPECT_EQ(ReportMessages(firstReport), refused);
    EXPECT_FALSE(std::filesystem::exists(file.parent_path() / (file.stem().string() + ".ram")));
    EXPECT_TRUE(ReadBytes(file) == c.bytes) << "the refused file was written";
  }
}

// The game files of one game, sharing GAME.ram: GAME.QOR with the line
// given added (later lines win), and GAME.QORX as the test game wrote it.
std::filesystem::path WriteSharingGames(const std::filesystem::path& folder, const std::string& line) {
  const auto game = WriteTestGame(folder, LampsProgram());
  std::vector<uint8_t> bytes = ReadBytes(game);
  WriteBytes(folder / "GAME.QORX", bytes);
  const std::string added = line + "\r\n";
  bytes.insert(bytes.end(), added.begin(), added.end());
  WriteBytes(game, bytes);
  return game;
}

// A copy whose load waits at a message holds the RAM file it will read: a
// copy on a game file that shares it, which would write it at its exit, is
// refused, and so is the next; the first reads what no one wrote and saves
// its own RAM.
TEST(ProgramTwoCopiesTest, LoadWaitingAtAMessageKeepsCopiesSharingTheRamFileOut) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const auto game = WriteSharingGames(folder, "SOUND=NONE.SND");
  const QString ram = QString::fromStdString((folder / "GAME.ram").string());
  QProcess first;
  const QString firstReport = dir.filePath(QStringLiteral("first.txt"));
  ASSERT_TRUE(StartProgramAtMessage(first, dir.path(), firstReport, QString::fromStdString(game.string())));
  EXPECT_EQ(ReportMessages(firstReport),
            QStringList{QStringLiteral("message \"Filename Problem\" \"Invalid Sound ROM Name\" error")});
  for (const char* copy : {"second", "third"}) {
    SCOPED_TRACE(copy);
    const TProgramRun run = RunProgram(QStringLiteral("offscreen"), dir.path(),
                                       {{"KORV_TEST_GAME", QString::fromStdString((folder / "GAME.QORX").string())},
                                        {"KORV_TEST_QUIT_MS", "300"}});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.Lines(QStringLiteral("message ")),
              QStringList{QStringLiteral("message \"Cannot Open Game\" \"%1 is open in another copy of the program\" exclamation").arg(ram)});
    EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 0")));
    EXPECT_TRUE(ReadBytes(folder / "GAME.ram").empty()) << "a sharing copy wrote the RAM file";
  }
  // The end signal answers the message; the load goes on and the game is saved.
  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
  ASSERT_TRUE(ProgramEnds(first, 15000));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(ReadBytes(folder / "GAME.ram").size(), kRamImageSize);
}

// A game file whose program ROM is missing reads no RAM and writes none: its
// RAM file is let go before the message, so a game file that shares it opens
// in another copy while the message waits, and saves its RAM. An empty RAM
// file that the first load made is not left behind.
TEST(ProgramTwoCopiesTest, LoadWithoutAProgramLetsTheRamFileGo) {
  for (const bool ramBefore : {true, false}) {
    SCOPED_TRACE(ramBefore ? "a RAM file" : "no RAM file");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto game = WriteSharingGames(folder, "PROG1=NONE.P1");
    std::vector<uint8_t> ram(kRamImageSize, 0);
    ram[0x100] = 0x05;
    if (ramBefore) WriteBytes(folder / "GAME.ram", ram);
    QProcess first;
    const QString firstReport = dir.filePath(QStringLiteral("first.txt"));
    ASSERT_TRUE(StartProgramAtMessage(first, dir.path(), firstReport, QString::fromStdString(game.string())));
    EXPECT_EQ(ReportMessages(firstReport),
              QStringList{QStringLiteral("message \"Filename Problem\" \"Invalid Program ROM (1) Name\" error")});
    EXPECT_EQ(std::filesystem::exists(folder / "GAME.ram"), ramBefore);
    const TProgramRun second = RunProgram(QStringLiteral("offscreen"), dir.path(),
                                          {{"KORV_TEST_GAME", QString::fromStdString((folder / "GAME.QORX").string())},
                                           {"KORV_TEST_QUIT_MS", "300"}});
    ASSERT_TRUE(second.finished);
    EXPECT_TRUE(second.Lines(QStringLiteral("message ")).isEmpty()) << second.report.join('\n').toStdString();
    EXPECT_TRUE(second.Has(QStringLiteral("program_loaded 1")));
    const std::vector<uint8_t> saved = ReadBytes(folder / "GAME.ram");
    ASSERT_EQ(saved.size(), kRamImageSize);
    if (ramBefore) EXPECT_EQ(saved[0x100], 0x05);
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(ProgramEnds(first, 15000));
    EXPECT_TRUE(ReadBytes(folder / "GAME.ram") == saved) << "the copy without a program wrote the RAM file";
  }
}

// The lines of a report file.
QStringList ReportLines(const QString& report) {
  QFile f(report);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
}

// The environment of a copy on gameFile where no lock can be had: every
// flock fails with ENOLCK, as on an NFS mount without a lock manager.
std::map<QString, QString> NoLocks(const std::filesystem::path& gameFile) {
  return {{QStringLiteral("LD_PRELOAD"), QStringLiteral(KORV_NO_FLOCK_PRELOAD)},
          {QStringLiteral("KORV_TEST_GAME"), QString::fromStdString(gameFile.string())}};
}

// On a file system that keeps no locks (every flock fails with ENOLCK, as on
// an NFS mount without a lock manager) and with no RAM file yet, a lock that
// cannot be had refuses no game, and the load leaves no RAM file of its
// making standing unheld: two copies on game files that share the RAM file
// both load, the first to end keeps its RAM, and the second is told that its
// RAM was not saved. A load without a program leaves no RAM file either.
TEST(ProgramTwoCopiesTest, WithoutLocksTheFirstCopyToEndKeepsItsRam) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const auto game = WriteTestGame(folder, LampsProgram());
  WriteBytes(folder / "GAME.QORX", ReadBytes(game));
  const auto noLocks = NoLocks;
  QProcess first, second;
  const QString firstReport = dir.filePath(QStringLiteral("first.txt")), secondReport = dir.filePath(QStringLiteral("second.txt"));
  ASSERT_TRUE(StartProgramReady(first, dir.path(), firstReport, noLocks(game)));
  ASSERT_TRUE(StartProgramReady(second, dir.path(), secondReport, noLocks(folder / "GAME.QORX")));

  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
  ASSERT_TRUE(ProgramEnds(first, 15000));
  const std::vector<uint8_t> saved = ReadBytes(folder / "GAME.ram");
  ASSERT_EQ(saved.size(), kRamImageSize);
  ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
  ASSERT_TRUE(ProgramEnds(second, 15000));

  for (const QString& report : {firstReport, secondReport}) EXPECT_TRUE(ReportLines(report).contains(QStringLiteral("program_loaded 1"))) << report.toStdString();
  EXPECT_TRUE(ReportMessages(firstReport).isEmpty()) << ReportMessages(firstReport).join('\n').toStdString();
  const QStringList told = ReportMessages(secondReport);
  EXPECT_EQ(told.size(), 1);
  EXPECT_TRUE(told.join('\n').contains(QStringLiteral("The RAM was not saved: %1 was not read when the game was loaded")
                                            .arg(QString::fromStdString((folder / "GAME.ram").string()))))
      << told.join('\n').toStdString();
  EXPECT_TRUE(ReadBytes(folder / "GAME.ram") == saved) << "the second copy wrote over the first one's RAM";

  const std::filesystem::path missing = folder / "missing";
  ASSERT_TRUE(std::filesystem::create_directory(missing));
  const TProgramRun run = RunProgram(QStringLiteral("offscreen"), QString::fromStdString(missing.string()),
                                     [&] {
                                       auto env = noLocks(WriteSharingGames(missing, "PROG1=NONE.P1"));
                                       env[QStringLiteral("KORV_TEST_QUIT_MS")] = QStringLiteral("300");
                                       return env;
                                     }());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.Lines(QStringLiteral("message ")),
            QStringList{QStringLiteral("message \"Filename Problem\" \"Invalid Program ROM (1) Name\" error")});
  EXPECT_FALSE(std::filesystem::exists(missing / "GAME.ram"));
}

// Without locks, the first copy to end keeps its RAM however the two loads
// went: the second copy, whose load did not read the file that stands at the
// RAM file's name at its exit, writes nothing there and is told. Where a RAM
// file stood before both loaded, both read it, and the first replaced it.
// Where the first copy's lock takes seconds to fail (a lock request to a
// server that does not answer) and the second copy loads meanwhile, the
// second finds no RAM file, and the first's exit claims the free name.
TEST(ProgramTwoCopiesTest, WithoutLocksNoExitReplacesRamSavedAfterItsLoad) {
  const struct {
    const char* name;
    bool ramBefore, slowFirstLock;
    const char* reason;
  } cases[] = {
      {"a RAM file before both loads", true, false, "was replaced after the game was loaded"},
      {"the first copy's RAM lock slow to fail", false, true, "was not read when the game was loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto game = WriteSharingGames(folder, "SPEED=100");
    const auto ram = folder / "GAME.ram";
    std::vector<uint8_t> before(kRamImageSize, 0);
    before[0x100] = 0x05;
    if (c.ramBefore) WriteBytes(ram, before);

    QProcess first, second;
    const QString firstReport = dir.filePath(QStringLiteral("first.txt")), secondReport = dir.filePath(QStringLiteral("second.txt"));
    const QString firstReady = dir.filePath(QStringLiteral("first.ready")), slow = dir.filePath(QStringLiteral("slow")),
                  failNow = dir.filePath(QStringLiteral("fail"));
    if (c.slowFirstLock) {
      // The game file's lock is the first call, the RAM file's the second:
      // it fails once the second copy has loaded (after a minute at most).
      std::map<QString, QString> env = NoLocks(game);
      env[QStringLiteral("KORV_TEST_READY")] = firstReady;
      env[QStringLiteral("KORV_TEST_FLOCK_SLOW_CALL")] = QStringLiteral("2");
      env[QStringLiteral("KORV_TEST_FLOCK_SLOW_MS")] = QStringLiteral("60000");
      env[QStringLiteral("KORV_TEST_FLOCK_SLOW_MARK")] = slow;
      env[QStringLiteral("KORV_TEST_FLOCK_SLOW_UNTIL")] = failNow;
      ASSERT_TRUE(StartProgramUntil(first, dir.path(), firstReport, env, [&] { return QFileInfo::exists(slow); }, 60000));
      ASSERT_TRUE(StartProgramReady(second, dir.path(), secondReport, NoLocks(folder / "GAME.QORX")));
      ASSERT_FALSE(QFileInfo::exists(firstReady)) << "the second copy's load did not come within the first copy's slow lock";
      QFile(failNow).open(QIODevice::WriteOnly);
      QElapsedTimer waited;
      waited.start();
      while (!QFileInfo::exists(firstReady) && first.state() == QProcess::Running && waited.elapsed() < 60000) first.waitForFinished(20);
      ASSERT_TRUE(QFileInfo::exists(firstReady));
    } else {
      ASSERT_TRUE(StartProgramReady(first, dir.path(), firstReport, NoLocks(game)));
      ASSERT_TRUE(StartProgramReady(second, dir.path(), secondReport, NoLocks(folder / "GAME.QORX")));
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    ASSERT_TRUE(ProgramEnds(first, 15000));
    struct stat firstSaved{};
    ASSERT_EQ(::stat(ram.c_str(), &firstSaved), 0);
    const std::vector<uint8_t> saved = ReadBytes(ram);
    ASSERT_EQ(saved.size(), kRamImageSize);
    if (c.ramBefore) EXPECT_EQ(saved[0x100], 0x05) << "the first copy did not read the RAM file";
    ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
    ASSERT_TRUE(ProgramEnds(second, 15000));

    for (const QString& report : {firstReport, secondReport})
      EXPECT_TRUE(ReportLines(report).contains(QStringLiteral("program_loaded 1"))) << report.toStdString();
    EXPECT_TRUE(ReportMessages(firstReport).isEmpty()) << ReportMessages(firstReport).join('\n').toStdString();
    const QStringList told = ReportMessages(secondReport);
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(told.join('\n').contains(
        QStringLiteral("The RAM was not saved: %1 %2").arg(QString::fromStdString(ram.string()), QString::fromLatin1(c.reason))))
        << told.join('\n').toStdString();
    struct stat atEnd{};
    ASSERT_EQ(::stat(ram.c_str(), &atEnd), 0);
    EXPECT_TRUE(atEnd.st_ino == firstSaved.st_ino && ReadBytes(ram) == saved) << "the second copy wrote over the first one's RAM";
  }
}

// Without locks, the load's lock step removes nothing from the RAM file's
// name: a file renamed onto it (by another copy's exit, a user's copy, a sync
// tool) while loads take their locks over and over, each the moment a load's
// own file appears there, stays. The loads leave no file of theirs.
TEST(ProgramTwoCopiesTest, WithoutLocksALoadRemovesNoFileRenamedOntoTheRamName) {
  QTemporaryDir dir, files;
  ASSERT_TRUE(dir.isValid() && files.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const auto game = folder / "GAME.QOR", ram = folder / "GAME.ram";
  WriteGameFile(game, {"SPEED=100"});
  const std::string stop = files.filePath(QStringLiteral("stop")).toStdString();
  const std::string mine = files.filePath(QStringLiteral("mine")).toStdString();
  const std::filesystem::path placed = folder / ".placed";

  QProcess loads;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KORV_NO_FLOCK_PRELOAD));
  loads.setProcessEnvironment(env);
  loads.start(QStringLiteral(KORV_LOCK_ROUNDS), {QString::fromStdString(game.string()), QString::fromStdString(ram.string()),
                                                  QString::fromStdString(stop)});
  ASSERT_TRUE(loads.waitForStarted(10000));
  const std::vector<uint8_t> saved(kRamImageSize, 0x5a);
  int renamed = 0, lost = 0;
  for (; renamed < 1000 && loads.state() == QProcess::Running; ++renamed) {
    // Made in the folder, so that the rename onto the name is one step.
    WriteBytes(placed, saved);
    struct stat put{}, st{};
    if (::stat(placed.c_str(), &put) != 0) break;
    for (int spin = 0; spin < 200; ++spin)
      if (::lstat(ram.c_str(), &st) == 0 && st.st_size == 0) break;
    if (::rename(placed.c_str(), ram.c_str()) != 0) break;
    ::usleep(300);
    if (::stat(ram.c_str(), &st) != 0 || st.st_ino != put.st_ino)
      ++lost;
    else
      ::unlink(ram.c_str());
  }
  std::ofstream(stop).put('\n');
  ASSERT_TRUE(ProgramEnds(loads, 15000));
  EXPECT_EQ(loads.exitCode(), 0);
  EXPECT_GT(loads.readAllStandardOutput().trimmed().toLong(), 0);
  EXPECT_EQ(renamed, 1000);
  EXPECT_EQ(lost, 0) << "of " << renamed;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"GAME.QOR"});
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramGameTest, ::testing::ValuesIn(ProgramPlatforms()));

}  // namespace
