// JMP, JSR, RTS, RTR, NOP and the DBcc loop.
#include "cpu_fixture.h"

namespace {

using JumpTest = CpuTest;

// One row per control mode: the mode bits, its extension words, the target
// with A0 = 0x3000 and D1 = 0xFFFF0010, the return address JSR pushes, and
// the cost of each.
struct ControlMode {
  const char* name;
  uint16_t mode;
  std::vector<uint16_t> ext;
  uint32_t target;
  uint32_t returnAddress;
  int jmpCycles, jsrCycles;
};

// Targets traced from the fixed registers. d16(A0) adds the sign-extended 0xFFF0, so 0x3000 - 0x10
// = 0x2FF0. The index word 0x1004 uses D1.W = 0x10 plus displacement 4, giving 0x3014, while
// 0x1804 takes all of D1 and gives 0xFFFF3014. The PC-relative forms count from the extension word
// at 0x1002. The return address is the word after the last extension word.
const ControlMode kModes[] = {
    {"(A0)", 0x10, {}, 0x3000, 0x1002, 8, 16},
    {"d16(A0)", 0x28, {0xFFF0}, 0x2FF0, 0x1004, 10, 18},
    {"d8(A0,D1.W)", 0x30, {0x1004}, 0x3014, 0x1004, 12, 22},
    {"d8(A0,D1.L)", 0x30, {0x1804}, 0xFFFF3014, 0x1004, 12, 22},
    {"abs.W", 0x38, {0x8000}, 0xFFFF8000, 0x1004, 10, 18},
    {"abs.L", 0x39, {0x0012, 0x3456}, 0x123456, 0x1006, 12, 20},
    {"d16(PC)", 0x3A, {0x0100}, 0x1102, 0x1004, 10, 18},
    {"d8(PC,D1.W)", 0x3B, {0x10F0}, 0x1002, 0x1004, 14, 22},
};

class JumpModes : public CpuTest {
 protected:
  // Writes the opcode and its extension words at kCode and resets PC and the registers the table's
  // targets assume, so each JMP and JSR starts from the same state. The log is cleared so
  // LogAfterOpcode sees only this instruction.
  void Place(uint16_t opcode, const ControlMode& m) {
    board().Poke16(kCode, opcode);
    uint32_t a = kCode + 2;
    for (uint16_t w : m.ext) {
      board().Poke16(a, w);
      a += 2;
    }
    CpuState.PC = kCode;
    A(0) = 0x3000;
    D(1) = 0xFFFF0010;
    A(7) = 0x8000;
    board().log.clear();
  }
};

TEST_F(JumpModes, JmpAndJsrInEveryControlMode) {
  for (const ControlMode& m : kModes) {
    SCOPED_TRACE(m.name);
    Place(0x4EC0 | m.mode, m);
    EXPECT_EQ(Step(), m.jmpCycles);
    EXPECT_EQ(CpuState.PC, m.target);
    EXPECT_EQ(A(7), 0x8000u);

    // Placed again because the JMP moved PC; only the opcode's high bits change, while the mode
    // field stays.
    Place(0x4E80 | m.mode, m);
    EXPECT_EQ(Step(), m.jsrCycles);
    EXPECT_EQ(CpuState.PC, m.target);
    EXPECT_EQ(A(7), 0x7FFCu);
    // The extension words come first, the push last.
    auto log = LogAfterOpcode();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), W(4, 0x7FFC, m.returnAddress));
    // Each form makes one extension read however many words it has, so abs.L's two words show as a
    // single entry. The log therefore holds two calls whenever ext is not empty.
    EXPECT_EQ(log.size(), m.ext.empty() ? 1u : 2u);
  }
}

// The target is taken from A7 before the push lowers it, so PC lands at 0xFF00 while the return
// address goes to 0xFEFC.
TEST_F(JumpTest, JsrThroughA7UsesItBeforeThePush) {
  A(7) = 0x00FF00;
  Code({0x4E97});  // JSR (A7)
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(4, 0xFEFC, 0x1002)}));
  EXPECT_EQ(A(7), 0x00FEFCu);
  EXPECT_EQ(CpuState.PC, 0x00FF00u);
}

// JMP (A0) with A0 = kCode, and JMP -2(PC), whose extension word at kCode + 2 points back to
// kCode, both target their own address. The run stops after one tick however many cycles remain.
TEST_F(JumpTest, JmpToItselfEndsTheSlice) {
  A(0) = kCode;
  for (auto words : {std::initializer_list<uint16_t>{0x4ED0}, {0x4EFA, 0xFFFE}}) {
    Code(words);
    board().tickCount = 0;
    CpuRun(1000);
    EXPECT_EQ(board().tickCount, 1);
    EXPECT_EQ(CpuState.PC, kCode);
  }
  // Equal on the bus is not equal: the first jump lands at 0xFF001000, and
  // only the second, from there to there, ends the slice.
  Code({0x4EF9, 0xFF00, 0x1000});
  board().tickCount = 0;
  CpuRun(1000);
  EXPECT_EQ(board().tickCount, 2);
  EXPECT_EQ(CpuState.PC, 0xFF001000u);
}

// The popped long keeps its top byte in PC, but the next fetch goes out on the bus at 0x001234.
TEST_F(JumpTest, RtsTakesAllThirtyTwoBits) {
  A(7) = 0x8000;
  board().Poke32(0x8000, 0xFF001234);
  Code({0x4E75});
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(CpuState.PC, 0xFF001234u);
  EXPECT_EQ(A(7), 0x8004u);
  board().log.clear();
  Step();
  EXPECT_EQ(board().log.front(), R(2, 0x001234, 0));
}

// The popped word 0xFFFF sets only the five condition bits, so the upper byte read before the step
// is unchanged. A7 rises by 2 for the word and by 4 for the long.
TEST_F(JumpTest, RtrLoadsOnlyTheConditionCodes) {
  A(7) = 0x8000;
  board().Poke16(0x8000, 0xFFFF);
  board().Poke32(0x8002, 0x2222);
  CpuSetCcr(0);
  const uint32_t upper = CpuGetSr() & 0xFF00;
  Code({0x4E77});
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x8000, 0xFFFF), R(4, 0x8002, 0x2222)}));
  EXPECT_EQ(CpuGetSr(), upper | 0x1F);
  EXPECT_EQ(A(7), 0x8006u);
  EXPECT_EQ(CpuState.PC, 0x2222u);
}

TEST_F(JumpTest, NopDoesNothing) {
  Code({0x4E71});
  const uint32_t sr = CpuGetSr();
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(CpuState.PC, 0x1002u);
  EXPECT_EQ(CpuGetSr(), sr);
  EXPECT_TRUE(LogAfterOpcode().empty());
}

// With the condition false, D0's low word counts down. From 0 it becomes 0xFFFF, the loop expires
// and PC skips the unread displacement to 0x1004. From 1 it reaches 0 and branches, reading the
// displacement: 0x1002 - 0x10 = 0x0FF2. The upper word stays 0x1234 in both cases.
TEST_F(JumpTest, DbccExpiresWithoutReadingTheDisplacement) {
  CpuSetCcr(0x04);  // Z set: NE false
  D(0) = 0x12340000;
  Code({0x56C8, 0xFFF0});  // DBNE D0
  EXPECT_EQ(Step(), 14);
  EXPECT_EQ(D(0), 0x1234FFFFu);
  EXPECT_EQ(CpuState.PC, 0x1004u);
  EXPECT_TRUE(LogAfterOpcode().empty());

  D(0) = 0x12340001;
  Code({0x56C8, 0xFFF0});
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(D(0), 0x12340000u);
  EXPECT_EQ(CpuState.PC, 0x0FF2u);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, 0x1002, 0xFFF0)}));
}

TEST_F(JumpTest, DbfLoopRunsCountPlusOneTimes) {
  // loop: NOP ; DBF D1,loop ; NOP
  D(1) = 0xABCD0003;
  Code({0x4E71, 0x51C9, 0xFFFC, 0x4E71});
  int nops = 0;
  std::vector<int32_t> dbfCycles;
  // Stops once PC passes the DBF to the trailing NOP at 0x1006; the 50-step cap ends a loop that
  // never expires. The low word 3 counts to 2, 1, 0 and then 0xFFFF, so both instructions run four
  // times.
  for (int i = 0; i < 50 && CpuState.PC != 0x1006; ++i) {
    const bool atDbf = CpuState.PC == 0x1002;
    const int32_t c = Step();
    if (atDbf) dbfCycles.push_back(c);
    else ++nops;
  }
  EXPECT_EQ(nops, 4);
  EXPECT_EQ(dbfCycles, (std::vector<int32_t>{14, 14, 14, 14}));
  EXPECT_EQ(D(1), 0xABCDFFFFu);
}

// The displacement 0xFFFE points from the extension word back to the DBF itself. Unlike a JMP to
// itself, the run goes on, and afterwards D1 has fallen from 5 to 3 with the tick count at 2.
TEST_F(JumpTest, DbfOntoItselfDoesNotEndTheSlice) {
  D(1) = 5;
  Code({0x51C9, 0xFFFE});
  CpuRun(28);
  EXPECT_EQ(board().tickCount, 2);
  EXPECT_EQ(D(1), 3u);
  EXPECT_EQ(CpuState.PC, 0x1000u);
}

}  // namespace
