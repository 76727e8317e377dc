// libFuzzer entry: a whole layout file as the game load opens it, read onto a
// fresh workspace offscreen, then painted as the main window paints it: at a
// small window size, and again once the window is grown to full HD (as a
// user maximising it would), so that what a layout costs to paint and to
// grow is found as well as what it costs to read. The first byte says how
// the rest is stored: bit 0 clear, as it stands (a plain layout, or a
// container when its bytes say so); set, packed by this target into a
// "BZIP0001" container, so that mutations of a plain layout also reach the
// unpacking path.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fruitworkspace.h"
#include "layoutfile.h"
#include "layouttables.h"
#include "layoutwriter.h"
#include "msgbox.h"
#include "powerarc.h"

namespace {

// The main window stand-in, made and shown once: a window for each input
// cost more than reading most inputs. The workspace fills it, as the main
// window's does, so that it grows with it.
QWidget& Window() {
  static QWidget* window = [] {
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DontShowOnScreen);
    auto* fill = new QVBoxLayout(w);
    fill->setContentsMargins(0, 0, 0, 0);
    w->show();
    return w;
  }();
  return *window;
}

void Paint(QWidget& window, QSize size) {
  window.resize(size);
  QImage shot(size, QImage::Format_RGB32);
  window.render(&shot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;  // removed at exit
  static const bool ready = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    SetMessageBoxHook([](const TMessageBoxRequest&) {});
    PowerArcStartup(dir.path());  // the built-in module only
    QDir::setCurrent(dir.path());  // where a completed read looks for "layout.$$$"
    return true;
  }();
  (void)ready;
  static const QImage mask = [] {
    QImage m(120, 108, QImage::Format_RGB32);
    m.fill(qRgb(240, 240, 240));
    return m;
  }();
  if (size < 1) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) bytes = CompressLayout(bytes);
  ScrambleBytes(bytes);
  const QString file = dir.filePath("fuzz.lay");
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
  }

  LayoutTables = {};
  for (auto& reel : ReelImages)
    for (QImage& p : reel) p = QImage();
  QWidget& window = Window();
  window.resize(320, 240);
  auto* workspace = new TFruitWorkspace;
  window.layout()->addWidget(workspace);
  TLayoutTarget target;
  target.Workspace = workspace;
  target.Window = &window;
  target.ReelMask = &mask;
  LoadLayoutFile(file, target);
  // A widget added to a shown window's layout is shown only by the event
  // loop, which the target does not run: unshown, the render would paint
  // none of the components.
  workspace->show();
  // Whatever size the layout gave the window: a small one, then full HD.
  Paint(window, {320, 240});
  Paint(window, {1920, 1080});
  delete workspace;
  LayoutTables = {};
  return 0;
}
