// ABCD, SBCD and NBCD.
#include "cpu_fixture.h"

namespace {

uint32_t Ccr() { return CpuGetSr() & 0x1F; }
uint32_t ToBcd(int v) { return static_cast<uint32_t>((v / 10) << 4 | (v % 10)); }

}  // namespace

// Every pair of valid BCD bytes and both X values, against decimal sums and
// differences modulo 100; Z is only cleared, V left alone.
TEST_F(CpuTest, AddAndSubtractDecimalOverAllDigitPairs) {
  for (int a = 0; a < 100; ++a) {
    for (int b = 0; b < 100; ++b) {
      for (int x = 0; x < 2; ++x) {
        for (bool subtract : {false, true}) {
          Code({static_cast<uint16_t>(subtract ? 0x8101 : 0xC101)});  // xBCD D1,D0
          D(0) = 0x5A5A5A00 | ToBcd(a);
          D(1) = 0xFFFFFF00 | ToBcd(b);
          CpuSetCcr((x ? 0x10 : 0) | 0x06);  // Z and V set
          ASSERT_EQ(Step(), 6);
          const int exact = subtract ? a - b - x : a + b + x;
          const bool carry = exact < 0 || exact > 99;
          const int digits = (exact + 100) % 100;
          SCOPED_TRACE(testing::Message() << (subtract ? "SBCD " : "ABCD ") << a << ", " << b << " X=" << x);
          ASSERT_EQ(D(0), 0x5A5A5A00 | ToBcd(digits));
          ASSERT_EQ(Ccr(), (carry ? 0x11u : 0u) | (digits >= 80 ? 8u : 0u) | (digits == 0 ? 4u : 0u) | 2u);
        }
      }
    }
  }
}

TEST_F(CpuTest, NegateDecimalOverAllDigits) {
  for (int a = 0; a < 100; ++a) {
    for (int x = 0; x < 2; ++x) {
      Code({0x4802});  // NBCD D2
      D(2) = 0x12345600 | ToBcd(a);
      CpuSetCcr((x ? 0x10 : 0) | 0x06);
      ASSERT_EQ(Step(), 6);
      SCOPED_TRACE(testing::Message() << "NBCD " << a << " X=" << x);
      const int exact = -a - x;
      const int digits = (exact + 100) % 100;
      ASSERT_EQ(D(2), 0x12345600 | ToBcd(digits));
      if (exact == 0) {
        ASSERT_EQ(Ccr(), 0x0Eu);  // nothing written: C X clear, N from 0x9A, Z V as they were
      } else {
        ASSERT_EQ(Ccr(), 0x13u | (digits >= 80 ? 8u : 0u) | (digits == 0 ? 4u : 0u));
      }
    }
  }
}

// Bytes that are not BCD take the same steps as valid ones.
TEST_F(CpuTest, DecimalRulesForInvalidDigits) {
  struct Case {
    uint16_t word;
    uint32_t d0, d1, ccrIn, d0Out, ccrOut;
  };
  const Case cases[] = {
      {0xC101, 0x0F, 0x01, 0x00, 0x16, 0x00},  // ABCD: low digit 16 -> 22
      {0xC101, 0xFF, 0xFF, 0x10, 0x65, 0x11},  // ABCD: 0x205 - 0xA0, carry
      {0x8101, 0x0A, 0x00, 0x00, 0x04, 0x00},  // SBCD: low digit 10 > 9 -> 4
      {0x8101, 0x00, 0xFF, 0x00, 0x9B, 0x19},  // SBCD: both steps below zero
      {0x4800, 0xFF, 0x00, 0x10, 0xFF, 0x08},  // NBCD 0xFF with X: 0x9A, nothing written
      {0x4800, 0x0F, 0x00, 0x00, 0x8B, 0x19},  // NBCD 0x0F: 0x8B
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.d0 << " " << c.d1);
    Code({c.word});
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(c.ccrIn);
    Step();
    EXPECT_EQ(D(0), c.d0Out);
    EXPECT_EQ(Ccr(), c.ccrOut);
  }
}

// -(Ay),-(Ax): source stepped and read, then destination stepped, read and
// written; A7 steps by 2; the same register is stepped twice.
TEST_F(CpuTest, DecimalMemoryFormsBusOrder) {
  struct Case {
    uint16_t word;
    uint32_t src, dst, a1After, a7After;
  };
  const uint32_t sp = 0x400010;
  const Case cases[] = {
      {0xC308, 0x400007, 0x40000F, 0x40000F, sp},        // ABCD -(A0),-(A1)
      {0xC309, 0x40000F, 0x40000E, 0x40000E, sp},      // ABCD -(A1),-(A1)
      {0xCF0F, 0x40000E, 0x40000C, 0x400010, 0x40000C},  // ABCD -(A7),-(A7)
      {0xC30F, 0x40000E, 0x40000F, 0x40000F, 0x40000E},  // ABCD -(A7),-(A1)
      {0x8F09, 0x40000F, 0x40000E, 0x40000F, 0x40000E},  // SBCD -(A1),-(A7)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word);
    Code({c.word});
    A(0) = 0x400008;
    A(1) = 0x400010;
    A(7) = sp;
    board().Poke8(c.src, 0x25);
    board().Poke8(c.dst, 0x48);
    board().log.clear();
    CpuSetCcr(0);
    EXPECT_EQ(Step(), 18);
    const uint32_t result = (c.word & 0xF000) == 0xC000 ? 0x73 : 0x23;
    EXPECT_EQ(board().log, (std::vector<BusCall>{R(2, kCode, c.word), R(1, c.src, 0x25), R(1, c.dst, 0x48),
                                                 W(1, c.dst, result)}));
    EXPECT_EQ(A(1), c.a1After);
    EXPECT_EQ(A(7), c.a7After);
  }
}

// A chain of bytes: Z set beforehand survives only when every byte is zero.
TEST_F(CpuTest, DecimalChainKeepsZeroOnlyWhenAllBytesAreZero) {
  Code({0x8101, 0x8101});  // SBCD D1,D0 twice
  D(0) = 0x50;
  D(1) = 0x50;
  CpuSetCcr(0x04);
  Step();
  EXPECT_EQ(Ccr(), 0x04u);
  D(0) = 0x51;
  Step();
  EXPECT_EQ(Ccr(), 0x00u);
}

TEST_F(CpuTest, NegateDecimalMemory) {
  Code({0x4839, 0x0040, 0x0000});  // NBCD $400000.L
  board().Poke8(0x400000, 0x00);
  board().log.clear();
  CpuSetCcr(0x04);
  EXPECT_EQ(Step(), 20);
  // Operand 0, X clear: one read and no write.
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(4, kCode + 2, 0x00400000), R(1, 0x400000, 0)}));
  EXPECT_EQ(Ccr(), 0x0Cu);

  Code({0x481F});  // NBCD (A7)+
  const uint32_t sp = A(7);
  board().Poke8(sp, 0x10);
  board().log.clear();
  EXPECT_EQ(Step(), 12);
  EXPECT_EQ(A(7), sp + 2);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(1, sp, 0x10), W(1, sp, 0x90)}));
}
