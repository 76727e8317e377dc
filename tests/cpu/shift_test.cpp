// Shifts and rotates against a reference that moves one bit at a time.
#include "cpu_fixture.h"

namespace {

enum ShiftKind { kAsr, kAsl, kLsr, kLsl, kRoxr, kRoxl, kRor, kRol };
const char* const kKindName[] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};

struct RefResult {
  uint32_t value;
  uint32_t ccr;  // X N Z V C
};

// Shifts d (size bytes) by n, one bit per step, the way the hardware is
// described: C is the last bit out, V is set when the msb ever changes.
RefResult Reference(ShiftKind kind, int size, uint32_t d, int n, bool xIn) {
  const int bits = size * 8;
  const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  const uint32_t msb = 1u << (bits - 1);
  d &= mask;
  bool x = xIn, c = false, v = false;
  const bool rotX = kind == kRoxl || kind == kRoxr;
  const bool keepsX = kind == kRol || kind == kRor;
  if (n == 0) c = rotX && x;
  for (int i = 0; i < n; ++i) {
    const bool top = d & msb, low = d & 1;
    switch (kind) {
      case kAsl: case kLsl: c = top; d = (d << 1) & mask; break;
      case kAsr: c = low; d = (d >> 1) | (d & msb); break;
      case kLsr: c = low; d >>= 1; break;
      case kRol: c = top; d = ((d << 1) & mask) | (top ? 1 : 0); break;
      case kRor: c = low; d = (d >> 1) | (low ? msb : 0); break;
      case kRoxl: c = top; d = ((d << 1) & mask) | (x ? 1 : 0); break;
      case kRoxr: c = low; d = (d >> 1) | (x ? msb : 0); break;
    }
    if (kind == kAsl && static_cast<bool>(d & msb) != top) v = true;
    if (!keepsX) x = c;
  }
  const uint32_t ccr = (x ? 0x10 : 0) | (d & msb ? 8 : 0) | (d == 0 ? 4 : 0) | (v ? 2 : 0) | (c ? 1 : 0);
  return {d, ccr};
}

uint16_t RegisterShift(ShiftKind kind, int size, bool regCount, int countField, int dy) {
  const int dir = kind & 1;
  const int type = kind >> 1;
  const int sizeField = size == 1 ? 0 : size == 2 ? 1 : 2;
  return static_cast<uint16_t>(0xE000 | countField << 9 | dir << 8 | sizeField << 6 | (regCount ? 0x20 : 0) |
                               type << 3 | dy);
}

const uint32_t kOperands[] = {0x00000000, 0x00000001, 0x80000000, 0xFFFFFFFF, 0x12345678,
                              0x8001C000, 0x55AA55AA, 0x7FFF7F40, 0xC0C0C0C0};
constexpr int kSizes[] = {1, 2, 4};

}  // namespace

// Every kind, size, register count 0-63, operand and X: result, the bits of
// Dy above the size, all five flags and 2 cycles per bit on top of 6 or 8.
TEST_F(CpuTest, RegisterCountsMatchBitByBitReference) {
  for (int k = 0; k < 8; ++k) {
    const ShiftKind kind = static_cast<ShiftKind>(k);
    for (int size : kSizes) {
      const uint16_t word = RegisterShift(kind, size, true, 1, 0);  // count in D1, operand in D0
      const uint32_t keep = size == 4 ? 0 : size == 2 ? 0xFFFF0000 : 0xFFFFFF00;
      for (int n = 0; n < 64; ++n) {
        for (uint32_t d : kOperands) {
          for (bool x : {false, true}) {
            Code({word});
            D(0) = d;
            D(1) = 0xA5A5A5C0 | n;  // only the low 6 bits count
            CpuSetCcr((x ? 0x10 : 0) | 0x0F);
            const int32_t cycles = Step();
            const RefResult ref = Reference(kind, size, d, n, x);
            SCOPED_TRACE(testing::Message() << kKindName[k] << "." << size << " by " << n << " of 0x" << std::hex
                                            << d << " X=" << x);
            ASSERT_EQ(D(0), (d & keep) | ref.value);
            ASSERT_EQ(CpuGetSr() & 0x1F, ref.ccr);
            ASSERT_EQ(cycles, (size == 4 ? 8 : 6) + 2 * n);
          }
        }
      }
    }
  }
}

// Immediate counts 1-8 (field 0 means 8): same rules, cycles from the table.
TEST_F(CpuTest, ImmediateCountsMatchReference) {
  for (int k = 0; k < 8; ++k) {
    const ShiftKind kind = static_cast<ShiftKind>(k);
    for (int size : kSizes) {
      for (int field = 0; field < 8; ++field) {
        const int n = field == 0 ? 8 : field;
        const uint16_t word = RegisterShift(kind, size, false, field, 5);
        for (uint32_t d : kOperands) {
          for (bool x : {false, true}) {
            Code({word});
            D(5) = d;
            CpuSetCcr(x ? 0x10 : 0);
            const int32_t cycles = Step();
            const RefResult ref = Reference(kind, size, d, n, x);
            SCOPED_TRACE(testing::Message() << kKindName[k] << "." << size << " #" << n << " of 0x" << std::hex << d
                                            << " X=" << x);
            const uint32_t mask = size == 4 ? 0xFFFFFFFF : size == 2 ? 0xFFFF : 0xFF;
            ASSERT_EQ(D(5), (d & ~mask) | ref.value);
            ASSERT_EQ(CpuGetSr() & 0x1F, ref.ccr);
            ASSERT_EQ(cycles, (size == 4 ? 8 : 6) + 2 * n);
            ASSERT_TRUE(LogAfterOpcode().empty());
          }
        }
      }
    }
  }
}

// A few worked cases, so that a fault shared by the reference and the core shows.
TEST_F(CpuTest, RegisterShiftWorkedCases) {
  struct Case {
    uint16_t word;
    uint32_t d0, d1;
    uint32_t ccrIn;
    uint32_t d0Out, ccrOut;
    int cycles;
  };
  const Case cases[] = {
      {0xE300, 0x12345640, 0, 0x00, 0x12345680, 0x0A, 8},    // ASL.B #1: V from the msb change
      {0xE300, 0x000000C0, 0, 0x00, 0x00000080, 0x19, 8},    // ASL.B #1 of 0xC0: no overflow
      {0xE100, 0x000000FF, 0, 0x00, 0x00000000, 0x17, 22},   // ASL.B #8
      {0xE360, 0x00000001, 16, 0x00, 0x00000000, 0x17, 38},  // ASL.W D1,D0 by 16
      {0xE360, 0x00000001, 17, 0x10, 0x00000000, 0x06, 40},  // ... by 17: X and C out, V still set
      {0xE2A0, 0x80000000, 40, 0x00, 0xFFFFFFFF, 0x19, 88},  // ASR.L by 40
      {0xE2A8, 0x80000000, 32, 0x00, 0x00000000, 0x15, 72},  // LSR.L by 32
      {0xE2A8, 0x80000000, 33, 0x11, 0x00000000, 0x04, 74},  // LSR.L by 33
      {0xE330, 0x00000055, 9, 0x10, 0x00000055, 0x11, 24},   // ROXL.B by 9: a full turn
      {0xE3B0, 0x80000000, 33, 0x00, 0x80000000, 0x08, 74},  // ROXL.L by 33
      {0xE390, 0x80000000, 0, 0x00, 0x00000000, 0x15, 10},   // ROXL.L #1
      {0xE3B0, 0x00000001, 32, 0x00, 0x00000000, 0x15, 72},  // ROXL.L by 32: the low bit ends in X
      {0xE230, 0x00000000, 0, 0x10, 0x00000000, 0x15, 6},    // ROXR.B by 0: C = X, X kept
      {0xE278, 0x00008001, 16, 0x00, 0x00008001, 0x09, 38},  // ROR.W by 16
      {0xE3B8, 0x00000001, 32, 0x00, 0x00000001, 0x01, 72},  // ROL.L by 32
      {0xE318, 0x00000081, 0, 0x10, 0x00000003, 0x11, 8},    // ROL.B #1 keeps X
      {0xE3A8, 0x00000005, 0xFFFFFF85, 0x00, 0x000000A0, 0x00, 18},  // LSL.L: Dx counts as 5
      {0xE3A8, 0x00000005, 64, 0x1F, 0x00000005, 0x10, 8},  // ... 64 counts as 0: C and V clear, X kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " d0=" << c.d0 << " d1=" << c.d1);
    Code({c.word});
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(c.ccrIn);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(D(0), c.d0Out);
    EXPECT_EQ(CpuGetSr() & 0x1F, c.ccrOut);
  }
}

// Rotations through X of a long by the operand's width: 32 of the 33 bits
// go round, so the result is a one-bit rotation the other way.
TEST_F(CpuTest, RotateThroughXLongByWidthUsesTheExtendBit) {
  Code({0xE3B0});  // ROXL.L D1,D0
  D(0) = 0x00000003;
  D(1) = 32;
  CpuSetCcr(0x10);
  Step();
  EXPECT_EQ(D(0), 0x80000001u);  // the old X on top, bit 0 moved to X
  EXPECT_EQ(CpuGetSr() & 0x11, 0x11u);
  Code({0xE2B0});  // ROXR.L D1,D0
  D(0) = 0x80000000;
  D(1) = 32;
  CpuSetCcr(0x00);
  Step();
  EXPECT_EQ(D(0), 0x00000000u);
  EXPECT_EQ(CpuGetSr() & 0x11, 0x11u);
}

TEST_F(CpuTest, SameRegisterCountIsTakenBeforeTheWrite) {
  Code({0xE763});  // ASL.W D3,D3
  D(3) = 0x00000002;
  EXPECT_EQ(Step(), 6 + 4);
  EXPECT_EQ(D(3), 0x00000008u);
}

// ---- memory forms --------------------------------------------------------------------

TEST_F(CpuTest, MemoryShiftsMatchReferenceForOneBit) {
  const uint16_t values[] = {0x0000, 0x0001, 0x4000, 0x8000, 0x8001, 0xC000, 0x7FFF, 0xFFFF, 0x5AA5};
  for (int k = 0; k < 8; ++k) {
    const uint16_t word = static_cast<uint16_t>(0xE0D0 | (k >> 1) << 9 | (k & 1) << 8);  // <op>.W (A0)
    for (uint16_t v : values) {
      for (bool x : {false, true}) {
        Code({word});
        A(0) = 0x2000;
        board().Poke16(0x2000, v);
        board().log.clear();
        CpuSetCcr(x ? 0x10 : 0);
        SCOPED_TRACE(testing::Message() << kKindName[k] << " of 0x" << std::hex << v << " X=" << x);
        EXPECT_EQ(Step(), 12);
        const RefResult ref = Reference(static_cast<ShiftKind>(k), 2, v, 1, x);
        EXPECT_EQ(CpuGetSr() & 0x1F, ref.ccr);
        EXPECT_EQ(board().log, (std::vector<BusCall>{R(2, kCode, word), R(2, 0x2000, v), W(2, 0x2000, ref.value)}));
      }
    }
  }
}

// Each mode: extension words, then one read and one write of the same word.
TEST_F(CpuTest, MemoryShiftModes) {
  struct Case {
    std::initializer_list<uint16_t> code;
    uint32_t address;
    int cycles;
    uint32_t pcAfter;
    uint32_t a3After;
    size_t extensionReads;
    uint16_t written;
  };
  const Case cases[] = {
      {{0xE3DB}, 0x400100, 12, kCode + 2, 0x400102, 0, 0x8000},          // LSL.W (A3)+
      {{0xE2E3}, 0x4000FE, 14, kCode + 2, 0x4000FE, 0, 0x2000},          // LSR.W -(A3)
      {{0xE1EB, 0xFFF0}, 0x4000F0, 16, kCode + 4, 0x400100, 1, 0x8000},  // ASL.W -16(A3)
      {{0xE7F3, 0x1002}, 0x400103, 18, kCode + 4, 0x400100, 1, 0x8000},  // ROL.W 2(A3,D1.W), odd address
      {{0xE6F8, 0x8000}, 0xFF8000, 16, kCode + 4, 0x400100, 1, 0x2000},  // ROR.W $8000.W
      {{0xE6F9, 0x0040, 0x0200}, 0x400200, 20, kCode + 6, 0x400100, 1, 0x2000},  // ROR.W $400200.L (one long)
  };
  for (const Case& c : cases) {
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    A(3) = 0x400100;
    D(1) = 0x00010001;
    board().Poke16(c.address, 0x4000);
    board().log.clear();
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(CpuState.PC, c.pcAfter);
    EXPECT_EQ(A(3), c.a3After);
    auto log = LogAfterOpcode();
    ASSERT_EQ(log.size(), c.extensionReads + 2);
    EXPECT_EQ(log[c.extensionReads], R(2, c.address, 0x4000));
    EXPECT_EQ(log.back(), W(2, c.address, c.written));
  }
}

TEST_F(CpuTest, MemoryShiftOnA7StepsByTwo) {
  Code({0xE2E7});  // LSR.W -(A7)
  A(7) = 0x400100;
  board().Poke16(0x4000FE, 0x0001);
  board().log.clear();
  Step();
  EXPECT_EQ(A(7), 0x4000FEu);
  EXPECT_EQ(board().Peek16(0x4000FE), 0x0000);
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x15u);
}
