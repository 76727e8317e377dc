// LEA, PEA, LINK, UNLK, EXG, SWAP, EXT, CLR and TAS.
#include <vector>

#include "cpu_fixture.h"

namespace {

constexpr uint32_t kP = 0x8000;
constexpr uint32_t kX = 0x10, kN = 0x08, kZ = 0x04;

std::string L(const std::vector<BusCall>& calls) { return testboard::ToString(calls); }

class MiscMoveTest : public CpuTest {
 protected:
  uint32_t Ccr() { return CpuGetSr() & 0x1F; }
  std::vector<BusCall> Run(std::initializer_list<uint16_t> words) {
    Code(words, kP);
    Step();
    return LogAfterOpcode();
  }
};

TEST_F(MiscMoveTest, LeaKeepsTheWholeAddress) {
  struct Case {
    std::initializer_list<uint16_t> words;
    int reg;
    uint32_t expected;
  };
  const Case cases[] = {
      {{0x41E8, 0xFFFE}, 0, 0xFFFFFFFE},          // LEA -2(A0),A0 with A0 = 0
      {{0x43F8, 0x8000}, 1, 0xFFFF8000},          // LEA $8000.W,A1
      {{0x43FA, 0x0100}, 1, kP + 2 + 0x100},      // LEA 256(PC),A1
      {{0x45FB, 0x0810}, 2, kP + 2 + 0x10 + 0x12345678},  // LEA 16(PC,D0.L),A2
      {{0x49F0, 0xF0FE}, 4, 0xFFFF7FFE},          // LEA -2(A0,A7.W),A4, A7.W = 0x8000
      {{0x4FF9, 0xFF12, 0x3456}, 7, 0xFF123456},  // LEA abs.L,A7
  };
  for (const Case& c : cases) {
    SetUp();
    A(0) = 0;
    A(7) = 0x80008000;
    D(0) = 0x12345678;
    CpuSetCcr(0x1F);
    const auto log = Run(c.words);
    EXPECT_EQ(A(c.reg), c.expected);
    EXPECT_EQ(log.size(), 1u);  // the extension fetch (abs.L: one long), no operand access
    EXPECT_EQ(Ccr(), 0x1Fu);
  }
}

TEST_F(MiscMoveTest, PeaPushesAfterTheAddressIsComplete) {
  A(7) = 0x1000;
  EXPECT_EQ(L(Run({0x4857})), L({W(4, 0x0FFC, 0x1000)}));  // PEA (A7)
  EXPECT_EQ(A(7), 0x0FFCu);
  EXPECT_EQ(L(Run({0x486F, 0x0004})), L({R(2, kP + 2, 4), W(4, 0x0FF8, 0x1000)}));  // PEA 4(A7)
  EXPECT_EQ(L(Run({0x487A, 0xFFF0})), L({R(2, kP + 2, 0xFFF0), W(4, 0x0FF4, kP + 2 - 0x10)}));  // PEA -16(PC)
  EXPECT_EQ(L(Run({0x4879, 0x00AB, 0xCDEF})), L({R(4, kP + 2, 0xABCDEF), W(4, 0x0FF0, 0xABCDEF)}));
  // In user mode the push goes to the user stack.
  CpuSetSr(0x0000);
  A(7) = 0x2000;
  A(0) = 0x1234;
  Run({0x4850});
  EXPECT_EQ(A(7), 0x1FFCu);
  EXPECT_EQ(CpuState.STACK_BANK[4], 0x0FF0u);
}

TEST_F(MiscMoveTest, LinkAndUnlk) {
  // LINK A6,#-8: the save, then the displacement fetch.
  A(6) = 0x2000;
  A(7) = 0x1000;
  CpuSetCcr(0x1F);
  EXPECT_EQ(L(Run({0x4E56, 0xFFF8})), L({W(4, 0x0FFC, 0x2000), R(2, kP + 2, 0xFFF8)}));
  EXPECT_EQ(A(6), 0x0FFCu);
  EXPECT_EQ(A(7), 0x0FF4u);
  // UNLK A6 undoes it.
  EXPECT_EQ(L(Run({0x4E5E})), L({R(4, 0x0FFC, 0x2000)}));
  EXPECT_EQ(A(6), 0x2000u);
  EXPECT_EQ(A(7), 0x1000u);
  EXPECT_EQ(Ccr(), 0x1Fu);
  // LINK A0,#0: A0 and A7 both point at the saved value.
  A(0) = 0x5555;
  Run({0x4E50, 0x0000});
  EXPECT_EQ(A(0), 0x0FFCu);
  EXPECT_EQ(A(7), 0x0FFCu);
  // LINK A7,#-8 saves the lowered A7.
  A(7) = 0x1000;
  EXPECT_EQ(L(Run({0x4E57, 0xFFF8})), L({W(4, 0x0FFC, 0x0FFC), R(2, kP + 2, 0xFFF8)}));
  EXPECT_EQ(A(7), 0x0FF4u);
  // UNLK A7: the long read replaces A7.
  A(7) = 0x1000;
  board().Poke32(0x1000, 0x00123456);
  EXPECT_EQ(L(Run({0x4E5F})), L({R(4, 0x1000, 0x00123456)}));
  EXPECT_EQ(A(7), 0x00123456u);
}

TEST_F(MiscMoveTest, ExchangeSwapAndExtend) {
  struct Case {
    uint16_t opcode;
    uint32_t before[2];  // D1/A2 or the one data register
    uint32_t after[2];
    uint32_t flags;  // N and Z after; EXG keeps them
  };
  const Case cases[] = {
      {0xC342, {0x11111111, 0x22222222}, {0x22222222, 0x11111111}, 0xFF},  // EXG D1,D2
      {0xC34A, {0x11111111, 0x22222222}, {0x22222222, 0x11111111}, 0xFF},  // EXG A1,A2
      {0xC38A, {0x11111111, 0x22222222}, {0x22222222, 0x11111111}, 0xFF},  // EXG D1,A2
      {0xC743, {0x33333333, 0}, {0x33333333, 0}, 0xFF},                    // EXG D3,D3
      {0x4843, {0x12345678, 0}, {0x56781234, 0}, 0},                       // SWAP D3
      {0x4843, {0x00008000, 0}, {0x80000000, 0}, kN},
      {0x4843, {0x00000000, 0}, {0x00000000, 0}, kZ},
      {0x4843, {0xFFFF0000, 0}, {0x0000FFFF, 0}, 0},
      {0x4883, {0x12345680, 0}, {0x1234FF80, 0}, kN},  // EXT.W D3
      {0x4883, {0x1234567F, 0}, {0x1234007F, 0}, 0},
      {0x4883, {0xABCD0000, 0}, {0xABCD0000, 0}, kZ},  // Z from the low word only
      {0x48C3, {0x12348000, 0}, {0xFFFF8000, 0}, kN},  // EXT.L D3
      {0x48C3, {0xFFFF1234, 0}, {0x00001234, 0}, 0},
      {0x48C3, {0xFFFF0000, 0}, {0x00000000, 0}, kZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.before[0]);
    for (uint32_t ccrBefore : {0x00u, 0x1Fu}) {
      SetUp();
      const bool isExg = (c.opcode & 0xF000) == 0xC000;
      // The register pair each case looks at.
      uint32_t& first = isExg ? CpuState.REGS[((c.opcode & 0x08) && !(c.opcode & 0x80) ? 8 : 0) + ((c.opcode >> 9) & 7)]
                              : D(3);
      uint32_t& second = isExg ? CpuState.REGS[(c.opcode & 0x08 ? 8 : 0) + (c.opcode & 7)] : D(7);
      first = c.before[0];
      if (&second != &first) second = c.before[1];
      CpuSetCcr(ccrBefore);
      EXPECT_TRUE(Run({c.opcode}).empty());
      EXPECT_EQ(first, c.after[0]);
      if (&second != &first) {
        EXPECT_EQ(second, c.after[1]);
      }
      EXPECT_EQ(Ccr(), c.flags == 0xFF ? ccrBefore : (ccrBefore & kX) | c.flags);
    }
  }
  // EXG D0,A7 swaps the active stack pointer.
  A(7) = 0x1000;
  D(0) = 0x2000;
  Run({0xC18F});
  EXPECT_EQ(A(7), 0x2000u);
  EXPECT_EQ(CpuGetReg(20), 0x2000u);
}

TEST_F(MiscMoveTest, ClrOnlyWrites) {
  struct Case {
    std::initializer_list<uint16_t> words;
    uint32_t a0, a7;
    std::vector<BusCall> writes;  // after the extension fetches
    uint32_t a0After, a7After;
  };
  const Case cases[] = {
      {{0x4227}, 0x3000, 0x1000, {W(1, 0x0FFE, 0)}, 0x3000, 0x0FFE},                    // CLR.B -(A7)
      {{0x421F}, 0x3000, 0x1000, {W(1, 0x1000, 0)}, 0x3000, 0x1002},                    // CLR.B (A7)+
      {{0x4220}, 0x0000, 0x1000, {W(1, 0xFFFFFF, 0)}, 0xFFFFFFFF, 0x1000},              // CLR.B -(A0)
      {{0x4218}, 0x3000, 0x1000, {W(1, 0x3000, 0)}, 0x3001, 0x1000},                    // CLR.B (A0)+
      {{0x4250}, 0x3001, 0x1000, {W(2, 0x3001, 0)}, 0x3001, 0x1000},                    // CLR.W (A0), odd
      {{0x4298}, 0x3000, 0x1000, {W(4, 0x3000, 0)}, 0x3004, 0x1000},                    // CLR.L (A0)+
      {{0x42A8, 0xFFFE}, 0x3000, 0x1000, {W(4, 0x2FFE, 0)}, 0x3000, 0x1000},            // CLR.L -2(A0)
      {{0x4238, 0x8000}, 0x3000, 0x1000, {W(1, 0xFF8000, 0)}, 0x3000, 0x1000},          // CLR.B $8000.W
      {{0x42B9, 0x0012, 0x3456}, 0x3000, 0x1000, {W(4, 0x123456, 0)}, 0x3000, 0x1000},  // CLR.L abs.L
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.words.begin());
    SetUp();
    A(0) = c.a0;
    A(7) = c.a7;
    CpuSetCcr(kX | kN);
    auto log = Run(c.words);
    ASSERT_GE(log.size(), 1u);
    log.erase(log.begin(), log.end() - 1);
    EXPECT_EQ(L(log), L(c.writes));
    EXPECT_EQ(board().log.size(), 1 + (c.words.size() > 1 ? 1 : 0) + 1);  // opcode, one fetch, one write
    EXPECT_EQ(A(0), c.a0After);
    EXPECT_EQ(A(7), c.a7After);
    EXPECT_EQ(Ccr(), kX | kZ);
  }
  // Data registers: byte, word and long.
  const std::pair<uint16_t, uint32_t> regs[] = {{0x4200, 0x12345600}, {0x4240, 0x12340000}, {0x4280, 0}};
  for (const auto& [op, result] : regs) {
    D(0) = 0x12345678;
    CpuSetCcr(kN | 0x03);
    Run({op});
    EXPECT_EQ(D(0), result);
    EXPECT_EQ(Ccr(), kZ);
  }
}

TEST_F(MiscMoveTest, TasReadsOnceAndAlwaysWrites) {
  struct Case {
    uint32_t old;
    uint32_t written;
    uint32_t flags;
  };
  const Case cases[] = {{0x00, 0x80, kZ}, {0x7F, 0xFF, 0}, {0x80, 0x80, kN}, {0xFF, 0xFF, kN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    SetUp();
    // TAS (A0)
    A(0) = 0x3000;
    board().Poke8(0x3000, static_cast<uint8_t>(c.old));
    CpuSetCcr(kX | 0x03);
    EXPECT_EQ(L(Run({0x4AD0})), L({R(1, 0x3000, c.old), W(1, 0x3000, c.written)}));
    EXPECT_EQ(Ccr(), kX | c.flags);
    // TAS D1
    D(1) = 0x12345600 | c.old;
    CpuSetCcr(0x03);
    Run({0x4AC1});
    EXPECT_EQ(D(1), 0x12345600 | c.written);
    EXPECT_EQ(Ccr(), c.flags);
  }
  // TAS -(A7) and (A7)+ step by 2; the access uses the stepped or old address.
  A(7) = 0x2000;
  EXPECT_EQ(L(Run({0x4AE7})), L({R(1, 0x1FFE, 0), W(1, 0x1FFE, 0x80)}));
  EXPECT_EQ(A(7), 0x1FFEu);
  EXPECT_EQ(L(Run({0x4ADF})), L({R(1, 0x1FFE, 0x80), W(1, 0x1FFE, 0x80)}));
  EXPECT_EQ(A(7), 0x2000u);
  // A wide byte from the board counts by its low 8 bits.
  board().readOverride = [](int, uint32_t a) -> std::optional<uint32_t> {
    return a == 0x3000 ? std::optional<uint32_t>(0x100) : std::nullopt;
  };
  A(0) = 0x3000;
  EXPECT_EQ(L(Run({0x4AD0})), L({R(1, 0x3000, 0x100), W(1, 0x3000, 0x80)}));
  EXPECT_EQ(Ccr() & kZ, kZ);
}

}  // namespace
