// The data movement group in the opcode map: which words each family
// claims, which stay illegal, and the base cycles.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cpu_fixture.h"

namespace {

// Builds the full table with one row for every 16-bit opcode word, so each test can index any word
// directly. Each test calls this again, so no test sees another's table.
std::unique_ptr<OpcodeMapRow[]> Map() {
  auto rows = std::make_unique<OpcodeMapRow[]>(65536);
  OpcodeMap(rows.get(), false);
  return rows;
}

TEST(MoveMap, EntriesAndWordsPerFamily) {
  std::map<std::string, int> entries;
  for (const OpcodeMatchEntry& e : OpcodesMove()) ++entries[e.family];
  const std::map<std::string, int> expectedEntries = {
      {"MOVE.B", 130}, {"MOVE.W", 96},  {"MOVE.L", 96},  {"MOVEA.W", 12}, {"MOVEA.L", 12}, {"MOVEQ", 1},
      {"MOVEM.W", 14}, {"MOVEM.L", 14}, {"MOVEP.W", 2},  {"MOVEP.L", 2},  {"LEA", 7},      {"PEA", 7},
      {"LINK", 2},     {"UNLK", 2},     {"EXG", 3},      {"SWAP", 1},     {"EXT.W", 1},    {"EXT.L", 1},
      {"CLR.B", 10},   {"CLR.W", 8},    {"CLR.L", 8},    {"TAS", 10},
  };
  EXPECT_EQ(entries, expectedEntries);

  auto rows = Map();
  std::map<std::string, int> words;
  // Every word gets some family name, "unclaimed" included, so all 65536 words are tallied.
  for (uint32_t w = 0; w < 65536; ++w) ++words[OpcodeFamily(rows[w])];
  const std::map<std::string, int> expectedWords = {
      {"MOVE.B", 2650}, {"MOVE.W", 3050}, {"MOVE.L", 3050}, {"MOVEA.W", 488}, {"MOVEA.L", 488}, {"MOVEQ", 2048},
      {"MOVEM.W", 70},  {"MOVEM.L", 70},  {"MOVEP.W", 128}, {"MOVEP.L", 128}, {"LEA", 224},     {"PEA", 28},
      {"LINK", 8},      {"UNLK", 8},      {"EXG", 192},     {"SWAP", 8},      {"EXT.W", 8},     {"EXT.L", 8},
      {"CLR.B", 50},    {"CLR.W", 50},    {"CLR.L", 50},    {"TAS", 50},
  };
  // Only the listed families are checked, because the tally also holds other families and
  // "unclaimed".
  for (const auto& [family, n] : expectedWords) EXPECT_EQ(words[family], n) << family;

  // What the MOVE lines leave unclaimed.
  int unclaimed[16] = {};
  for (uint32_t w = 0x1000; w < 0x8000; ++w)
    if (!rows[w].entry) ++unclaimed[w >> 12];
  EXPECT_EQ(unclaimed[1], 1446);
  EXPECT_EQ(unclaimed[2], 558);
  EXPECT_EQ(unclaimed[3], 558);
  EXPECT_EQ(unclaimed[7], 2048);
}

// The byte A7 forms and the both-A7 form own their words.
TEST(MoveMap, SpecialFormsWin) {
  auto rows = Map();
  const OpcodeMatchEntry* general = rows[0x1EDE].entry;  // (A6)+,(A7)+
  const OpcodeMatchEntry* both = rows[0x1EDF].entry;     // (A7)+,(A7)+
  const OpcodeMatchEntry* srcA7 = rows[0x1E9F].entry;    // (A7)+,(A7)
  ASSERT_TRUE(general && both && srcA7);
  EXPECT_NE(both->handler, general->handler);
  // A mask of 0xFFFF means this entry matches exactly one word.
  EXPECT_EQ(both->mask, 0xFFFFu);
  // The mask clears bits 11-9, so one entry covers (A7)+ into every data register.
  EXPECT_EQ(rows[0x101F].entry->mask, 0xF1FFu);  // (A7)+,D0
  // (A6)+ shares the handler of (A0)+, but (A7)+ gets its own because byte steps on A7 differ.
  EXPECT_EQ(rows[0x101E].entry->handler, rows[0x1018].entry->handler);
  EXPECT_NE(rows[0x101F].entry->handler, rows[0x101E].entry->handler);
  EXPECT_NE(rows[0x1F00].entry->handler, rows[0x1D00].entry->handler);  // D0,-(A7) vs D0,-(A6)
  // These are the CLR.B, TAS, LINK and UNLK forms on A7. Each must be an exact one-word entry,
  // with a handler different from the A6 form at w - 1.
  for (uint32_t w : {0x421Fu, 0x4227u, 0x4ADFu, 0x4AE7u, 0x4E57u, 0x4E5Fu}) {
    EXPECT_EQ(rows[w].entry->mask, 0xFFFFu) << std::hex << w;
    EXPECT_NE(rows[w].entry->handler, rows[w - 1].entry->handler) << std::hex << w;
  }
}

// Words of the group's lines that no 68000 instruction owns.
TEST(MoveMap, IllegalWords) {
  auto rows = Map();
  struct Range {
    uint32_t first, last, step;
  };
  // Each range is inclusive of both ends, and every step here is 1.
  const Range ranges[] = {
      {0x1008, 0x1008, 1}, {0x1040, 0x1040, 1}, {0x15C0, 0x15C0, 1}, {0x103D, 0x103D, 1}, {0x35C0, 0x35C0, 1},
      {0x303D, 0x303D, 1}, {0x7100, 0x71FF, 1}, {0x25C0, 0x25C0, 1}, {0x203D, 0x203D, 1}, {0x207D, 0x207D, 1},
      {0x4898, 0x489F, 1}, {0x48D8, 0x48DF, 1}, {0x48BA, 0x48BF, 1}, {0x48FA, 0x48FF, 1}, {0x4CA0, 0x4CA7, 1},
      {0x4CE0, 0x4CE7, 1}, {0x4C80, 0x4C8F, 1}, {0x4CC0, 0x4CCF, 1}, {0x4CBC, 0x4CBF, 1}, {0x4CFC, 0x4CFF, 1},
      {0x4888, 0x488F, 1}, {0x48C8, 0x48CF, 1}, {0x41C0, 0x41CF, 1}, {0x41D8, 0x41E7, 1}, {0x4FFC, 0x4FFF, 1},
      {0x4858, 0x4867, 1}, {0x487C, 0x487F, 1}, {0xC180, 0xC187, 1}, {0xCF80, 0xCF87, 1}, {0x4208, 0x420F, 1},
      {0x4248, 0x424F, 1}, {0x4288, 0x428F, 1}, {0x423A, 0x423F, 1}, {0x427A, 0x427F, 1}, {0x42BA, 0x42BF, 1},
      {0x4AC8, 0x4ACF, 1}, {0x4AFA, 0x4AFB, 1}, {0x4AFD, 0x4AFF, 1}, {0x4808, 0x480F, 1}, {0x49C0, 0x49C7, 1},
  };
  for (const Range& r : ranges)
    for (uint32_t w = r.first; w <= r.last; w += r.step)
      EXPECT_STREQ(OpcodeFamily(rows[w]), "unclaimed") << std::hex << w;
}

// Published MOVE times, by the mode fields of each word: 4 + source + destination.
int SourceTime(uint32_t mode, uint32_t reg, bool isLong) {
  // Indexed by source mode 0-6: register modes cost 0, (An) and (An)+ cost 4, -(An) 6, d16(An) 8
  // and the indexed mode 10. Mode 7 is looked up by register: abs.W, abs.L, d16(PC), d(PC,Xn),
  // #imm.
  static const int kByMode[] = {0, 0, 4, 4, 6, 8, 10};
  static const int kMode7[] = {8, 12, 8, 10, 4};
  const int t = mode < 7 ? kByMode[mode] : kMode7[reg];
  // A long operand adds 4 only to a nonzero time, so register operands stay free. For example,
  // abs.L as a long source costs 12 + 4 = 16.
  return t + (isLong && t ? 4 : 0);
}
int DestTime(uint32_t mode, uint32_t reg, bool isLong) {
  // Unlike the source table, -(An) costs 4 here rather than 6.
  static const int kByMode[] = {0, 0, 4, 4, 4, 8, 10};
  // Only two destination forms under mode 7: register 0 is abs.W and register 1 is abs.L.
  static const int kMode7[] = {8, 12};
  const int t = mode < 7 ? kByMode[mode] : kMode7[reg];
  return t + (isLong && t ? 4 : 0);
}

TEST(MoveMap, MoveCycles) {
  auto rows = Map();
  int checked = 0;
  for (uint32_t w = 0x1000; w < 0x4000; ++w) {
    const std::string f = OpcodeFamily(rows[w]);
    // The prefix test keeps MOVE.B/W/L and MOVEA and skips every other word, unclaimed ones
    // included.
    if (f.rfind("MOVE", 0) != 0) continue;
    const bool isLong = (w >> 12) == 2;
    int expected = 4 + SourceTime((w >> 3) & 7, w & 7, isLong);
    // MOVEA has no destination charge. For example, 0x207C costs 4 + (4 + 4) = 12.
    if (f.rfind("MOVEA", 0) != 0) expected += DestTime((w >> 6) & 7, (w >> 9) & 7, isLong);
    ASSERT_EQ(rows[w].cycles, expected) << std::hex << w << " " << f;
    ++checked;
  }
  // The count equals the summed word counts of the five families, so no word of theirs escaped the
  // check.
  EXPECT_EQ(checked, 2650 + 3050 + 3050 + 488 + 488);
  // 0x70FF is a MOVEQ word, so its fixed cost is 4.
  EXPECT_EQ(rows[0x70FF].cycles, 4);
  // A few corners of the tables by name.
  EXPECT_EQ(rows[0x13F9].cycles, 28);  // MOVE.B abs.L,abs.L
  // 4 + (12 + 4) + (12 + 4) = 36, against 28 for the byte form.
  EXPECT_EQ(rows[0x23F9].cycles, 36);  // MOVE.L abs.L,abs.L
  EXPECT_EQ(rows[0x1F1F].cycles, 12);  // MOVE.B (A7)+,-(A7)
  // 4 + (4 + 4) + (4 + 4) = 20.
  EXPECT_EQ(rows[0x2F1F].cycles, 20);  // MOVE.L (A7)+,-(A7)
  EXPECT_EQ(rows[0x307C].cycles, 8);   // MOVEA.W #imm,A0
  EXPECT_EQ(rows[0x207C].cycles, 12);  // MOVEA.L #imm,A0
}

TEST(MoveMap, OtherCycles) {
  auto rows = Map();
  const std::pair<uint32_t, int> table[] = {
      // MOVEM base cycles (the per-register charge is the handler's)
      {0x48A0, 8}, {0x4890, 12}, {0x48A8, 16}, {0x48B0, 18}, {0x48B8, 16}, {0x48B9, 20},
      {0x48E0, 8}, {0x48D0, 16}, {0x48E8, 20}, {0x48F0, 22}, {0x48F8, 20}, {0x48F9, 24},
      {0x4C98, 12}, {0x4C90, 16}, {0x4CA8, 20}, {0x4CB0, 22}, {0x4CB8, 20}, {0x4CB9, 24}, {0x4CBA, 20}, {0x4CBB, 22},
      {0x4CD8, 12}, {0x4CD0, 20}, {0x4CE8, 24}, {0x4CF0, 26}, {0x4CF8, 24}, {0x4CF9, 28}, {0x4CFA, 24}, {0x4CFB, 26},
      // MOVEP
      {0x0108, 16}, {0x0F4F, 24}, {0x0188, 16}, {0x01C8, 24},
      // LEA, PEA, LINK, UNLK
      {0x41D0, 4}, {0x43E8, 8}, {0x41F0, 12}, {0x41F8, 8}, {0x4FF9, 12}, {0x41FA, 8}, {0x41FB, 12},
      {0x4850, 10}, {0x4868, 16}, {0x4870, 20}, {0x4878, 16}, {0x4879, 20}, {0x487A, 16}, {0x487B, 20},
      {0x4E50, 16}, {0x4E57, 16}, {0x4E58, 12}, {0x4E5F, 12},
      // EXG, SWAP, EXT
      {0xC140, 6}, {0xCF4F, 6}, {0xC188, 6}, {0x4840, 4}, {0x4880, 4}, {0x48C7, 4},
      // CLR
      {0x4200, 4}, {0x4210, 12}, {0x4218, 12}, {0x421F, 12}, {0x4220, 14}, {0x4227, 14}, {0x4228, 16}, {0x4230, 18},
      {0x4238, 16}, {0x4239, 20}, {0x4240, 4}, {0x4258, 12}, {0x4260, 14}, {0x4279, 20},
      {0x4280, 6}, {0x4290, 20}, {0x4298, 20}, {0x42A0, 22}, {0x42A8, 24}, {0x42B0, 26}, {0x42B8, 24}, {0x42B9, 28},
      // TAS
      {0x4AC0, 4}, {0x4AD0, 18}, {0x4ADF, 18}, {0x4AE0, 20}, {0x4AE7, 20}, {0x4AE8, 22}, {0x4AF0, 24}, {0x4AF8, 22},
      {0x4AF9, 26},
  };
  // Each pair is an opcode word and its base cycles from the table.
  for (const auto& [w, cycles] : table) EXPECT_EQ(rows[w].cycles, cycles) << std::hex << w;
}

}  // namespace
