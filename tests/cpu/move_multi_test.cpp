// MOVEM and MOVEP: register lists, the order and count of bus accesses, the
// register written back, and the cycles per register.
#include <vector>

#include "cpu_fixture.h"

namespace {

constexpr uint32_t kP = 0x8000;

std::string L(const std::vector<BusCall>& calls) { return testboard::ToString(calls); }

class MultiMoveTest : public CpuTest {
 protected:
  int32_t cycles = 0;
  std::vector<BusCall> Run(std::initializer_list<uint16_t> words) {
    Code(words, kP);
    cycles = Step();
    return LogAfterOpcode();
  }
};

// An empty list still fetches the list and the extension words, moves
// nothing, charges nothing extra and leaves a stepping An alone.
TEST_F(MultiMoveTest, EmptyList) {
  struct Case {
    std::initializer_list<uint16_t> words;
    std::vector<BusCall> log;
    int cycles;
  };
  const Case cases[] = {
      {{0x48A0, 0x0000}, {R(2, kP + 2, 0)}, 8},                                  // MOVEM.W -,-(A0)
      {{0x4CD8, 0x0000}, {R(2, kP + 2, 0)}, 12},                                 // MOVEM.L (A0)+,-
      {{0x48A8, 0x0000, 0x0010}, {R(2, kP + 2, 0), R(2, kP + 4, 0x10)}, 16},     // MOVEM.W -,16(A0)
      {{0x4CF9, 0x0000, 0x0001, 0x0000}, {R(2, kP + 2, 0), R(4, kP + 4, 0x10000)}, 28},  // MOVEM.L abs.L,-
  };
  for (const Case& c : cases) {
    SetUp();
    A(0) = 0x3000;
    EXPECT_EQ(L(Run(c.words)), L(c.log));
    EXPECT_EQ(A(0), 0x3000u);
    EXPECT_EQ(cycles, c.cycles);
  }
}

TEST_F(MultiMoveTest, PredecrementListIsReversedAndAnWrittenOnce) {
  // MOVEM.L D0/A7,-(A7): A7 goes first, with its value before the instruction.
  A(7) = 0x1000;
  D(0) = 0xD0D0D0D0;
  EXPECT_EQ(L(Run({0x48E7, 0x8001})), L({R(2, kP + 2, 0x8001), W(4, 0x0FFC, 0x1000), W(4, 0x0FF8, 0xD0D0D0D0)}));
  EXPECT_EQ(A(7), 0x0FF8u);
  EXPECT_EQ(cycles, 8 + 16);
  // MOVEM.W D1,-(A0) with A0 = 0: the address wraps, A0 keeps all 32 bits.
  SetUp();
  D(1) = 0x12345678;
  EXPECT_EQ(L(Run({0x48A0, 0x4000})), L({R(2, kP + 2, 0x4000), W(2, 0xFFFFFE, 0x5678)}));
  EXPECT_EQ(A(0), 0xFFFFFFFEu);
}

// All sixteen registers out through -(A0) and back through (A0)+: memory
// holds D0 ... A7 upwards, words come back sign-extended into whole
// registers, and A0 ends where it started.
TEST_F(MultiMoveTest, FullListRoundTrip) {
  for (int i = 0; i < 16; ++i) CpuState.REGS[i] = 0xABCD0000u + (i % 2 ? 0x8000u : 0x0100u) + i;
  A(0) = 0x3000;
  uint32_t before[16];
  for (int i = 0; i < 16; ++i) before[i] = CpuState.REGS[i];
  std::vector<BusCall> log = Run({0x48A0, 0xFFFF});
  ASSERT_EQ(log.size(), 17u);
  for (int k = 1; k <= 16; ++k) {
    const int reg = 16 - k;  // A7 first
    EXPECT_EQ(log[k], W(2, 0x3000 - 2 * k, before[reg] & 0xFFFF)) << k;
  }
  EXPECT_EQ(A(0), 0x3000u - 32);
  EXPECT_EQ(cycles, 8 + 64);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(board().Peek16(0x2FE0 + 2 * i), before[i] & 0xFFFF) << i;

  log = Run({0x4C98, 0xFFFF});
  ASSERT_EQ(log.size(), 17u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(log[1 + i].address, 0x2FE0u + 2 * i);
    if (i != 8) {
      EXPECT_EQ(CpuState.REGS[i], (i % 2 ? 0xFFFF8000u : 0x00000100u) + i) << i;
    }
  }
  EXPECT_EQ(A(0), 0x3000u);  // the step wins over the word loaded into A0
  EXPECT_EQ(cycles, 12 + 64);
}

TEST_F(MultiMoveTest, LoadsIntoTheBaseRegister) {
  board().Poke32(0x3000, 0x11111111);
  board().Poke32(0x3004, 0x22222222);
  // MOVEM.L (A0)+,D1/A0: A0 ends past the list, whatever was read for it.
  A(0) = 0x3000;
  EXPECT_EQ(L(Run({0x4CD8, 0x0102})), L({R(2, kP + 2, 0x0102), R(4, 0x3000, 0x11111111), R(4, 0x3004, 0x22222222)}));
  EXPECT_EQ(D(1), 0x11111111u);
  EXPECT_EQ(A(0), 0x3008u);
  EXPECT_EQ(cycles, 12 + 16);
  // MOVEM.L (A0),D1/A0: A0 takes the second long.
  A(0) = 0x3000;
  Run({0x4CD0, 0x0102});
  EXPECT_EQ(A(0), 0x22222222u);
  EXPECT_EQ(cycles, 20 + 16);
  // MOVEM.L 0(A0,D1.W),D1/D2: the address is taken with D1 before the load.
  A(0) = 0x2FF0;
  D(1) = 0x10;
  Run({0x4CF0, 0x0006, 0x1000});
  EXPECT_EQ(D(1), 0x11111111u);
  EXPECT_EQ(D(2), 0x22222222u);
  // MOVEM.W (A1)+,D3/A2 sign-extends into data and address registers alike.
  board().Poke16(0x3100, 0x8000);
  board().Poke16(0x3102, 0x8001);
  A(1) = 0x3100;
  D(3) = 0x12345678;
  Run({0x4C99, 0x0408});
  EXPECT_EQ(D(3), 0xFFFF8000u);
  EXPECT_EQ(A(2), 0xFFFF8001u);
  EXPECT_EQ(A(1), 0x3104u);
}

TEST_F(MultiMoveTest, ControlModes) {
  // MOVEM.W d16(PC),D0 at P reads from P + 4 + d16.
  EXPECT_EQ(L(Run({0x4CBA, 0x0001, 0x0100})), L({R(2, kP + 2, 1), R(2, kP + 4, 0x100), R(2, kP + 4 + 0x100, 0)}));
  // MOVEM.L D0/A0,(A0): ascending, D0 first, A0 written as it stands.
  A(0) = 0x3000;
  D(0) = 0x0D0D0D0D;
  EXPECT_EQ(L(Run({0x48D0, 0x0101})), L({R(2, kP + 2, 0x0101), W(4, 0x3000, 0x0D0D0D0D), W(4, 0x3004, 0x3000)}));
  EXPECT_EQ(A(0), 0x3000u);
  EXPECT_EQ(cycles, 16 + 16);
  // MOVEM.W D0-D1,abs.W: the list word comes before the address.
  EXPECT_EQ(L(Run({0x48B8, 0x0003, 0x8000})),
            L({R(2, kP + 2, 3), R(2, kP + 4, 0x8000), W(2, 0xFF8000, 0x0D0D), W(2, 0xFF8002, 0)}));
  EXPECT_EQ(cycles, 16 + 8);
  // Flags are never touched.
  CpuSetCcr(0x1F);
  Run({0x4C98, 0x0001});
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x1Fu);
}

TEST_F(MultiMoveTest, MovepTouchesEveryOtherByte) {
  D(0) = 0x12345678;
  A(0) = 0x3000;
  CpuSetCcr(0x15);
  // MOVEP.W D0,0(A0)
  EXPECT_EQ(L(Run({0x0188, 0x0000})), L({R(2, kP + 2, 0), W(1, 0x3000, 0x56), W(1, 0x3002, 0x78)}));
  // MOVEP.L D0,-1(A0): odd addresses, most significant byte first.
  EXPECT_EQ(L(Run({0x01C8, 0xFFFF})),
            L({R(2, kP + 2, 0xFFFF), W(1, 0x2FFF, 0x12), W(1, 0x3001, 0x34), W(1, 0x3003, 0x56), W(1, 0x3005, 0x78)}));
  EXPECT_EQ(board().Peek8(0x3000), 0x56);
  EXPECT_EQ(board().Peek8(0x3002), 0x78);
  EXPECT_EQ(cycles, 24);
  // MOVEP.W 0(A1),D0 keeps the upper word.
  board().PokeWords(0x4000, {0xAB00, 0xCD00, 0x1100, 0x2200});
  board().Poke8(0x4001, 0xEE);
  A(1) = 0x4000;
  EXPECT_EQ(L(Run({0x0109, 0x0000})), L({R(2, kP + 2, 0), R(1, 0x4000, 0xAB), R(1, 0x4002, 0xCD)}));
  EXPECT_EQ(D(0), 0x1234ABCDu);
  EXPECT_EQ(cycles, 16);
  // MOVEP.L 0(A1),D7.
  Run({0x0F49, 0x0000});
  EXPECT_EQ(D(7), 0xABCD1122u);
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x15u);
}

}  // namespace
