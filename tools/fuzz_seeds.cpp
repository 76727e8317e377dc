// Writes seed inputs for the fuzz targets from what the layout writer makes:
//   korv_fuzz_seeds COMPONENT_DIR BITMAP_DIR
// A component seed is one byte choosing the class (its index among the
// published classes), then the component's stream.
#include "layoutwriter.h"
#include "published.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

static void Write(const QString& name, const std::vector<uint8_t>& bytes) {
  QFile f(name);
  if (f.open(QIODevice::WriteOnly)) f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString components = QString::fromLocal8Bit(argv[1]), bitmaps = QString::fromLocal8Bit(argv[2]);
  TLayoutCounts n;
  n.reels = 1, n.reelSymbols = 1, n.colorLamps = 1, n.fruitLamps = 1, n.buttons = 1, n.leds = 1;
  n.labels = 1, n.checkBoxes = 1, n.images = 1;
  TGeneratedLayout g(n);
  const TLayoutDescription& l = g.layout;
  std::vector<QWidget*> all{l.alpha};
  for (const auto* v : {&l.reels, &l.colorLamps, &l.fruitLamps, &l.buttons, &l.leds, &l.labels, &l.checkBoxes, &l.images})
    all.insert(all.end(), v->begin(), v->end());
  const auto classes = PublishedClasses();
  for (QWidget* w : all) {
    for (size_t i = 0; i < classes.size(); ++i)
      if (std::string_view(classes[i]->className) == w->metaObject()->className()) {
        std::vector<uint8_t> seed{uint8_t(i)};
        const std::vector<uint8_t> stream = WriteComponentStream(w);
        seed.insert(seed.end(), stream.begin(), stream.end());
        Write(components + "/" + classes[i]->className, seed);
      }
  }
  Write(bitmaps + "/backdrop.bmp", EncodeBmp(l.backdrop));
  Write(bitmaps + "/symbol.bmp", EncodeBmp(l.reelImages[0][0]));
  Write(bitmaps + "/layout.bin", WriteLayout(l));
  return 0;
}
