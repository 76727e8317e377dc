// The words the program-flow and system instructions claim, with their base
// cycles, and the number of patterns of each family.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cpu_fixture.h"

namespace {

// Family name and base cycle count that the dispatch row for a word is expected to carry.
struct Claim {
  std::string family;
  int cycles;
};

// Effective-address field index: modes 0-6, then mode 7 registers 0-4 as 7-11.
int EaIndex(uint32_t w) {
  // For example, 0x4ED0 (mode 2) gives 2 and 0x4EF9 (mode 7, register 1) gives 8. Mode 7 with
  // registers 5 to 7 has no field and gives -1.
  const uint32_t mode = (w >> 3) & 7, reg = w & 7;
  if (mode < 7) return static_cast<int>(mode);
  return reg <= 4 ? 7 + static_cast<int>(reg) : -1;
}

// Cycles per effective-address field (Dn, An, (An), (An)+, -(An), d16(An),
// d8(An,Xn), abs.W, abs.L, d16(PC), d8(PC,Xn), #imm); -1 where not claimed.
struct ModeFamily {
  uint32_t base;
  const char* family;
  int cycles[12];
};
// Each base has a zero effective-address field, and a word matches when its top ten bits equal the
// base. A -1 cell means the word belongs to none of these families.
const ModeFamily kModeFamilies[] = {
    {0x4EC0, "JMP", {-1, -1, 8, -1, -1, 10, 12, 10, 12, 10, 14, -1}},
    {0x4E80, "JSR", {-1, -1, 16, -1, -1, 18, 22, 18, 20, 18, 22, -1}},
    {0x44C0, "MOVE to CCR", {12, -1, 16, 16, 18, 20, 22, 20, 24, 20, 22, 16}},
    {0x46C0, "MOVE to SR", {12, -1, 16, 16, 18, 20, 22, 20, 24, 20, 22, 16}},
    {0x40C0, "MOVE from SR", {6, -1, 12, 12, 14, 16, 18, 16, 20, -1, -1, -1}},
};

const std::map<uint32_t, Claim> kSingleWords = {
    {0x4E71, {"NOP", 4}},          {0x4E75, {"RTS", 16}},         {0x4E77, {"RTR", 20}},
    {0x003C, {"ORI to CCR", 20}},  {0x007C, {"ORI to SR", 20}},   {0x023C, {"ANDI to CCR", 20}},
    {0x027C, {"ANDI to SR", 20}},  {0x0A3C, {"EORI to CCR", 20}}, {0x0A7C, {"EORI to SR", 20}},
    {0x4E70, {"RESET", 0}},        {0x4E72, {"STOP", 4}},         {0x4E73, {"RTE", 20}},
};

// What the word should be, when it belongs to one of these families.
std::optional<Claim> Expected(uint32_t w) {
  if ((w & 0xF000) == 0x6000) {
    const uint32_t cc = (w >> 8) & 15, d = w & 0xFF;
    const std::string name = cc == 0 ? "BRA" : cc == 1 ? "BSR" : "Bcc";
    if (d == 0xFF) return Claim{name + ".L", 0};
    if (cc == 0) return Claim{name, 10};
    if (cc == 1) return Claim{name, 18};
    return Claim{name, d == 0 ? 10 : 8};
  }
  // Tested before Scc, because the DBcc words (mode 1) also match the Scc mask. Condition 1 (DBF)
  // costs 14 and the others cost 12.
  if ((w & 0xF0F8) == 0x50C8) return Claim{"DBcc", (w & 0x0F00) == 0x0100 ? 14 : 12};
  if ((w & 0xF0C0) == 0x50C0) {
    static const int scc[12] = {4, -1, 12, 12, 14, 16, 18, 16, 20, -1, -1, -1};
    const int i = EaIndex(w);
    if (i < 0 || scc[i] < 0) return std::nullopt;
    // Scc to a data register costs 6 for condition 0 and 4 for the rest; the memory forms take the
    // table.
    return Claim{"Scc", i == 0 && (w & 0x0F00) == 0 ? 6 : scc[i]};
  }
  // Bit 3 picks the direction of the USP move, with the register in the low three bits.
  if ((w & 0xFFF0) == 0x4E60) return Claim{w & 8 ? "MOVE from USP" : "MOVE to USP", 4};
  if (auto it = kSingleWords.find(w); it != kSingleWords.end()) return it->second;
  for (const ModeFamily& f : kModeFamilies) {
    if ((w & 0xFFC0) != f.base) continue;
    const int i = EaIndex(w);
    if (i < 0 || f.cycles[i] < 0) return std::nullopt;
    return Claim{f.family, f.cycles[i]};
  }
  return std::nullopt;
}

// Expected pattern counts per family. Its keys also serve as the set of names that no unexpected
// word may carry.
const std::map<std::string, int> kEntriesPerFamily = {
    {"Bcc", 28},          {"BRA", 2},          {"BSR", 2},         {"Bcc.L", 14},       {"BRA.L", 1},
    {"BSR.L", 1},         {"DBcc", 16},        {"JMP", 7},         {"JSR", 7},          {"RTS", 1},
    {"RTR", 1},           {"NOP", 1},          {"Scc", 160},       {"ORI to CCR", 1},   {"ORI to SR", 1},
    {"ANDI to CCR", 1},   {"ANDI to SR", 1},   {"EORI to CCR", 1}, {"EORI to SR", 1},   {"MOVE to CCR", 11},
    {"MOVE to SR", 11},   {"MOVE from SR", 8}, {"MOVE to USP", 1}, {"MOVE from USP", 1}, {"RTE", 1},
    {"STOP", 1},          {"RESET", 1},
};

TEST(OpcodeMap, FlowAndSystemFamilies) {
  std::vector<OpcodeMapRow> rows(65536);
  OpcodeMap(rows.data());
  for (uint32_t w = 0; w < 65536; ++w) {
    const std::string family = OpcodeFamily(rows[w]);
    const auto expected = Expected(w);
    if (expected) {
      EXPECT_EQ(family, expected->family) << std::hex << w;
      EXPECT_EQ(rows[w].cycles, expected->cycles) << std::hex << w;
    } else {
      // A word outside these families may carry any name except one of these.
      EXPECT_EQ(kEntriesPerFamily.count(family), 0u) << family << " claims " << std::hex << w;
    }
  }
}

TEST(OpcodeMap, FlowAndSystemPatternCounts) {
  std::map<std::string, int> entries;
  // Patterns are counted per family across the three listing groups, later-model ones included.
  for (auto group : {OpcodesFlow, OpcodesSystem, OpcodesLaterModel})
    for (const OpcodeMatchEntry& e : group()) ++entries[e.family];
  // Totals per instruction group as the patterns are listed.
  const std::map<std::string, std::string> group = {
      {"DBcc", "flow"}, {"JMP", "flow"}, {"JSR", "flow"}, {"RTS", "flow"}, {"RTR", "flow"}, {"NOP", "flow"},
      {"Scc", "scc"},   {"RTE", "control"}, {"STOP", "control"}, {"RESET", "control"},
  };
  std::map<std::string, int> totals;
  for (const auto& [family, count] : kEntriesPerFamily) {
    EXPECT_EQ(entries[family], count) << family;
    const auto g = group.find(family);
    // Names starting with B are the branch families, listed names go to their group, and the rest
    // go to sr. For example, sr sums the six immediate-to-CCR/SR forms, 11 + 11 + 8 MOVE forms and
    // the two USP moves: 38.
    totals[family[0] == 'B' ? "branches" : g != group.end() ? g->second : "sr"] += entries[family];
  }
  const int branches = totals["branches"], flow = totals["flow"], scc = totals["scc"], sr = totals["sr"],
            control = totals["control"];
  EXPECT_EQ(branches, 48);
  EXPECT_EQ(flow, 33);
  EXPECT_EQ(scc, 160);
  EXPECT_EQ(sr, 38);
  EXPECT_EQ(control, 3);
}

}  // namespace
