// Run, Stop, Step, Walk and Reset, the run loop's tick and the shell's pause.
#include "debugger_fixture.h"

#include "hrdware.h"

#include <QDialog>
#include <thread>

using RunControl = DebuggerTest;

TEST_F(RunControl, RunMovesTheMachineAndStopHoldsIt) {
  form->show();
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_FALSE(form->Running());

  Click(ui->BtnRun);
  EXPECT_EQ(Buttons(), kRunning);
  EXPECT_TRUE(form->Running());
  EXPECT_TRUE(form->UpdTimer->Enabled());
  EXPECT_FALSE(form->WalkTimer->isActive());
  ASSERT_TRUE(PumpUntil([] { return Count() > 20000; }));  // two ticks of 750000 cycles
  EXPECT_EQ(ui->REG_D0->text(), QString::asprintf("%08x", CpuState.REGS[0]));

  Click(ui->BtnStop);
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_FALSE(form->Running());
  const uint32_t held = Count();
  PumpFor(60);
  EXPECT_EQ(Count(), held);

  // Stop while stopped changes nothing; the Stop button is disabled, but the
  // program's own Stop still works.
  form->BtnStopClick();
  EXPECT_EQ(Buttons(), kStopped);
}

TEST_F(RunControl, StopEndsATickTheWorkerHadAlreadyAskedFor) {
  form->BtnRunClick();
  // Keep the GUI thread busy past the interval: the worker has handed over a
  // tick that has not run yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const uint32_t pc = Pc();
  form->BtnStopClick();
  PumpFor(60);
  EXPECT_EQ(Pc(), pc);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(RunControl, StepRunsOneInstructionAndRefreshes) {
  form->show();
  EXPECT_EQ(ui->REG_PC->text(), "00000000");  // nothing refreshed yet
  Click(ui->BtnStep);
  EXPECT_EQ(Pc(), kLoop);
  EXPECT_EQ(ui->REG_PC->text(), "00000402");
  Click(ui->BtnStep);
  Click(ui->BtnStep);
  EXPECT_EQ(Pc(), kMoveByte);
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(Buttons(), kStopped);

  // Disabled while running: a click does nothing.
  form->BtnRunClick();
  form->UpdTimer->SetEnabled(false);  // hold the machine without changing the buttons
  Click(ui->BtnStep);
  EXPECT_EQ(Pc(), kMoveByte);
}

TEST_F(RunControl, WalkStepsUntilStopAndARunDuringItKeepsBothTimers) {
  form->show();
  Click(ui->BtnWalk);
  EXPECT_EQ(Buttons(), kRunning);  // walking shows as running does
  EXPECT_TRUE(form->WalkTimer->isActive());
  EXPECT_EQ(form->WalkTimer->interval(), 50);
  EXPECT_FALSE(form->Running());
  ASSERT_TRUE(PumpUntil([] { return Pc() == kMoveLong; }));  // two steps, 50 ms apart
  EXPECT_EQ(ui->REG_PC->text(), "00000404");

  // Only the shell can Run now: both timers run until the next Stop.
  form->BtnRunClick();
  EXPECT_TRUE(form->Running());
  EXPECT_TRUE(form->WalkTimer->isActive());
  ASSERT_TRUE(PumpUntil([] { return Count() > 1000; }));
  Click(ui->BtnStop);
  EXPECT_FALSE(form->Running());
  EXPECT_FALSE(form->WalkTimer->isActive());
  EXPECT_EQ(Buttons(), kStopped);
}

TEST_F(RunControl, ResetStopsRestartsFromTheVectorsAndResetsTheDevices) {
  static int cleared = 0;
  cleared = 0;
  IoMonitorClearMemo = [] { ++cleared; };
  form->show();
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([] { return Count() > 100; }));
  Alpha.Cursor = 3;
  DuartState.IVR = 0x40;
  Ppi.SetMode(0x00, false);  // every port an output

  Click(ui->BtnReset);
  IoMonitorClearMemo = nullptr;
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(Pc(), kStart);
  EXPECT_EQ(ui->REG_PC->text(), "00000400");
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(Alpha.Cursor, 15);
  EXPECT_EQ(DuartState.IVR, 0x0F);
  EXPECT_NE(Ppi.InMaskA, 0);
  EXPECT_GT(Count(), 100u);  // RAM stays
  const uint32_t held = Count();
  PumpFor(40);
  EXPECT_EQ(Count(), held);  // not restarted

  // Without a ROM image the processor is left alone.
  const uint8_t* rom = RomImage;
  Click(ui->BtnStep);
  RomImage = nullptr;
  Click(ui->BtnReset);
  RomImage = rom;
  EXPECT_EQ(Pc(), kLoop);
}

// Cycles per tick by speed: a bigger number is a smaller budget; past the
// numerator, and below 0, exactly one instruction.
TEST_F(RunControl, TickBudgetFollowsTheSpeed) {
  struct Case {
    int32_t speed, budget;
  };
  for (const Case c : {Case{100, 750000}, Case{10000, 7500}, Case{1000, 75000}}) {
    SCOPED_TRACE(c.speed);
    CpuReset();
    form->BtnStepClick();  // the moveq: the count starts again from 0
    InputPorts[15] = c.speed;
    form->UpdateStuff();
    const int32_t cycles = static_cast<int32_t>(Count()) * kLoopCycles;
    EXPECT_GE(cycles, c.budget - kLoopCycles);
    EXPECT_LE(cycles, c.budget + kLoopCycles);
  }
  for (const int32_t speed : {75000001, INT32_MAX, -1, -100, INT32_MIN}) {
    SCOPED_TRACE(speed);
    InputPorts[15] = speed;
    CpuReset();
    form->UpdateStuff();
    EXPECT_EQ(Pc(), kLoop);
    form->UpdateStuff();
    EXPECT_EQ(Pc(), kMoveLong);
  }
}

TEST_F(RunControl, SpeedZeroKeepsTheRunOnWithNothingMoving) {
  form->show();
  InputPorts[15] = 0;
  Click(ui->BtnRun);
  PumpFor(80);
  EXPECT_TRUE(form->Running());
  EXPECT_EQ(Buttons(), kRunning);
  EXPECT_EQ(Pc(), kStart);
  EXPECT_EQ(ui->REG_PC->text(), "00000000");  // no refresh either
  InputPorts[15] = 100;  // the next tick runs
  ASSERT_TRUE(PumpUntil([] { return Count() > 0; }));
  Click(ui->BtnStop);
}

TEST_F(RunControl, WithoutAProgramTheTicksOnlyRefresh) {
  ProgramLoaded = false;
  form->show();
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([&] { return ui->REG_PC->text() == "00000400"; }));
  EXPECT_TRUE(form->Running());
  Click(ui->BtnStop);
  Click(ui->BtnStep);
  EXPECT_EQ(Pc(), kStart);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(RunControl, APauseStopsTheRunAndResumesOnlyWhatRan) {
  form->BtnRunClick();
  {
    TRunPause pause;
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(Buttons(), kStopped);
    const uint32_t held = Count();
    PumpFor(40);
    EXPECT_EQ(Count(), held);
  }
  EXPECT_TRUE(form->Running());
  EXPECT_EQ(Buttons(), kRunning);

  form->BtnStopClick();
  { TRunPause pause; }
  EXPECT_FALSE(form->Running());

  // A pause during a walk ends the walk for good.
  form->BtnWalkClick();
  { TRunPause pause; }
  EXPECT_FALSE(form->WalkTimer->isActive());
  EXPECT_EQ(Buttons(), kStopped);
}

// Reset during a walk ends the walk for good; the breakpoints stay armed and
// their hit flags as the walk left them.
TEST_F(RunControl, ResetDuringAWalkEndsItAndKeepsTheBreakpoints) {
  form->show();
  Type(ui->MemBrkEdit, "400010");
  Click(ui->ChkMemBreak);
  Type(ui->BrkEdit, "500");  // never reached
  Click(ui->ChkBreak);
  Click(ui->BtnWalk);
  ASSERT_TRUE(PumpUntil([] { return MemBreakHit == 1; }));
  ASSERT_TRUE(form->WalkTimer->isActive());
  Click(ui->BtnReset);
  EXPECT_FALSE(form->WalkTimer->isActive());
  EXPECT_EQ(Buttons(), kStopped);
  EXPECT_EQ(Pc(), kStart);
  PumpFor(150);
  EXPECT_EQ(Pc(), kStart);
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(PcBreakHit, 0);
  EXPECT_EQ(MemBreakAddress, 0x400010);
  EXPECT_EQ(PcBreakAddress, 0x500);
  EXPECT_TRUE(ui->ChkMemBreak->isChecked());
  EXPECT_TRUE(ui->ChkBreak->isChecked());
  EXPECT_EQ(ui->BrkEdit->text(), "00000500");
}

// The run loop's ticks are served by a modal window's own event loop: the
// machine runs on while it is open.
TEST_F(RunControl, TheMachineRunsOnWhileAModalWindowIsOpen) {
  Click(ui->BtnRun);
  QDialog dialog;
  const uint32_t before = Count();
  QTimer poll;
  poll.setInterval(5);
  const auto start = std::chrono::steady_clock::now();
  QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
    if (Count() > before + 100) dialog.accept();
    else if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) dialog.reject();
  });
  poll.start();
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(form->Running());
  Click(ui->BtnStop);
}
