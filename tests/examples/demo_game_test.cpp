// The demo game end to end, in the program's own windows: opened through the
// open dialog's path, played with real mouse clicks and keys, closed, and
// started again as a new process that must find the credit it left.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "colorlamp.h"
#include "controls.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitled.h"
#include "fruitworkspace.h"
#include "korv_windows.h"
#include "odometer.h"
#include "qor.h"
#include "qorreel.h"
#include "snd7759.h"

namespace {

constexpr uint8_t kDigit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr int kCreditsOffset = 4;  // the credit word in RAM (demo.s)

class DemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"DEMO.P1", "DEMO.SND", "DEMO.LAY"})
      ASSERT_TRUE(QFile::copy(QStringLiteral(KORV_DEMO_DIR "/") + name, dir_.filePath(name))) << name;
    // The build's DEMO.QOR holds what the user played; the game starts from
    // a fresh one, as the maker writes it.
    ASSERT_EQ(QProcess::execute(QStringLiteral(KORV_MAKE_DEMO), {dir_.path()}), 0);
    KorvWindows();
  }

  template <class T>
  T* Find(const char* name) {
    T* c = MainForm->FruitWorkspace()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Run-loop ticks, as the debugger's timer gives them, with the repaints between.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      DebugForm->UpdateStuff();
      QCoreApplication::processEvents();
    }
  }
  // A press held over a few ticks, as a hand would.
  static void Click(QWidget* w) {
    const QPoint centre = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, centre);
    Ticks(4);
    QTest::mouseRelease(w, Qt::LeftButton, {}, centre);
    Ticks(4);
  }
  // A key as the platform delivers it: to the main window's native window.
  static void Key(Qt::Key key) {
    QWindow* target = MainForm->windowHandle();
    ASSERT_NE(target, nullptr);
    QTest::keyPress(target, key);
    Ticks(4);
    QTest::keyRelease(target, key);
    Ticks(4);
  }
  std::string Display() { return std::string(Find<TFruitAlpha>("Display")->Caption().Text()); }
  int Credit() {
    const int tens = Find<TFruitLED>("Credit1")->Value(), units = Find<TFruitLED>("Credit2")->Value();
    int value = 0;
    for (int d = 0; d < 10; ++d) {
      if (kDigit[d] == tens) value += 10 * d;
      if (kDigit[d] == units) value += d;
    }
    return value;
  }
  QByteArray RamFile() {
    QFile f(dir_.filePath("DEMO.ram"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static int CreditInRam(const QByteArray& ram) {
    return ram.size() > kCreditsOffset + 1 ? (uint8_t(ram[kCreditsOffset]) << 8 | uint8_t(ram[kCreditsOffset + 1])) : -1;
  }

  QTemporaryDir dir_;
};

TEST_F(DemoGame, PlaysWithMouseAndKeysAndKeepsItsCreditAcrossRuns) {
  TMessageRecorder messages;
  MainForm->show();
  MainForm->activateWindow();
  MainForm->OpenGame(dir_.filePath("DEMO.QOR"));
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  ASSERT_TRUE(ProgramLoaded);
  ASSERT_TRUE(DebugForm->Running());
  ASSERT_GT(TotalSamples, 2);

  // The whole panel shows: its backdrop and every component lie inside the
  // part of the workspace that the window shows.
  QCoreApplication::processEvents();
  TFruitWorkspace* workspace = MainForm->FruitWorkspace();
  const QRect visible =
      workspace->rect().intersected(QRect(workspace->mapFrom(MainForm, QPoint(0, 0)), MainForm->size()));
  EXPECT_TRUE(visible.contains(QRect(QPoint(0, 0), workspace->Background().size())))
      << visible.width() << " x " << visible.height();
  for (const QWidget* c : ChildControls(workspace))
    EXPECT_TRUE(visible.contains(c->geometry())) << c->objectName().toStdString();

  Ticks(30);
  EXPECT_EQ(Display(), "  INSERT  COIN  ");
  EXPECT_EQ(Credit(), 0);
  EXPECT_EQ(Find<TColorLamp>("CoinLamp")->State(), slLamp1);
  EXPECT_EQ(Find<TQORReel>("Reel1")->Lamps(), 7) << "every row lit";

  // A coin by mouse: credit, a sound, and the coin-in meter.
  const auto coinsIn = MeterOdometers[0]->Value();
  Click(Find<TDsFancyButton>("Coin"));
  Ticks(10);
  EXPECT_EQ(Credit(), 1);
  EXPECT_EQ(LastSampleNo, 2) << "the coin's sound";
  EXPECT_EQ(MeterOdometers[0]->Value(), coinsIn + 1);
  EXPECT_EQ(Display(), "  PRESS  START  ");
  EXPECT_TRUE(Find<TDsFancyButton>("Start")->FancyEffects().LampState());
  EXPECT_EQ(Find<TColorLamp>("CoinLamp")->State(), slOff);

  // Another coin by its key, then START by the space bar: the reels turn.
  Key(Qt::Key_C);
  Ticks(10);
  EXPECT_EQ(Credit(), 2);
  const int before[3] = {Find<TQORReel>("Reel1")->Position(), Find<TQORReel>("Reel2")->Position(),
                         Find<TQORReel>("Reel3")->Position()};
  Key(Qt::Key_Space);
  EXPECT_EQ(Display(), "   GOOD  LUCK   ");
  Ticks(5);
  for (int r = 0; r < 3; ++r)
    EXPECT_NE(Find<TQORReel>(("Reel" + std::to_string(r + 1)).c_str())->Position(), before[r]) << "reel " << r + 1;
  for (int i = 0; i < 400 && Display() == "   GOOD  LUCK   "; ++i) Ticks(1);
  for (int i = 0; i < 300 && Display() == "   WINNER  !!   "; ++i) Ticks(1);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(Find<TQORReel>(("Reel" + std::to_string(r + 1)).c_str())->Position() % 2, 0) << "stops on a symbol";

  // Collect by mouse: the credits go out one by one on the cash-out meter.
  const int credit = Credit();
  ASSERT_GE(credit, 1);
  const auto paidOut = MeterOdometers[1]->Value();
  Click(Find<TDsFancyButton>("Collect"));
  for (int i = 0; i < 40 * credit && Credit() > 0; ++i) Ticks(1);
  Ticks(5);
  EXPECT_EQ(Credit(), 0);
  EXPECT_EQ(MeterOdometers[1]->Value(), paidOut + credit);
  EXPECT_EQ(Display(), "  INSERT  COIN  ");

  // One more coin, and the picture of the game being played.
  Click(Find<TDsFancyButton>("Coin"));
  Ticks(20);
  ASSERT_EQ(Credit(), 1);
  const QImage shot = MainForm->grab().toImage();
  EXPECT_TRUE(shot.save(QStringLiteral(KORV_TEST_OUTPUT_DIR "/demo_main_window_%1.png").arg(QGuiApplication::platformName())));

  // Closing saves the RAM (with the credit) and rewrites the game file.
  MainForm->close();
  const QByteArray ram = RamFile();
  ASSERT_EQ(ram.size(), 16384);
  EXPECT_EQ(CreditInRam(ram), 1);
  QFile game(dir_.filePath("DEMO.QOR"));
  ASSERT_TRUE(game.open(QIODevice::ReadOnly));
  const QByteArray text = game.readAll();
  EXPECT_TRUE(text.contains(QByteArray("MTRCI=") + QByteArray::number(coinsIn + 3) + "\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("LAYOUT=DEMO.LAY\r\n"));

  // A second start of the program: the credit is there from the RAM file,
  // and the program saves it again at exit.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORV_TEST_REPORT", dir_.filePath("report.txt"));
  env.insert("KORV_TEST_GAME", dir_.filePath("DEMO.QOR"));
  env.insert("KORV_TEST_QUIT_MS", "2500");
  env.insert("QT_QPA_PLATFORM", QGuiApplication::platformName());
  QProcess second;
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(dir_.path());
  second.start(QStringLiteral(KORV_PROGRAM), {});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0);
  QFile report(dir_.filePath("report.txt"));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  EXPECT_TRUE(report.readAll().contains("program_loaded 1"));
  EXPECT_EQ(CreditInRam(RamFile()), 1) << "a fresh RAM would have started with no credit";
}

}  // namespace
