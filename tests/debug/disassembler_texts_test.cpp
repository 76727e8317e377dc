// Instruction texts and lengths of whole instructions on the 68000.
#include <gtest/gtest.h>

#include <vector>

#include "dasm_support.h"

namespace {

struct Case {
  std::vector<uint16_t> words;
  const char* text;
  uint32_t length;
  uint32_t address = 0x1000;
};

// Words are stored at the address cut to 24 bits, because reads are made at masked addresses. The
// 0x01000000 case below therefore stores its words at 0.
DasmLine Run(const Case& c) {
  testboard::Reset();
  testboard::Board().logging = false;
  uint32_t a = c.address & 0xFFFFFF;
  for (uint16_t w : c.words) testboard::Board().Poke16(a, w), a += 2;
  return DasmAt(c.address);
}

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const DasmLine got = Run(c);
    EXPECT_EQ(got.text, c.text) << "first word " << std::hex << c.words[0];
    EXPECT_EQ(got.length, c.length) << c.text;
  }
}

// The illegal text has one space after dc.w, while line-1010 and line-1111 words pad it like a
// mnemonic. 0x1040 is a MOVE.B with An as destination and is shown as illegal.
TEST(DasmTexts, FixedTextsAndNoOperands) {
  Check({
      {{0x4E71}, "nop", 2},
      {{0x4E75}, "rts", 2},
      {{0x4E70}, "reset", 2},
      {{0x4E77}, "rtr", 2},
      {{0x4AFC}, "dc.w $4afc; ILLEGAL", 2},
      {{0xA123}, "dc.w    $a123; opcode 1010", 2},
      {{0xF180}, "dc.w    $f180; opcode 1111", 2},
      // Words no row claims, and a MOVE whose destination is An.
      {{0x4E7C}, "dc.w $4e7c; ILLEGAL", 2},
      {{0x1040}, "dc.w $1040; ILLEGAL", 2},
  });
}

// Even when extension words follow, these words read nothing beyond the opcode, so the length
// stays 2.
TEST(DasmTexts, LaterModelRowsPrintTheIllegalTextAndReadNothingMore) {
  Check({
      {{0x60FF, 0x0000, 0x0010}, "dc.w $60ff; ILLEGAL", 2},
      {{0x6FFF}, "dc.w $6fff; ILLEGAL", 2},
      {{0x4E7A, 0x0801}, "dc.w $4e7a; ILLEGAL", 2},
      {{0xF200, 0x0000}, "dc.w $f200; ILLEGAL", 2},
      {{0x4C40, 0x0000}, "dc.w $4c40; ILLEGAL", 2},
      {{0x4A3C, 0x0001}, "dc.w $4a3c; ILLEGAL", 2},
      {{0xE8C0, 0x0000}, "dc.w $e8c0; ILLEGAL", 2},
  });
}

TEST(DasmTexts, ArithmeticLogicAndImmediates) {
  Check({
      {{0x7001}, "moveq   #$1, D0", 2},
      {{0x70FF}, "moveq   #-$1, D0", 2},
      {{0x7E80}, "moveq   #-$80, D7", 2},
      {{0x5040}, "addq.w  #8, D0", 2},
      {{0x5389}, "subq.l  #1, A1", 2},
      {{0x0C40, 0x8000}, "cmpi.w  #-$8000, D0", 4},
      {{0x0240, 0x8000}, "andi.w  #$8000, D0", 4},
      {{0x0600, 0x00FF}, "addi.b  #-$1, D0", 4},
      {{0x0000, 0x12FF}, "ori.b   #$ff, D0", 4},
      {{0x0480, 0x8000, 0x0000}, "subi.l  #-$80000000, D0", 6},
      {{0x0A79, 0x00FF, 0x0040, 0x0000}, "eori.w  #$ff, $400000.l", 8},
      {{0xD07C, 0x0010}, "add.w   #$10, D0", 4},
      {{0xD0BC, 0xFFFF, 0xFFFF}, "add.l   #$ffffffff, D0", 6},
      {{0xD3C8}, "adda.l  A0, A1", 2},
      {{0x9260}, "sub.w   -(A0), D1", 2},
      {{0xB149}, "cmpm.w  (A1)+, (A0)+", 2},
      {{0xB558}, "eor.w   D2, (A0)+", 2},
      {{0xC3C2}, "muls.w  D2, D1", 2},
      {{0x83C0}, "divs.w  D0, D1", 2},
      {{0x4181}, "chk.w   D1, D0", 2},
      {{0x023C, 0x0010}, "andi    #$10, CCR", 4},
      {{0x007C, 0x0700}, "ori     #$700, SR", 4},
      {{0xC300}, "abcd    D0, D1", 2},
      {{0x8308}, "sbcd    -(A0), -(A1)", 2},
      {{0xD389}, "addx.l  -(A1), -(A1)", 2},
      {{0xC141}, "exg     D0, D1", 2},
      {{0xC34A}, "exg     A1, A2", 2},
      {{0xC38A}, "exg     D1, A2", 2},
  });
}

// A shift count field of 0 means 8, as in 0xE000. 0x08FA is bset with a PC-relative destination
// and prints the illegal text. btst accepts that operand, and its comment target is the extension
// address 0x1004 plus $10.
TEST(DasmTexts, ShiftsAndBits) {
  Check({
      {{0xE348}, "lsl.w   #1, D0", 2},
      {{0xE0D0}, "asr.w   (A0)", 2},
      {{0xE000}, "asr.b   #8, D0", 2},
      {{0xE3A9}, "lsl.l   D1, D1", 2},
      {{0xE7F8, 0x1234}, "rol.w   $1234.w", 4},
      {{0x0800, 0x0003}, "btst    #$3, D0", 4},
      {{0x0303}, "btst    D1, D3", 2},
      {{0x08FA, 0x0007, 0x0010}, "dc.w $08fa; ILLEGAL", 2},
      {{0x083A, 0x0007, 0x0010}, "btst    #$7, ($10,PC); ($1014)", 6},
      {{0x0839, 0x0001, 0x0040, 0x0000}, "btst    #$1, $400000.l", 8},
  });
}

TEST(DasmTexts, OneOperandAndSystem) {
  Check({
      {{0x57C0}, "seq     D0", 2},
      {{0x50C0}, "st      D0", 2},
      {{0x4A40}, "tst.w   D0", 2},
      {{0x4290}, "clr.l   (A0)", 2},
      {{0x4AD0}, "tas     (A0)", 2},
      {{0x4840}, "swap    D0", 2},
      {{0x48C3}, "ext.l   D3", 2},
      {{0x4E5E}, "unlk    A6", 2},
      {{0x4E62}, "move    A2, USP", 2},
      {{0x4E6B}, "move    USP, A3", 2},
      {{0x4E72, 0x2700}, "stop    #$2700", 4},
      {{0x4E4F}, "trap    #$f", 2},
      {{0x4E50, 0xFFF8}, "link    A0, #-$8", 4},
      {{0x44FC, 0x0010}, "move    #$10, CCR", 4},
      {{0x46FC, 0x2700}, "move    #$2700, SR", 4},
      {{0x40C0}, "move    SR, D0", 2},
  });
}

// PC-relative comments use the operand's extension address: lea gives 0x1002+$10 = 0x1012, and
// movem, whose mask word comes first, gives 0x1004+$10 = 0x1014. movep displacements are printed
// unsigned.
TEST(DasmTexts, Moves) {
  Check({
      {{0x13C0, 0x0040, 0x0000}, "move.b  D0, $400000.l", 6},
      {{0x33E8, 0xFFFE, 0x0040, 0x0000}, "move.w  (-$2,A0), $400000.l", 8},
      {{0x3040}, "movea.w D0, A0", 2},
      {{0x2A3C, 0x1234, 0x5678}, "move.l  #$12345678, D5", 6},
      {{0x11BB, 0x3004, 0x0010}, "move.b  ($4,PC,D3.w), ($10,A0,D0.w)", 6},
      {{0x48E7, 0xC0C0}, "movem.l D0-D1/A0-A1, -(A7)", 4},
      {{0x4CDF, 0x0303}, "movem.l (A7)+, D0-D1/A0-A1", 4},
      {{0x48E7, 0xA400}, "movem.l D0/D2/D5, -(A7)", 4},
      {{0x4CBA, 0x0001, 0x0010}, "movem.w ($10,PC), D0; ($1014)", 6},
      {{0x0188, 0x0010}, "movep.w D0, ($10,A0)", 4},
      {{0x0108, 0xFFFE}, "movep.w ($fffe,A0), D0", 4},
      {{0x0349, 0x0002}, "movep.l ($2,A1), D1", 4},
      {{0x41FA, 0x0010}, "lea     ($10,PC), A0; ($1012)", 4},
      {{0x4878, 0x0400}, "pea     $400.w", 4},
      {{0x4EB9, 0x0000, 0x2000}, "jsr     $2000.l", 6},
      {{0x4ED0}, "jmp     (A0)", 2},
  });
}

// The target is address + 2 + displacement, printed as bare hexadecimal. 0x6002 gives 0x1000+2+2 =
// 1004, 0x6E80 gives 0x1002-0x80 = f82, and the word form 0x6700,0x0010 gives 0x1002+0x10 = 1012.
TEST(DasmTexts, BranchTargets) {
  Check({
      {{0x6002}, "bra     1004", 2},
      {{0x66FE}, "bne     1000", 2},
      {{0x6700, 0x0010}, "beq     1012", 4},
      {{0x61FE}, "bsr     1000", 2},
      {{0x6100, 0xFFFE}, "bsr     1000", 4},
      {{0x51C8, 0xFFFE}, "dbra    D0, 1000", 4},
      {{0x50C9, 0xFFFE}, "dbt     D1, 1000", 4},
      {{0x6E80}, "bgt     f82", 2},
      // Targets wrap as unsigned 32-bit sums and are never masked.
      {{0x60FC}, "bra     fffffffe", 2, 0},
      {{0x6002}, "bra     1000004", 2, 0x01000000},
  });
}

TEST(DasmTexts, AddressesAreMaskedButPcRelativeTextsAreNot) {
  // Model 1 reads 0x01000000 at 0; the comment's target keeps the high bits.
  testboard::Reset();
  testboard::Board().PokeWords(0, {0x41FA, 0x0010});
  const DasmLine l = DasmAt(0x01000000);
  EXPECT_EQ(l.text, "lea     ($10,PC), A0; ($1000012)");
  EXPECT_EQ(l.length, 4u);
  const auto& log = testboard::Board().log;
  // Exactly two reads are made, the opcode and one extension word, both at masked addresses 0 and
  // 2. The comment's target is still 0x01000002 + $10.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (testboard::BusCall{testboard::Kind::Read, 2, 0, 0x41FA}));
  EXPECT_EQ(log[1], (testboard::BusCall{testboard::Kind::Read, 2, 2, 0x0010}));
}

// 0x21B0 is move.l with mode 6 and A0 on both sides. Each operand reads five extension words, so
// the length is 2 + 10 + 10 = 22 bytes. The check keeps the text within 80 characters.
TEST(DasmTexts, LongestTextOfTheSixtyEightThousandFits) {
  // A MOVE between two full-format index operands with long displacements.
  const DasmLine l = DasmWords({0x21B0, 0x8F33, 0x8000, 0x0000, 0x8000, 0x0000, 0x8F33, 0x8000, 0x0000, 0x8000,
                                0x0000});
  EXPECT_EQ(l.text, "move.l  ([-$80000000,A0,A0.l*8],-$80000000), ([-$80000000,A0,A0.l*8],-$80000000)");
  EXPECT_EQ(l.length, 22u);
  EXPECT_LE(l.text.size(), 80u);
}

}  // namespace
