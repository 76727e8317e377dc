// The debugger window: its captions, the register texts, the memory grid,
// the listing, the memory edit, and what "Follow" gates.
#include "debugger_fixture.h"

#include "disassembler.h"
#include "indicator.h"
#include "iomon.h"

#include <QAbstractItemModel>
#include <QGroupBox>

namespace {

QString Cell(QTableView* grid, int row, int col) { return grid->model()->index(row, col).data().toString(); }

QStringList Lines(QListView* list) {
  QStringList out;
  for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, 0).data().toString();
  return out;
}

}  // namespace

using DebugWindow = DebuggerTest;

TEST_F(DebugWindow, LooksAsDescribedAndShowsTheRunningMachine) {
  // A little state to show: registers, and RAM bytes of every kind.
  CpuState.REGS[5] = 0xCAFEF00D;
  CpuState.REGS[9] = 0x00403FFC;
  const uint8_t bytes[] = {'K', 'o', 'r', 'v', 0x20, 0x41, 0x7F, 0x80, 0x00, 0xFF};
  std::copy(std::begin(bytes), std::end(bytes), RamImage + 0x20);
  form->show();
  ui->ChkFollow->setChecked(true);
  for (int i = 0; i < 3; ++i) Click(ui->BtnStep);
  CpuSetCcr(0x15);  // X, Z and C
  form->UpdateDisplay();
  QTest::qWait(20);
  const QImage shot = form->grab().toImage();
  SaveTestImage(shot, QStringLiteral("debug_window"));

  EXPECT_EQ(form->windowTitle(), "Debug Window");
  EXPECT_EQ(form->size(), QSize(678, 423));
  EXPECT_EQ(ui->GrpRegisters->title(), " Registers ");
  EXPECT_EQ(ui->GrpControl->geometry(), QRect(464, 320, 201, 97));
  EXPECT_EQ(ui->ChkFollow->text(), "&Follow ASM whilst Running");
  EXPECT_TRUE(ui->ChkIgErr->isChecked());
  EXPECT_FALSE(ui->ChkIgErr->isEnabled());
  EXPECT_EQ(ui->SourceList->size(), QSize(281, 217));
  EXPECT_EQ(ui->MemoryScroll->maximum(), 2042);
  EXPECT_EQ(ui->MemoryScroll->pageStep(), 8);

  EXPECT_EQ(ui->REG_PC->text(), "0000040a");
  EXPECT_EQ(ui->REG_D0->text(), "00000001");
  EXPECT_EQ(ui->REG_D5->text(), "cafef00d");
  EXPECT_EQ(ui->REG_A1->text(), "00403ffc");
  EXPECT_EQ(ui->REG_A7->text(), "00404000");
  EXPECT_EQ(ui->REG_ISP->text(), "00404000");
  EXPECT_EQ(ui->REG_VBR->text(), "00000000");
  EXPECT_EQ(ui->REG_CCR->text(), "0000");
  EXPECT_EQ(ui->REG_CAR->text(), "0000");
  EXPECT_EQ(ui->REG_SR->text(), "00010101");  // the low byte, bit 7 first
  EXPECT_EQ(ui->REG_D0->font().family(), "Courier New");

  const QStringList lines = Lines(ui->SourceList);
  ASSERT_EQ(lines.size(), 50);
  EXPECT_EQ(lines[0], "0000040a: move.b  D0, $400010.l");
  EXPECT_TRUE(lines[1].startsWith("00000410: bra")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("00000412: ")) << lines[2].toStdString();

  QTableView* grid = ui->MemoryGrid;
  EXPECT_EQ(grid->columnWidth(0), 60);
  EXPECT_EQ(grid->columnWidth(1), 20);
  EXPECT_EQ(grid->columnWidth(9), 80);
  EXPECT_EQ(Cell(grid, 0, 0), "00400000");
  EXPECT_EQ(Cell(grid, 4, 0), "00400020");
  EXPECT_EQ(Cell(grid, 4, 1), "4b");
  EXPECT_EQ(Cell(grid, 4, 5), "20");
  EXPECT_EQ(Cell(grid, 4, 9), "Korv.A\x7f.");
  EXPECT_EQ(Cell(grid, 5, 9), "........");
  EXPECT_EQ(Cell(grid, 0, 4), "01");  // the count, stored by the third step
}

TEST_F(DebugWindow, ScrollingMovesTheGridOverTheWholeRam) {
  form->show();
  ui->ChkFollow->setChecked(true);
  RamImage[kRamImageSize - 1] = 0x5A;
  ui->MemoryScroll->setFocus();
  QTest::keyClick(ui->MemoryScroll, Qt::Key_End);
  EXPECT_EQ(ui->MemoryScroll->value(), 2042);
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "00403fd0");
  EXPECT_EQ(Cell(ui->MemoryGrid, 5, 0), "00403ff8");
  EXPECT_EQ(Cell(ui->MemoryGrid, 5, 8), "5a");
  QTest::keyClick(ui->MemoryScroll, Qt::Key_PageUp);
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "00403f90");

  // Not following: the bar moves, the grid stays.
  ui->ChkFollow->setChecked(false);
  QTest::keyClick(ui->MemoryScroll, Qt::Key_Home);
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "00403f90");
}

TEST_F(DebugWindow, WithoutFollowAStepChangesOnlyTheRegisters) {
  form->show();
  Click(ui->BtnStep);
  EXPECT_EQ(ui->REG_PC->text(), "00000402");
  EXPECT_EQ(ui->SourceList->model()->rowCount(), 0);
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "");

  // Following from now on: the next step draws both.
  ui->ChkFollow->setChecked(true);
  Click(ui->BtnStep);
  EXPECT_EQ(Lines(ui->SourceList).value(0).left(10), "00000404: ");
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "00400000");

  // A standing program counter leaves the listing alone; typing into a
  // register edit is undone by the next refresh.
  const QStringList before = Lines(ui->SourceList);
  ui->SourceList->setCurrentIndex(ui->SourceList->model()->index(7, 0));
  Type(ui->REG_D3, "1234");
  form->UpdateDisplay();
  EXPECT_EQ(ui->REG_D3->text(), "00000000");
  EXPECT_EQ(Lines(ui->SourceList), before);
  EXPECT_EQ(ui->SourceList->currentIndex().row(), 7);
}

TEST_F(DebugWindow, TheRefreshRunsWhileHidden) {
  ui->ChkFollow->setChecked(true);
  Click(ui->BtnRun);
  ASSERT_TRUE(PumpUntil([] { return Count() > 0; }));
  Click(ui->BtnStop);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Lines(ui->SourceList).value(0).left(8), QString::asprintf("%08x", Pc()));
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 0), "00400000");
  // The register edits show the last refresh's values as soon as the window
  // is, with no refresh in between.
  form->show();
  EXPECT_EQ(ui->REG_PC->text(), QString::asprintf("%08x", Pc()));
  EXPECT_EQ(ui->REG_D0->text(), QString::asprintf("%08x", CpuState.REGS[0]));
}

TEST_F(DebugWindow, SetWritesOneByteThroughTheBoard) {
  form->show();
  struct Case {
    const char* address;
    const char* value;
    const char* addressShown;
    const char* valueShown;
    uint32_t ramOffset;  // 0x4000: no RAM byte changes
    uint8_t ram;
  };
  for (const Case c : {Case{"400010", "41", "00400010", "41", 0x10, 0x41}, Case{"40 00 11", "123", "00400011", "123", 0x11, 0x23},
                       Case{"1400012", "77", "01400012", "77", 0x4000, 0}, Case{"403fff", "", "00403fff", "ffffffff", 0x3FFF, 0xFF}}) {
    SCOPED_TRACE(c.address);
    std::memset(RamImage, 0, kRamImageSize);
    Type(ui->MemSetAddr, c.address);
    Type(ui->MemSetValue, c.value);
    Click(ui->BtnSetMem);
    EXPECT_EQ(ui->MemSetAddr->text(), c.addressShown);
    EXPECT_EQ(ui->MemSetValue->text(), c.valueShown);
    for (uint32_t i = 0; i < kRamImageSize; ++i)
      ASSERT_EQ(RamImage[i], i == c.ramOffset ? c.ram : 0) << "RAM byte " << i;
  }

  // A device register, and the memory breakpoint on the byte written.
  Type(ui->MemBrkEdit, "4800AB");
  Click(ui->ChkMemBreak);
  Type(ui->MemSetAddr, "4800ab");
  Type(ui->MemSetValue, "5b");
  Click(ui->BtnSetMem);
  EXPECT_EQ(LedData, 0x5B);
  EXPECT_EQ(MemBreakHit, 1);
}

// A Set of a device register shows on the I/O monitor at once, as the
// program's own write would; the memory grid shows a RAM byte set only at its
// next redraw.
TEST_F(DebugWindow, SetShowsOnTheMonitorAtOnceAndOnTheGridAtItsNextRedraw) {
  TIOForm monitor;
  auto* a0 = monitor.findChild<TIndicatorShape*>(QStringLiteral("PIA_A0"));
  auto* h0 = monitor.findChild<TIndicatorShape*>(QStringLiteral("PY_H0"));
  ASSERT_TRUE(a0 && h0);
  form->show();
  ui->ChkFollow->setChecked(true);
  Click(ui->BtnStep);
  ASSERT_EQ(Cell(ui->MemoryGrid, 0, 1), "00");
  const auto set = [&](const char* address, const char* value) {
    Type(ui->MemSetAddr, address);
    Type(ui->MemSetValue, value);
    Click(ui->BtnSetMem);
  };
  set("480066", "80");  // every 8255 port an output
  set("480060", "01");  // port A bit 0: the first hopper's motor
  EXPECT_EQ(a0->Fill(), clRed);
  EXPECT_EQ(h0->Fill(), clBlue);
  set("400000", "5a");
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 1), "00");
  Click(ui->BtnStep);
  EXPECT_EQ(Cell(ui->MemoryGrid, 0, 1), "5a");
}

// The grid reads RAM straight from the image and the listing reads words:
// neither hits the memory breakpoint, on a RAM byte or on a listed one.
TEST_F(DebugWindow, ItsOwnDisplaysNeverHitTheMemoryBreakpoint) {
  form->show();
  ui->ChkFollow->setChecked(true);
  for (const char* address : {"400000", "400011", "402", "40a"}) {
    SCOPED_TRACE(address);
    ui->ChkMemBreak->setChecked(false);
    Type(ui->MemBrkEdit, address);
    ui->ChkMemBreak->setChecked(true);
    MemBreakHit = 0;
    form->PrepareGrids(form.get());  // both redrawn at the next refresh
    form->UpdateDisplay();
    ASSERT_EQ(Cell(ui->MemoryGrid, 0, 0), "00400000");
    ASSERT_FALSE(Lines(ui->SourceList).isEmpty());
    QTest::keyClick(ui->MemoryScroll, Qt::Key_PageDown);
    EXPECT_EQ(MemBreakHit, 0);
    QTest::keyClick(ui->MemoryScroll, Qt::Key_Home);
  }
}
