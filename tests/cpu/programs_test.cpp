// Real programs: C compiled for the plain 68000 runs on the core and leaves
// the same results as the same C compiled for the host.
#include <cstring>
#include <string>

#include "cpu_fixture.h"

extern "C" {
// Host builds of the same C programs; each writes its results into the array it is given, and the
// test compares sixteen of them.
void sieve_main(unsigned* out);
void sort_main(unsigned* out);
void crc_main(unsigned* out);
void structs_main(unsigned* out);
void muldiv_main(unsigned* out);
}

namespace {

// Address where the 68000 programs leave their sixteen long results; a first long of 0xDEADDEAD
// marks an unexpected exception.
constexpr uint32_t kResults = 0x200000;

// Loads a program image, resets and runs slices until the program stops.
// Returns false when it never does.
bool RunProgram(const std::string& image) {
  testboard::Reset();
  auto& b = testboard::Board();
  b.logging = false;
  if (!b.LoadImage(std::string(KORV_FIXTURE_DIR) + "/" + image)) return false;
  // Clears STOPPED and the rest of the record left by earlier runs, since the loop below ends on
  // STOPPED.
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  // At most 4000 slices of 75000 cycles, 300 million cycles in all, before giving up.
  for (int slice = 0; slice < 4000 && !CpuState.STOPPED; ++slice) CpuRun(75000);
  return CpuState.STOPPED != 0;
}

struct Program {
  const char* name;
  void (*host)(unsigned*);
};

class ProgramTest : public ::testing::TestWithParam<Program> {};

TEST_P(ProgramTest, SameResultsAsTheHost) {
  const Program& p = GetParam();
  unsigned expected[16] = {};
  p.host(expected);
  ASSERT_TRUE(RunProgram(std::string("c_") + p.name + ".bin")) << "the program never reached its STOP";
  ASSERT_NE(testboard::Board().Peek32(kResults), 0xDEADDEADu) << "the program took an unexpected exception";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(testboard::Board().Peek32(kResults + 4 * i), expected[i]) << p.name << " " << i;
}

INSTANTIATE_TEST_SUITE_P(C, ProgramTest,
                         ::testing::Values(Program{"sieve", sieve_main}, Program{"sort", sort_main},
                                           Program{"crc", crc_main}, Program{"structs", structs_main},
                                           Program{"muldiv", muldiv_main}),
                         [](const auto& info) { return std::string(info.param.name); });

// Packed decimal helpers for the assembly program's reference.
uint32_t ToBcd(uint64_t v) {
  // Packs the low eight decimal digits one per nibble, least significant lowest: 1234 gives
  // 0x1234, and higher digits are dropped.
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i, v /= 10) r |= static_cast<uint32_t>(v % 10) << (4 * i);
  return r;
}
uint64_t FromBcd(uint32_t b) {
  uint64_t r = 0;
  for (int i = 7; i >= 0; --i) r = r * 10 + ((b >> (4 * i)) & 0xF);
  return r;
}

}  // namespace

TEST(AssemblyProgram, DecimalArithmetic) {
  ASSERT_TRUE(RunProgram("bcd_program.bin"));
  const uint32_t table[] = {0x12345678, 0x87654321, 0x99999999, 0x00000001,
                            0x50505050, 0x00990099, 0x31415926, 0x27182818};
  const uint64_t mod = 100000000;
  uint64_t sum = 0, last = 0;
  // Adds the table from last entry to first, keeping eight digits; last holds the final sum before
  // reduction so its carry can be checked.
  for (int i = 7; i >= 0; --i) {
    last = sum + FromBcd(table[i]);
    sum = last % mod;
  }
  const auto& b = testboard::Board();
  EXPECT_EQ(b.Peek32(kResults), ToBcd(sum));
  // Adds mod before subtracting so the difference stays non-negative: 12345678 + 100000000 -
  // 87654321 = 24691357.
  EXPECT_EQ(b.Peek32(kResults + 4), ToBcd((FromBcd(table[0]) + mod - FromBcd(table[1])) % mod));
  // Ten's complement of the sum, with 0 staying 0.
  EXPECT_EQ(b.Peek32(kResults + 8), ToBcd((mod - sum) % mod));
  EXPECT_EQ(b.Peek32(kResults + 12), last >= mod ? 1u : 0u);
}
