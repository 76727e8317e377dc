// The hexadecimal entry rule, arming the two breakpoints, and what a hit does
// to a run, a walk and a step.
#include "debugger_fixture.h"

TEST(HexToInt, DigitsOthersSkippedLastEightKept) {
  struct Case {
    const char* text;
    int32_t value;
  };
  for (const Case c : {Case{"", -1}, Case{"0", 0}, Case{"400010", 0x400010}, Case{"ABCdef", 0xABCDEF},
                       Case{"12 34", 0x1234}, Case{"0x1F", 0x1F}, Case{"ghz-+!", 0}, Case{"123456789", 0x23456789},
                       Case{"ffffffff", -1}, Case{"1ffffffff", -1}, Case{"80000000", INT32_MIN},
                       Case{"$7fff_ffff", INT32_MAX}, Case{"\xC3\xA9" "1", 1}}) {
    EXPECT_EQ(TDebugForm::HexToInt(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

using Breakpoints = DebuggerTest;

TEST_F(Breakpoints, CheckingArmsUncheckingDisarmsABadAddressIsRefused) {
  form->show();
  EXPECT_EQ(PcBreakAddress, -1);
  EXPECT_EQ(ui->BrkEdit->text(), "00000000");

  Type(ui->BrkEdit, "12 34");
  Click(ui->ChkBreak);
  EXPECT_TRUE(ui->ChkBreak->isChecked());
  EXPECT_EQ(PcBreakAddress, 0x1234);
  EXPECT_EQ(ui->BrkEdit->text(), "00001234");
  EXPECT_FALSE(ui->BrkEdit->isEnabled());
  Click(ui->ChkBreak);
  EXPECT_EQ(PcBreakAddress, -1);
  EXPECT_TRUE(ui->BrkEdit->isEnabled());

  for (const char* bad : {"", "ffffffff"}) {
    SCOPED_TRACE(bad);
    messages.clear();
    Type(ui->MemBrkEdit, bad);
    Click(ui->ChkMemBreak);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid Break Point Address");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].icon, TMsgIcon::Exclamation);
    EXPECT_FALSE(ui->ChkMemBreak->isChecked());
    EXPECT_EQ(MemBreakAddress, -1);
    EXPECT_TRUE(ui->MemBrkEdit->isEnabled());
  }

  // The program's own change of a box runs the same handler.
  Type(ui->MemBrkEdit, "xyz-+!");
  ui->ChkMemBreak->setChecked(true);
  EXPECT_EQ(MemBreakAddress, 0);
  EXPECT_EQ(ui->MemBrkEdit->text(), "00000000");
  ui->ChkMemBreak->setChecked(false);
  EXPECT_EQ(MemBreakAddress, -1);
}

TEST_F(Breakpoints, APcHitStopsTheRunAfterItsInstructionAndRunGoesOn) {
  form->show();
  Type(ui->BrkEdit, "40a");
  Click(ui->ChkBreak);
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([&] { return !form->Running(); }));
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_EQ(Pc(), kBranch);  // the move.b ran
  EXPECT_EQ(BoardReadByte(kLowByte), 1u);
  EXPECT_EQ(ui->REG_PC->text(), "00000410");

  // Run again: on past the breakpoint, round the loop once, and stop there again.
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([&] { return !form->Running(); }));
  EXPECT_EQ(Pc(), kBranch);
  EXPECT_EQ(Count(), 2u);
}

TEST_F(Breakpoints, AMemoryHitStopsARunButNeverAWalk) {
  form->show();
  Type(ui->MemBrkEdit, "400010");
  Click(ui->ChkMemBreak);
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([&] { return !form->Running(); }));
  EXPECT_EQ(Pc(), kBranch);
  EXPECT_EQ(Count(), 1u);

  // The walk steps across the byte write and goes on.
  Click(ui->BtnWalk);
  ASSERT_TRUE(PumpUntil([] { return Count() == 2 && Pc() == kBranch; }));
  EXPECT_EQ(MemBreakHit, 1);
  ASSERT_TRUE(PumpUntil([] { return Pc() == kMoveLong; }));
  EXPECT_TRUE(form->WalkTimer->isActive());
  Click(ui->BtnStop);

  // A step across it leaves the buttons as they are.
  while (Pc() != kMoveByte) Click(ui->BtnStep);
  Click(ui->BtnStep);
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(Buttons(), kStopped);
}

TEST_F(Breakpoints, APcHitEndsAWalk) {
  Type(ui->BrkEdit, "410");
  Click(ui->ChkBreak);
  Click(ui->BtnWalk);
  ASSERT_TRUE(PumpUntil([&] { return !form->WalkTimer->isActive(); }));
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_EQ(Pc(), kLoop);  // the branch ran
}

// A PC breakpoint on a STOP instruction: no instruction runs while the
// processor waits, so the hit flag stays and every Run ends at its first tick
// and every Walk at its first step, until an interrupt or a Reset wakes it.
TEST_F(Breakpoints, AHitOnStopHoldsEveryRunAndWalkUntilAnInterruptOrReset) {
  constexpr uint32_t kStop = kStart + 4, kWait = kStart + 8, kHandler = 0x2000;
  const auto poke = [](uint32_t a, std::initializer_list<uint16_t> words) {
    for (const uint16_t w : words) {
      const uint8_t bytes[] = {uint8_t(w >> 8), uint8_t(w)};
      ASSERT_TRUE(BoardWriteRom(a, bytes));
      a += 2;
    }
  };
  poke(kStart, {0x46FC, 0x2000,   // move.w #$2000,sr
                0x4E72, 0x2000,   // stop #$2000
                0x60FE});         // bra.s *
  poke(kHandler, {0x4E73});       // rte
  for (uint32_t vector = 25; vector <= 31; ++vector) poke(vector * 4, {0, uint16_t(kHandler)});
  form->show();
  Type(ui->BrkEdit, "404");
  Click(ui->ChkBreak);

  enum class TWake { Interrupt, Reset };
  for (const TWake wake : {TWake::Interrupt, TWake::Reset}) {
    SCOPED_TRACE(wake == TWake::Interrupt ? "interrupt" : "reset");
    CpuReset();
    Click(ui->BtnRun);
    ASSERT_TRUE(PumpUntil([&] { return !form->Running(); }));
    ASSERT_TRUE(CpuState.STOPPED);
    ASSERT_EQ(Pc(), kWait);
    for (int i = 0; i < 3; ++i) {
      Click(ui->BtnRun);
      ASSERT_TRUE(PumpUntil([&] { return !form->Running(); }));
      Click(ui->BtnWalk);
      ASSERT_TRUE(PumpUntil([&] { return !form->WalkTimer->isActive(); }));
      EXPECT_EQ(Buttons(), kStopped);
      EXPECT_EQ(PcBreakHit, 1);
      EXPECT_TRUE(CpuState.STOPPED);
    }
    if (wake == TWake::Interrupt) {
      CpuSetIrq(3);
      Click(ui->BtnStep);  // the handler's rte
      EXPECT_EQ(Pc(), kWait);
      Click(ui->BtnRun);
      PumpFor(100);
      EXPECT_TRUE(form->Running());
      Click(ui->BtnStop);
    } else {
      Click(ui->BtnReset);
      Click(ui->BtnStep);
      EXPECT_EQ(Pc(), kStop);
    }
    EXPECT_FALSE(CpuState.STOPPED);
    EXPECT_EQ(PcBreakHit, 0);
  }
}
