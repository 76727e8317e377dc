// libFuzzer entry: the component stream reader on arbitrary bytes, into a
// component of the class the first byte picks; what was read is then
// composed (a reel's pictures) and painted, as the layout reader and the
// workspace would.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "compstream.h"
#include "exceptions.h"
#include "layoutfile.h"
#include "membudget.h"
#include "published.h"
#include "qorreel.h"
#include "stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));
    return a;
  }();
  (void)app;
  if (size < 1) return 0;
  const auto classes = PublishedClasses();
  const TPublishedClass* cls = classes[data[0] % classes.size()];
  QWidget parent;  // shown off the screen, so that render() paints the component
  parent.setAttribute(Qt::WA_DontShowOnScreen);
  parent.show();
  QWidget* component = cls->hooks.create(&parent);
  TMemoryStream s(std::vector<uint8_t>(data + 1, data + size));
  {
    // Within the memory budget a layout reads its components in.
    TMemoryBudget budget(kLayoutMemoryBudget, "layout");
    try {
      ReadComponentStream(s, component);
    } catch (const Exception&) {
    }
    try {
      if (auto* reel = qobject_cast<TQORReel*>(component)) reel->ComposeImages();
    } catch (const Exception&) {
    }
  }
  QImage shot(256, 256, QImage::Format_RGB32);
  parent.render(&shot);
  return 0;
}
