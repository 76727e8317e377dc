// Exception entry: stacked PC and SR, frame address, vector read and the
// cycle rule (replace for 4, 8, 10, 11; add for traps).
#include <cstring>

#include "cpu_fixture.h"

namespace {

struct ExceptionCase {
  const char* name;
  std::vector<uint16_t> code;  // at 0x1000
  uint32_t vector;
  uint32_t stackedPc;
  int32_t cycles;
};

class ExceptionTest : public CpuTest, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(ExceptionTest, StacksFrameAndJumpsThroughVector) {
  const ExceptionCase& c = GetParam();
  board().Poke32(c.vector * 4, 0x3000 + c.vector * 0x10);
  D(1) = 0xFFFF;  // out of range for the CHK case; ignored by the others
  uint32_t a = kCode;
  for (uint16_t w : c.code) {
    board().Poke16(a, w);
    a += 2;
  }
  CpuState.PC = kCode;
  CpuSetCcr(0x0A);
  const uint32_t srBefore = CpuGetSr();
  board().log.clear();
  EXPECT_EQ(Step(), c.cycles);
  EXPECT_EQ(A(7), kStack - 6);
  EXPECT_EQ(board().Peek32(kStack - 4), c.stackedPc);
  EXPECT_EQ(board().Peek16(kStack - 6), srBefore);
  EXPECT_EQ(CpuState.PC, 0x3000 + c.vector * 0x10);
  // Frame order on the bus: the PC long, then the SR word, then the vector.
  const auto& log = board().log;
  ASSERT_GE(log.size(), 3u);
  const size_t n = log.size();
  EXPECT_EQ(log[n - 3], W(4, kStack - 4, c.stackedPc));
  EXPECT_EQ(log[n - 2], W(2, kStack - 6, srBefore));
  EXPECT_EQ(log[n - 1], R(4, c.vector * 4, 0x3000 + c.vector * 0x10));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, ExceptionTest,
    ::testing::Values(ExceptionCase{"Illegal", {0x4AFC}, 4, 0x1000, 34},
                      ExceptionCase{"Unclaimed", {0x7100}, 4, 0x1000, 34},
                      ExceptionCase{"ChkLong", {0x4300}, 4, 0x1000, 34},  // CHK.L D0,D1
                      ExceptionCase{"ChkLongImmediate", {0x433C, 0, 0}, 4, 0x1000, 34},
                      ExceptionCase{"Line1010", {0xA000}, 10, 0x1000, 4},
                      ExceptionCase{"Line1111", {0xF000}, 11, 0x1000, 4},
                      ExceptionCase{"Coprocessor", {0xF280}, 11, 0x1000, 4},
                      ExceptionCase{"Trap0", {0x4E40}, 32, 0x1002, 38},
                      ExceptionCase{"Trap15", {0x4E4F}, 47, 0x1002, 38},
                      ExceptionCase{"ChkImmediate", {0x43BC, 100}, 6, 0x1004, 54}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(CpuTest, IllegalStacksOpcodeAddressEvenFromUserMode) {
  CpuSetSr(0x0000);  // user mode, supervisor stack saved in the bank
  A(7) = 0x2000;     // user stack
  board().Poke32(16, 0x5000);
  Code({0x4AFC});
  EXPECT_EQ(Step(), 34);
  EXPECT_EQ(CpuState.SR_S, 4u);
  EXPECT_EQ(A(7), kStack - 6);
  EXPECT_EQ(CpuState.STACK_BANK[0], 0x2000u);
  EXPECT_EQ(board().Peek16(kStack - 6) & 0x2000, 0u);  // stacked SR says user mode
  EXPECT_EQ(CpuState.PC, 0x5000u);
}

TEST_F(CpuTest, ExceptionClearsTraceAndKeepsMask) {
  CpuSetSr(0xA300);
  board().Poke32(40, 0x6000);
  Code({0xA123});
  Step();
  EXPECT_EQ(board().Peek16(kStack - 6), 0xA300u);
  EXPECT_EQ(CpuGetSr(), 0x2300u);
}

TEST_F(CpuTest, TrapvTrapsOnlyWithOverflow) {
  board().Poke32(28, 0x7000);
  Code({0x4E76});
  CpuSetCcr(0);
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(CpuState.PC, 0x1002u);
  EXPECT_EQ(A(7), kStack);
  Code({0x4E76});
  CpuSetCcr(0x02);
  EXPECT_EQ(Step(), 38);
  EXPECT_EQ(CpuState.PC, 0x7000u);
  EXPECT_EQ(board().Peek32(kStack - 4), 0x1002u);
}

TEST_F(CpuTest, ChkWordBounds) {
  struct Case {
    uint16_t value;
    uint16_t bound;
    bool traps;
    bool n;
  };
  const Case cases[] = {
      {100, 100, false, false}, {0, 100, false, false}, {101, 100, true, false},
      {0xFFFF, 100, true, true}, {5, 0xFFFB, true, false}, {0xFFFF, 0xFFFB, true, true},
  };
  board().Poke32(24, 0x7000);
  for (const Case& c : cases) {
    SetUp();
    board().Poke32(24, 0x7000);
    D(1) = 0x12340000 | c.value;
    CpuSetCcr(0x15);  // X, Z, C set: they must survive the trap
    Code({0x43BC, c.bound});  // CHK.W #bound,D1
    const int32_t cycles = Step();
    EXPECT_EQ(cycles, c.traps ? 54 : 14) << c.value << " " << c.bound;
    if (c.traps) {
      EXPECT_EQ(board().Peek32(kStack - 4), 0x1004u);
      const uint32_t sr = board().Peek16(kStack - 6);
      EXPECT_EQ((sr & 8) != 0, c.n);
      EXPECT_EQ(sr & 0x15, 0x15u);
    } else {
      EXPECT_EQ(CpuGetSr() & 0x1F, 0x15u);
      EXPECT_EQ(CpuState.PC, 0x1004u);
    }
  }
}

// Each source mode of CHK.W through its bus log: extension words, register
// steps and the address of the bound.
TEST_F(CpuTest, ChkWordSourceModes) {
  struct Case {
    const char* name;
    std::vector<uint16_t> code;
    int32_t cycles;
    std::vector<BusCall> bus;  // after the opcode fetch
    uint32_t a0After;
  };
  const uint32_t a0 = 0x2000;
  const std::vector<Case> cases = {
      {"Dn", {0x4380}, 10, {}, a0},
      {"Ind", {0x4390}, 14, {R(2, 0x2000, 0)}, a0},
      {"PostInc", {0x4398}, 14, {R(2, 0x2000, 0)}, a0 + 2},
      {"PreDec", {0x43A0}, 16, {R(2, 0x1FFE, 0)}, a0 - 2},
      {"Disp", {0x43A8, 0xFFFE}, 18, {R(2, 0x1002, 0xFFFE), R(2, 0x1FFE, 0)}, a0},
      // d8(A0,D2.W) with D2 = 0x0001FFFF: index -1; bits 10-8 set change nothing
      {"IndexWord", {0x43B0, 0x2704}, 20, {R(2, 0x1002, 0x2704), R(2, 0x2003, 0)}, a0},
      {"IndexLong", {0x43B0, 0x2804}, 20, {R(2, 0x1002, 0x2804), R(2, 0x22003, 0)}, a0},
      {"IndexNegDisp", {0x43B0, 0x2080}, 20, {R(2, 0x1002, 0x2080), R(2, 0x1F7F, 0)}, a0},
      {"AbsShort", {0x43B8, 0x8000}, 18, {R(2, 0x1002, 0x8000), R(2, 0xFF8000, 0)}, a0},
      {"AbsLong", {0x43B9, 0x00FF, 0x1234}, 22, {R(4, 0x1002, 0x00FF1234), R(2, 0xFF1234, 0)}, a0},
      {"PcDisp", {0x43BA, 0x0010}, 18, {R(2, 0x1002, 0x10), R(2, 0x1012, 0)}, a0},
      {"PcIndex", {0x43BB, 0x20FE}, 20, {R(2, 0x1002, 0x20FE), R(2, 0x0FFF, 0x43)}, a0},
      {"Immediate", {0x43BC, 0x0000}, 14, {R(2, 0x1002, 0)}, a0},
  };
  for (const Case& c : cases) {
    SetUp();
    A(0) = a0;
    D(1) = 0;  // in range of a bound of 0: no trap
    D(2) = 0x0001FFFF;
    uint32_t at = kCode;
    for (uint16_t w : c.code) {
      board().Poke16(at, w);
      at += 2;
    }
    CpuState.PC = kCode;
    board().log.clear();
    EXPECT_EQ(Step(), c.cycles) << c.name;
    EXPECT_EQ(testboard::ToString(LogAfterOpcode()), testboard::ToString(c.bus)) << c.name;
    EXPECT_EQ(A(0), c.a0After) << c.name;
    EXPECT_EQ(CpuState.PC, kCode + 2 * c.code.size()) << c.name;
  }
}

TEST_F(CpuTest, AddressesWrapIn32BitsAndAreMaskedOnlyAtTheBus) {
  A(0) = 0xFF000010;
  D(1) = 0;
  Code({0x4390});  // CHK.W (A0),D1
  Step();
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x000010, 0)}));
  A(0) = 0xFFFFFFFF;
  Code({0x43A8, 0x0002});  // CHK.W 2(A0),D1 -> 0x00000001
  Step();
  EXPECT_EQ(LogAfterOpcode().back(), R(2, 0x000001, 0x4040));
}

TEST_F(CpuTest, WordReadsKeepOnlySixteenBits) {
  // A device that answers a word read with a wider value: CHK sees only the
  // low 16 bits (0xFFFF = -1 -> a value of 0 is above the bound and traps).
  board().readOverride = [](int size, uint32_t a) -> std::optional<uint32_t> {
    if (size == 2 && a == 0x500000) return 0x1FFFF;
    return std::nullopt;
  };
  board().Poke32(24, 0x7000);
  A(0) = 0x500000;
  D(1) = 0;
  Code({0x4390});
  EXPECT_EQ(Step(), 14 + 40);
}

TEST(ExceptionProgram, ChainOfHandlersStacksOneFramePerException) {
  testboard::Reset();
  auto& b = testboard::Board();
  ASSERT_TRUE(b.LoadImage(KORV_FIXTURE_DIR "/exception_chain.bin"));
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  CpuSetCcr(0);
  int32_t cycles = 0;
  for (int i = 0; i < 5; ++i) {
    CpuRun(1);
    cycles += CpuCyclesRun();
  }
  EXPECT_EQ(cycles, 38 + 38 + 34 + 4 + (14 + 40));
  EXPECT_EQ(CpuState.REGS[15], 0x404000u - 5 * 6);
  // Stacked PCs, oldest (highest address) first: after TRAP #0, after
  // TRAP #1, the ILLEGAL word, the line 1010 word, after CHK's immediate.
  const uint32_t expected[] = {0x402, 0x404, 0x404, 0x406, 0x40C};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.Peek32(0x404000 - 4 - 6 * i), expected[i]) << i;
  EXPECT_EQ(CpuState.PC, 0x40Cu);  // the CHK handler
}
