// The run loop's slice accounting, interrupts and reset.
#include <pthread.h>

#include <climits>

#include "cpu_fixture.h"

namespace {

// CHK.W D0,D1 with both zero: 10 cycles, no bus access beyond its fetch.
constexpr uint16_t kFiller = 0x4380;

class RunTest : public CpuTest {
 protected:
  void SetUp() override {
    CpuTest::SetUp();
    for (uint32_t a = kCode; a < kCode + 0x200; a += 2) board().Poke16(a, kFiller);
    for (uint32_t v = 24; v < 32; ++v) board().Poke32(v * 4, 0x8000 + v * 0x10);
    board().Poke32(15 * 4, 0x9F00);
    board().Poke32(64 * 4, 0x8400);
    for (uint32_t a = 0x8000; a < 0x8800; a += 2) board().Poke16(a, kFiller);
    CpuState.PC = kCode;
    board().log.clear();
  }
  int Ticks() const { return testboard::Board().tickCount; }
};

}  // namespace

TEST_F(RunTest, EveryCallRunsAtLeastOneInstruction) {
  for (int32_t budget : {1, 0, -5, -75000000}) {
    board().tickCount = 0;
    const uint32_t pc = CpuState.PC;
    CpuRun(budget);
    EXPECT_EQ(Ticks(), 1) << budget;
    EXPECT_EQ(CpuState.PC, pc + 2) << budget;
    EXPECT_EQ(CpuState.PPC, CpuState.PC);
  }
}

TEST_F(RunTest, SliceRunsUntilBudgetIsSpent) {
  CpuRun(25);  // 10 + 10 + 10: the last one takes the count below 0
  EXPECT_EQ(Ticks(), 3);
  EXPECT_EQ(CyclesLeft, -5);
  EXPECT_EQ(CpuCyclesRun(), 30);
}

TEST_F(RunTest, StoppedProcessorTicksNothing) {
  CpuState.STOPPED = 1;
  CpuState.INT_CYCLES = 44;
  CpuRun(1000);
  EXPECT_EQ(Ticks(), 0);
  EXPECT_TRUE(board().log.empty());
  EXPECT_EQ(CpuState.INT_CYCLES, 0u);
  EXPECT_EQ(CyclesLeft, 0);
}

TEST_F(RunTest, InterruptBetweenSlicesShortensTheNextSlice) {
  CpuSetSr(0x2000);
  CpuSetIrq(2);  // taken at once: 44 cycles waiting
  EXPECT_EQ(CpuState.PC, 0x8000u + 26 * 0x10);
  EXPECT_EQ(CpuState.INT_CYCLES, 44u);
  CpuRun(100);  // 56 left: six instructions of 10
  EXPECT_EQ(Ticks(), 6);
  EXPECT_EQ(CpuState.INT_CYCLES, 0u);
}

TEST_F(RunTest, InterruptInsideASliceDoesNotShortenIt) {
  CpuSetSr(0x2000);
  board().onTick = [this] {
    if (Ticks() == 2) CpuSetIrq(3);
  };
  CpuRun(30);
  EXPECT_EQ(Ticks(), 3);
  EXPECT_EQ(CyclesLeft, -44);  // charged after the slice ended
  EXPECT_EQ(CpuState.PC, 0x8000u + 27 * 0x10 + 4);
}

TEST_F(RunTest, EndSliceFromTickStillRunsThatInstruction) {
  board().onTick = [this] {
    if (Ticks() == 2) CpuEndSlice();  // a PC breakpoint on the second instruction
  };
  CpuRun(1000);
  EXPECT_EQ(Ticks(), 2);
  EXPECT_EQ(CpuState.PC, kCode + 4);
}

TEST_F(RunTest, EndSliceFromBusAccessEndsAfterTheInstruction) {
  board().Poke16(kCode + 2, 0x4390);  // CHK.W (A0),D1: reads its bound
  A(0) = 0x3000;
  board().readOverride = [](int size, uint32_t a) -> std::optional<uint32_t> {
    if (size == 2 && a == 0x3000) CpuEndSlice();
    return std::nullopt;
  };
  CpuRun(1000);
  EXPECT_EQ(Ticks(), 2);
  EXPECT_EQ(CyclesLeft, -14);
}

TEST_F(RunTest, LevelSevenIsEdgeTriggered) {
  CpuSetSr(0x2700);
  CpuSetIrq(7);
  EXPECT_EQ(CpuState.PC, 0x8000u + 31 * 0x10);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);  // acknowledged
  // Held high without an acknowledge in between: no new edge.
  board().onIntAck = [](int32_t) {
    CpuState.INT_LEVEL = 0x700;  // the line stays up
    return -1;
  };
  CpuState.PC = kCode;
  CpuState.INT_LEVEL = 0x700;
  CpuSetIrq(7);
  EXPECT_EQ(CpuState.PC, kCode);
}

TEST_F(RunTest, LatchedLevelIsTakenWhenTheMaskDrops) {
  CpuSetSr(0x2300);
  CpuSetIrq(3);
  EXPECT_EQ(CpuState.PC, kCode);
  EXPECT_EQ(CpuState.INT_LEVEL, 0x300u);
  CpuSetSr(0x2300);  // equal to the mask: still waiting
  EXPECT_EQ(CpuState.PC, kCode);
  CpuSetSr(0x2200);
  EXPECT_EQ(CpuState.PC, 0x8000u + 27 * 0x10);
  EXPECT_EQ(board().Peek32(kStack - 4), kCode);
  EXPECT_EQ(board().Peek16(kStack - 6), 0x2200u);
  EXPECT_EQ(CpuGetSr() & 0x700, 0x300u);
}

TEST_F(RunTest, VectorChoiceAndFrame) {
  struct Case {
    const char* name;
    int32_t ack;
    uint32_t pc;
    uint32_t cycles;
    bool framed;
  };
  const Case cases[] = {
      {"autovector", -1, 0x8000 + 29 * 0x10, 44, true},
      {"spurious", -2, 0x8000 + 24 * 0x10, 44, true},
      {"board vector", 64, 0x8400, 4, true},
      {"out of range", 300, kCode, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    CpuSetSr(0x2000);
    CpuState.STOPPED = 1;
    board().onIntAck = [&c](int32_t level) {
      EXPECT_EQ(level, 5);
      return c.ack;
    };
    CpuSetIrq(5);
    EXPECT_EQ(CpuState.PC, c.pc) << c.name;
    EXPECT_EQ(CpuState.INT_CYCLES, c.cycles) << c.name;
    EXPECT_EQ(CpuState.STOPPED, 0u) << c.name;
    EXPECT_EQ(A(7), c.framed ? kStack - 6 : kStack) << c.name;
    if (c.framed) {
      const std::vector<BusCall> expected = {R(4, c.ack == 64 ? 256u : (c.ack == -2 ? 96u : 116u), c.pc),
                                             W(4, kStack - 4, kCode), W(2, kStack - 6, 0x2000)};
      EXPECT_EQ(testboard::ToString(board().log), testboard::ToString(expected)) << c.name;
      EXPECT_EQ(CpuGetSr() & 0x700, 0x500u) << c.name;
    }
  }
}

TEST_F(RunTest, EmptyVectorFallsBackToVectorFifteen) {
  CpuSetSr(0x2000);
  board().Poke32(26 * 4, 0);
  CpuSetIrq(2);
  EXPECT_EQ(CpuState.PC, 0x9F00u);
  EXPECT_EQ(CpuState.INT_CYCLES, 44u);
}

TEST_F(RunTest, LevelsOutsideTheInputsAreIgnored) {
  CpuSetSr(0x2000);
  CpuSetIrq(8);
  CpuSetIrq(-3);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
  EXPECT_EQ(CpuState.PC, kCode);
}

// The run loop hands each instruction over to the next without growing the
// stack: twenty million instructions, most of them in one run to the tick,
// on a thread whose whole stack is 256 KB.
TEST_F(RunTest, LongRunsNeedNoStackPerInstruction) {
  Code({0x5280, 0x60FC});  // loop: ADDQ.L #1,D0 (8 cycles); BRA.S loop (10)
  board().logging = false;
  board().onTick = [] { CpuTickAfter(1 << 24, INT32_MAX); };
  D(0) = 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr, [](void*) -> void* {
                  CpuRun(10000000 * 18);
                  return nullptr;
                },
                nullptr),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(D(0), 10000000u);
  EXPECT_EQ(CyclesLeft, 0);
  EXPECT_EQ(Ticks(), 2);
}
