// The opcode words of the multiply, divide, BCD, logic, shift and bit
// instructions, decoded here field by field from the published encodings
// and cycle tables, against what the dispatch table holds.
#include <map>
#include <optional>
#include <string>

#include "cpu_fixture.h"

namespace {

struct Expected {
  std::string family;
  int cycles;
};

// 0 Dn, 1 An, 2 (An), 3 (An)+, 4 -(An), 5 d16(An), 6 d8(An,Xn), 7 abs.W,
// 8 abs.L, 9 d16(PC), 10 d8(PC,Xn), 11 #imm; -1 for the undefined mode-7 words.
int ModeIndex(uint32_t w) {
  // Example: 0xC07A is mode 7 register 2, which gives index 9 (d16(PC)); mode 7 with registers 5
  // to 7 gives -1.
  const int m = (w >> 3) & 7, r = w & 7;
  if (m < 7) return m;
  return r <= 4 ? 7 + r : -1;
}
// Data modes exclude An and the undefined words. The alterable sets also drop the PC-relative
// forms and #imm, and the memory set drops Dn as well.
bool IsData(int mi) { return mi >= 0 && mi != 1; }
bool IsDataAlterable(int mi) { return mi == 0 || (mi >= 2 && mi <= 8); }
bool IsMemoryAlterable(int mi) { return mi >= 2 && mi <= 8; }

const char* const kSize[] = {".B", ".W", ".L"};
constexpr int X = -1;  // no such form

// Cycle tables by mode index.
constexpr int kToDnBW[] = {4, X, 8, 8, 10, 12, 14, 12, 16, 12, 14, 10};
constexpr int kToDnL[] = {6, X, 14, 14, 16, 18, 20, 18, 22, 18, 20, 16};
// The nine-entry tables stop at abs.L. They are indexed only after an alterable check, which keeps
// the index at 8 or below.
constexpr int kToEaBW[] = {4, X, 12, 12, 14, 16, 18, 16, 20};
constexpr int kToEaL[] = {8, X, 20, 20, 22, 24, 26, 24, 28};
constexpr int kNotL[] = {6, X, 20, 20, 22, 24, 26, 24, 28};
constexpr int kImmBW[] = {8, X, 16, 16, 18, 20, 22, 20, 24};
constexpr int kImmL[] = {16, X, 28, 28, 30, 32, 34, 32, 36};
constexpr int kMul[] = {54, X, 58, 58, 60, 62, 64, 62, 66, 62, 64, 58};
constexpr int kDivu[] = {140, X, 144, 144, 146, 148, 150, 148, 152, 148, 150, 144};
constexpr int kDivs[] = {158, X, 162, 162, 164, 166, 168, 166, 170, 166, 168, 162};
constexpr int kNbcd[] = {6, X, 12, 12, 14, 16, 18, 16, 20};
constexpr int kBtstDyn[] = {6, X, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8};
constexpr int kBchgDyn[] = {8, X, 12, 12, 14, 16, 18, 16, 20};
// Eleven entries: BTST with a static bit number cannot take #imm, which the mi != 11 check
// excludes before indexing.
constexpr int kBtstStatic[] = {10, X, 12, 12, 14, 16, 18, 16, 20, 16, 18};
constexpr int kBchgStatic[] = {12, X, 16, 16, 18, 20, 22, 20, 24};
constexpr int kShiftMem[] = {X, X, 12, 12, 14, 16, 18, 16, 20};

std::optional<Expected> Decode(uint32_t w) {
  // line is bits 15-12, reg is bits 11-9 and opmode is bits 8-6; size is bits 7-6 and overlaps
  // opmode.
  const uint32_t line = w >> 12, reg = (w >> 9) & 7, opmode = (w >> 6) & 7, size = (w >> 6) & 3;
  const int mi = ModeIndex(w);
  const int mode = (w >> 3) & 7;
  switch (line) {
    case 0x0: {
      // With bit 8 set, the bit number is in Dn. Mode 1 there is MOVEP, which IsData and
      // IsDataAlterable both reject, so those words decode to nothing.
      if (w & 0x100) {  // bit number in a register; An is MOVEP
        const uint32_t op = size;
        if (op == 0 && IsData(mi)) return Expected{"BTST", kBtstDyn[mi]};
        if (op != 0 && IsDataAlterable(mi))
          return Expected{op == 1 ? "BCHG" : op == 2 ? "BCLR" : "BSET", kBchgDyn[mi] + (op == 2 && mi == 0 ? 2 : 0)};
        return std::nullopt;
      }
      // Register field 4 with bit 8 clear is the static bit family (0x08xx), with the bit number
      // in an extension word.
      if (reg == 4) {
        const uint32_t op = size;
        if (op == 0 && IsData(mi) && mi != 11) return Expected{"BTST", kBtstStatic[mi]};
        if (op != 0 && IsDataAlterable(mi))
          return Expected{op == 1 ? "BCHG" : op == 2 ? "BCLR" : "BSET", kBchgStatic[mi] + (op == 2 && mi == 0 ? 2 : 0)};
        return std::nullopt;
      }
      // ORI, ANDI and EORI in sizes 0-2. The #imm index 11 fails IsDataAlterable, so words such as
      // 0x003C decode to nothing here. ANDI.L to Dn costs 14 rather than the table's 16, as for
      // 0x0280.
      if ((reg == 0 || reg == 1 || reg == 5) && size != 3 && IsDataAlterable(mi)) {
        const std::string name = reg == 0 ? "ORI" : reg == 1 ? "ANDI" : "EORI";
        int c = size == 2 ? kImmL[mi] : kImmBW[mi];
        if (reg == 1 && size == 2 && mi == 0) c = 14;
        return Expected{name + kSize[size], c};
      }
      return std::nullopt;
    }
    case 0x4:
      // Size 3 in 0x46xx is MOVE to SR, so NOT takes sizes 0-2 only, and the long form uses its
      // own table.
      if ((w & 0xFF00) == 0x4600 && size != 3 && IsDataAlterable(mi))
        return Expected{std::string("NOT") + kSize[size], size == 2 ? kNotL[mi] : kToEaBW[mi]};
      if ((w & 0xFFC0) == 0x4800 && IsDataAlterable(mi)) return Expected{"NBCD", kNbcd[mi]};
      return std::nullopt;
    case 0x8:
    case 0xC: {
      const bool isAnd = line == 0xC;
      const std::string name = isAnd ? "AND" : "OR";
      // Opmodes 0-2 are <ea>,Dn in byte, word and long; An is excluded because IsData rejects it.
      if (opmode <= 2 && IsData(mi)) return Expected{name + kSize[opmode], (opmode == 2 ? kToDnL : kToDnBW)[mi]};
      if (opmode == 3 && IsData(mi)) return Expected{isAnd ? "MULU.W" : "DIVU.W", (isAnd ? kMul : kDivu)[mi]};
      if (opmode == 7 && IsData(mi)) return Expected{isAnd ? "MULS.W" : "DIVS.W", (isAnd ? kMul : kDivs)[mi]};
      // Opmode 4 with mode 0 or 1 is the register or predecrement BCD form: 0xCF0F (mode 1) is
      // ABCD at 18 cycles. Opmodes 5 and 6 with these modes decode to nothing here.
      if (opmode == 4 && mode <= 1) return Expected{isAnd ? "ABCD" : "SBCD", mode == 0 ? 6 : 18};
      if (opmode >= 4 && opmode <= 6 && IsMemoryAlterable(mi))
        return Expected{name + kSize[opmode - 4], (opmode == 6 ? kToEaL : kToEaBW)[mi]};
      return std::nullopt;
    }
    // Only EOR is decoded in line B; the compare forms are judged in the whole-line test.
    case 0xB:
      if (opmode >= 4 && opmode <= 6 && IsDataAlterable(mi))
        return Expected{std::string("EOR") + kSize[opmode - 4], (opmode == 6 ? kToEaL : kToEaBW)[mi]};
      return std::nullopt;
    case 0xE: {
      static const char* const kNames[4][2] = {{"ASR", "ASL"}, {"LSR", "LSL"}, {"ROXR", "ROXL"}, {"ROR", "ROL"}};
      const uint32_t dir = (w >> 8) & 1;
      if (size != 3) {
        int c = size == 2 ? 8 : 6;
        // With bit 5 clear, the count is in the register field (0 meaning 8) at 2 cycles per bit.
        // 0xE74A is LSL.W #3 costing 6 + 6 = 12, and 0xE188 is LSL.L #8 costing 8 + 16 = 24. With
        // bit 5 set, the count is in a register and only the base is expected, so 0xE36A costs 6.
        if (!(w & 0x20)) c += 2 * (reg == 0 ? 8 : static_cast<int>(reg));
        // The shift type sits in bits 4-3 for register shifts and in bits 10-9 for memory shifts.
        return Expected{std::string(kNames[(w >> 3) & 3][dir]) + kSize[size], c};
      }
      // Size 3 is the memory shift on a word, which needs bit 11 clear and a memory-alterable
      // destination.
      if (!(w & 0x800) && IsMemoryAlterable(mi))
        return Expected{std::string(kNames[(w >> 9) & 3][dir]) + ".W", kShiftMem[mi]};
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::vector<OpcodeMapRow> Map(bool withLaterModel) {
  std::vector<OpcodeMapRow> rows(65536);
  OpcodeMap(rows.data(), withLaterModel);
  return rows;
}

}  // namespace

// Every word decoded above carries its family and cycles, and no other word
// carries one of these families.
TEST(LogicOpcodeMap, FamiliesAndCyclesMatchTheEncodings) {
  // The first pass collects every family the decoder produces, so the second can tell whether an
  // undecoded word carries one of them.
  const auto rows = Map(true);
  std::map<std::string, int> wordsPerFamily;
  for (uint32_t w = 0; w < 65536; ++w)
    if (auto e = Decode(w)) ++wordsPerFamily[e->family];
  for (uint32_t w = 0; w < 65536; ++w) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << w);
    const std::string family = OpcodeFamily(rows[w]);
    if (auto e = Decode(w)) {
      ASSERT_EQ(family, e->family);
      ASSERT_EQ(rows[w].cycles, e->cycles);
    } else {
      ASSERT_EQ(wordsPerFamily.count(family), 0u) << family;
    }
  }
  // A few totals that the encodings fix, as a check on the decoder itself.
  EXPECT_EQ(wordsPerFamily["ABCD"], 128);
  // 50 = Dn (8) + five memory modes (40) + abs.W and abs.L; 42 is that total minus Dn. The 53 is
  // eight registers for each of modes 0 and 2-6 plus five mode-7 words. Static BTST loses #imm,
  // giving 52.
  EXPECT_EQ(wordsPerFamily["NBCD"], 50);
  EXPECT_EQ(wordsPerFamily["ASL.B"], 128);
  EXPECT_EQ(wordsPerFamily["ASL.W"], 128 + 42);
  EXPECT_EQ(wordsPerFamily["MULU.W"], 8 * (8 * 6 + 5));
  EXPECT_EQ(wordsPerFamily["BTST"], 8 * (8 * 6 + 5) + (8 * 6 + 4));
}

TEST(LogicOpcodeMap, SpotChecks) {
  const auto rows = Map(true);
  const std::pair<uint16_t, const char*> words[] = {
      {0xE74A, "LSL.W"}, {0xE188, "LSL.L"}, {0xE207, "ASR.B"}, {0xE36A, "LSL.W"}, {0xC001, "AND.B"},
      {0x867C, "OR.W"},  {0xB582, "EOR.L"}, {0x4627, "NOT.B"}, {0x0A27, "EORI.B"}, {0x0070, "ORI.W"},
      {0x083B, "BTST"},  {0x08F9, "BSET"},  {0xCF0F, "ABCD"},  {0x8F08, "SBCD"},   {0x481F, "NBCD"},
  };
  for (auto [w, family] : words) EXPECT_STREQ(OpcodeFamily(rows[w]), family) << std::hex << w;
  EXPECT_EQ(rows[0xE74A].cycles, 12);
  EXPECT_EQ(rows[0xE188].cycles, 24);
  EXPECT_EQ(rows[0xE207].cycles, 8);
  EXPECT_EQ(rows[0xE36A].cycles, 6);
}

// Words of these encodings that are no 68000 instruction take the illegal
// instruction exception (34 cycles, the opcode's own address stacked).
TEST_F(CpuTest, UnclaimedLogicWordsAreIllegal) {
  // The illegal-instruction vector 4 goes to 0x5000, where each word below must land.
  board().Poke32(4 * 4, 0x5000);
  for (uint16_t w : {0xC0C8, 0x80FD, 0xC1FF, 0x4808, 0x483A, 0xC008, 0x803D, 0xB17A, 0x463C, 0x0208, 0x02BC,
                     0x003A, 0x0808, 0x083C, 0x017A, 0xE0C0, 0xE6FC, 0xE8C0}) {
    SCOPED_TRACE(testing::Message() << std::hex << w);
    // Each word is followed by zero words, and A7 is reset so every frame lands below kStack.
    Code({w, 0x0000, 0x0000});
    A(7) = kStack;
    EXPECT_EQ(Step(), 34);
    EXPECT_EQ(CpuState.PC, 0x5000u);
    EXPECT_EQ(board().Peek32(kStack - 4), kCode);
  }
}

// Lines 8, 9 and B to E hold these instructions and the ADD, SUB and CMP
// families (with EXG in line C): every 68000 instruction word there has a
// handler, and every other word none (later-model patterns left out).
TEST(LogicOpcodeMap, WholeLinesAreClaimedExactlyAsTheEncodingsSay) {
  // Built without later-model patterns, so only 68000 words are expected to have entries.
  const auto rows = Map(false);
  auto claimedIn = [&](uint32_t line) {
    int n = 0;
    for (uint32_t w = line << 12; w < (line + 1) << 12; ++w) n += rows[w].entry != nullptr;
    return n;
  };
  if (claimedIn(0x9) == 0 || claimedIn(0xD) == 0) GTEST_SKIP() << "the ADD and SUB families are not built yet";
  for (uint32_t line : {0x8u, 0x9u, 0xBu, 0xCu, 0xDu, 0xEu}) {
    for (uint32_t w = line << 12; w < (line + 1) << 12; ++w) {
      const uint32_t opmode = (w >> 6) & 7;
      const int mi = ModeIndex(w);
      const int mode = (w >> 3) & 7;
      bool legal = Decode(w).has_value();
      if (line == 0x9 || line == 0xD) {  // SUB/ADD, SUBA/ADDA, SUBX/ADDX
        // Opmode 0 (byte to Dn) excludes An. Word and long to Dn and the A forms (3, 7) take every
        // defined mode. Opmodes 4-6 with mode 0 or 1 are ADDX and SUBX; otherwise the destination
        // must be memory alterable.
        if (opmode == 0) legal = IsData(mi);
        else if (opmode <= 3 || opmode == 7) legal = mi >= 0;
        else legal = mode <= 1 || IsMemoryAlterable(mi);
      } else if (line == 0xB) {  // CMP, CMPA, CMPM
        // Line B keeps the same source rules. Opmodes 4-6 are EOR as decoded, or CMPM when the
        // mode is 1.
        if (opmode == 0) legal = IsData(mi);
        else if (opmode <= 3 || opmode == 7) legal = mi >= 0;
        else legal = legal || mode == 1;
      } else if (line == 0xC && !legal) {  // EXG
        // EXG: opmode 5 with mode 0 or 1 exchanges two data or two address registers, and opmode 6
        // with mode 1 exchanges a data and an address register.
        legal = (opmode == 5 && mode <= 1) || (opmode == 6 && mode == 1);
      }
      EXPECT_EQ(rows[w].entry != nullptr, legal) << std::hex << "word 0x" << w << " " << OpcodeFamily(rows[w]);
    }
  }
}
