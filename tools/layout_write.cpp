// Writes a generated layout file:
//   korv_layout_write OUT [--plain] [--reels N] [--symbols N] [--lamps N]
//                     [--fruitlamps N] [--buttons N] [--leds N] [--labels N]
//                     [--checkboxes N] [--images N]
//   korv_layout_write OUT --oversized NAME
// Compressed ("BZIP0001") unless --plain; always scrambled. --oversized
// writes one of the layout writer's hostile layouts (OversizedLayouts() and
// HostileLayouts(), "full-hd" among them) as it would be stored.
#include "layoutwriter.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT [--plain] [--reels N] [--symbols N] [--lamps N] [--fruitlamps N] "
                 "[--buttons N] [--leds N] [--labels N] [--checkboxes N] [--images N]\n"
                 "       %s OUT --oversized NAME\n", argv[0], argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (argc == 4 && std::strcmp(argv[2], "--oversized") == 0) {
    auto save = [&](std::vector<uint8_t> bytes, bool compressed) {
      if (SaveLayoutBytes(out, std::move(bytes), compressed)) return 0;
      std::fprintf(stderr, "cannot write %s\n", argv[1]);
      return 1;
    };
    for (const THostileLayout& l : HostileLayouts())
      if (std::strcmp(l.name, argv[3]) == 0) return save(l.stored(), false);
    for (const TOversizedLayout& l : OversizedLayouts())
      if (std::strcmp(l.name, argv[3]) == 0) return save(l.bytes, l.compressed);
    std::fprintf(stderr, "no oversized layout named %s\n", argv[3]);
    return 2;
  }
  TLayoutCounts n;
  bool compressed = true;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--plain") {
      compressed = false;
      continue;
    }
    if (i + 1 >= argc) return 2;
    const int v = std::atoi(argv[++i]);
    if (a == "--reels") n.reels = v;
    else if (a == "--symbols") n.reelSymbols = v;
    else if (a == "--lamps") n.colorLamps = v;
    else if (a == "--fruitlamps") n.fruitLamps = v;
    else if (a == "--buttons") n.buttons = v;
    else if (a == "--leds") n.leds = v;
    else if (a == "--labels") n.labels = v;
    else if (a == "--checkboxes") n.checkBoxes = v;
    else if (a == "--images") n.images = v;
    else return 2;
  }
  TGeneratedLayout layout(n);
  if (!SaveLayoutFile(out, layout.layout, compressed)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
