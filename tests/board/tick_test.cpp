#include "board_fixture.h"

namespace {

class TickTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ResetCpu();
  }
  // Lights lamp n with a single strobe.
  static void Strobe(int32_t lamp) {
    BoardWriteWord(0x4800A8, 1u << (lamp % 16));
    BoardWriteByte(0x4800AF, 0x10 | static_cast<uint32_t>(lamp / 16));
  }
  static void TickAt(int32_t cycles) {
    SetCyclesRun(cycles);
    BoardTickEveryInstruction();
  }
};

TEST_F(TickTest, CycleGatesFireOnExactMultiples) {
  const struct {
    int32_t cycles;
    bool ages;   // lamp ageing and the level-6 count: multiples of 2048
    bool pulse;  // hopper pulses: multiples of 1024
  } cases[] = {
      {0, true, true},     {2, false, false},   {1024, false, true}, {1026, false, false},
      {2048, true, true},  {3072, false, true}, {4094, false, false}, {6144, true, true},
  };
  for (const auto& c : cases) {
    LampTimers[7] = 10;
    Level6Counter = 0;
    HopperPulse[0] = HopperPulse[1] = 5;
    TickAt(c.cycles);
    EXPECT_EQ(LampTimers[7], c.ages ? 9 : 10) << c.cycles;
    EXPECT_EQ(Level6Counter, c.ages ? 1u : 0u) << c.cycles;
    EXPECT_EQ(HopperPulse[0], c.pulse ? 6 : 5) << c.cycles;
    EXPECT_EQ(HopperPulse[1], c.pulse ? 6 : 5) << c.cycles;
  }
}

TEST_F(TickTest, EveryStepFiresBothGatesUnlessAnInterruptCameBetweenSlices) {
  PokeRom(kCode, {0x4E71, 0x4E71, 0x4E71, 0x4E71});  // NOPs
  PokeRom(0x2000, {0x4E71, 0x4E71, 0x4E71, 0x4E71});
  PokeRomLong(27 * 4, 0x2000);  // level-3 autovector
  CpuSetSr(0x2000);
  LampTimers[5] = 10;
  auto expect = [](int32_t lamp, uint32_t level6, int32_t pulse) {
    EXPECT_EQ(LampTimers[5], lamp);
    EXPECT_EQ(Level6Counter, level6);
    EXPECT_EQ(HopperPulse[0], pulse);
    EXPECT_EQ(HopperPulse[1], pulse);
  };
  CpuRun(1);  // a step: its one tick sees a count of 0
  expect(9, 1, 1);
  CpuRun(1);
  expect(8, 2, 2);
  CpuSetIrq(3);  // taken while paused: its cycles open the next slice
  ASSERT_EQ(CpuState.PC, 0x2000u);
  CpuRun(1);
  expect(8, 2, 2);
  CpuRun(1);
  expect(7, 3, 3);
}

TEST_F(TickTest, HopperPulsesWrapAt256) {
  HopperPulse[0] = 255;
  HopperPulse[1] = 17;
  TickAt(1024);
  EXPECT_EQ(HopperPulse[0], 0);
  EXPECT_EQ(HopperPulse[1], 18);
}

TEST_F(TickTest, StrobedLampHoldsFor49AgeingSteps) {
  Strobe(19);  // strobe 1, source bit 3
  Strobe(255);
  EXPECT_EQ(LampTimers[19], kLampHoldSteps);
  EXPECT_EQ(LampTimers[255], kLampHoldSteps);
  for (int step = 1; step < 49; ++step) TickAt(2048 * step);
  EXPECT_EQ(LampTimers[19], 1);
  Strobe(255);  // strobed again while lit: only the timer is reloaded
  TickAt(0);
  EXPECT_EQ(LampTimers[19], 0);  // dark at the 49th step
  EXPECT_EQ(LampTimers[255], kLampHoldSteps - 1);
  TickAt(0);
  EXPECT_EQ(LampTimers[19], 0);  // dark timers stay at 0
}

TEST_F(TickTest, AgeingStepsEveryTimerAndDarkensExactlyTheLampsReachingZero) {
  // Dark, negative and lit timers on every strobe; on even strobes some lamps
  // go dark, on odd ones none. The reel row lamps (0-5, 16-21, 32-37) show
  // which lamps LampOff was called for.
  const int32_t evenKinds[4] = {-1, 0, 1, 2}, oddKinds[4] = {-1, 0, 2, kLampHoldSteps};
  int32_t before[kLampCount];
  for (int32_t n = 0; n < kLampCount; ++n) before[n] = LampTimers[n] = (n / 16 % 2 ? oddKinds : evenKinds)[n % 4];
  for (int32_t& bits : ReelLamps) bits = 7;
  TickAt(0);
  for (int32_t n = 0; n < kLampCount; ++n) EXPECT_EQ(LampTimers[n], before[n] > 0 ? before[n] - 1 : before[n]) << n;
  const int32_t rowLamps[kReelCount][3] = {{0, 1, 2}, {3, 4, 5}, {16, 17, 18}, {19, 20, 21}, {32, 33, 34}, {35, 36, 37}};
  for (int r = 0; r < kReelCount; ++r) {
    int32_t lit = 0;
    for (int row = 0; row < 3; ++row)
      if (before[rowLamps[r][row]] != 1) lit |= 4 >> row;
    EXPECT_EQ(ReelLamps[r], lit) << r;
  }
}

TEST_F(TickTest, StrobeReloadsItsLinesAndLightsOnlyDarkOnes) {
  // Strobe 2: lamps 32-34 are reel 4's rows (bits 4, 2, 1), 35-37 reel 5's.
  const int32_t start[16] = {5, 0, 7, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 2};
  std::memcpy(LampTimers + 32, start, sizeof start);
  BoardWriteWord(0x4800A8, 1u << 0 | 1u << 2 | 1u << 8);  // lit lamps only
  BoardWriteByte(0x4800AF, 0x12);
  const int32_t reloaded[16] = {49, 0, 49, 0, 0, 0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 2};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(LampTimers[32 + i], reloaded[i]) << i;
  EXPECT_EQ(ReelLamps[4], 0);  // nothing came on
  BoardWriteWord(0x4800A8, 1u << 1 | 1u << 2 | 1u << 3);  // two dark lamps among them
  BoardWriteByte(0x4800AF, 0x12);
  const int32_t lit[16] = {49, 49, 49, 49, 0, 0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 2};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(LampTimers[32 + i], lit[i]) << i;
  EXPECT_EQ(ReelLamps[4], 2);  // lamp 33 came on; lamp 34 was lit already
  EXPECT_EQ(ReelLamps[5], 4);  // lamp 35
}

TEST_F(TickTest, StrobeLightsTheLinesOfItsSink) {
  BoardWriteWord(0x4800A8, 0x0005);
  BoardWriteByte(0x4800AF, 0x0F);  // bit 4 clear: nothing happens
  EXPECT_EQ(LampTimers[0xF0], 0);
  EXPECT_EQ(IoIndicators.Source, 0);
  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(LampTimers[48], kLampHoldSteps);
  EXPECT_EQ(LampTimers[49], 0);
  EXPECT_EQ(LampTimers[50], kLampHoldSteps);
  EXPECT_EQ(IoIndicators.Source, 0x0005);
  EXPECT_EQ(IoIndicators.Sink, 1 << 3);
  BoardWriteByte(0x4800AB, 0x3F);
  BoardWriteByte(0x4800AF, 0x13);
  EXPECT_EQ(LedDigits[3], 0x3F);
}

TEST_F(TickTest, Level6IsRaisedOnceAtThe101stStep) {
  for (int i = 0; i < 100; ++i) Level6Tick(1);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
  Level6Tick(1);
  EXPECT_EQ(CpuState.INT_LEVEL, 6u << 8);  // stored: the mask is 7 after reset
  EXPECT_EQ(Level6Counter, 0u);
  CpuSetIrq(0);
  for (int i = 0; i < 202; ++i) Level6Tick(1);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
}

TEST_F(TickTest, DuartRaisesLevel5WhileIsrAndImrShareABit) {
  DuartWrite(5, 0x01);  // IMR: transmitter A
  TickAt(2);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
  DuartWrite(2, 0x04);  // enable transmitter A: ISR bit 0
  TickAt(4);
  EXPECT_EQ(CpuState.INT_LEVEL, 5u << 8);  // requested, held off by mask 7
  CpuSetIrq(0);
  TickAt(6);
  EXPECT_EQ(CpuState.INT_LEVEL, 5u << 8);  // raised again before every instruction
  CpuSetIrq(0);
  DuartWrite(2, 0x08);  // disable transmitter
  TickAt(8);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
  DuartWrite(2, 0x04);
  DuartWrite(2, 0x30);  // reset transmitter
  TickAt(10);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
}

TEST_F(TickTest, PendingLevel5IsTakenThroughTheDuartVectorWhenTheMaskDrops) {
  DuartWrite(12, 0x40);  // IVR
  PokeRomLong(0x40 * 4, 0x2000);
  DuartWrite(5, 0x01);
  DuartWrite(2, 0x04);
  CpuSetSr(0x2500);
  TickAt(2);
  EXPECT_EQ(CpuState.PC, kCode);
  EXPECT_EQ(CpuState.INT_LEVEL, 5u << 8);
  CpuSetSr(0x2400);
  EXPECT_EQ(CpuState.PC, 0x2000u);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);  // the acknowledge drops the input
  EXPECT_EQ(CpuGetSr() & 0x700, 0x500u);
}

// The processor has one interrupt input: a level 6 that waits behind the
// mask is replaced by the DUART's level 5 at the next tick, and the program
// then takes level 5 only.
TEST_F(TickTest, Level5ReplacesALevel6WaitingBehindTheMask) {
  DuartWrite(12, 0x40);  // IVR
  PokeRomLong(0x40 * 4, 0x2000);
  PokeRomLong(30 * 4, 0x3000);  // level-6 autovector
  Level6Counter = 100;
  DuartWrite(5, 0x01);
  DuartWrite(2, 0x04);  // transmitter A ready: level 5 requested from now on
  TickAt(0);            // level 5, then the level-6 step in the same tick
  EXPECT_EQ(CpuState.INT_LEVEL, 6u << 8);
  EXPECT_TRUE(Level6Fired);
  TickAt(2);
  EXPECT_EQ(CpuState.INT_LEVEL, 5u << 8);
  CpuSetSr(0x2400);
  EXPECT_EQ(CpuState.PC, 0x2000u);  // through the DUART's vector
  EXPECT_EQ(CpuGetSr() & 0x700, 0x500u);
  EXPECT_EQ(CpuState.INT_LEVEL, 0u);
}

TEST_F(TickTest, IntAckAnswersTheDuartVectorForLevel5Only) {
  DuartWrite(12, 0x77);
  BoardResetDevices();
  const struct {
    int32_t level;
    int32_t vector;
  } cases[] = {{5, 0x0F}, {6, -1}, {1, -1}, {4, -1}, {7, -1}};
  for (const auto& c : cases) {
    CpuState.INT_LEVEL = static_cast<uint32_t>(c.level) << 8;
    EXPECT_EQ(BoardIntAck(c.level), c.vector) << c.level;
    EXPECT_EQ(CpuState.INT_LEVEL, 0u);
  }
  DuartWrite(12, 0x90);
  EXPECT_EQ(BoardIntAck(5), 0x90);
}

TEST_F(TickTest, PcBreakpointEndsTheSliceAfterItsInstruction) {
  PcBreakAddress = static_cast<int32_t>(kCode);
  CyclesRequested = 1000;
  CyclesLeft = 990;
  BoardTickEveryInstruction();
  EXPECT_EQ(PcBreakHit, 1);
  EXPECT_EQ(CyclesLeft, 0);
  CpuState.PC = kCode + 2;
  BoardTickEveryInstruction();
  EXPECT_EQ(PcBreakHit, 0);

  // Disarmed, even when the program counter runs to the top of 32 bits.
  PcBreakAddress = -1;
  CpuState.PC = 0xFFFFFFFF;
  CyclesLeft = 990;
  BoardTickEveryInstruction();
  EXPECT_EQ(PcBreakHit, 0);
  EXPECT_EQ(CyclesLeft, 990);
}

TEST_F(TickTest, ResetInstructionResetsOnlyThe8255AndTheDuart) {
  Strobe(40);
  BoardWriteWord(0x4800A0, 0x0100);
  DuartWrite(5, 0x08);
  DuartWrite(12, 0x50);
  DuartWrite(6, 0x12);
  Ppi.Write(0, 0x33);
  Level6Counter = 42;
  BoardResetDevices();
  EXPECT_EQ(DuartState.IMR, 0);
  EXPECT_EQ(DuartState.IVR, 0x0F);
  EXPECT_EQ(DuartState.CTUR, 0x12);
  EXPECT_EQ(Ppi.LatchA, 0);
  EXPECT_EQ(LampTimers[40], kLampHoldSteps);
  EXPECT_FALSE(IoIndicators.PorLed);
  EXPECT_EQ(Level6Counter, 42u);
}

}  // namespace
