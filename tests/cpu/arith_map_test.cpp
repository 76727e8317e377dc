// Which opcode words the add, subtract, compare, test and negate families
// claim, and their base cycles.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpu_fixture.h"

namespace {

// Builds the opcode table once for the whole suite and lets each test look up any 16-bit word
// directly, by its family name or by its row's cycles and entry.
class ArithMapTest : public ::testing::Test {
 protected:
  // One row per possible opcode word, 65536 in all, so a word is its own index; OpcodeMap fills
  // the rows before the first test of the suite runs.
  static void SetUpTestSuite() {
    rows_ = new OpcodeMapRow[65536];
    OpcodeMap(rows_);
  }
  static void TearDownTestSuite() {
    // Setting the pointer back to null keeps a later suite from using freed rows.
    delete[] rows_;
    rows_ = nullptr;
  }
  // Words that no family claims come back as "unclaimed", which WordsLeftUnclaimed relies on.
  static std::string Family(uint32_t w) { return OpcodeFamily(rows_[w]); }
  // Inline static storage, so all tests of the suite share the one table without a definition
  // outside the class.
  static inline OpcodeMapRow* rows_ = nullptr;
};

TEST_F(ArithMapTest, WordsPerFamily) {
  // Counted from the encodings: register fields times the legal modes, the
  // A7 byte forms included in their mode's words.
  const std::map<std::string, int> expected = {
      {"ADD.B", 760},  {"ADD.W", 824},  {"ADD.L", 824},  {"SUB.B", 760},  {"SUB.W", 824},  {"SUB.L", 824},
      {"ADDX.B", 128}, {"ADDX.W", 128}, {"ADDX.L", 128}, {"SUBX.B", 128}, {"SUBX.W", 128}, {"SUBX.L", 128},
      {"ADDI.B", 50},  {"ADDI.W", 50},  {"ADDI.L", 50},  {"SUBI.B", 50},  {"SUBI.W", 50},  {"SUBI.L", 50},
      {"ADDQ.B", 400}, {"ADDQ.W", 464}, {"ADDQ.L", 464}, {"SUBQ.B", 400}, {"SUBQ.W", 464}, {"SUBQ.L", 464},
      {"ADDA.W", 488}, {"ADDA.L", 488}, {"SUBA.W", 488}, {"SUBA.L", 488}, {"CMP.B", 424},  {"CMP.W", 488},
      {"CMP.L", 488},  {"CMPA.W", 488}, {"CMPA.L", 488}, {"CMPM.B", 64},  {"CMPM.W", 64},  {"CMPM.L", 64},
      {"CMPI.B", 50},  {"CMPI.W", 50},  {"CMPI.L", 50},  {"TST.B", 50},   {"TST.W", 50},   {"TST.L", 50},
      {"NEG.B", 50},   {"NEG.W", 50},   {"NEG.L", 50},   {"NEGX.B", 50},  {"NEGX.W", 50},  {"NEGX.L", 50},
  };
  std::map<std::string, int> counted;
  for (uint32_t w = 0; w < 65536; ++w) {
    // Every word is classified, but only families named in expected are counted; words of other
    // families are skipped.
    const std::string f = Family(w);
    if (expected.count(f)) ++counted[f];
  }
  // operator[] yields 0 for a family never seen, so a family that claims no words fails with a
  // count of 0.
  for (const auto& [family, n] : expected) EXPECT_EQ(counted[family], n) << family;
}

// Each row is an opcode word, the family it must map to and its base cycle count, covering
// register, immediate, memory and A7 byte forms.
TEST_F(ArithMapTest, Cycles) {
  const std::vector<std::tuple<uint16_t, const char*, int>> cases = {
      // ADD/SUB <ea>,Dn and Dn,<ea>
      {0xD000, "ADD.B", 4}, {0xD048, "ADD.W", 4}, {0xD080, "ADD.L", 6}, {0xD088, "ADD.L", 6},
      {0xD03C, "ADD.B", 10}, {0xD07C, "ADD.W", 10}, {0xD0BC, "ADD.L", 16}, {0xD0B0, "ADD.L", 20},
      {0xD0B9, "ADD.L", 22}, {0xD07B, "ADD.W", 14}, {0xD01F, "ADD.B", 8}, {0xD027, "ADD.B", 10},
      {0xD11F, "ADD.B", 12}, {0xD127, "ADD.B", 14}, {0xD772, "ADD.W", 18}, {0xD1B9, "ADD.L", 28},
      {0x903C, "SUB.B", 10}, {0x9127, "SUB.B", 14}, {0x91A0, "SUB.L", 22},
      // ADDX/SUBX
      {0xD100, "ADDX.B", 4}, {0xD140, "ADDX.W", 4}, {0xD180, "ADDX.L", 8}, {0xD108, "ADDX.B", 18},
      {0xD10F, "ADDX.B", 18}, {0xDF08, "ADDX.B", 18}, {0xDF0F, "ADDX.B", 18}, {0xD148, "ADDX.W", 18},
      {0xD188, "ADDX.L", 30}, {0x9F0F, "SUBX.B", 18}, {0x958B, "SUBX.L", 30},
      // ADDI/SUBI
      {0x0600, "ADDI.B", 8}, {0x0680, "ADDI.L", 16}, {0x0610, "ADDI.B", 16}, {0x061F, "ADDI.B", 16},
      {0x0627, "ADDI.B", 18}, {0x0670, "ADDI.W", 22}, {0x06A8, "ADDI.L", 32}, {0x0639, "ADDI.B", 24},
      {0x06B9, "ADDI.L", 36}, {0x04A0, "SUBI.L", 30}, {0x0478, "SUBI.W", 20},
      // ADDQ/SUBQ
      {0x5000, "ADDQ.B", 4}, {0x5080, "ADDQ.L", 8}, {0x5048, "ADDQ.W", 4}, {0x5148, "SUBQ.W", 8},
      {0x5088, "ADDQ.L", 8}, {0x5188, "SUBQ.L", 8}, {0x501F, "ADDQ.B", 12}, {0x5127, "SUBQ.B", 14},
      {0x5078, "ADDQ.W", 16}, {0x50B9, "ADDQ.L", 28}, {0x5FB0, "SUBQ.L", 26},
      // ADDA/SUBA
      {0xD0C0, "ADDA.W", 8}, {0xD1C0, "ADDA.L", 6}, {0xD1C8, "ADDA.L", 6}, {0xD0D0, "ADDA.W", 12},
      {0xD1D0, "ADDA.L", 14}, {0xD0E0, "ADDA.W", 14}, {0xD1F9, "ADDA.L", 22}, {0xD0FB, "ADDA.W", 18},
      {0xD0FC, "ADDA.W", 14}, {0xD1FC, "ADDA.L", 16}, {0x92FC, "SUBA.W", 14}, {0x91E8, "SUBA.L", 18},
      // CMP/CMPA/CMPM/CMPI
      {0xB000, "CMP.B", 4}, {0xB048, "CMP.W", 4}, {0xB080, "CMP.L", 6}, {0xB03C, "CMP.B", 8},
      {0xB0BC, "CMP.L", 14}, {0xB0B0, "CMP.L", 20}, {0xB01F, "CMP.B", 8}, {0xB027, "CMP.B", 10},
      {0xB07A, "CMP.W", 12}, {0xB0C0, "CMPA.W", 6}, {0xB1C8, "CMPA.L", 6}, {0xB2D0, "CMPA.W", 10},
      {0xB3D0, "CMPA.L", 14}, {0xB0FC, "CMPA.W", 10}, {0xB1FC, "CMPA.L", 14}, {0xB0F9, "CMPA.W", 18},
      {0xB108, "CMPM.B", 12}, {0xB10F, "CMPM.B", 12}, {0xBF08, "CMPM.B", 12}, {0xBF0F, "CMPM.B", 12},
      {0xB148, "CMPM.W", 12}, {0xB188, "CMPM.L", 20}, {0x0C00, "CMPI.B", 8}, {0x0C80, "CMPI.L", 14},
      {0x0C27, "CMPI.B", 14}, {0x0C68, "CMPI.W", 16}, {0x0CB9, "CMPI.L", 28},
      // TST, NEG, NEGX
      {0x4A00, "TST.B", 4}, {0x4A80, "TST.L", 4}, {0x4A1F, "TST.B", 8}, {0x4A68, "TST.W", 12},
      {0x4AA0, "TST.L", 14}, {0x4AB9, "TST.L", 20}, {0x4400, "NEG.B", 4}, {0x4480, "NEG.L", 6},
      {0x4427, "NEG.B", 14}, {0x44B9, "NEG.L", 28}, {0x4000, "NEGX.B", 4}, {0x401F, "NEGX.B", 12},
      {0x40B0, "NEGX.L", 26},
  };
  for (const auto& [w, family, cycles] : cases) {
    // The family is checked as well as the cycles, so a word taken by the wrong family cannot pass
    // on a cycle count that happens to match.
    EXPECT_EQ(Family(w), family) << std::hex << w;
    EXPECT_EQ(rows_[w].cycles, cycles) << std::hex << w;
  }
}

// The A7 byte forms are entries of their own, not the general (An)+ and
// -(An) ones; the word forms on A7 are the general ones.
TEST_F(ArithMapTest, A7ByteFormsOverrideGeneralForms) {
  // Each pair is an A7 byte form and the same form on A6; the two words differ only in the
  // register field.
  const std::vector<std::pair<uint16_t, uint16_t>> a7AndA6 = {
      {0xD01F, 0xD01E}, {0xD127, 0xD126}, {0x061F, 0x061E}, {0x5127, 0x5126}, {0xB01F, 0xB01E}, {0x0C27, 0x0C26},
      {0x4A1F, 0x4A1E}, {0x4427, 0x4426}, {0x4027, 0x4026}, {0xDF0F, 0xDD0D}, {0xBF0F, 0xBD0D},
  };
  for (auto [a7, a6] : a7AndA6) {
    // ASSERT stops the test before a null entry is dereferenced in the comparison below.
    ASSERT_NE(rows_[a7].entry, nullptr) << std::hex << a7;
    ASSERT_NE(rows_[a6].entry, nullptr) << std::hex << a6;
    EXPECT_NE(rows_[a7].entry->handler, rows_[a6].entry->handler) << std::hex << a7;
  }
  // Word forms on A7 and A6 must share one handler: only byte sizes keep the stack even by
  // stepping A7 by 2.
  EXPECT_EQ(rows_[0xD05F].entry->handler, rows_[0xD05E].entry->handler);
  EXPECT_EQ(rows_[0x4AA7].entry->handler, rows_[0x4AA6].entry->handler);
}

TEST_F(ArithMapTest, WordsLeftUnclaimed) {
  // Each word encodes a form outside the legal modes of its family, as the trailing notes name
  // them.
  std::vector<uint16_t> words = {
      0xD13A, 0xD03D, 0x913A, 0x903D, 0xD0FD, 0xD1FF, 0x90FE,  // ADD/SUB/ADDA: byte An, PC or #imm destination, mode 7 5-7
      0x0648, 0x063C, 0x043A, 0x06BB,                          // ADDI/SUBI: An, #imm and PC destinations
      0x5E08, 0x510F, 0x50BA, 0x517C,                          // ADDQ/SUBQ: byte An, mode 7 2-7
      0xB008, 0xB20F, 0xB03D, 0xB1FF,                          // CMP.B An, CMPA mode 7 reg 7
      0x0C08, 0x0C3A, 0x0CBB, 0x0C7C,                          // CMPI
      0x4A48, 0x4ABC, 0x4A3A, 0x4A7B, 0x4A3D,                  // TST
      0x4408, 0x443A, 0x447C, 0x4088, 0x40BB,                  // NEG, NEGX
  };
  // ADD.B and SUB.B with an address register as source, all eight registers of each.
  for (uint32_t w = 0xD008; w <= 0xD00F; ++w) words.push_back(static_cast<uint16_t>(w));
  for (uint32_t w = 0x9008; w <= 0x900F; ++w) words.push_back(static_cast<uint16_t>(w));
  for (uint16_t w : words) EXPECT_EQ(Family(w), "unclaimed") << std::hex << w;
}

// An unclaimed word of these lines takes the illegal-instruction exception
// before anything after the opcode is fetched.
TEST_F(CpuTest, UnclaimedArithmeticWordIsIllegal) {
  // Places 0x2000 in the long at address 16, the illegal-instruction vector, so the exception's
  // landing address can be checked.
  board().Poke32(4 * 4, 0x2000);
  Code({0x0C3A, 0x1234, 0x5678});  // CMPI.B #,d16(PC): not a 68000 form
  const int cycles = Step();
  // PC at the vector's address shows the exception was taken instead of a CMPI.
  EXPECT_EQ(CpuState.PC, 0x2000u);
  // 34 is the cycle count the exception costs here, with no extension words fetched.
  EXPECT_EQ(cycles, 34);
  // The pushed PC sits 2 bytes above the stacked status word and is the opcode's own address, not
  // the one after it.
  EXPECT_EQ(board().Peek32(A(7) + 2), kCode);
  // No bus call at kCode + 2 proves the first extension word was never fetched.
  for (const BusCall& c : board().log) EXPECT_NE(c.address, kCode + 2);
}

}  // namespace
