// What a panel costs to keep and to paint, whatever its components ask for:
// hostile panels built on a workspace in a window, shown, painted, and their
// window then grown, measured by the peak memory of the process, the pixels
// the components' paints covered, and the time taken (printed, not judged).
#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "fruitworkspace.h"
#include "peak_memory.h"
#include "qt_test_app.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <memory>

namespace {

// These tests need a screen as large as a full-HD desktop's: the offscreen
// platform is given one (in a configuration of its own, in a folder that
// lives as long as the tests).
std::unique_ptr<QApplication> FullHdApplication(int& argc, char** argv) {
  static QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile f(config);
  if (f.open(QIODevice::WriteOnly))
    f.write(R"({"screens": [{"name": "fullhd", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  f.close();
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  return std::make_unique<QApplication>(argc, argv);
}
const bool kFullHdScreen = (TestAppMaker() = FullHdApplication, true);

// The pixels the components' paints were asked to cover.
int64_t paintedPixels = 0;
template <class T>
class Measured : public T {
 public:
  using T::T;

 protected:
  void Paint() override {
    const TRect clip = this->Canvas().ClipRect();
    paintedPixels += int64_t(std::max(clip.Width(), 0)) * std::max(clip.Height(), 0);
    T::Paint();
  }
};

// A window whose client area is the workspace, as in the main window.
struct PanelWindow {
  QWidget window;
  TFruitWorkspace* workspace;
  PanelWindow() : workspace(new TFruitWorkspace(&window)) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workspace);
  }
};

constexpr int kSide = kMaxControlSide;
constexpr TColor kTeal = 0x808000, kOrange = 0x0080FF;

// A picture of one colour, shared by every lamp that shows it.
const QImage& Plain(TColor c) {
  static std::map<TColor, QImage> pictures;
  QImage& p = pictures[c];
  if (p.isNull()) {
    p = QImage(1, 1, QImage::Format_RGB32);
    p.fill(ToQColor(c));
  }
  return p;
}

Measured<TFruitLamp>* ImageLamp(QWidget* parent, QRect bounds, TColor c) {
  auto* lamp = new Measured<TFruitLamp>(parent);
  lamp->setGeometry(bounds);
  lamp->SetBGImage(&Plain(c));
  return lamp;
}

struct Row {
  const char* name;
  QSize before, after;  // the window as the layout stores it, then as the user makes it
  std::function<void(QWidget* workspace)> make;
  // The colour the grown window shows at a point (clNone: not probed).
  std::function<TColor(int x, int y)> shows;
};

const Row kRows[] = {
    // As many components as a layout holds of the kinds that draw, each of
    // the largest size, in a small window that the user then maximises.
    {"633 components at the side limit, in a window of 120 x 120 grown to 1920 x 1080",
     {120, 120}, {1920, 1080},
     [](QWidget* ws) {
       (new Measured<TFruitAlpha>(ws))->setGeometry(0, 0, kSide, kSide);
       for (int i = 0; i < 300; ++i) (new Measured<TColorLamp>(ws))->setGeometry(0, 0, kSide, kSide);
       for (int i = 0; i < 32; ++i) (new Measured<TFruitLED>(ws))->setGeometry(0, 0, kSide, kSide);
       for (int i = 0; i < 300; ++i) ImageLamp(ws, {0, 0, kSide, kSide}, kTeal);
     },
     [](int, int) { return kTeal; }},
    // Each lamp one pixel down and right of the one below it: every one of
    // them shows a strip a pixel wide across the whole window.
    {"633 image lamps at the side limit, each a pixel further in, 120 x 120 grown to 1920 x 1080",
     {120, 120}, {1920, 1080},
     [](QWidget* ws) {
       for (int i = 0; i < 633; ++i) ImageLamp(ws, {i, i, kSide, kSide}, i % 2 ? kOrange : kTeal);
     },
     [](int x, int y) { return std::min({x, y, 632}) % 2 ? kOrange : kTeal; }},
    // Every kind that draws lines, shapes and text, at the side limit, each
    // a pixel further in than the one before: each shows a strip across the
    // whole window, and its lines and shapes run far beyond it.
    {"1,200 displays, LED digits, colour lamps of every shape and buttons at the side limit, each a pixel further in",
     {320, 240}, {1920, 1080},
     [](QWidget* ws) {
       for (int i = 0; i < 1200; ++i) {
         TGraphicControl* c = nullptr;
         switch (i % 4) {
           case 0: c = new Measured<TFruitAlpha>(ws); break;
           case 1: c = new Measured<TFruitLED>(ws); break;
           case 2: {
             auto* lamp = new Measured<TColorLamp>(ws);
             lamp->SetShape(TShapeType(i / 4 % 6));
             lamp->SetCaption(QStringLiteral("LAMP"));
             c = lamp;
             break;
           }
           default: {
             auto* b = new Measured<TDsFancyButton>(ws);
             b->FancyEffects().SetFrameWidth(14);
             b->SetCaption(QStringLiteral("PUSH"));
             c = b;
             break;
           }
         }
         c->SetBounds(i, i, kSide, kSide);
       }
     },
     [](int, int) { return clNone; }},
    // Lamps that reach into the window from far beyond its corner.
    {"10 colour lamps at the side limit reaching in from (-8000, -8000)", {1920, 1080}, {1920, 1080},
     [](QWidget* ws) {
       for (int i = 0; i < 10; ++i) {
         auto* lamp = new Measured<TColorLamp>(ws);
         lamp->setGeometry(-8000, -8000, kSide, kSide);
         lamp->SetBGColor(kOrange);
       }
     },
     [](int x, int y) { return x < 191 && y < 191 ? kOrange : x > 192 || y > 192 ? ColorToRGB(clBtnFace) : clNone; }},
    // Push buttons at the side limit, oval with the widest frame: each shrinks
    // to its largest size once painted.
    {"80 oval buttons at the side limit, frame 14", {1920, 1080}, {1920, 1080},
     [](QWidget* ws) {
       for (int i = 0; i < 80; ++i) {
         auto* b = new Measured<TDsFancyButton>(ws);
         b->setGeometry(0, 0, kSide, kSide);
         b->FancyEffects().SetBtnShape(TBtnShape::btnOval);
         b->FancyEffects().SetFrameWidth(14);
         b->FancyEffects().SetOffColor(kOrange);
       }
     },
     [](int x, int y) {
       return x == 72 && y == 72 ? kOrange : x > 145 || y > 145 ? ColorToRGB(clBtnFace) : clNone;
     }},
};

// Paints the window as the screen would show it, again until nothing more
// changes (a button shrinks after its paint): the most pixels one of those
// paints covered.
int64_t PaintUntilSettled(QWidget& window) {
  int64_t most = 0;
  for (int i = 0; i < 200; ++i) {
    paintedPixels = 0;
    QApplication::processEvents();
    window.repaint();
    most = std::max(most, paintedPixels);
    bool shrinking = false;
    for (const auto* b : window.findChildren<TDsFancyButton*>()) shrinking |= b->width() > TDsFancyButton::kMaxSize;
    if (!shrinking) break;
  }
  QApplication::processEvents();
  return most;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// However many components a panel holds, however large they are and wherever
// they lie, and however far its window grows: the memory they keep stays
// within a fixed bound, a paint covers no more than a bounded multiple of
// the window, and the window shows the panel whole.
TEST(PanelCost, HostilePanelsStayWithinBoundsAtEveryWindowSize) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const int64_t window = int64_t(row.after.width()) * row.after.height();
    ResetPeakMemory();
    const int64_t base = PeakMemory();
    auto start = std::chrono::steady_clock::now();
    int64_t mostPainted = 0;
    double loaded = 0, grown = 0;
    QImage shot;
    {
      PanelWindow panel;
      panel.window.resize(row.before);
      row.make(panel.workspace);
      panel.window.show();
      mostPainted = PaintUntilSettled(panel.window);
      loaded = Seconds(start);
      start = std::chrono::steady_clock::now();
      panel.window.resize(row.after);
      mostPainted = std::max(mostPainted, PaintUntilSettled(panel.window));
      grown = Seconds(start);
      shot = panel.window.grab().toImage();
    }
    const int64_t peak = PeakMemory() - base;
    std::printf("%s: shown in %.2f s, grown in %.2f s, peak %lld MiB over the start, at most %lld pixels a paint\n",
                row.name, loaded, grown, (long long)(peak >> 20), (long long)mostPainted);
    SaveTestImage(shot, QString("panel_cost_%1").arg(&row - kRows));

    // What the components keep, the window's own picture and the grab.
    EXPECT_LT(peak, kSurfaceMemory + (int64_t(64) << 20) + kSanitizerHeldMemory);
    EXPECT_LE(mostPainted, kSurfaceMemory / 4 + 2 * window);
    ASSERT_EQ(shot.size(), row.after);
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const TColor want = row.shows(x, y);
        wrong += want != clNone && PixelOf(shot, x, y) != want;
      }
    EXPECT_EQ(wrong, 0);
  }
}
