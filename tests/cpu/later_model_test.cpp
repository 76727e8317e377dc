// Patterns of the 68010/68020: what they claim, and that on our 68000 each
// claimed word behaves exactly as the word would if nothing claimed it.
#include <cstring>
#include <map>
#include <string>

#include "cpu_fixture.h"

namespace {

// Snapshot of one step: the whole CPU state, the cycles run and the bus log as text, compared
// between two handlers.
struct Outcome {
  TCpuState state;
  int32_t cycles;
  std::string bus;
};

// Runs `word` at 0x1000 (followed by two extension-looking words) in user or
// supervisor mode, with the given handler and base cycles in its slot.
Outcome RunWord(uint16_t word, bool user, OpcodeHandler handler, uint8_t cycles) {
  // The 16 bytes below the stack top are zeroed so an exception frame left by a previous run
  // cannot make two runs differ.
  auto& b = testboard::Board();  // reused: a fresh 16 MB board per run is slow
  for (uint32_t a = 0x403FF0; a < 0x404000; ++a) b.Poke8(a, 0);
  testboard::ResetCpu(0x404000, 0x1000);
  b.Poke32(4 * 4, 0x2000);
  b.Poke32(11 * 4, 0x3000);
  b.PokeWords(0x1000, {word, 0x1234, 0x5678});
  // D0 to A6 get distinct values, so any register a handler touches shows up in the state
  // comparison.
  for (int i = 0; i < 15; ++i) CpuState.REGS[i] = 0x1111 * (i + 1);
  CpuSetCcr(0x1B);
  CpuState.SR_T1 = 0x8000;
  if (user) {
    // SR with bit 13 clear drops to user mode, keeping T1 and the flags; A7 is then the user stack
    // at 0x300000.
    CpuSetSr(0x8000 | 0x1B);
    CpuState.REGS[15] = 0x300000;
  }
  b.log.clear();
  // The handler and cycle slot are swapped in for this one step and restored afterwards, so the
  // global tables are unchanged for the next run.
  const OpcodeHandler savedHandler = OpcodeJumpTable[word];
  const uint8_t savedCycles = OpcodeCycles[word];
  OpcodeJumpTable[word] = handler;
  OpcodeCycles[word] = cycles;
  CpuRun(1);
  OpcodeJumpTable[word] = savedHandler;
  OpcodeCycles[word] = savedCycles;
  return {CpuState, CpuCyclesRun(), testboard::ToString(b.log)};
}

}  // namespace

// A word counts as claimed when its row's entry differs with later-model patterns on. It must have
// been unclaimed or, at 0xF000 and above, LINE1111, and it must carry 0 base cycles.
TEST(LaterModel, ClaimsExactlyTheCountedWordsFromIllegalOrLineF) {
  std::vector<OpcodeMapRow> with(65536), without(65536);
  OpcodeMap(with.data(), true);
  OpcodeMap(without.data(), false);
  std::map<std::string, int> changed;
  int total = 0, lineF = 0;
  for (uint32_t w = 0; w < 65536; ++w) {
    if (with[w].entry == without[w].entry) continue;
    ++total;
    ++changed[with[w].entry->family];
    const std::string before = OpcodeFamily(without[w]);
    if (w >= 0xF000) {
      ++lineF;
      EXPECT_EQ(before, "LINE1111") << std::hex << w;
    } else {
      EXPECT_EQ(before, "unclaimed") << std::hex << w;
    }
    EXPECT_EQ(with[w].cycles, 0) << std::hex << w;
  }
  EXPECT_EQ(total, 3197);
  EXPECT_EQ(lineF, 2048);
  const std::map<std::string, int> expected = {
      {"BFTST", 36},  {"BFEXTU", 36},  {"BFEXTS", 36}, {"BFFFO", 36},   {"BFCHG", 34},   {"BFCLR", 34},
      {"BFSET", 34},  {"BFINS", 34},   {"BKPT", 8},    {"CALLM", 28},   {"RTM", 16},     {"CAS.B", 42},
      {"CAS.W", 42},  {"CAS.L", 42},   {"CAS2.W", 1},  {"CAS2.L", 1},   {"CHK2.B", 28},  {"CHK2.W", 28},
      {"CHK2.L", 28}, {"MUL.L", 53},   {"DIV.L", 53},  {"EXTB.L", 8},   {"LINK.L", 8},   {"MOVE from CCR", 50},
      {"MOVEC", 2},   {"MOVES.B", 42}, {"MOVES.W", 42}, {"MOVES.L", 42}, {"RTD", 1},      {"PACK", 128},
      {"UNPK", 128},  {"TRAPcc", 48},  {"cpGEN", 512}, {"cpScc", 384},  {"cpDBcc", 64},  {"cpTRAPcc", 64},
      {"cpBcc", 1024},
  };
  EXPECT_EQ(changed, expected);
  EXPECT_STREQ(OpcodeFamily(with[0xF048]), "cpDBcc");
  EXPECT_STREQ(OpcodeFamily(with[0xF07A]), "cpTRAPcc");
  EXPECT_STREQ(OpcodeFamily(with[0xF100]), "LINE1111");
}

TEST(LaterModel, EveryClaimedWordActsAsTheUnclaimedWord) {
  std::vector<OpcodeMapRow> with(65536), without(65536);
  OpcodeMap(with.data(), true);
  OpcodeMap(without.data(), false);
  testboard::Reset();
  testboard::ResetCpu(0x404000, 0x1000);  // builds the tables
  int checked = 0;
  for (uint32_t w = 0; w < 65536; ++w) {
    if (with[w].entry == without[w].entry) continue;
    // The unclaimed behaviour is the word's own handler from the plain map, or OpIllegal when it
    // has none.
    const OpcodeHandler plain = without[w].entry ? without[w].entry->handler : OpIllegal;
    for (bool user : {false, true}) {
      const Outcome a = RunWord(static_cast<uint16_t>(w), user, with[w].entry->handler, with[w].cycles);
      const Outcome b = RunWord(static_cast<uint16_t>(w), user, plain, without[w].cycles);
      // Each claimed word must leave the same state, cycle count and bus traffic as the plain
      // word, in both modes.
      ASSERT_EQ(std::memcmp(&a.state, &b.state, sizeof a.state), 0) << std::hex << w << " user " << user;
      ASSERT_EQ(a.cycles, b.cycles) << std::hex << w;
      ASSERT_EQ(a.bus, b.bus) << std::hex << w;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 3197);
}

// MOVEC (0x4E7A) from user mode takes the illegal-instruction vector at 0x2000 in 34 cycles. The
// frame holds the opcode's address and the old SR on the supervisor stack. The user stack value
// stays readable through CpuGetReg(19), and the extension word is never fetched.
TEST_F(CpuTest, MovecInUserModeIsIllegalNotPrivileged) {
  board().Poke32(16, 0x2000);
  CpuState.SR_T1 = 0x8000;
  CpuSetSr(0x8000);  // user mode with T1; A7 is the user stack now
  A(7) = 0x300000;
  Code({0x4E7A, 0x0801});
  EXPECT_EQ(Step(), 34);
  EXPECT_EQ(CpuGetReg(19), 0x300000u);
  EXPECT_EQ(A(7), kStack - 6);
  EXPECT_EQ(board().Peek32(kStack - 4), kCode);
  EXPECT_EQ(board().Peek16(kStack - 6), 0x8000u);
  EXPECT_EQ(CpuGetSr() & 0xA000, 0x2000u);  // T1 cleared, supervisor
  EXPECT_EQ(CpuState.PC, 0x2000u);
  for (const auto& c : board().log) EXPECT_NE(c.address, kCode + 2) << "the extension word was read";
}
