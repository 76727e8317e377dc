// Component records that name components again: a label's record makes N
// display children and then names the last of them again in N inherited
// records, each setting a Tag, read with no memory budget in force (so none
// is refused). Matching names by hash, the time per record stays level as N
// doubles; a scan from the front would double it each time.
//   korv_records_bench [largest N]
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "colorlamp.h"
#include "compstream.h"
#include "layoutwriter.h"
#include "stream.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int largest = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 32000;
  RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));
  std::printf("%8s %10s %12s\n", "N", "read ms", "us a record");
  for (int n = 1000; n <= largest; n *= 2) {
    TStreamBuilder b;
    b.Begin("TColorLamp", "Lamp1").End();
    for (int i = 1; i <= n; ++i) b.Str("TFruitAlpha").Str("C" + std::to_string(i)).End().End();
    const std::string last = "C" + std::to_string(n);
    for (int i = 0; i < n; ++i) b.Byte(0xF1).Str("").Str(last).Prop("Tag").Int(i).End().End();
    b.End();
    QWidget parent;
    auto* lamp = new TColorLamp(&parent);
    TMemoryStream s(b.bytes);
    const auto t0 = std::chrono::steady_clock::now();
    ReadComponentStream(s, lamp);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%8d %10.1f %12.2f\n", n, ms, ms * 1000 / (2 * n));
  }
  return 0;
}
