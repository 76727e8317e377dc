// The board program (tests/fixtures/board_timer.s) on the real core and
// board, in slices of 750000 cycles: one 10 ms run-loop tick at speed 100.
//
//   korv_board_bench                       Google Benchmark: host time per slice
//   korv_board_bench --slices=N            runs N slices and prints the emulated
//                                          instruction count, for callgrind:
//   valgrind --tool=callgrind --toggle-collect=RunSlices korv_board_bench --slices=20
//   korv_board_bench --armed ...           both breakpoints armed on addresses the
//                                          program never reaches, as while debugging
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cpu.h"
#include "bench_image.h"
#include "qor.h"

namespace {

constexpr int32_t kSliceCycles = 75000000 / 100;
constexpr double kTickSeconds = 0.010;

// The program keeps its own counts in RAM, from which the number of
// instructions run follows: 67 per loop, 4 per timer handler entry, 2 more
// per counted expiry and 2 per level-6 interrupt.
struct ProgramCounts {
  uint32_t count, entries, loops, level6;
};
ProgramCounts ReadCounts() {
  return {BoardReadLong(0x400000), BoardReadLong(0x400004), BoardReadLong(0x400008), BoardReadLong(0x400014)};
}
uint64_t InstructionsBetween(const ProgramCounts& a, const ProgramCounts& b) {
  return 67ull * (b.loops - a.loops) + 4ull * (b.entries - a.entries) + 2ull * (b.count - a.count) +
         2ull * (b.level6 - a.level6);
}

volatile int32_t OpaqueZero = 0;
bool Armed = false;

bool LoadProgram() {
  if (!LoadBenchImage(KORV_BENCH_IMAGE)) return false;
  // The program's windows write the switches; read through a volatile here so
  // that the whole-program build cannot treat them as constants.
  PanelSwitches = OpaqueZero;
  for (int i = 0; i < 4; ++i) SystemSwitchInputs[i] += OpaqueZero;
  // Breakpoints disarmed as in play, or armed on addresses the program never
  // reaches; set through the volatile either way, so that the whole-program
  // build keeps their tests.
  PcBreakAddress = (Armed ? 0x3FFFFE : -1) + OpaqueZero;
  MemBreakAddress = (Armed ? 0x403FFE : -1) + OpaqueZero;
  CpuReset();
  CpuRun(kSliceCycles);  // past the set-up
  return true;
}

}  // namespace

// As the run loop does: a slice, then a look at the breakpoints.
extern "C" [[gnu::noinline]] void RunSlices(int slices) {
  for (int i = 0; i < slices; ++i) {
    CpuRun(kSliceCycles);
    if (PcBreakHit || MemBreakHit) [[unlikely]] std::abort();  // never armed where the program goes
  }
}

static void BM_BoardSlice(benchmark::State& state) {
  if (!LoadProgram()) {
    state.SkipWithError("program image missing");
    return;
  }
  const ProgramCounts start = ReadCounts();
  for (auto _ : state) RunSlices(1);
  const double slices = static_cast<double>(state.iterations());
  const double instructions = static_cast<double>(InstructionsBetween(start, ReadCounts()));
  state.counters["instr_per_slice"] = instructions / slices;
  state.counters["emulated_instr"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
  state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardSlice)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--armed") == 0) {
      Armed = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--slices=", 9) != 0) continue;
    const int slices = std::atoi(argv[i] + 9);
    if (slices <= 0 || !LoadProgram()) return 1;
    const ProgramCounts start = ReadCounts();
    RunSlices(slices);
    const uint64_t instructions = InstructionsBetween(start, ReadCounts());
    std::printf("%d slices, breakpoints %s, %llu emulated instructions (%.0f per slice, tick %.0f ms)\n", slices,
                Armed ? "armed" : "disarmed",
                static_cast<unsigned long long>(instructions), static_cast<double>(instructions) / slices,
                kTickSeconds * 1000);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
