// The disassembler's engine: decoder table, models, address handling and
// robustness against any memory contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "dasm_support.h"

namespace {

// Counts the rows of DasmPatternTable up to the first one with a null handler, which ends the
// table.
size_t RowCount() {
  size_t n = 0;
  while (DasmPatternTable[n].handler != nullptr) ++n;
  return n;
}

// Models 0 and 7 give length 0 and leave the buffer as it was, yet the first call still builds the
// table. A later call with model 1 then decodes NOP.
TEST(DasmEngine, FirstCallBuildsTheTableEvenForAnUnknownModel) {
  testboard::Reset();
  testboard::Board().PokeWords(0x1000, {0x4E71});
  char text[kDasmTextSize] = "untouched";
  EXPECT_EQ(Disassemble(text, 0x1000, 0), 0u);
  EXPECT_STREQ(text, "untouched");
  EXPECT_TRUE(DasmState.tableBuilt);
  EXPECT_EQ(Disassemble(text, 0x1000, 7), 0u);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(DasmAt(0x1000).text, "nop");
}

// Every 16-bit word is disassembled at 0x1000 under model 1 and sorted by its decoder handler.
// Rows of later models print "dc.w $...; ILLEGAL", and every other instruction must not start with
// dc.w. The five counts add up to 65536, and the 4096 line A words are exactly the 0xAxxx block.
TEST(DasmEngine, CensusOfTheSixtyEightThousand) {
  testboard::Reset();
  testboard::Board().logging = false;
  // Called only so that the table exists before RowCount walks it.
  DasmAt(0);  // builds the table
  EXPECT_EQ(RowCount(), 298u);

  int lineA = 0, lineF = 0, illegalSlot = 0, laterModel = 0, instruction = 0;
  for (uint32_t w = 0; w < 65536; ++w) {
    testboard::Board().Poke16(0x1000, static_cast<uint16_t>(w));
    const DasmHandler h = DasmDecoderTable[w];
    const std::string text = DasmAt(0x1000).text;
    if (h == DasmLineA) {
      ++lineA;
    } else if (h == DasmLineF) {
      ++lineF;
    } else if (h == DasmIllegal) {
      ++illegalSlot;
    } else if (text.rfind("dc.w $", 0) == 0 && text.find("; ILLEGAL") != std::string::npos) {
      ++laterModel;
    } else {
      ++instruction;
      EXPECT_NE(text.substr(0, 4), "dc.w") << std::hex << w;
    }
  }
  EXPECT_EQ(lineA, 4096);
  EXPECT_EQ(lineF, 1501);
  EXPECT_EQ(illegalSlot, 9925);
  EXPECT_EQ(laterModel, 4215);
  EXPECT_EQ(instruction, 45799);
}

// The decoder built from reversed rows and two shuffles must equal DasmDecoderTable entry for
// entry. So overlapping rows must be resolved by the rows themselves, not by their order. The
// fixed seed makes the shuffles repeatable.
TEST(DasmEngine, DecoderTableDoesNotDependOnRowOrder) {
  DasmAt(0);
  const size_t n = RowCount();
  std::vector<DasmPatternRow> rows(DasmPatternTable, DasmPatternTable + n);
  std::vector<DasmHandler> decoder(65536);
  std::mt19937 rng(1234);
  for (int round = 0; round < 3; ++round) {
    if (round == 0)
      std::reverse(rows.begin(), rows.end());
    else
      std::shuffle(rows.begin(), rows.end(), rng);
    DasmBuildDecoder(rows.data(), rows.size(), decoder.data());
    EXPECT_TRUE(std::equal(decoder.begin(), decoder.end(), DasmDecoderTable)) << "round " << round;
  }
}

// DasmMaskOrder gives the second mask's set bits in the low 16 minus the first's. 0xF000 has 4 and
// 0xFFFF has 16, giving 12. 0xFFFF0000 counts as 0, giving 4 against 0xF000.
TEST(DasmEngine, MaskOrderAndAllowedModes) {
  const DasmPatternRow wide{DasmIllegal, 0xF000, 0, 0}, narrow{DasmIllegal, 0xFFFF, 0, 0};
  EXPECT_EQ(DasmMaskOrder(wide, narrow), 12);
  EXPECT_EQ(DasmMaskOrder(narrow, wide), -12);
  // Only the low 16 bits of a mask count.
  EXPECT_EQ(DasmMaskOrder({DasmIllegal, 0xFFFF0000, 0, 0}, wide), 4);

  struct ModeCase {
    uint32_t field, allowed;
    int expected;
  };
  // The field is mode << 3 | register, and allowed holds one bit per mode, from 0x800 for data
  // registers down. Mode 7 registers 0 to 4 map to 0x010, 0x008, 0x002, 0x001 and 0x004. Fields
  // 0x3D to 0x3F are refused, but an allowed set of 0 accepts any field. Only the low 6 bits of
  // the field count, so 0x4E7C acts as immediate.
  const ModeCase cases[] = {
      {0x00, 0x800, 1}, {0x08, 0x800, 0}, {0x0F, 0x400, 1}, {0x17, 0x200, 1}, {0x18, 0x100, 1},
      {0x27, 0x080, 1}, {0x28, 0x040, 1}, {0x37, 0x020, 1}, {0x38, 0x010, 1}, {0x39, 0x008, 1},
      {0x3A, 0x002, 1}, {0x3B, 0x001, 1}, {0x3C, 0x004, 1}, {0x3C, 0xBFB, 0}, {0x3D, 0xFFF, 0},
      {0x3F, 0xFFF, 0}, {0x3F, 0, 1},     {0x4E7C, 0x004, 1},
  };
  for (const ModeCase& c : cases)
    EXPECT_EQ(DasmEaAllowed(c.field, c.allowed), c.expected) << std::hex << c.field << " " << c.allowed;
}

// Model 1 prints MOVEC's word as dc.w, while model 2 decodes it with its extension word, 4 bytes.
// The first logged read shows the address handling: model 3 cuts 0x01002000 to 24 bits, and model
// 4 reads it in full.
TEST(DasmEngine, ModelsSetTheAddressMaskAndAdmitLaterRows) {
  testboard::Reset();
  testboard::Board().PokeWords(0x1000, {0x4E7A, 0x0801});
  testboard::Board().PokeWords(0x2000, {0x4E71});
  EXPECT_EQ(DasmAt(0x1000, 1).text, "dc.w $4e7a; ILLEGAL");
  EXPECT_EQ(DasmAt(0x1000, 2).text, "movec   VBR, D0");
  EXPECT_EQ(DasmAt(0x1000, 2).length, 4u);
  // 68EC020 still masks to 24 bits; the 68020 passes the full address on.
  testboard::Board().log.clear();
  DasmAt(0x01002000, 3);
  EXPECT_EQ(testboard::Board().log.at(0).address, 0x002000u);
  testboard::Board().log.clear();
  DasmAt(0x01002000, 4);
  EXPECT_EQ(testboard::Board().log.at(0).address, 0x01002000u);
}

// Each row is one word sequence under one model: the text and length expected where the model
// admits the instruction, and dc.w with length 2 where it does not.
TEST(DasmEngine, LaterModelGates) {
  struct GateCase {
    std::vector<uint16_t> words;
    uint32_t model;
    const char* text;
    uint32_t length;
  };
  const GateCase cases[] = {
      {{0x4848}, 2, "bkpt    #0", 2},
      {{0x4848}, 1, "dc.w $4848; ILLEGAL", 2},
      {{0x49C1}, 2, "dc.w $49c1; ILLEGAL", 2},  // 68020 and later
      {{0x49C1}, 4, "extb.l  D1", 2},
      {{0x06CA}, 4, "rtm     A2", 2},  // 68020 only
      {{0x06CA}, 5, "dc.w $06ca; ILLEGAL", 2},
      {{0xF620, 0x1000}, 6, "move16  (A0)+, (A1)+", 4},  // 68040 only
      {{0xF620, 0x1000}, 5, "dc.w $f620; ILLEGAL", 2},
      {{0x60FF, 0x0000, 0x0010}, 4, "bra.l   1012", 6},
      {{0x4C3C, 0x1C01, 0x0000, 0x0010}, 5, "muls.l  #$10, D1:D1", 8},
      {{0x0CFC, 0x8001, 0x1042}, 4, "cas2.w  D1:D2, D0:D1, (A0):(D1)", 6},
      {{0xE9C0, 0x1022}, 4, "bfextu  D0{0:D2}, D1", 4},
  };
  for (const GateCase& c : cases) {
    testboard::Reset();
    uint32_t a = 0x1000;
    for (uint16_t w : c.words) testboard::Board().Poke16(a, w), a += 2;
    const DasmLine l = DasmAt(0x1000, c.model);
    EXPECT_EQ(l.text, c.text) << "model " << c.model;
    EXPECT_EQ(l.length, c.length) << c.text;
  }
}

// Above 0x500000 the override answers with the address itself plus high bits. So the opcode read
// at 0x504E70 is 0x4E70, and ori.b at 0x500000 takes its immediate from the word read at 0x500002.
TEST(DasmEngine, WideBoardReadsNeverLeaveTheDecoderTable) {
  // Above the RAM window the real board answers a read with its address, a
  // value wider than 16 bits. Only the low 16 bits count, as for the processor.
  testboard::Reset();
  testboard::Board().readOverride = [](int, uint32_t address) -> std::optional<uint32_t> {
    return address >= 0x500000 ? std::optional<uint32_t>(address | 0x7F000000) : std::nullopt;
  };
  DasmLine l = DasmAt(0x504E70);
  EXPECT_EQ(l.text, "reset");
  EXPECT_EQ(l.length, 2u);
  l = DasmAt(0x500000);  // ori.b with the immediate word 0x0002
  EXPECT_EQ(l.text, "ori.b   #$2, D0");
  EXPECT_EQ(l.length, 4u);
  l = DasmAt(0x50303C);  // move.w #imm, D0: the immediate is the word read at 0x50303E
  EXPECT_EQ(l.text, "move.w  #$303e, D0");
}

// 64 random 4 KiB images at random 4 KiB-aligned 24-bit bases are disassembled at every even
// address. The model cycles 1 to 6 with the address, and models 4 and up get random top address
// bits. Each result must be an even length from 2 to 22 and a non-empty text that ends within the
// buffer, which is prefilled with 0x55 so a missing terminator shows. Model 1 text is also kept to
// 80 characters.
TEST(DasmEngine, RandomMemoryAlwaysGivesATextAndALength) {
  testboard::Reset();
  testboard::TestBoard& b = testboard::Board();
  b.logging = false;
  std::mt19937 rng(0x5eed);
  std::uniform_int_distribution<uint32_t> any;
  char text[kDasmTextSize];
  for (int image = 0; image < 64; ++image) {
    const uint32_t base = any(rng) & 0xFFF000;
    for (uint32_t i = 0; i < 0x1000; i += 4) b.Poke32(base + i, any(rng));
    // Half of the images answer some reads with values wider than asked.
    if (image & 1)
      b.readOverride = [&](int, uint32_t address) -> std::optional<uint32_t> {
        // Reads at addresses with bits 4 and 5 both set, a quarter of them, answer with a value
        // wider than 16 bits.
        return (address & 0x30) == 0x30 ? std::optional<uint32_t>(address ^ 0xA5A5A5A5) : std::nullopt;
      };
    else
      b.readOverride = nullptr;
    for (uint32_t a = base; a < base + 0x1000; a += 2) {
      const uint32_t model = 1 + (a >> 1) % 6;
      const uint32_t address = model >= 4 ? a | (any(rng) & 0xFF000000) : a;
      std::memset(text, 0x55, sizeof text);
      const uint32_t length = Disassemble(text, address, model);
      ASSERT_GE(length, 2u);
      ASSERT_LE(length, 22u);
      ASSERT_EQ(length % 2, 0u);
      const size_t n = strnlen(text, sizeof text);
      ASSERT_LT(n, sizeof text);
      ASSERT_GT(n, 0u);
      if (model == 1) {
        ASSERT_LE(n, 80u) << text;
      }
    }
  }
}

}  // namespace
