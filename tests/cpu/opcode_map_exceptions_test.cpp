// The words the exception instructions claim, and the table build's rules.
#include <map>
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
    ASSERT_EQ(OpcodeJumpTable[w], rows[w].entry ? rows[w].entry->handler : OpIllegal) << std::hex << w;
  }
}
