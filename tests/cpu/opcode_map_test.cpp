// The whole opcode map: every one of the 65536 words, by group and line,
// and a cross-check of the words left illegal against GNU objdump's decoder.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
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

TEST(WholeOpcodeMap, GroupsAndUnclaimedWords) {
  struct Group {
    const char* name;
    std::span<const OpcodeMatchEntry> entries;
    size_t count;
  };
  const Group groups[] = {
      {"exceptions", OpcodesException(), 27}, {"flow", OpcodesFlow(), 48 + 33 + 160},
      {"system", OpcodesSystem(), 38 + 3},     {"move", OpcodesMove(), 130 + 96 + 121 + 32 + 18 + 6 + 36},
      {"arith", OpcodesArith(), 465},          {"muldiv/bcd", OpcodesMulDivBcd(), 64},
      {"logic", OpcodesLogic(), 435},          {"later model", OpcodesLaterModel(), 233},
  };
  size_t total = 0;
  std::set<const OpcodeMatchEntry*> all;
  for (const Group& g : groups) {
    EXPECT_EQ(g.entries.size(), g.count) << g.name;
    total += g.entries.size();
    for (const auto& e : g.entries) {
      all.insert(&e);
      EXPECT_EQ(e.match & ~e.mask, 0u) << g.name << " " << e.family;
      EXPECT_NE(e.handler, nullptr) << g.name << " " << e.family;
    }
  }
  EXPECT_EQ(total, 1945u);

  const auto rows = Map();
  std::set<const OpcodeMatchEntry*> used;
  std::array<int, 16> unclaimed{};
  for (uint32_t w = 0; w < 65536; ++w) {
    if (rows[w].entry) used.insert(rows[w].entry);
    else ++unclaimed[w >> 12];
  }
  EXPECT_EQ(used, all) << "every pattern owns at least one word";
  const std::array<int, 16> expected = {726, 1446, 558, 558, 1531, 464, 0, 2048, 584, 328, 0, 328, 648, 328, 408, 0};
  EXPECT_EQ(unclaimed, expected);
  int sum = 0;
  for (int n : unclaimed) sum += n;
  EXPECT_EQ(sum, 9955);

  // The dispatch summary counts 9924 unclaimed words and 546 arithmetic
  // patterns because it also counts 17 patterns of 31 words that only later
  // models decode: TST.W/L An, TST d16(PC)/d8(PC,Xn)/#imm and CMPI
  // d16(PC)/d8(PC,Xn). The TST and CMPI tables give them no handler, so here
  // they stay unclaimed; either way they take the illegal-instruction
  // exception at the same cost.
  std::vector<uint32_t> laterTstCmpi;
  for (uint32_t size : {1u, 2u})
    for (uint32_t r = 0; r < 8; ++r) laterTstCmpi.push_back(0x4A08 | size << 6 | r);
  for (uint32_t size : {0u, 1u, 2u}) {
    for (uint32_t ea : {0x3Au, 0x3Bu, 0x3Cu}) laterTstCmpi.push_back(0x4A00 | size << 6 | ea);
    for (uint32_t ea : {0x3Au, 0x3Bu}) laterTstCmpi.push_back(0x0C00 | size << 6 | ea);
  }
  ASSERT_EQ(laterTstCmpi.size(), 31u);
  for (uint32_t w : laterTstCmpi) EXPECT_EQ(rows[w].entry, nullptr) << std::hex << w;
  EXPECT_EQ(sum - static_cast<int>(laterTstCmpi.size()), 9924);
  EXPECT_EQ(OpcodesArith().size() + OpcodesMulDivBcd().size() + 17, 546u);
}

// objdump decodes every 68000 instruction; the words we leave to the
// illegal-instruction exception must be words it cannot decode either,
// apart from two it accepts that a 68000 does not: ADDQ.B/SUBQ.B to an
// address register (byte operations on An do not exist) and 0x4AFD (an
// assembler pseudo-op of a later model's switch tables).
TEST(WholeOpcodeMap, UnclaimedWordsAreNotInstructions) {
  if (std::system("m68k-linux-gnu-objdump --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "m68k-linux-gnu-objdump is not installed (package binutils-m68k-linux-gnu)";
  const auto rows = Map();
  const std::string dir = KORV_TEST_OUTPUT_DIR;
  const std::string bin = dir + "/unclaimed_words.bin";
  {
    std::ofstream f(bin, std::ios::binary);
    // Each word in a 12-byte slot padded with NOPs, so a decode always
    // starts at a slot boundary.
    for (uint32_t w = 0; w < 65536; ++w) {
      if (rows[w].entry) continue;
      const char slot[12] = {static_cast<char>(w >> 8), static_cast<char>(w), 0x4E, 0x71, 0x4E, 0x71,
                             0x4E, 0x71, 0x4E, 0x71, 0x4E, 0x71};
      f.write(slot, sizeof slot);
    }
  }
  const std::string cmd = "m68k-linux-gnu-objdump -D -b binary -m m68k:68000 " + bin;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  const std::regex line(R"(^\s*([0-9a-f]+):\t([0-9a-f]{4})[0-9a-f ]*\t(\S+))");
  char buf[512];
  int decoded = 0;
  while (std::fgets(buf, sizeof buf, p)) {
    std::cmatch m;
    if (!std::regex_search(buf, m, line)) continue;
    if (std::stoul(m[1].str(), nullptr, 16) % 12 != 0) continue;
    const std::string mnemonic = m[3].str();
    if (mnemonic == ".short") continue;
    const uint32_t w = std::stoul(m[2].str(), nullptr, 16);
    const bool quickByteToAn = (w & 0xF0F8) == 0x5008;
    if (quickByteToAn || w == 0x4AFD) continue;
    ADD_FAILURE() << std::hex << w << " is unclaimed but decodes as " << mnemonic;
    ++decoded;
  }
  pclose(p);
  EXPECT_EQ(decoded, 0);
}
