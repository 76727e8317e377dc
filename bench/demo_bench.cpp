// The demo game in the program's own windows (main window shown, debugger
// hidden, offscreen unless QT_QPA_PLATFORM says otherwise) at speed 100,
// with a coin and START pressed now and then so that the reels turn and the
// lamps change. Per 10 ms run-loop tick: the whole tick, the slice with the
// hidden debugger's refresh (TDebugForm::UpdateStuff) and the repaints
// that follow in the event loop; then the peak memory of the process; then
// emulated MIPS at speed 1.
// Also the bytes of the composed pictures of a 100 x 300 reel of 24
// symbols, lamped and not.
//
//   korv_demo_bench [ticks]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

#include "debfrm.h"
#include "mainform.h"
#include "msgbox.h"
#include "powerarc.h"
#include "qor.h"
#include "run_loop.h"
#include "qorreel.h"
#include "startup.h"
#include "thdtimer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTickUs = 10000.0;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

template <class F>
double Time(F&& f) {
  const auto t0 = Clock::now();
  f();
  return Us(Clock::now() - t0);
}

struct Stats {
  double median, mean, p99, max;
};

Stats Summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  return {v[v.size() / 2], sum / double(v.size()), v[v.size() * 99 / 100], v.back()};
}

void Print(const char* what, const Stats& s) {
  std::printf("%-34s median %8.1f us (%5.2f %%)  mean %8.1f us (%5.2f %%)  p99 %8.1f us  max %8.1f us\n", what,
              s.median, 100 * s.median / kTickUs, s.mean, 100 * s.mean / kTickUs, s.p99, s.max);
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A key as the platform delivers it: to the main window's native window.
void Key(Qt::Key key, bool press) {
  if (press) QTest::keyPress(MainForm->windowHandle(), key);
  else QTest::keyRelease(MainForm->windowHandle(), key);
}

void ReelMemory(int width, int height) {
  for (bool lamped : {true, false}) {
    TQORReel reel;
    reel.setGeometry(0, 0, width, height);
    reel.SetNumStops(24);
    reel.SetLamped(lamped);
    for (int k = 0; k < MaxReelSymbols; ++k) {
      QImage symbol(width, height / 3, QImage::Format_RGB32);
      symbol.fill(QColor::fromHsv(k * 15, 200, 220));
      reel.SetReelImage(k + 1, &symbol);
    }
    QImage mask(width, height, QImage::Format_RGB32);
    mask.fill(QColor(255, 230, 200));
    reel.SetLampMask(&mask);
    reel.ComposeImages();
    reel.Repaint();  // composes the picture of the position shown
    const int64_t bytes = reel.ComposedBytes();
    std::printf("reel %d x %d, 24 symbols, %s: pictures kept for painting %lld bytes (%.2f MB)\n", width, height,
                lamped ? "lamped" : "not lamped", static_cast<long long>(bytes), double(bytes) / (1024 * 1024));
  }
}

// The fastest "Delay": each tick runs a slice of 75000000 cycles, which
// takes the host longer than the tick, so the machine runs as fast as the
// host allows. Emulated MIPS follow from the cycles run per host second and
// the program's cycles per instruction, which a second pass counts through
// the run loop's body with a count after every instruction.
void SpeedOne(int ticks) {
  InputPorts[15] = 1;
  double seconds = 0, cycles = 0;
  for (int i = 0; i < ticks; ++i) {
    const auto t0 = Clock::now();
    DebugForm->UpdateStuff();
    seconds += Us(Clock::now() - t0) / 1e6;
    cycles += CpuCyclesRun();
    QApplication::processEvents();
  }
  uint64_t instructions = 0;
  CpuRunSlice(75000000, BoardTick, [&] { ++instructions; });  // one slice at speed 1
  const double cyclesPerInstruction = CpuCyclesRun() / double(instructions);
  const double mips = cycles / cyclesPerInstruction / seconds / 1e6;
  std::printf("speed 1, main window shown: %d ticks, %.3f s in the slices, %.0f cycles (%.2f per instruction): "
              "%.1f emulated MIPS\n",
              ticks, seconds, cycles, cyclesPerInstruction, mips);
  InputPorts[15] = 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  const int ticks = argc > 1 ? std::max(100, std::atoi(argv[1])) : 3000;
  PrepareProcess();
  PowerArcStartup();
  int status = 0;
  {
    TKorvApplication app(argc, argv);
    SetMessageBoxHook([](const TMessageBoxRequest& r) { std::fprintf(stderr, "message: %s\n", qPrintable(r.text)); });
    std::vector<QWidget*> windows = CreateWindows();
    QTemporaryDir dir;
    for (const char* name : {"DEMO.P1", "DEMO.SND", "DEMO.LAY"})
      QFile::copy(QStringLiteral(KORV_DEMO_DIR "/") + name, dir.filePath(name));
    // The build's DEMO.QOR holds what the user played (its Delay among it):
    // the measured game starts from a fresh one, as the maker writes it.
    QProcess::execute(QStringLiteral(KORV_MAKE_DEMO), {dir.path()});
    MainForm->show();
    MainForm->activateWindow();
    MainForm->OpenGame(dir.filePath("DEMO.QOR"));
    QApplication::processEvents();
    if (!ProgramLoaded || !DebugForm->Running()) {
      std::fprintf(stderr, "the demo game did not start (files in %s)\n", KORV_DEMO_DIR);
      status = 1;
    } else {
      // The bench gives the ticks itself: the run loop's own timer stays quiet.
      DebugForm->UpdTimer->SetEnabled(false);
      DebugForm->hide();
      InputPorts[15] = 100;
      for (int i = 0; i < 30; ++i) {
        DebugForm->UpdateStuff();
        QApplication::processEvents();
      }
      std::vector<double> tick, slice, paint;
      int reelMoves = 0, lastReel = ReelPosition[0];
      for (int i = 0; i < ticks; ++i) {
        // Every 4 s: a coin, then START, each held for 4 ticks.
        switch (i % 400) {
          case 0: Key(Qt::Key_C, true); break;
          case 4: Key(Qt::Key_C, false); break;
          case 20: Key(Qt::Key_Space, true); break;
          case 24: Key(Qt::Key_Space, false); break;
          default: break;
        }
        const auto t0 = Clock::now();
        DebugForm->UpdateStuff();
        const auto t1 = Clock::now();
        QApplication::processEvents();
        const auto t2 = Clock::now();
        slice.push_back(Us(t1 - t0));
        paint.push_back(Us(t2 - t1));
        tick.push_back(Us(t2 - t0));
        if (ReelPosition[0] != lastReel) ++reelMoves, lastReel = ReelPosition[0];
      }
      std::printf("demo game, %d ticks at speed 100, main window shown, debugger hidden (%s)\n", ticks,
                  qPrintable(QGuiApplication::platformName()));
      Print("whole tick", Summary(tick));
      Print("slice (UpdateStuff)", Summary(slice));
      Print("repaints (processEvents)", Summary(paint));
      std::printf("ticks in which reel 1 moved: %d\n", reelMoves);
      std::printf("peak resident memory after the game: %ld kB (%.1f MB)\n", PeakKb(), PeakKb() / 1024.0);
      SpeedOne(ticks / 30);
    }
    ReelMemory(100, 150);
    ReelMemory(100, 300);
    std::printf("peak resident memory at the end: %ld kB (%.1f MB)\n", PeakKb(), PeakKb() / 1024.0);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
  }
  PowerArcShutdown();
  return status;
}
