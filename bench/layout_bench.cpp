// Layout load: a large generated layout (300 colour lamps, 300 image lamps,
// 80 buttons, 6 reels of 24 symbol pictures, 32 LED digits, a backdrop),
// compressed and scrambled, read onto a fresh workspace offscreen, as the game
// load reads it. Prints the load times and the process's peak memory.
//   korv_layout_bench [rounds]
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "fruitworkspace.h"
#include "layoutfile.h"
#include "layouttables.h"
#include "layoutwriter.h"
#include "msgbox.h"
#include "powerarc.h"

static long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  PowerArcStartup(QDir::currentPath());
  SetMessageBoxHook([](const TMessageBoxRequest& r) { std::fprintf(stderr, "message: %s\n", qPrintable(r.text)); });
  QTemporaryDir dir;
  const QString file = dir.filePath("big.lay");
  qint64 fileSize = 0;
  {
    TLayoutCounts n;
    n.reels = 6, n.reelSymbols = 24, n.colorLamps = 300, n.fruitLamps = 300, n.buttons = 80, n.leds = 32;
    TGeneratedLayout g(n);
    if (!SaveLayoutFile(file, g.layout, true)) return 1;
    fileSize = QFileInfo(file).size();
  }
  const long before = PeakKb();
  QImage mask(120, 108, QImage::Format_RGB32);
  mask.fill(qRgb(240, 240, 240));
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    QWidget window;
    auto* workspace = new TFruitWorkspace(&window);
    TLayoutTarget target;
    target.Workspace = workspace;
    target.Window = &window;
    target.ReelMask = &mask;
    LayoutTables = {};
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadLayoutFile(file, target)) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("layout file: %lld bytes (compressed, scrambled)\n", (long long)fileSize);
  std::printf("load: min %.1f ms, median %.1f ms over %d rounds\n", ms.front(), ms[ms.size() / 2], rounds);
  std::printf("peak resident memory: %ld KB before the loads, %ld KB after\n", before, PeakKb());
  return 0;
}
