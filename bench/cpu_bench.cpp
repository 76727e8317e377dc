// The core's speed on a fixed mixed workload: the C test programs, each run
// from reset to its STOP, looped, on the benchmark's plain board. Prints
// emulated instructions and cycles, host seconds and emulated MIPS. For host
// instructions per emulated instruction, run it under callgrind collecting
// the timed rounds only (see README):
//   valgrind --tool=callgrind --toggle-collect='TimedRounds*' korv_cpu_bench 2
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu.h"
#include "plain_board.h"

namespace {

struct Image {
  std::string name;
  std::vector<uint8_t> bytes;
};

bool Load(const std::string& name, Image& out) {
  const std::string path = std::string(KORV_FIXTURE_DIR) + "/c_" + name + ".bin";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.name = name;
  out.bytes.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF) out.bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return true;
}

void Start(const Image& img) {
  std::memcpy(plainboard::Memory, img.bytes.data(), img.bytes.size());
  CpuReset();
}

// The plain board does not count instructions, so a first pass runs each
// program one instruction per slice (a budget of 1 runs exactly one).
uint64_t CountInstructions(const std::vector<Image>& images) {
  uint64_t n = 0;
  for (const Image& img : images) {
    Start(img);
    for (; !CpuState.STOPPED; ++n) CpuRun(1);
  }
  return n;
}

}  // namespace

// The timed run: whole slices, as the run loop gives them.
[[gnu::noinline]] uint64_t TimedRounds(const std::vector<Image>& images, int rounds) {
  uint64_t cycles = 0;
  for (int r = 0; r < rounds; ++r) {
    for (const Image& img : images) {
      Start(img);
      while (!CpuState.STOPPED) {
        CpuRun(750000);
        cycles += static_cast<uint64_t>(CpuCyclesRun());
      }
    }
  }
  return cycles;
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  std::vector<Image> images;
  for (const char* n : {"sieve", "sort", "crc", "structs", "muldiv"}) {
    Image img;
    if (!Load(n, img)) {
      std::fprintf(stderr, "cannot read the test program %s (build the korv_fixtures target)\n", n);
      return 1;
    }
    images.push_back(std::move(img));
  }
  const uint64_t instructions = CountInstructions(images) * static_cast<uint64_t>(rounds);

  const auto start = std::chrono::steady_clock::now();
  const uint64_t cycles = TimedRounds(images, rounds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("rounds               %d\n", rounds);
  std::printf("emulated instructions %llu\n", static_cast<unsigned long long>(instructions));
  std::printf("emulated cycles       %llu\n", static_cast<unsigned long long>(cycles));
  std::printf("host seconds          %.3f\n", seconds);
  std::printf("emulated MIPS         %.1f\n", instructions / seconds / 1e6);
  return 0;
}
