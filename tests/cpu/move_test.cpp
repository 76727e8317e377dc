// MOVE.B/W/L, MOVEA and MOVEQ: bus order, register steps, results and flags.
#include <cstring>
#include <vector>

#include "cpu_fixture.h"

namespace {

constexpr uint32_t kP = 0x8000;  // code address, away from the data below

// Opcode of a MOVE: size line, destination mode/register, source mode/register.
constexpr uint16_t Move(int size, int dmode, int dreg, int smode, int sreg) {
  const int line = size == 1 ? 0x1000 : size == 2 ? 0x3000 : 0x2000;
  return static_cast<uint16_t>(line | dreg << 9 | dmode << 6 | smode << 3 | sreg);
}
// Mode codes as the opcode carries them.
enum : int { kDn = 0, kAn = 1, kAi = 2, kApi = 3, kApd = 4, kDi = 5, kIx = 6, kM7 = 7 };
enum : int { kAbsW = 0, kAbsL = 1, kPcd = 2, kPcx = 3, kImm = 4 };

// Bus logs compare as text, which reads well when they differ.
std::string L(const std::vector<BusCall>& calls) { return testboard::ToString(calls); }

constexpr uint32_t kX = 0x10, kN = 0x08, kZ = 0x04, kV = 0x02, kC = 0x01;

class MoveTest : public CpuTest {
 protected:
  uint32_t Ccr() { return CpuGetSr() & 0x1F; }
  void Poke(int size, uint32_t a, uint32_t v) {
    if (size == 1) board().Poke8(a, static_cast<uint8_t>(v));
    else if (size == 2) board().Poke16(a, static_cast<uint16_t>(v));
    else board().Poke32(a, v);
  }
  // Runs the words at kP and returns the bus log without the opcode fetch.
  std::vector<BusCall> Run(std::initializer_list<uint16_t> words) {
    Code(words, kP);
    Step();
    return LogAfterOpcode();
  }
};

// Source extension words and read come before the destination's; abs.L
// addresses and long immediates are one long fetch each.
TEST_F(MoveTest, BusOrderOfSourceAndDestination) {
  struct Case {
    int size;
    uint16_t opcode;
    std::vector<BusCall> log;
  };
  const std::vector<Case> cases = {
      // MOVE d16(A0),abs.L, A0 = 0x3000: the displacement, the read, the address, the write.
      {1, Move(1, kM7, kAbsL, kDi, 0), {R(2, kP + 2, 0x10), R(1, 0x3010, 0xA5), R(4, kP + 4, 0x20000), W(1, 0x20000, 0xA5)}},
      {2, Move(2, kM7, kAbsL, kDi, 0), {R(2, kP + 2, 0x10), R(2, 0x3010, 0xA55A), R(4, kP + 4, 0x20000), W(2, 0x20000, 0xA55A)}},
      {4, Move(4, kM7, kAbsL, kDi, 0),
       {R(2, kP + 2, 0x10), R(4, 0x3010, 0xA55A1234), R(4, kP + 4, 0x20000), W(4, 0x20000, 0xA55A1234)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetUp();
    A(0) = 0x3000;
    Poke(c.size, 0x3010, c.size == 1 ? 0xA5 : c.size == 2 ? 0xA55A : 0xA55A1234);
    EXPECT_EQ(L(Run({c.opcode, 0x0010, 0x0002, 0x0000})), L(c.log));
    EXPECT_EQ(CpuState.PC, kP + 8);
  }
  // An immediate source is fetched before the destination's displacement.
  A(1) = 0x3000;
  EXPECT_EQ(L(Run({Move(1, kDi, 1, kM7, kImm), 0x12AB, 0x0004})),
            L({R(2, kP + 2, 0x12AB), R(2, kP + 4, 4), W(1, 0x3004, 0xAB)}));
  EXPECT_EQ(L(Run({Move(2, kDi, 1, kM7, kImm), 0x12AB, 0x0004})),
            L({R(2, kP + 2, 0x12AB), R(2, kP + 4, 4), W(2, 0x3004, 0x12AB)}));
  EXPECT_EQ(L(Run({Move(4, kDi, 1, kM7, kImm), 0x1234, 0x5678, 0x0004})),
            L({R(4, kP + 2, 0x12345678), R(2, kP + 6, 4), W(4, 0x3004, 0x12345678)}));
  EXPECT_EQ(CpuState.PC, kP + 8);
  // A register source and a memory destination: one write, nothing read.
  D(0) = 0xFFFFFF00;
  A(0) = 0x3000;
  EXPECT_EQ(L(Run({Move(1, kAi, 0, kDn, 0)})), L({W(1, 0x3000, 0x00)}));
  EXPECT_EQ(Ccr(), kZ);
}

// One address register on both sides: the source's step is seen by the
// destination. Byte steps on A7 are 2.
TEST_F(MoveTest, SameRegisterOnBothSides) {
  struct Form {
    int smode, dmode;
    int readOff, writeOff, finalOff;  // in steps
  };
  const Form forms[] = {
      {kApi, kApi, 0, 1, 2}, {kApi, kAi, 0, 1, 1}, {kApi, kApd, 0, 0, 0}, {kApd, kApi, -1, -1, 0}, {kApd, kApd, -1, -2, -2},
  };
  for (int size : {1, 2, 4}) {
    for (int reg : {0, 7}) {
      for (const Form& f : forms) {
        SCOPED_TRACE(testing::Message() << "size " << size << " A" << reg << " modes " << f.smode << "," << f.dmode);
        SetUp();
        const int step = size == 1 && reg == 7 ? 2 : size;
        A(reg) = 0x1000;
        const uint32_t ra = 0x1000 + f.readOff * step, wa = 0x1000 + f.writeOff * step;
        const uint32_t v = size == 1 ? 0x81 : size == 2 ? 0x8001 : 0x80000001;
        Poke(size, ra, v);
        EXPECT_EQ(L(Run({Move(size, f.dmode, reg, f.smode, reg)})), L({R(size, ra, v), W(size, wa, v)}));
        EXPECT_EQ(A(reg), 0x1000u + f.finalOff * step);
      }
    }
  }
}

TEST_F(MoveTest, DestinationAddressUsesStepAndOldIndex) {
  // MOVE.B (A0)+,4(A0): the destination sees A0 after the step.
  A(0) = 0x1000;
  Run({Move(1, kDi, 0, kApi, 0), 0x0004});
  EXPECT_EQ(board().log.back(), W(1, 0x1005, 0));
  // MOVE.W (A0)+,0(A1,A0.W) with A1 = 0x2000: index 0x1002.
  SetUp();
  A(0) = 0x1000;
  A(1) = 0x2000;
  Run({Move(2, kIx, 1, kApi, 0), 0x8000});
  EXPECT_EQ(board().log.back(), W(2, 0x3002, 0));
  // MOVE.L (A0)+,0(A1,A0.L): index 0x1004.
  SetUp();
  A(0) = 0x1000;
  A(1) = 0x2000;
  Run({Move(4, kIx, 1, kApi, 0), 0x8800});
  EXPECT_EQ(board().log.back(), W(4, 0x3004, 0));
  // MOVE.B 2(A0,D0.W),D0 indexes with D0 before the move.
  SetUp();
  A(0) = 0x1000;
  D(0) = 0xFFFF0010;
  board().Poke8(0x1012, 0x5A);
  Run({Move(1, kDn, 0, kIx, 0), 0x0002});
  EXPECT_EQ(D(0), 0xFFFF005Au);
  // A register source is read before the destination steps it.
  SetUp();
  A(0) = 0x1000;
  EXPECT_EQ(L(Run({Move(2, kApd, 0, kAn, 0)})), L({W(2, 0x0FFE, 0x1000)}));
  EXPECT_EQ(A(0), 0x0FFEu);
  SetUp();
  A(0) = 0x1000;
  EXPECT_EQ(L(Run({Move(4, kApi, 0, kAn, 0)})), L({W(4, 0x1000, 0x1000)}));
  EXPECT_EQ(A(0), 0x1004u);
}

TEST_F(MoveTest, AddressesWrapAndAreMaskedOnlyAtTheBus) {
  struct Case {
    int size;
    uint16_t opcode;
    uint32_t a0, readAt, a0After;
    std::initializer_list<uint16_t> ext;
  };
  const Case cases[] = {
      {1, Move(1, kDn, 0, kApi, 0), 0xFFFFFFFF, 0xFFFFFF, 0x00000000, {}},
      {1, Move(1, kDn, 0, kApd, 0), 0x00000000, 0xFFFFFF, 0xFFFFFFFF, {}},
      {1, Move(1, kDn, 0, kAi, 0), 0xFF001000, 0x001000, 0xFF001000, {}},
      {2, Move(2, kDn, 0, kApi, 0), 0xFFFFFFFE, 0xFFFFFE, 0x00000000, {}},
      {2, Move(2, kDn, 0, kApd, 0), 0x00000000, 0xFFFFFE, 0xFFFFFFFE, {}},
      {4, Move(4, kDn, 0, kApi, 0), 0xFFFFFFFC, 0xFFFFFC, 0x00000000, {}},
      {4, Move(4, kDn, 0, kApd, 0), 0x00000000, 0xFFFFFC, 0xFFFFFFFC, {}},
      {1, Move(1, kDn, 0, kM7, kAbsW), 0, 0xFF8000, 0, {0x8000}},
      {2, Move(2, kDn, 0, kM7, kAbsW), 0, 0xFF8000, 0, {0x8000}},
      {2, Move(2, kDn, 0, kM7, kPcd), 0, kP + 2 - 6, 0, {0xFFFA}},
      {4, Move(4, kDn, 0, kM7, kPcd), 0, kP + 2 + 0x10, 0, {0x0010}},
      {1, Move(1, kDn, 0, kM7, kPcx), 0, kP + 2 + 0x20 + 3, 0, {0x1003}},  // D1.W = 0x20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    SetUp();
    A(0) = c.a0;
    D(1) = 0xFFFF0020;
    board().PokeWords(kP, {c.opcode});
    board().PokeWords(kP + 2, c.ext);
    CpuState.PC = kP;
    board().log.clear();
    Step();
    ASSERT_FALSE(board().log.empty());
    EXPECT_EQ(board().log.back(), R(c.size, c.readAt, 0));
    EXPECT_EQ(A(0), c.a0After);
  }
  // A word or long written at an odd address goes out as it is.
  A(0) = 0x3001;
  D(0) = 0x11223344;
  EXPECT_EQ(L(Run({Move(2, kAi, 0, kDn, 0)})), L({W(2, 0x3001, 0x3344)}));
  EXPECT_EQ(L(Run({Move(4, kAi, 0, kDn, 0)})), L({W(4, 0x3001, 0x11223344)}));
  EXPECT_EQ(L(Run({Move(4, kM7, kAbsW, kDn, 0), 0x8000})), L({R(2, kP + 2, 0x8000), W(4, 0xFF8000, 0x11223344)}));
}

TEST_F(MoveTest, RegisterResultsAndFlags) {
  struct Case {
    uint16_t opcode;
    uint16_t ext;
    uint32_t d0, d1, a3;
    uint32_t d0After;
    uint32_t ccrAfter;  // with X set before
  };
  const Case cases[] = {
      {Move(1, kDn, 0, kDn, 1), 0, 0x12345678, 0xAAAAAA80, 0, 0x12345680, kX | kN},
      {Move(1, kDn, 0, kM7, kImm), 0x0000, 0xFFFFFFFF, 0, 0, 0xFFFFFF00, kX | kZ},
      {Move(1, kDn, 0, kM7, kImm), 0x12AB, 0, 0, 0, 0x000000AB, kX | kN},
      {Move(2, kDn, 0, kDn, 1), 0, 0x12345678, 0xAAAA8001, 0, 0x12348001, kX | kN},
      {Move(2, kDn, 0, kM7, kImm), 0x0000, 0xFFFFFFFF, 0, 0, 0xFFFF0000, kX | kZ},
      {Move(2, kDn, 0, kAn, 3), 0, 0, 0, 0x00017FFF, 0x00007FFF, kX},
      {Move(4, kDn, 0, kDn, 1), 0, 0x12345678, 0x80000000, 0, 0x80000000, kX | kN},
      {Move(4, kDn, 0, kAn, 3), 0, 0, 0, 0x00017FFF, 0x00017FFF, kX},
      {0x7000, 0, 0x12345678, 0, 0, 0, kX | kZ},               // MOVEQ #0,D0
      {0x70FF, 0, 0, 0, 0, 0xFFFFFFFF, kX | kN},               // MOVEQ #-1,D0
      {0x707F, 0, 0xFFFFFFFF, 0, 0, 0x0000007F, kX},           // MOVEQ #127,D0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << c.ext);
    for (uint32_t x : {0u, kX}) {
      SetUp();
      D(0) = c.d0;
      D(1) = c.d1;
      A(3) = c.a3;
      CpuSetCcr(x | kV | kC | (c.ccrAfter & kZ ? kN : kZ));
      Run({c.opcode, c.ext});
      EXPECT_EQ(D(0), c.d0After);
      EXPECT_EQ(D(1), c.d1);
      EXPECT_EQ(A(3), c.a3);
      EXPECT_EQ(Ccr(), (c.ccrAfter & ~kX) | x);
    }
  }
  // MOVEQ takes its register from bits 11-9 and touches nothing else.
  EXPECT_TRUE(Run({0x767F}).empty());
  EXPECT_EQ(D(3), 0x7Fu);
}

// The board may answer a read with more bits than the access; only the
// access size counts, in the register, in memory and in the flags.
TEST_F(MoveTest, WideBoardValuesAreCut) {
  board().readOverride = [](int size, uint32_t a) -> std::optional<uint32_t> {
    if (a == 0x3000) return size == 1 ? 0x1FF00u : 0xFFFF0000u;
    return std::nullopt;
  };
  A(0) = 0x3000;
  A(1) = 0x4000;
  D(0) = 0x12345678;
  Run({Move(1, kDn, 0, kAi, 0)});
  EXPECT_EQ(D(0), 0x12345600u);
  EXPECT_EQ(Ccr(), kZ);
  Run({Move(2, kDn, 0, kAi, 0)});
  EXPECT_EQ(D(0), 0x12340000u);
  EXPECT_EQ(Ccr(), kZ);
  EXPECT_EQ(L(Run({Move(1, kAi, 1, kAi, 0)})), L({R(1, 0x3000, 0x1FF00), W(1, 0x4000, 0)}));
  // MOVEA.W takes the low word only.
  Run({0x3050});  // MOVEA.W (A0),A0
  EXPECT_EQ(A(0), 0u);
}

TEST_F(MoveTest, MoveaLoadsWithoutFlags) {
  struct Case {
    uint16_t opcode;
    std::initializer_list<uint16_t> ext;
    uint32_t a0Before, d0;
    uint32_t a0After;
  };
  const Case cases[] = {
      {0x3040, {}, 0, 0x12348765, 0xFFFF8765},                // MOVEA.W D0,A0
      {0x3048, {}, 0x00018000, 0, 0xFFFF8000},                // MOVEA.W A0,A0
      {0x307C, {0x7FFF}, 0, 0, 0x00007FFF},                   // MOVEA.W #$7FFF,A0
      {0x307C, {0x0000}, 5, 0, 0},                            // MOVEA.W #0,A0
      {0x207C, {0x8000, 0x0001}, 0, 0, 0x80000001},           // MOVEA.L #imm,A0
      {0x2040, {}, 0, 0, 0},                                  // MOVEA.L D0,A0
      {0x2058, {}, 0x1000, 0, 0xCAFEF00D},                    // MOVEA.L (A0)+,A0: the load wins
      {0x3060, {}, 0x1000, 0, 0xFFFF9ABC},                    // MOVEA.W -(A0),A0 reads 0x0FFE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    for (uint32_t ccr : {0x00u, 0x1Fu, 0x0Au}) {
      SetUp();
      board().Poke32(0x1000, 0xCAFEF00D);
      board().Poke16(0x0FFE, 0x9ABC);
      A(0) = c.a0Before;
      D(0) = c.d0;
      CpuSetCcr(ccr);
      board().PokeWords(kP, {c.opcode});
      board().PokeWords(kP + 2, c.ext);
      CpuState.PC = kP;
      Step();
      EXPECT_EQ(A(0), c.a0After);
      EXPECT_EQ(Ccr(), ccr);
    }
  }
  // MOVEA.W (A7)+,A0 steps A7 by 2 and makes one word read.
  A(7) = 0x2000;
  EXPECT_EQ(L(Run({0x305F})), L({R(2, 0x2000, 0)}));
  EXPECT_EQ(A(7), 0x2002u);
  // MOVEA.L abs.L,A1: one long fetch, one long read.
  board().Poke32(0x123456, 0x89ABCDEF);
  EXPECT_EQ(L(Run({0x2279, 0x0012, 0x3456})), L({R(4, kP + 2, 0x123456), R(4, 0x123456, 0x89ABCDEF)}));
  EXPECT_EQ(A(1), 0x89ABCDEFu);
}

// Byte operands on A7 step by 2; A0-A6 by 1; word and long by their size.
TEST_F(MoveTest, StackByteSteps) {
  A(7) = 0x1000;
  D(0) = 0x12345678;
  EXPECT_EQ(L(Run({0x1F00})), L({W(1, 0x0FFE, 0x78)}));  // MOVE.B D0,-(A7)
  EXPECT_EQ(A(7), 0x0FFEu);
  EXPECT_EQ(L(Run({0x1E1F})), L({R(1, 0x0FFE, 0x78)}));  // MOVE.B (A7)+,D7
  EXPECT_EQ(A(7), 0x1000u);
  EXPECT_EQ(D(7), 0x78u);
  A(6) = 0x1000;
  Run({0x1D00});  // MOVE.B D0,-(A6)
  EXPECT_EQ(A(6), 0x0FFFu);
  Run({0x2F00});  // MOVE.L D0,-(A7)
  EXPECT_EQ(A(7), 0x0FFCu);
  Run({0x3E1F});  // MOVE.W (A7)+,D7
  EXPECT_EQ(A(7), 0x0FFEu);
}

// The same instructions as the assembler encodes them, in one program.
TEST(MoveProgram, AssembledFormsGiveTheExpectedTable) {
  testboard::Reset();
  auto& b = testboard::Board();
  ASSERT_TRUE(b.LoadImage(KORV_FIXTURE_DIR "/move_program.bin"));
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  for (int i = 0; i < 100 && b.Peek16(CpuState.PC) != 0x4AFC; ++i) CpuRun(1);
  ASSERT_EQ(b.Peek16(CpuState.PC), 0x4AFC);
  const uint32_t expected[] = {0x11223344, 0x55668788, 0xFFFFFFFE, 0xFFFF8000, 0xFFFFFFFE,
                               0x00403FFC, 0x00403FF4, 0x00404000, 0x12003400, 0x56007800,
                               0x56781234, 0xFFFF8000, 0x00000034, 0x00402038, 0x80000000};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(b.Peek32(0x402000 + 4 * i), expected[i]) << i;
  EXPECT_EQ(CpuState.REGS[15], 0x404000u);
  EXPECT_EQ(CpuState.REGS[2], 0x5566u);
  EXPECT_EQ(CpuState.REGS[3], 0xFFFF8788u);
}

}  // namespace
