// libFuzzer entry: a whole layout file as the game load opens it, read onto a
// fresh workspace offscreen and then painted. The first byte says how the rest
// is stored: bit 0 clear, as it stands (a plain layout, or a container when
// its bytes say so); set, packed by this target into a "BZIP0001" container,
// so that mutations of a plain layout also reach the unpacking path.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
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

#include <QFile>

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
  // Shown, as the main window is, but kept off the screen: no backing store
  // of whatever size the layout gives it.
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.show();
  TLayoutTarget target;
  target.Workspace = new TFruitWorkspace(&window);
  target.Window = &window;
  target.ReelMask = &mask;
  LoadLayoutFile(file, target);
  // Painted into a picture of its own, whatever size the layout gave the window.
  QImage shot(320, 240, QImage::Format_RGB32);
  window.render(&shot);
  LayoutTables = {};
  return 0;
}
