// MULU/MULS and DIVU/DIVS.
#include <random>

#include "cpu_fixture.h"

namespace {

// Flags as X N Z V C in the low five bits of the status register.
uint32_t Ccr() { return CpuGetSr() & 0x1F; }

}  // namespace

TEST_F(CpuTest, MultiplyProducts) {
  struct Case {
    uint16_t word;  // <op>.W D1,D0
    uint32_t d0, d1;
    uint32_t product;
    uint32_t ccr;  // with X set beforehand
  };
  const Case cases[] = {
      {0xC0C1, 0x0000FFFF, 0x0000FFFF, 0xFFFE0001, 0x18},  // MULU largest
      {0xC1C1, 0x00008000, 0x00008000, 0x40000000, 0x10},  // MULS -32768 squared
      {0xC1C1, 0x00007FFF, 0x00008000, 0xC0008000, 0x18},
      {0xC1C1, 0x0000FFFF, 0x00000001, 0xFFFFFFFF, 0x18},  // -1 x 1
      {0xC0C1, 0x0000FFFF, 0x00000001, 0x0000FFFF, 0x10},  // the same words unsigned
      {0xC0C1, 0x12340003, 0xFFFF0002, 0x00000006, 0x10},  // upper words take no part
      {0xC1C1, 0xFFFF0000, 0x00001234, 0x00000000, 0x14},  // zero low word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.d0 << " " << c.d1);
    Code({c.word});
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(0x13);  // X, V and C set: V and C must clear, X stay
    EXPECT_EQ(Step(), 54);
    EXPECT_EQ(D(0), c.product);
    EXPECT_EQ(Ccr(), c.ccr);
  }
  Code({0xC0C0});  // MULU.W D0,D0 squares the low word
  D(0) = 0xABCD0003;
  Step();
  EXPECT_EQ(D(0), 9u);
}

TEST_F(CpuTest, MultiplySourceModesAndCycles) {
  Code({0xC2FC, 0x0002});  // MULU.W #2,D1
  D(1) = 0x12340003;
  EXPECT_EQ(Step(), 58);
  EXPECT_EQ(D(1), 6u);
  EXPECT_EQ(CpuState.PC, kCode + 4u);

  Code({0xC0DF});  // MULU.W (A7)+,D0
  const uint32_t sp = A(7);
  board().Poke16(sp, 3);
  D(0) = 5;
  EXPECT_EQ(Step(), 58);
  EXPECT_EQ(A(7), sp + 2);
  EXPECT_EQ(D(0), 15u);

  Code({0xC1E0});  // MULS.W -(A0),D0
  A(0) = 0x400010;
  board().Poke16(0x40000E, 0xFFFE);
  D(0) = 3;
  EXPECT_EQ(Step(), 60);
  EXPECT_EQ(A(0), 0x40000Eu);
  EXPECT_EQ(D(0), 0xFFFFFFFAu);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x40000E, 0xFFFE)}));

  Code({0xC1F9, 0x0040, 0x0000});  // MULS.W $400000.L,D0: one long fetch, one word read
  board().Poke16(0x400000, 0x0010);
  D(0) = 0x10;
  EXPECT_EQ(Step(), 66);
  EXPECT_EQ(D(0), 0x100u);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(4, kCode + 2, 0x00400000), R(2, 0x400000, 0x0010)}));
}

// Quotient and remainder against the host's 64-bit division, over edges and
// random pairs; a quotient that does not fit sets V and keeps Dn and N, Z.
TEST_F(CpuTest, DivideMatchesWideReference) {
  std::mt19937 rng(1234);
  std::vector<std::pair<uint32_t, uint16_t>> pairs = {
      {100, 7},          {0x00010000, 1},      {0xFFFFFFFF, 0xFFFF}, {0x00008000, 1}, {0xFFFFFFF9, 2},
      {7, 0xFFFE},       {0xFFFF8000, 1},      {0x80000000, 0xFFFF}, {0, 5},          {0x7FFFFFFF, 0x7FFF},
      {0x80000000, 1},   {0x80000000, 0x8000}, {0xFFFF8000, 0xFFFF}, {0x3FFF8000, 0x8000},
      {0x00007FFF, 0xFFFF}, {0x00008000, 0xFFFF}, {0xFFFFFFFF, 1}};
  for (int i = 0; i < 4000; ++i) {
    const uint32_t dividend = rng() >> (rng() % 32);
    pairs.push_back({rng() & 1 ? dividend : 0u - dividend, static_cast<uint16_t>((rng() >> (rng() % 16)) | 1u)});
  }
  for (auto [dividend, divisor] : pairs) {
    for (bool isSigned : {false, true}) {
      Code({static_cast<uint16_t>(isSigned ? 0x81C1 : 0x80C1)});  // DIVx.W D1,D0
      D(0) = dividend;
      D(1) = 0xABCD0000 | divisor;
      CpuSetCcr(0x1D);  // X N Z C: Z set, so a fitting non-zero quotient must clear it
      const int32_t cycles = Step();
      SCOPED_TRACE(testing::Message() << (isSigned ? "DIVS " : "DIVU ") << std::hex << dividend << " / " << divisor);
      ASSERT_EQ(cycles, isSigned ? 158 : 140);
      int64_t q, r;
      if (isSigned) {
        const int64_t a = static_cast<int32_t>(dividend), b = static_cast<int16_t>(divisor);
        q = a / b;
        r = a % b;
      } else {
        q = static_cast<int64_t>(dividend) / divisor;
        r = static_cast<int64_t>(dividend) % divisor;
      }
      const bool fits = isSigned ? q >= -32768 && q <= 32767 : q <= 0xFFFF;
      if (!fits) {
        ASSERT_EQ(D(0), dividend);
        ASSERT_EQ(Ccr(), 0x1Eu);  // V set, C clear, X N Z kept
        continue;
      }
      const uint32_t expect = (static_cast<uint32_t>(r) & 0xFFFF) << 16 | (static_cast<uint32_t>(q) & 0xFFFF);
      ASSERT_EQ(D(0), expect);
      ASSERT_EQ(Ccr(), 0x10u | (q & 0x8000 ? 8 : 0) | (q == 0 ? 4 : 0));
    }
  }
}

TEST_F(CpuTest, DivideWorkedCases) {
  struct Case {
    uint16_t word;
    uint32_t d0, d1, d0Out, ccr;
  };
  const Case cases[] = {
      {0x80C1, 100, 7, 0x0002000E, 0x00},
      {0x80C1, 0x00008000, 1, 0x00008000, 0x08},  // N is bit 15 of the quotient
      {0x81C1, 0xFFFFFFF9, 2, 0xFFFFFFFD, 0x08},  // -7 / 2: -3 remainder -1
      {0x81C1, 7, 0xFFFE, 0x0001FFFD, 0x08},      // 7 / -2: -3 remainder 1
      {0x81C1, 0xFFFF8000, 1, 0x00008000, 0x08},
      {0x81C1, 0x00008000, 1, 0x00008000, 0x02},  // +32768 does not fit
      {0x81C1, 0x80000000, 0xFFFF, 0x80000000, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.d0 << " / " << c.d1);
    Code({c.word});
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(0x01);
    Step();
    EXPECT_EQ(D(0), c.d0Out);
    EXPECT_EQ(Ccr(), c.ccr);
  }
}

// A zero divisor: C cleared, then vector 5 with the address of the next
// instruction stacked and 38 cycles on top of the base.
TEST_F(CpuTest, DivideByZeroTraps) {
  board().Poke32(5 * 4, 0x3000);
  Code({0x80D8});  // DIVU.W (A0)+,D0
  A(0) = 0x2000;
  board().Poke16(0x2000, 0);
  D(0) = 0x12345678;
  CpuSetCcr(0x1B);  // X N V C
  const uint32_t sp = A(7);
  EXPECT_EQ(Step(), 144 + 38);
  EXPECT_EQ(CpuState.PC, 0x3000u);
  EXPECT_EQ(A(0), 0x2002u);
  EXPECT_EQ(D(0), 0x12345678u);
  EXPECT_EQ(Ccr(), 0x1Au);
  EXPECT_EQ(A(7), sp - 6);
  EXPECT_EQ(board().Peek32(sp - 4), kCode + 2);
  EXPECT_EQ(board().Peek16(sp - 6) & 0x1F, 0x1A);  // C already clear in the stacked SR

  Code({0x81FC, 0x0000});  // DIVS.W #0,D0: the stacked PC is past the immediate
  A(7) = sp;
  EXPECT_EQ(Step(), 162 + 38);
  EXPECT_EQ(board().Peek32(sp - 4), kCode + 4);
}
