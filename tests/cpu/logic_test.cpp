// AND, OR, EOR, NOT and their immediate forms.
#include <cstring>
#include <string>

#include "cpu_fixture.h"

namespace {

uint32_t Ccr() { return CpuGetSr() & 0x1F; }

}  // namespace

// Register forms: result, the bits above the size, flags (X kept, V and C
// cleared), cycles and PC.
TEST_F(CpuTest, LogicOnRegisters) {
  struct Case {
    std::initializer_list<uint16_t> code;
    uint32_t d0, d1;
    uint32_t d0Out, d1Out;
    uint32_t ccr;  // X V C set beforehand
    int cycles;
  };
  const Case cases[] = {
      {{0xC001}, 0x12345678, 0xFFFFFF0F, 0x12345608, 0xFFFFFF0F, 0x10, 4},  // AND.B D1,D0
      {{0xC080}, 0x00000000, 0, 0x00000000, 0, 0x14, 6},                    // AND.L D0,D0
      {{0x827C, 0x8001}, 0, 0xAAAA0000, 0, 0xAAAA8001, 0x18, 10},           // OR.W #$8001,D1
      {{0x803C, 0xFF01}, 0x00000000, 0, 0x00000001, 0, 0x10, 10},           // OR.B #imm: high byte ignored
      {{0x80BC, 0x8000, 0x0001}, 0x00000010, 0, 0x80000011, 0, 0x18, 16},  // OR.L #imm
      {{0xB380}, 0xFFFFFFFF, 0x0000FFFF, 0xFFFF0000, 0x0000FFFF, 0x18, 8},  // EOR.L D1,D0
      {{0xB101}, 0, 0x12345678, 0, 0x12345678, 0x10, 4},                    // EOR.B D0,D1 with D0 = 0
      {{0xB181}, 0x12345678, 0x12345678, 0x12345678, 0x00000000, 0x14, 8},  // EOR.L D0,D1: equal registers
      {{0x4640}, 0x1234FFFF, 0, 0x12340000, 0, 0x14, 4},                    // NOT.W D0
      {{0x4681}, 0, 0x7FFFFFFF, 0, 0x80000000, 0x18, 6},                    // NOT.L D1
      {{0x0200, 0xAB0F}, 0x12345678, 0, 0x12345608, 0, 0x10, 8},            // ANDI.B #$0F,D0
      {{0x0040, 0x8000}, 0xFFFF0000, 0, 0xFFFF8000, 0, 0x18, 8},            // ORI.W #$8000,D0
      {{0x0A81, 0xFFFF, 0xFFFF}, 0, 0xFFFFFFFF, 0, 0, 0x14, 16},            // EORI.L #-1,D1
      {{0x0280, 0x0F0F, 0x0F0F}, 0xFFFFFFFF, 0, 0x0F0F0F0F, 0, 0x10, 14},   // ANDI.L #imm,D0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(0x13);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(D(0), c.d0Out);
    EXPECT_EQ(D(1), c.d1Out);
    EXPECT_EQ(Ccr(), c.ccr);
    EXPECT_EQ(CpuState.PC, kCode + 2 * c.code.size());
  }
}

// Memory forms: extension words in order (an immediate first), then one read
// and, for a destination, one write to the same address.
TEST_F(CpuTest, LogicMemoryBusOrder) {
  struct Case {
    std::initializer_list<uint16_t> code;
    std::vector<BusCall> log;  // after the opcode fetch
    int cycles;
  };
  // A0 = 0x2001, A2 = 0x2010, A7 = 0x2100, D0 = 0x0F, D1 = 0x00018000,
  // memory: byte 0xF0 at 0x2100, 0x20FE; word 0x1234 at 0x2004; long 0x11223344 at 0x200C.
  const Case cases[] = {
      {{0xB11F}, {R(1, 0x2100, 0xF0), W(1, 0x2100, 0xFF)}, 12},                       // EOR.B D0,(A7)+
      {{0x4627}, {R(1, 0x20FE, 0xF0), W(1, 0x20FE, 0x0F)}, 14},                       // NOT.B -(A7)
      {{0x83A2}, {R(4, 0x200C, 0x11223344), W(4, 0x200C, 0x1123B344)}, 22},           // OR.L D1,-(A2)
      {{0xC018}, {R(1, 0x2001, 0)}, 8},                                               // AND.B (A0)+,D0
      {{0x0A6A, 0x00FF, 0xFFF4},  // EORI.W #$FF,-12(A2)
       {R(2, kCode + 2, 0x00FF), R(2, kCode + 4, 0xFFF4), R(2, 0x2004, 0x1234), W(2, 0x2004, 0x12CB)}, 20},
      {{0x0039, 0x0000, 0x0000, 0x2004},                                              // ORI.B #0,$2004.L
       {R(2, kCode + 2, 0), R(4, kCode + 4, 0x2004), R(1, 0x2004, 0x12), W(1, 0x2004, 0x12)}, 24},
      {{0x021F, 0x0000}, {R(2, kCode + 2, 0), R(1, 0x2100, 0xF0), W(1, 0x2100, 0x00)}, 16},  // ANDI.B #0,(A7)+
      {{0xC470, 0x1010}, {R(2, kCode + 2, 0x1010), R(2, 0xFFA011, 0)}, 14},  // AND.W $10(A0,D1.W),D2: index -0x8000
      {{0xC07A, 0xFFFE}, {R(2, kCode + 2, 0xFFFE), R(2, kCode, 0xC07A)}, 12},         // AND.W -2(PC),D0
      {{0xC078, 0x8000}, {R(2, kCode + 2, 0x8000), R(2, 0xFF8000, 0)}, 12},           // AND.W $8000.W,D0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    A(0) = 0x2001;
    A(2) = 0x2010;
    A(7) = 0x2100;
    D(0) = 0x0F;
    D(1) = 0x00018000;
    board().Poke8(0x2100, 0xF0);
    board().Poke8(0x20FE, 0xF0);
    board().Poke16(0x2004, 0x1234);
    board().Poke32(0x200C, 0x11223344);
    board().log.clear();
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(LogAfterOpcode(), c.log);
  }
}

TEST_F(CpuTest, LogicAddressRegisterSteps) {
  struct Case {
    uint16_t word;
    uint32_t a1After, a7After;
  };
  const Case cases[] = {
      {0xC019 | 0x0200, 0x2001, 0x2100},  // AND.B (A1)+,D1
      {0x861F, 0x2000, 0x2102},           // OR.B (A7)+,D3
      {0xC027 | 0x0200, 0x2000, 0x20FE},  // AND.B -(A7),D1
      {0xB35F, 0x2000, 0x2102},           // EOR.W D1,(A7)+
      {0x4667, 0x2000, 0x20FE},           // NOT.W -(A7)
      {0x0A1F, 0x2000, 0x2102},           // EORI.B #imm,(A7)+
      {0x0059, 0x2002, 0x2100},           // ORI.W #imm,(A1)+
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    Code({c.word, 0x0000});
    A(1) = 0x2000;
    A(7) = 0x2100;
    Step();
    EXPECT_EQ(A(1), c.a1After);
    EXPECT_EQ(A(7), c.a7After);
  }
}

// A read that answers with more than the size: only the low bits count, and
// the upper part of Dn is kept.
TEST_F(CpuTest, LogicUsesOnlyTheOperandSizeOfARead) {
  board().readOverride = [](int size, uint32_t a) -> std::optional<uint32_t> {
    if (size == 2 && a == 0x3000) return 0xFFFF00F0;
    if (size == 1 && a == 0x3002) return 0xFFFFFF80;
    return std::nullopt;
  };
  Code({0x8050});  // OR.W (A0),D0
  A(0) = 0x3000;
  D(0) = 0x12340001;
  Step();
  EXPECT_EQ(D(0), 0x123400F1u);
  EXPECT_EQ(Ccr(), 0x00u);
  Code({0x4610});  // NOT.B (A0)
  A(0) = 0x3002;
  Step();
  EXPECT_EQ(board().log.back(), W(1, 0x3002, 0x7F));
}

TEST_F(CpuTest, LogicLongReadUsesTheLowAddressBits) {
  Code({0x8290});  // OR.L (A0),D1
  A(0) = 0xFF002000;
  board().Poke32(0x2000, 0x01020304);
  board().log.clear();
  D(1) = 0;
  Step();
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(4, 0x2000, 0x01020304)}));
  EXPECT_EQ(A(0), 0xFF002000u);
  EXPECT_EQ(D(1), 0x01020304u);
}

// An assembled program: digits by division, a four-byte decimal sum, a bit
// count, a 64-bit shift through X, products and a flag byte.
TEST_F(CpuTest, LogicProgramResults) {
  auto& b = board();
  b.logging = false;
  ASSERT_TRUE(b.LoadImage(KORV_FIXTURE_DIR "/logic_program.bin"));
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  const uint32_t done = b.Peek32(4 * 4);
  for (int i = 0; i < 1000 && CpuState.PC != done; ++i) Step();
  ASSERT_EQ(CpuState.PC, done);
  const std::string digits(reinterpret_cast<const char*>(&b.memory[0x800]), 5);
  EXPECT_EQ(digits, "54321");
  EXPECT_EQ(b.Peek32(0x80A), 0u);  // 12345678 + 87654322
  EXPECT_EQ(b.Peek8(0x80E), 0xFF);  // carry out
  EXPECT_EQ(b.Peek8(0x80F), 0xFF);  // Z kept through every byte
  EXPECT_EQ(D(2), 9u);              // bits of 0xF0F00001
  EXPECT_EQ(D(4), 0x23456789u);
  EXPECT_EQ(D(5), 0xABCDEF00u);
  EXPECT_EQ(D(3), 0xFFFF15A0u);     // -300 x 200
  EXPECT_EQ(D(0), 0xFFFE0001u);
  EXPECT_EQ(b.Peek8(0x810), 0xFF);  // bit 2 clear after the changes
  EXPECT_EQ(b.Peek8(0x812), 0x80);
  EXPECT_EQ(b.Peek16(0x814), 0x00FE);
}
