// Status register, condition codes and user stack pointer instructions, the
// privilege rule, and interrupts let through by a lowered mask.
#include <array>
#include <cstring>

#include "cpu_fixture.h"

namespace {

// The same user stack pointer and autovector layout as the control tests, so frames and handler
// addresses read alike.
constexpr uint32_t kUsp = 0x3000;
constexpr uint32_t kVectorBase = 0x5000;  // level n's handler at 0x5000 + n x 0x100

// Extends CpuTest with autovectors for levels 1 to 7 and a privilege violation vector at 0x6800.
// StackedSr and StackedPc read the 6-byte frame the CPU pushes below kStack.
class SystemTest : public CpuTest {
 protected:
  void SetUp() override {
    CpuTest::SetUp();
    CpuState.STACK_BANK[0] = kUsp;
    for (uint32_t level = 1; level <= 7; ++level) board().Poke32(4 * (24 + level), kVectorBase + level * 0x100);
    board().Poke32(4 * 8, 0x6800);  // privilege violation
  }
  void Place(std::initializer_list<uint16_t> words) { Code(words); }
  // The frame on the supervisor stack below kStack: SR word, then PC long.
  uint32_t StackedSr() { return board().Peek16(kStack - 6); }
  uint32_t StackedPc() { return board().Peek32(kStack - 4); }
};

// SR starts as 0xA700 (T1, S, mask 7) plus ccrBefore, and only the low five bits may change. Each
// form costs 20 cycles and reads nothing but its immediate word. For example, EORI #0x1F on 0x0A
// gives 0x15.
TEST_F(SystemTest, ImmediateToCcrLeavesTheUpperByte) {
  struct Case {
    const char* name;
    uint16_t opcode, imm;
    uint32_t ccrBefore, ccrAfter;
  };
  const Case cases[] = {
      {"ANDI #0", 0x023C, 0x0000, 0x1F, 0x00},
      {"ORI #0xFFE0", 0x003C, 0xFFE0, 0x0A, 0x0A},  // only bits 4-0 are loaded
      {"ORI #0x11", 0x003C, 0x0011, 0x0A, 0x1B},
      {"EORI #0x1F", 0x0A3C, 0x001F, 0x0A, 0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuSetSr(0xA700 | c.ccrBefore);
    Place({c.opcode, c.imm});
    EXPECT_EQ(Step(), 20);
    EXPECT_EQ(CpuGetSr(), 0xA700 | c.ccrAfter);
    EXPECT_EQ(CpuState.PC, kCode + 4);
    EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{R(2, kCode + 2, c.imm)}));
  }
}

// MOVE to CCR keeps only the low five bits of the word it reads: 0xFF15 gives 0x15, and D0's
// 0xFFE0 gives 0. (A7)+ and -(A7) step A7 by 2, and -(A7) reads the cleared word at 0x1FFE. Cycles
// run from 12 for a register to 20 for d16(PC).
TEST_F(SystemTest, MoveToCcrReadsAWord) {
  board().Poke16(0x2000, 0xFF15);
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> words;
    uint32_t ccr;
    uint32_t a0, a7;
    int cycles;
  };
  const Case cases[] = {
      {"D0", {0x44C0}, 0x00, 0x2000, 0x2000, 12},
      {"(A0)+", {0x44D8}, 0x15, 0x2002, 0x2000, 16},
      {"(A7)+", {0x44DF}, 0x15, 0x2000, 0x2002, 16},
      {"-(A7)", {0x44E7}, 0x00, 0x2000, 0x1FFE, 18},
      {"d16(PC)", {0x44FA, 0x0FFE}, 0x15, 0x2000, 0x2000, 20},
      {"#imm", {0x44FC, 0x0004}, 0x04, 0x2000, 0x2000, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuSetSr(0x271F);
    D(0) = 0xFFFFFFE0;
    A(0) = 0x2000;
    A(7) = 0x2000;
    Place(c.words);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(CpuGetSr(), 0x2700 | c.ccr);
    EXPECT_EQ(A(0), c.a0);
    EXPECT_EQ(A(7), c.a7);
  }
}

// MOVE from SR replaces only the low word of a data register, in 6 cycles. The memory forms log a
// single write and no read: 12 cycles for (A0) at an odd address as given, and 14 for -(A7), which
// moves A7 down by 2.
TEST_F(SystemTest, MoveFromSrWritesWithoutReading) {
  CpuSetSr(0x2715);
  D(0) = 0xABCD1234;
  Place({0x40C0});
  EXPECT_EQ(Step(), 6);
  EXPECT_EQ(D(0), 0xABCD2715u);

  A(0) = 0x2001;  // odd addresses pass unchanged
  Place({0x40D0});
  EXPECT_EQ(Step(), 12);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(2, 0x2001, 0x2715)}));

  Place({0x40E7});  // MOVE SR,-(A7)
  EXPECT_EQ(Step(), 14);
  EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(2, kStack - 2, 0x2715)}));
  EXPECT_EQ(A(7), kStack - 2);
}

// With S clear, MOVE from SR still executes normally, with no exception and no change to S.
TEST_F(SystemTest, MoveFromSrRunsInUserMode) {
  CpuSetSr(0x0008);
  D(0) = 0xABCD1234;
  Place({0x40C0});
  EXPECT_EQ(Step(), 6);
  EXPECT_EQ(D(0), 0xABCD0008u);
  EXPECT_EQ(CpuState.PC, kCode + 2);
  EXPECT_EQ(CpuState.SR_S, 0u);
}

// Each pass latches a level under mask 7 and then runs MOVE #0,SR. Level 0 only drops to user mode
// and swaps the stacks. Levels 1 to 6 are taken before the next instruction at 44 extra cycles.
// The frame goes on the supervisor stack with SR 0 and PC kCode + 4, and the user pointer is left
// alone.
TEST_F(SystemTest, MoveToSrLeavesSupervisorModeAndTakesLatchedLevel) {
  for (uint32_t level = 0; level <= 6; ++level) {
    SCOPED_TRACE(level);
    // Each level starts from a fresh setup, since the previous pass ended in user mode or inside a
    // handler.
    SetUp();
    CpuSetIrq(static_cast<int32_t>(level));  // held back by mask 7
    Place({0x46FC, 0x0000});  // MOVE #0,SR
    EXPECT_EQ(Step(), level ? 16 + 44 : 16);
    if (level == 0) {
      EXPECT_EQ(CpuState.SR_S, 0u);
      EXPECT_EQ(A(7), kUsp);
      EXPECT_EQ(CpuState.STACK_BANK[4], kStack);
      EXPECT_EQ(CpuState.PC, kCode + 4);
      continue;
    }
    // Taken before the next instruction, on the supervisor stack.
    EXPECT_EQ(CpuGetSr(), 0x2000 | level << 8);
    EXPECT_EQ(A(7), kStack - 6);
    EXPECT_EQ(StackedSr(), 0x0000u);
    EXPECT_EQ(StackedPc(), kCode + 4);
    EXPECT_EQ(CpuState.STACK_BANK[0], kUsp);
    EXPECT_EQ(CpuState.PC, kVectorBase + level * 0x100);
  }
}

// After each SR write, a latched level is taken only if it is above the new mask. Level 5 gets in
// under mask 4 but not under mask 5. ANDI #0xF8FF and EORI #0x0700 both clear mask 7 to 0. ORI
// #0x0700 leaves mask 7, so level 7 written straight into INT_LEVEL is not taken here.
TEST_F(SystemTest, SrWritersTakeOnlyLevelsAboveTheNewMask) {
  struct Case {
    const char* name;
    uint16_t opcode, imm;
    uint32_t level;
    bool taken;
    uint32_t srAfterWrite;
  };
  const Case cases[] = {
      {"MOVE #0x2400,SR level 5", 0x46FC, 0x2400, 5, true, 0x2400},
      {"MOVE #0x2500,SR level 5", 0x46FC, 0x2500, 5, false, 0x2500},
      {"ANDI #0xF8FF,SR level 3", 0x027C, 0xF8FF, 3, true, 0x2000},
      {"EORI #0x0700,SR level 1", 0x0A7C, 0x0700, 1, true, 0x2000},
      {"ORI #0x0700,SR level 7", 0x007C, 0x0700, 7, false, 0x2700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CpuSetCcr(0);
    // The level goes straight into INT_LEVEL, shifted to bits 8-10 like SR_INT_MASK.
    CpuState.INT_LEVEL = c.level << 8;  // latched under mask 7
    Place({c.opcode, c.imm});
    Step();
    if (c.taken) {
      // The stacked SR is the value the instruction wrote, before the interrupt raised the mask to
      // the level.
      EXPECT_EQ(StackedSr(), c.srAfterWrite);
      EXPECT_EQ(StackedPc(), kCode + 4);
      EXPECT_EQ(CpuState.PC, kVectorBase + c.level * 0x100);
      EXPECT_EQ(CpuState.SR_INT_MASK, c.level << 8);
    } else {
      EXPECT_EQ(CpuGetSr(), c.srAfterWrite);
      EXPECT_EQ(CpuState.PC, kCode + 4);
      EXPECT_EQ(A(7), kStack);
    }
  }
}

// Writing 0xFFFF leaves only 0xA71F, with T0 and M clear. The following NOP still takes 4 cycles
// and ends at kCode + 6, with no trace exception although T1 is set.
TEST_F(SystemTest, MoveToSrKeepsOnlyTheDefinedBits) {
  Place({0x46FC, 0xFFFF, 0x4E71});
  Step();
  EXPECT_EQ(CpuGetSr(), 0xA71Fu);
  EXPECT_EQ(CpuState.SR_T0, 0u);
  EXPECT_EQ(CpuState.SR_M, 0u);
  EXPECT_EQ(Step(), 4);  // T1 set, but no trace exception
  EXPECT_EQ(CpuState.PC, kCode + 6);
}

// The postincrement is applied to the supervisor A7 before S clears, so STACK_BANK[4] holds kStack
// + 2 and A7 then takes the user pointer.
TEST_F(SystemTest, MoveToSrFromStackSavesTheSteppedPointer) {
  board().Poke16(kStack, 0x0000);
  Place({0x46DF});  // MOVE (A7)+,SR
  EXPECT_EQ(Step(), 16);
  EXPECT_EQ(CpuState.STACK_BANK[4], kStack + 2);
  EXPECT_EQ(A(7), kUsp);
}

// Both directions of MOVE USP take 4 cycles. With A7 as the operand, the supervisor pointer is
// copied to the bank, and loading A7 from USP changes the active supervisor pointer, which
// CpuGetReg(20) reports.
TEST_F(SystemTest, MoveUsp) {
  A(3) = 0x4444;
  Place({0x4E63});  // MOVE A3,USP
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(CpuState.STACK_BANK[0], 0x4444u);
  Place({0x4E6A});  // MOVE USP,A2
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(A(2), 0x4444u);

  Place({0x4E67});  // MOVE A7,USP
  Step();
  EXPECT_EQ(CpuState.STACK_BANK[0], kStack);
  CpuState.STACK_BANK[0] = kUsp;
  Place({0x4E6F});  // MOVE USP,A7
  Step();
  EXPECT_EQ(A(7), kUsp);
  EXPECT_EQ(CpuGetReg(20), kUsp);  // the active supervisor stack pointer
}

// Every privileged form run with S clear takes 34 cycles and fetches no extension word. After the
// opcode the bus sees only the PC long at kStack - 4, then SR 0x0005 at kStack - 6, then the
// vector read. The exception sets S, keeps the flags and the mask, and goes to 0x6800. STOP does
// not stop and RESET resets no device.
TEST_F(SystemTest, PrivilegedFormsInUserModeFetchNothing) {
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> words;
  };
  const Case cases[] = {
      {"ORI to SR", {0x007C, 0x0700}},   {"ANDI to SR", {0x027C, 0x0000}}, {"EORI to SR", {0x0A7C, 0x2000}},
      {"MOVE d16(A0),SR", {0x46E8, 0x0010}}, {"MOVE (A0)+,SR", {0x46D8}},   {"MOVE -(A0),SR", {0x46E0}},
      {"MOVE #imm,SR", {0x46FC, 0x2700}}, {"MOVE A0,USP", {0x4E60}},       {"MOVE USP,A0", {0x4E68}},
      {"RTE", {0x4E73}},                  {"STOP", {0x4E72, 0x2000}},      {"RESET", {0x4E70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CpuSetSr(0x0005);
    // The first 15 registers, D0 to A6, are copied after A0 is set. A7 is left out because the
    // exception's frame moves it.
    std::array<uint32_t, 15> regs;
    A(0) = 0x2000;
    std::memcpy(regs.data(), CpuState.REGS, sizeof regs);
    Place(c.words);
    EXPECT_EQ(Step(), 34);
    EXPECT_EQ(LogAfterOpcode(), (std::vector<BusCall>{W(4, kStack - 4, kCode), W(2, kStack - 6, 0x0005),
                                                      R(4, 4 * 8, 0x6800)}));
    EXPECT_EQ(std::memcmp(regs.data(), CpuState.REGS, sizeof regs), 0);
    EXPECT_EQ(CpuState.STACK_BANK[0], kUsp);
    EXPECT_EQ(A(7), kStack - 6);
    EXPECT_EQ(CpuGetSr(), 0x2005u);
    EXPECT_EQ(CpuState.PC, 0x6800u);
    EXPECT_EQ(CpuState.STOPPED, 0u);
    EXPECT_EQ(board().resetDevicesCount, 0);
  }
}

}  // namespace
