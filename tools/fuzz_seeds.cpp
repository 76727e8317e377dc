// Writes seed inputs for the fuzz targets from what the layout writer makes:
//   korv_fuzz_seeds COMPONENT_DIR BITMAP_DIR [LAYOUT_DIR]
// A component seed is one byte choosing the class (its index among the
// published classes), then the component's stream. A layout seed is one byte
// saying how the target stores the rest (0: as it stands, 1: packed into a
// container), then a layout's bytes as the reader sees them after descrambling.
#include "layoutwriter.h"
#include "published.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

static void Write(const QString& name, const std::vector<uint8_t>& bytes) {
  QFile f(name);
  if (f.open(QIODevice::WriteOnly)) f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

static std::vector<uint8_t> Prefixed(uint8_t first, const std::vector<uint8_t>& rest) {
  std::vector<uint8_t> seed{first};
  seed.insert(seed.end(), rest.begin(), rest.end());
  return seed;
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
      if (std::string_view(classes[i]->className) == w->metaObject()->className())
        Write(components + "/" + classes[i]->className, Prefixed(uint8_t(i), WriteComponentStream(w)));
  }
  Write(bitmaps + "/backdrop.bmp", EncodeBmp(l.backdrop));
  Write(bitmaps + "/symbol.bmp", EncodeBmp(l.reelImages[0][0]));
  Write(bitmaps + "/layout.bin", WriteLayout(l));
  // Pictures of 4096 x 4096 from few bytes: run-length rows of one colour,
  // and a 1-bit picture with half its rows stored.
  Write(bitmaps + "/oversized-rle8.bmp", RunLengthBmp(4096, 4096));
  Write(bitmaps + "/oversized-onebit.bmp", OneBitBmp(4096, 4096, 2048));
  // An image lamp with three such pictures.
  for (size_t i = 0; i < classes.size(); ++i) {
    if (std::string_view(classes[i]->className) != "TFruitLamp") continue;
    TStreamBuilder lamp;
    lamp.Begin("TFruitLamp", "Lamp1");
    for (const char* picture : {"OffImage.Data", "OnImage1.Data", "OnImage2.Data"})
      lamp.Prop(picture).Binary(BmpData(RunLengthBmp(4096, 4096)));
    Write(components + "/oversized-TFruitLamp", Prefixed(uint8_t(i), lamp.End().End().bytes));
  }
  if (argc < 4) return 0;

  // Whole layouts, kept small: an empty one, one component of each kind
  // without a backdrop, and every section with a small backdrop.
  const QString layouts = QString::fromLocal8Bit(argv[3]);
  TLayoutCounts none;
  none.backdrop = none.display = false;
  TLayoutCounts one = n;
  one.backdrop = false;
  TLayoutCounts every = n;
  every.reels = 2, every.reelSymbols = 2, every.colorLamps = 2;
  const std::pair<const char*, TLayoutCounts> kinds[] = {{"empty", none}, {"one", one}, {"every", every}};
  for (const auto& [name, counts] : kinds) {
    TGeneratedLayout made(counts);
    if (counts.backdrop) made.layout.backdrop = made.layout.backdrop.scaled(16, 12);
    const std::vector<uint8_t> plain = WriteLayout(made.layout);
    Write(layouts + "/" + name + "-plain", Prefixed(0, plain));
    Write(layouts + "/" + name + "-packed", Prefixed(1, plain));
    Write(layouts + "/" + name + "-container", Prefixed(0, CompressLayout(plain)));
  }
  // Compressed ones as they are stored: a container of few bytes.
  for (const TOversizedLayout& l : OversizedLayouts())
    Write(layouts + "/oversized-" + l.name, Prefixed(0, l.compressed ? CompressLayout(l.bytes) : l.bytes));
  for (const THostileLayout& l : HostileLayouts()) Write(layouts + "/hostile-" + l.name, Prefixed(0, l.stored()));
  return 0;
}
