// Operand texts: numbers, effective addresses with their extension reads,
// index operands of both formats and register lists.
#include <gtest/gtest.h>

#include <vector>

#include "dasm_support.h"

namespace {

TEST(DasmOperands, SignedHexadecimal) {
  struct Case {
    const char* (*format)(uint32_t);
    uint32_t value;
    const char* text;
  };
  const Case cases[] = {
      {DasmSignedHex8, 0x7F, "$7f"},           {DasmSignedHex8, 0x80, "-$80"},
      {DasmSignedHex8, 0x81, "-$7f"},          {DasmSignedHex8, 0xFF, "-$1"},
      {DasmSignedHex8, 0, "$0"},               {DasmSignedHex8, 0x1FE, "-$2"},
      {DasmSignedHex16, 0x8000, "-$8000"},     {DasmSignedHex16, 0xFFFE, "-$2"},
      {DasmSignedHex16, 0x7FFF, "$7fff"},      {DasmSignedHex32, 0x80000000, "-$80000000"},
      {DasmSignedHex32, 0xFFFFFFFF, "-$1"},    {DasmSignedHex32, 0x7FFFFFFF, "$7fffffff"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.format(c.value), c.text) << std::hex << c.value;
}

struct EaCase {
  uint32_t field;
  int size;
  std::vector<uint16_t> words;
  const char* text;
  uint32_t consumed;  // bytes read after the opcode
};

// Each case starts from a reset board, lays its extension words from 0x1002 upward and points the
// operand reader there, so the difference between DasmState.pc and 0x1002 afterwards is the number
// of extension bytes the text consumed.
void CheckEa(const std::vector<EaCase>& cases) {
  for (const EaCase& c : cases) {
    testboard::Reset();
    uint32_t a = 0x1002;
    // The comma operator stores one big-endian word and then advances the address by two, once per
    // word of the case.
    for (uint16_t w : c.words) testboard::Board().Poke16(a, w), a += 2;
    DasmOperandsAt(0x1002);
    EXPECT_STREQ(DasmEaText(c.field, c.size), c.text) << std::hex << c.field;
    EXPECT_EQ(DasmState.pc - 0x1002, c.consumed) << c.text;
  }
}

// The field is mode and register as the 68000 packs them: 0x03 gives D3 and 0x0C gives A4. A word
// displacement is sign-extended, so 0xFFFE shows as -$2. A byte immediate still reads a whole word
// and keeps only its low byte: 0x12FF gives #$ff. A long immediate reads two words. Fields 0x3D
// and 0x3F read nothing and print INVALID with the field.
TEST(DasmOperands, EffectiveAddresses) {
  CheckEa({
      {0x03, 2, {}, "D3", 0},
      {0x0C, 2, {}, "A4", 0},
      {0x15, 2, {}, "(A5)", 0},
      {0x1E, 2, {}, "(A6)+", 0},
      {0x27, 2, {}, "-(A7)", 0},
      {0x28, 1, {0xFFFE}, "(-$2,A0)", 2},
      {0x2B, 1, {0x0000}, "($0,A3)", 2},
      {0x38, 1, {0xFFFE}, "$fffe.w", 2},
      {0x39, 1, {0x0040, 0x0000}, "$400000.l", 4},
      {0x3C, 1, {0x8001}, "#$8001", 2},
      {0x3C, 0, {0x12FF}, "#$ff", 2},
      {0x3C, 2, {0x8000, 0x0001}, "#$80000001", 4},
      {0x3D, 1, {}, "INVALID 3d", 0},
      {0x3F, 1, {}, "INVALID 3f", 0},
  });
}

// Brief extension words pack the index register, its size, its scale and an 8-bit displacement.
// Example 0x3C80: bit 15 clear selects D, bits 14-12 give 3, bit 11 gives .l, bits 10-9 equal to 2
// give *4, and the low byte 0x80 is -$80. A zero displacement is left out, as in (A1,D1.w).
TEST(DasmOperands, BriefIndex) {
  CheckEa({
      {0x30, 1, {0x8A00}, "(A0,A0.l*2)", 2},
      {0x30, 1, {0x0008}, "($8,A0,D0.w)", 2},
      {0x31, 1, {0x1000}, "(A1,D1.w)", 2},
      {0x37, 1, {0x3C80}, "(-$80,A7,D3.l*4)", 2},
      {0x3B, 1, {0xD0FE}, "(-$2,PC,A5.w)", 2},
      {0x3B, 1, {0x7600}, "(PC,D7.w*8)", 2},
  });
}

// Full-format words set bit 8. The extension word decides which base and outer displacements
// follow and their sizes, and each one adds to the bytes consumed. 0x0122 reads word $10 and word
// $4, giving 6 bytes. 0x0135 reads the long base displacement 0x00012345.
TEST(DasmOperands, FullFormatIndex) {
  CheckEa({
      // Both base and index suppressed with nothing to show: "0" and one word read.
      {0x30, 1, {0x01C0}, "0", 2},
      {0x30, 1, {0x0122, 0x0010, 0x0004}, "([$10,A0,D0.w],$4)", 6},
      {0x30, 1, {0x0126, 0x0010, 0x0004}, "([$10,A0],D0.w,$4)", 6},
      {0x30, 1, {0x0135, 0x0001, 0x2345}, "([$12345,A0],D0.w)", 6},
      {0x3B, 1, {0x01A1, 0x0040}, "([$40,D0.w])", 4},
      // No memory indirection; a word base displacement of 0 is read but not shown.
      {0x32, 1, {0x1120, 0x0000}, "(A2,D1.w)", 4},
      {0x32, 1, {0x1530, 0xFFFF, 0xFFF0}, "(-$10,A2,D1.w*4)", 6},
      // Long outer displacement after a long base displacement.
      {0x30, 1, {0x8F33, 0x8000, 0x0000, 0x0000, 0x0002}, "([-$80000000,A0,A0.l*8],$2)", 10},
      // Index suppressed: no outer displacement is read for I/IS values of 4 and more.
      {0x30, 1, {0x0166, 0x0010, 0x0004}, "([$10,A0])", 4},
  });
}

// At address 0 the extension word 0xFFFE is -2, and 0 + (-2) wraps to 0xfffffffe. The comment
// shows that sum in full, with no masking.
TEST(DasmOperands, PcRelativeCommentUsesTheUnmaskedExtensionAddress) {
  testboard::Reset();
  testboard::Board().PokeWords(0, {0xFFFE});
  DasmOperandsAt(0);
  EXPECT_STREQ(DasmEaText(0x3A, 1), "(-$2,PC)");
  EXPECT_STREQ(DasmState.commentText, "; ($fffffffe)");
}

// DasmEaText returns pointers into two alternating buffers. A caller can hold two results, as an
// instruction's source and destination need, but a third call writes over the first.
TEST(DasmOperands, EaTextsAlternateBuffers) {
  testboard::Reset();
  DasmOperandsAt(0x1002);
  const char* first = DasmEaText(0x00, 1);
  const char* second = DasmEaText(0x09, 1);
  EXPECT_STREQ(first, "D0");
  EXPECT_STREQ(second, "A1");
  DasmEaText(0x12, 1);
  EXPECT_STREQ(first, "(A2)");  // the third call overwrites the first
  EXPECT_STREQ(second, "A1");
}

// Each call reads its extension words in call order. A size of 0 reads a word and uses its low
// byte: 0x00FF is -$1 signed and $ff unsigned. A size of 2 reads two words. The five calls
// therefore use 2+2+2+2+4 = 12 bytes.
TEST(DasmOperands, Immediates) {
  testboard::Reset();
  testboard::Board().PokeWords(0x1002, {0x00FF, 0x00FF, 0xFFFF, 0xFFFF, 0x8000, 0x0000});
  DasmOperandsAt(0x1002);
  EXPECT_STREQ(DasmImmSigned(0), "#-$1");
  EXPECT_STREQ(DasmImmUnsigned(0), "#$ff");
  EXPECT_STREQ(DasmImmUnsigned(1), "#$ffff");
  EXPECT_STREQ(DasmImmSigned(1), "#-$1");
  EXPECT_STREQ(DasmImmSigned(2), "#-$80000000");
  EXPECT_EQ(DasmState.pc, 0x1002u + 12);
}

// In Normal order bit 0 is D0 and bit 15 is A7. Predecrement order reverses this, so 0xA400 (bits
// 15, 13 and 10) also lists D0, D2 and D5. Runs of adjacent registers become ranges but never
// cross from D7 to A0. An empty mask gives an empty string.
TEST(DasmOperands, RegisterLists) {
  struct Case {
    uint32_t mask;
    DasmListOrder order;
    const char* text;
  };
  const Case cases[] = {
      {0x0025, DasmListOrder::Normal, "D0/D2/D5"},
      {0xA400, DasmListOrder::Predecrement, "D0/D2/D5"},
      {0x0027, DasmListOrder::Normal, "D0-D2/D5"},
      {0xFFFF, DasmListOrder::Normal, "D0-D7/A0-A7"},
      {0xFFFF, DasmListOrder::Predecrement, "D0-D7/A0-A7"},
      {0x8001, DasmListOrder::Normal, "D0/A7"},
      {0x0180, DasmListOrder::Normal, "D7/A0"},
      {0x0000, DasmListOrder::Normal, ""},
      {0x5555, DasmListOrder::Normal, "D0/D2/D4/D6/A0/A2/A4/A6"},
  };
  // The buffer size comes from the header's constant and must hold the longest list. 0x5555 writes
  // eight separate names.
  char out[kDasmRegisterListSize];
  for (const Case& c : cases) {
    DasmRegisterList(out, c.mask, c.order);
    EXPECT_STREQ(out, c.text) << std::hex << c.mask;
  }
}

}  // namespace
