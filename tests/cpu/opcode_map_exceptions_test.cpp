// The words the exception instructions claim, and the table build's rules.
#include <map>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "cpu_fixture.h"

namespace {

std::vector<OpcodeMapRow> Map() {
  std::vector<OpcodeMapRow> rows(65536);
  OpcodeMap(rows.data());
  return rows;
}

}  // namespace

TEST(OpcodeMap, ExceptionFamilies) {
  const auto rows = Map();
  std::map<std::string, int> words;
  for (const auto& r : rows) ++words[OpcodeFamily(r)];
  EXPECT_EQ(words["ILLEGAL"], 1);
  EXPECT_EQ(words["TRAP"], 16);
  EXPECT_EQ(words["TRAPV"], 1);
  EXPECT_EQ(words["CHK.W"], 6 * 64 + 5 * 8);
  EXPECT_EQ(words["CHK.L"], 6 * 64 + 5 * 8);
  EXPECT_EQ(words["LINE1010"], 4096);
  // Line 1111 words are the line 1111 handler or a coprocessor pattern.
  int lineF = 0;
  for (uint32_t w = 0xF000; w <= 0xFFFF; ++w) lineF += rows[w].entry != nullptr;
  EXPECT_EQ(lineF, 4096);

  struct Case {
    uint16_t word;
    const char* family;
    int cycles;
  };
  const Case cases[] = {
      {0x4AFC, "ILLEGAL", 4}, {0x7100, "unclaimed", 0}, {0xA123, "LINE1010", 4}, {0xF100, "LINE1111", 4},
      {0x4E4F, "TRAP", 4},    {0x4E76, "TRAPV", 4},     {0x4380, "CHK.W", 10},    {0x4FBB, "CHK.W", 20},
      {0x43BC, "CHK.W", 14},  {0x43BD, "unclaimed", 0}, {0x4188, "unclaimed", 0}, {0x4300, "CHK.L", 0},
      {0x413C, "CHK.L", 0},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(OpcodeFamily(rows[c.word]), c.family) << std::hex << c.word;
    EXPECT_EQ(rows[c.word].cycles, c.cycles) << std::hex << c.word;
  }
}

TEST(OpcodeMap, BuiltTablesMatchTheMap) {
  testboard::Reset();
  testboard::ResetCpu(0x404000, 0x1000);
  const auto rows = Map();
  for (uint32_t w = 0; w < 65536; ++w) {
    ASSERT_EQ(OpcodeCycles[w], rows[w].cycles) << std::hex << w;
    ASSERT_EQ(OpcodeJumpTable[w], rows[w].entry ? RegVariantFor(rows[w].entry->handler, w) : OpIllegal) << std::hex << w;
  }
}

namespace {

// What running word w did from a random state (registers and flags random,
// address registers pointing into random memory): registers, PC, SR, cycles
// left and the bus calls. exec(w) runs it.
class WordRunner {
 public:
  WordRunner() : rows_(Map()), rng_(12345) {
    testboard::Reset();
    testboard::ResetCpu(0x404000, 0x1000);
    testboard::TestBoard& b = testboard::Board();
    for (uint32_t a = 0; a < 0x20000; ++a) b.memory[a] = static_cast<uint8_t>(rng_());
    memory_ = b.memory;
  }
  const std::vector<OpcodeMapRow>& rows() const { return rows_; }

  // A fresh random state for the next word.
  void NewState() {
    start_ = CpuState;
    for (int r = 0; r < 16; ++r) start_.REGS[r] = r < 8 ? static_cast<uint32_t>(rng_()) : 0x8000 + 2 * (rng_() % 0x4000);
    start_.PC = 0x1002;
    CpuState = start_;
    CpuSetCcr(static_cast<uint32_t>(rng_()));
    start_ = CpuState;
  }

  template <class Exec> auto Run(uint32_t w, Exec exec) {
    testboard::TestBoard& b = testboard::Board();
    b.log.clear();
    CpuState = start_;
    CyclesLeft = 1000;
    exec(w);
    auto result = std::make_tuple(std::vector<uint32_t>(CpuState.REGS, CpuState.REGS + 16), CpuState.PC,
                                  CpuGetSr(), CyclesLeft, b.log);
    for (const testboard::BusCall& c : b.log)  // put back what the run wrote
      if (c.kind == testboard::Kind::Write)
        for (int i = 0; i < c.size; ++i) b.memory[(c.address + i) & 0xFFFFFF] = memory_[(c.address + i) & 0xFFFFFF];
    return result;
  }

 private:
  std::vector<OpcodeMapRow> rows_;
  std::mt19937 rng_;
  std::vector<uint8_t> memory_;
  TCpuState start_{};
};

}  // namespace

// Every register-field copy does what its pattern's handler does, on every
// word it serves: same registers, flags, cycles and bus calls.
TEST(OpcodeMap, RegisterFieldCopiesActAsTheirHandlers) {
  WordRunner runner;
  const auto& rows = runner.rows();
  int copies = 0;
  for (uint32_t w = 0; w < 65536; ++w) {
    if (!rows[w].entry || OpcodeJumpTable[w] == rows[w].entry->handler) continue;
    ++copies;
    runner.NewState();
    const auto generic = runner.Run(w, rows[w].entry->handler);
    const auto copy = runner.Run(w, OpcodeJumpTable[w]);
    ASSERT_EQ(generic, copy) << std::hex << w << " " << OpcodeFamily(rows[w]);
  }
  EXPECT_GT(copies, 1000);
}

// The threaded table holds, for every word, the threaded form of the handler
// the jump table holds: with one instruction to the tick it runs that
// handler, charges the word's cycles and stops with the count at 0 and the
// word in OPCODE.
TEST(OpcodeMap, ThreadedHandlersActAsTheTablesHandlers) {
  WordRunner runner;
  for (uint32_t w = 0; w < 65536; ++w) {
    runner.NewState();
    const auto plain = runner.Run(w, [](uint32_t word) {
      OpcodeJumpTable[word](word);
      CyclesLeft -= OpcodeCycles[word];
    });
    const auto threaded = runner.Run(w, [](uint32_t word) {
      InstrToTick = 7;  // the count passed in is the one that counts
      OpcodeThreadTable[word](word, 1);
    });
    ASSERT_EQ(plain, threaded) << std::hex << w << " " << OpcodeFamily(runner.rows()[w]);
    ASSERT_EQ(InstrToTick, 0) << std::hex << w;
    ASSERT_EQ(CpuState.OPCODE, w);
  }
}
