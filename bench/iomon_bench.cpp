// The I/O monitor's cost in the run loop: the demo game's program on the real
// core and board in slices of 750000 cycles (one 10 ms tick at speed 100),
// each followed by what the run loop does after a slice for the monitor (its
// refresh) and by the GUI's event processing, which paints what changed.
//
//   korv_iomon_bench    Google Benchmark, offscreen
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "cpu.h"
#include "fonts.h"
#include "iomon.h"
#include "qor.h"
#include "runhooks.h"
#include "snd7759.h"

namespace {

constexpr int32_t kSliceCycles = 75000000 / 100;

std::unique_ptr<TIOForm> Monitor;

bool LoadProgram() {
  std::ifstream f(KORV_BENCH_IMAGE, std::ios::binary);
  if (!f) return false;
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  BoardCreateImages();
  BoardFillRom(0, kRomImageSize, 0);
  std::memset(RamImage, 0, kRamImageSize);
  if (!BoardWriteRom(0, image)) return false;
  ProgramLoaded = true;
  CpuReset();
  for (int i = 0; i < 20; ++i) CpuRun(kSliceCycles);  // past the set-up, into the attract loop
  return true;
}

// A tick as the run loop makes it, then the event processing that follows.
void Tick() {
  CpuRun(kSliceCycles);
  if (IoMonitorRefresh) IoMonitorRefresh();
  QCoreApplication::processEvents();
}

void TickWith(benchmark::State& state, bool shown) {
  if (!LoadProgram()) {
    state.SkipWithError("program image missing");
    return;
  }
  Monitor->setVisible(shown);
  QCoreApplication::processEvents();
  for (auto _ : state) Tick();
}

void BM_TickMonitorHidden(benchmark::State& state) { TickWith(state, false); }
void BM_TickMonitorShown(benchmark::State& state) { TickWith(state, true); }

// The refresh alone after a slice that changed nothing the monitor shows.
void BM_RefreshNothingChanged(benchmark::State& state) {
  Monitor->show();
  IoMonitorRefresh();
  QCoreApplication::processEvents();
  for (auto _ : state) IoMonitorRefresh();
}

// The refresh and paint after a slice whose last lamp strobe differs from the
// one shown: 4 source and 2 sink indicators change.
void BM_RefreshLampsChanged(benchmark::State& state) {
  Monitor->show();
  uint32_t strobe = 0;
  for (auto _ : state) {
    strobe ^= 1;
    BoardWriteWord(0x4800A8, strobe ? 0x0101 : 0x1010);
    BoardWriteByte(0x4800AF, 0x10 | strobe);
    IoMonitorRefresh();
    QCoreApplication::processEvents();
  }
}

}  // namespace

BENCHMARK(BM_TickMonitorHidden)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickMonitorShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RefreshLampsChanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  SoundInit(TAudioDevice::OpenSilent());
  Monitor = std::make_unique<TIOForm>();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Monitor.reset();
  return 0;
}
