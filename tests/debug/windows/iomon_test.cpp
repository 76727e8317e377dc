// The I/O monitor on the real board: every device access reaches exactly its
// indicators, the meters count on the window's odometers, and the IRQ buttons
// wake a stopped program only while a program is loaded.
#include "iomon.h"

#include "debfrm.h"
#include "../../board/board_fixture.h"
#include "controls.h"
#include "indicator.h"
#include "odometer.h"
#include "qt_test_app.h"
#include "runhooks.h"
#include "snd7759.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <string>

namespace {

// Looks a child up by object name anywhere under the form; a missing name is recorded as a
// non-fatal failure that names it, and null is returned to the caller.
template <class T = TIndicatorShape>
T* Control(QWidget* form, const char* name) {
  T* control = form->findChild<T*>(QString::fromLatin1(name));
  if (!control) ADD_FAILURE() << "no control " << name;
  return control;
}

// What one control shows: a shape's fill, a label's text or a meter's value.
using TShown = std::map<std::string, std::string>;

// Gives the fills the tests compare a short word, so expected maps read as "red" or "off"; any
// other colour is written as its number, so an unexpected fill still prints in a failure message.
std::string FillName(TColor c) {
  switch (c) {
    case clRed: return "red";
    case clBlue: return "blue";
    case clGreen: return "green";
    case clBtnFace: return "off";
    default: return "colour " + std::to_string(c);
  }
}

// Keys every indicator shape, the nine text labels and every odometer by object name in one map,
// each with what it shows: shapes by fill word, labels by text, meters by decimal value. Two
// snapshots of the same form therefore hold the same keys, which Changed relies on.
TShown Snapshot(TIOForm& form) {
  TShown shown;
  for (const TIndicatorShape* s : form.findChildren<TIndicatorShape*>())
    shown[s->objectName().toStdString()] = FillName(s->Fill());
  for (const char* name : {"ReelA", "ReelB", "ReelC", "ReelD", "ReelE", "ReelF", "Opto", "SampNum", "BankNum"})
    shown[name] = form.findChild<QLabel*>(name)->text().toStdString();
  for (const TOdometer* m : form.findChildren<TOdometer*>()) shown[m->objectName().toStdString()] = std::to_string(m->Value());
  return shown;
}

// The controls whose look differs between two snapshots, with their new look.
TShown Changed(const TShown& before, const TShown& after) {
  // Walks the later snapshot and looks each name up with at(), so both maps must come from one
  // form. Example: before {PIA_A0: off, PIA_A1: off}, after {PIA_A0: red, PIA_A1: off} gives
  // {PIA_A0: red}; an empty result means nothing visible changed.
  TShown changed;
  for (const auto& [name, look] : after)
    if (before.at(name) != look) changed[name] = look;
  return changed;
}

class IoMonitorTest : public BoardTest {
 protected:
  // The sound side runs on a fake clock and is set up before the window is built; the window is
  // made last, on a board already in its start state.
  void SetUp() override {
    BoardTest::SetUp();
    SoundInit(TAudioDevice::OpenFakeClock());
    form_ = std::make_unique<TIOForm>();
  }
  void TearDown() override { form_.reset(); }

  // Runs the board accesses, then the refresh the run loop makes after a slice.
  TShown ChangesOf(const std::function<void()>& access) {
    // Baseline first, then the accesses, then one refresh: the indicators follow the board only
    // when IoMonitorRefresh runs, so the changes come from this refresh. IoMonitorRefresh is a
    // hook the live window installs, so form_ must exist here.
    const TShown before = Snapshot(*form_);
    access();
    IoMonitorRefresh();
    return Changed(before, Snapshot(*form_));
  }

  std::unique_ptr<TIOForm> form_;
};

// The 8255's three ports and its control register, two bytes apart. Under the 8255's control-word
// rules, 0x80 sets mode 0 with every port an output, and a byte with bit 7 clear sets or clears
// one port C bit: 0x07 selects bit 3 and sets it, hence PIA_C3 below.
constexpr uint32_t kPortA = 0x480060, kPortB = 0x480062, kPortC = 0x480064, kPpiControl = 0x480066;

TEST_F(IoMonitorTest, WindowStartsWithEveryIndicatorUnlitAndEveryNumberAtZero) {
  QWidget* ui = form_.get();
  EXPECT_EQ(form_->windowTitle(), "I/O Port Monitor");
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ((form_->windowFlags() & Qt::WindowType_Mask), Qt::Tool);

  const QList<TIndicatorShape*> shapes = form_->findChildren<TIndicatorShape*>();
  // 89 shapes, all unlit and 14 by 14; only 87 of them are both opaque-painting and transparent to
  // the mouse, and PORLED is shown to be one of the other two.
  ASSERT_EQ(shapes.size(), 89);
  int opaque = 0;
  for (const TIndicatorShape* s : shapes) {
    EXPECT_EQ(s->Fill(), clBtnFace) << s->objectName().toStdString();
    EXPECT_EQ(s->size(), QSize(14, 14));
    opaque += s->testAttribute(Qt::WA_OpaquePaintEvent) && s->testAttribute(Qt::WA_TransparentForMouseEvents);
  }
  EXPECT_EQ(opaque, 87);
  EXPECT_FALSE(Control(ui, "PORLED")->testAttribute(Qt::WA_OpaquePaintEvent));
  for (const auto& [name, look] : Snapshot(*form_))
    if (name.rfind("Reel", 0) == 0 || name == "Opto" || name == "SampNum" || name == "BankNum") {
      EXPECT_EQ(look, "00") << name;
    }

  struct Group {
    QGroupBox* box;
    const char* title;
    QRect rect;
  };
  // Each group box's title, with its spacing, and its geometry in its parent's coordinates.
  for (const Group& g : {Group{Control<QGroupBox>(ui, "Grp8255"), " 8255 PPI", {8, 8, 169, 89}}, Group{Control<QGroupBox>(ui, "GrpReels"), " Reels ", {184, 8, 233, 89}},
                         Group{Control<QGroupBox>(ui, "GrpLamps"), " Lamps ", {8, 104, 329, 73}}, Group{Control<QGroupBox>(ui, "GrpSound"), " Sound ", {344, 104, 73, 73}},
                         Group{Control<QGroupBox>(ui, "GrpMeters"), " Meters ", {8, 184, 417, 73}}, Group{Control<QGroupBox>(ui, "GrpPayout"), " Payout ", {8, 264, 217, 81}},
                         Group{Control<QGroupBox>(ui, "GrpMBLamps"), " Status ", {232, 264, 65, 81}}, Group{Control<QGroupBox>(ui, "GroupBox1"), "IRQ", {8, 352, 393, 65}}}) {
    EXPECT_EQ(g.box->title(), g.title);
    EXPECT_EQ(g.box->geometry(), g.rect) << g.title;
  }
  // Bit 7 leftmost in every row.
  EXPECT_LT(Control(ui, "PIA_A7")->x(), Control(ui, "PIA_A0")->x());
  EXPECT_LT(Control(ui, "SO15")->x(), Control(ui, "SO0")->x());
  EXPECT_LT(Control(ui, "RL_F3")->x(), Control(ui, "RL_F0")->x());

  // Buttons 1 to 6 carry the IRQ level both in their caption and in their tag.
  for (int level = 1; level <= 6; ++level) {
    const auto* button = Control<QPushButton>(ui, ("Button" + std::to_string(level)).c_str());
    EXPECT_EQ(button->text(), QStringLiteral("IRQ%1").arg(level));
    EXPECT_EQ(TagOf(button), level);
  }
  for (const TOdometer* m : form_->findChildren<TOdometer*>()) {
    EXPECT_EQ(m->DigitCount(), 6u);
    EXPECT_EQ(m->AnimationType(), TAnimationType::atAsynchronous);
    EXPECT_EQ(m->GetFrameInterval(), 30);
    EXPECT_FALSE(m->IncTopToBottom());
  }
}

// Building the window fills the global hooks: IOForm, the memo-clear hook and one odometer slot
// per meter role, in the order of roles. Destroying it sets every one back to null, so no hook
// outlives the window.
TEST_F(IoMonitorTest, HooksAndMetersBelongToTheWindowWhileItLives) {
  QWidget* ui = form_.get();
  EXPECT_EQ(IOForm, form_.get());
  const char* const roles[kMeterCount] = {"MtrCIN", "MtrCOUT", "MtrTIN", "MtrTOUT", "MtrRefill"};
  for (int role = 0; role < kMeterCount; ++role) EXPECT_EQ(MeterOdometers[role], Control<TOdometer>(ui, roles[role])) << role;

  auto* memo = Control<QPlainTextEdit>(ui, "Memo1");
  memo->setPlainText("typed by hand");
  ASSERT_NE(IoMonitorClearMemo, nullptr);
  IoMonitorClearMemo();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  memo->setPlainText("typed by hand");
  QTest::mouseClick(Control<QPushButton>(ui, "BtnClear"), Qt::LeftButton);
  EXPECT_TRUE(memo->toPlainText().isEmpty());

  form_.reset();
  EXPECT_EQ(IOForm, nullptr);
  EXPECT_EQ(IoMonitorRefresh, nullptr);
  EXPECT_EQ(IoMonitorClearMemo, nullptr);
  for (TOdometer* m : MeterOdometers) EXPECT_EQ(m, nullptr);
}

TEST_F(IoMonitorTest, EachDeviceAccessReachesItsIndicatorsAndNoOthers) {
  struct Case {
    const char* what;
    // Runs and is refreshed before the baseline snapshot, so its own effects never count as
    // changes.
    std::function<void()> before;  // not part of the change looked at
    std::function<void()> access;
    TShown changes;
  };
  // Used as the setup of most cases, so the port writes below reach the pins.
  const auto outputs = [] { BoardWriteByte(kPpiControl, 0x80); };  // all three ports drive their pins
  // Bit layouts shown by these cases: reel A is bits 0 to 3 and reel B bits 4 to 7 of the word at
  // 0x4800A2, reel D bits 12 to 15 (0x9000 lights D0 and D3), reel F bits 4 to 7 of the word at
  // 0x4800A4 (0x00A0 lights F1 and F3). For the lamps, the data word picks source lines (0x8001
  // lights SO0 and SO15), and a strobe byte with bit 4 set picks the sink from its low nibble
  // (0x15 lights SI5); without bit 4 nothing shows. Meters count on a set-then-clear of bit 10, 12
  // or 14 of 0x4800A6.
  const Case cases[] = {
      {"port A bit 0: hopper 1 motor", outputs, [] { BoardWriteByte(kPortA, 0x01); },
       {{"PIA_A0", "red"}, {"PY_H0", "blue"}}},
      {"port A bit 4: payout enable and slide", outputs, [] { BoardWriteByte(kPortA, 0x10); },
       {{"PIA_A4", "red"}, {"PY_PAYEN", "red"}, {"PY_SLD", "blue"}}},
      {"port A bits 6 and 7: hopper 2 and payout sense", outputs, [] { BoardWriteByte(kPortA, 0xC0); },
       {{"PIA_A6", "red"}, {"PIA_A7", "red"}, {"PY_H1", "blue"}, {"PY_OPTO", "blue"}}},
      {"port A bit 4 cleared leaves the slide lit", [&] { outputs(), BoardWriteByte(kPortA, 0x10); },
       [] { BoardWriteByte(kPortA, 0x00); }, {{"PIA_A4", "off"}, {"PY_PAYEN", "off"}}},
      {"port B", outputs, [] { BoardWriteByte(kPortB, 0x81); }, {{"PIA_B0", "red"}, {"PIA_B7", "red"}}},
      {"port C bit set command", outputs, [] { BoardWriteByte(kPpiControl, 0x07); }, {{"PIA_C3", "red"}}},
      {"mode word making port A an input", outputs, [] { BoardWriteByte(kPpiControl, 0x90); },
       {{"PIA_A0", "red"}, {"PIA_A1", "red"}, {"PIA_A2", "red"}, {"PIA_A3", "red"}, {"PIA_A4", "red"},
        {"PIA_A5", "red"}, {"PIA_A6", "red"}, {"PIA_A7", "red"}, {"PY_PAYEN", "red"}, {"PY_H0", "blue"},
        {"PY_SLD", "blue"}, {"PY_H1", "blue"}, {"PY_OPTO", "blue"}}},
      {"port B read while hopper 1's pulse is high", [] { HopperPulse[0] = 0x20; }, [] { BoardReadByte(kPortB); },
       {{"PY_FLG0", "green"}}},
      {"port B read while hopper 2's pulse is high", [] { HopperPulse[1] = 0x3F; }, [] { BoardReadByte(kPortB); },
       {{"PY_FLG1", "green"}}},
      {"port C read reporting the slide's payout",
       [&] { outputs(), BoardWriteByte(kPortA, 0x10), BoardWriteByte(kPortA, 0x00), BoardWriteByte(kPpiControl, 0x89); },
       [] { BoardReadByte(kPortC); }, {{"PY_SLD", "off"}}},
      {"reel A phase pattern 3, no step: the position is written all the same", {},
       [] { BoardWriteWord(0x4800A4, 0x0000), BoardWriteWord(0x4800A2, 0x0003); },
       {{"RL_A0", "blue"}, {"RL_A1", "blue"}, {"ReelA", "0"}, {"ReelB", "0"}, {"ReelC", "0"}, {"ReelD", "0"},
        {"ReelE", "0"}, {"ReelF", "0"}}},
      {"reel A steps forward", [] { BoardWriteWord(0x4800A2, 0x0005); }, [] { BoardWriteWord(0x4800A2, 0x0006); },
       {{"RL_A0", "off"}, {"RL_A1", "blue"}, {"ReelA", "1"}}},
      {"reel D from the first reel word", [] { BoardWriteWord(0x4800A2, 0x0000); },
       [] { BoardWriteWord(0x4800A2, 0x9000); }, {{"RL_D0", "blue"}, {"RL_D3", "blue"}}},
      {"reel F from the second reel word", {}, [] { BoardWriteWord(0x4800A4, 0x00A0); },
       {{"RL_F1", "blue"}, {"RL_F3", "blue"}, {"ReelE", "0"}, {"ReelF", "0"}}},
      {"opto byte read with every reel at its index", {}, [] { BoardReadByte(0x480041); }, {{"Opto", "63"}}},
      {"opto byte read of 0 replaces the start text", [] { std::fill(std::begin(OptoInvert), std::end(OptoInvert), 1); },
       [] { BoardReadByte(0x480041); }, {{"Opto", "0"}}},
      {"lamp strobe 0x15 with data 0x8001", {}, [] { BoardWriteWord(0x4800A8, 0x8001), BoardWriteByte(0x4800AF, 0x15); },
       {{"SO0", "green"}, {"SO15", "green"}, {"SI5", "green"}}},
      {"next strobe moves the sink line", [] { BoardWriteWord(0x4800A8, 0x8001), BoardWriteByte(0x4800AF, 0x15); },
       [] { BoardWriteWord(0x4800A8, 0x0002), BoardWriteByte(0x4800AF, 0x10); },
       {{"SO0", "off"}, {"SO1", "green"}, {"SO15", "off"}, {"SI5", "off"}, {"SI0", "green"}}},
      {"strobe byte without bit 4", {}, [] { BoardWriteWord(0x4800A8, 0xFFFF), BoardWriteByte(0x4800AF, 0x05); }, {}},
      {"sound control selects bank 2", {}, [] { BoardWriteByte(0x480083, 0x05); }, {{"BankNum", "02"}}},
      {"sample number accepted", {}, [] { BoardWriteByte(0x480081, 0x1A); }, {{"SampNum", "1a"}}},
      {"status LED word, bit 8 clear", {}, [] { BoardWriteWord(0x4800A0, 0x0200); }, {{"PORLED", "red"}}},
      {"status LED word, bit 9 clear", {}, [] { BoardWriteWord(0x4800A0, 0x0100); }, {{"StsLED", "red"}}},
      {"meter 0 counts cash in", {}, [] { BoardWriteWord(0x4800A6, 0x0400), BoardWriteWord(0x4800A6, 0x0000); },
       {{"MtrCIN", "1"}}},
      {"meter 2 counts tokens in", {}, [] { BoardWriteWord(0x4800A6, 0x1000), BoardWriteWord(0x4800A6, 0x0000); },
       {{"MtrTIN", "1"}}},
      {"meter 4 counts refill", {}, [] { BoardWriteWord(0x4800A6, 0x4000), BoardWriteWord(0x4800A6, 0x0000); },
       {{"MtrRefill", "1"}}},
  };
  // Each case gets a fresh board and a fresh window, so no indicator or meter carries over from an
  // earlier case.
  for (const Case& c : cases) {
    RestoreBoardStartState();
    form_ = std::make_unique<TIOForm>();
    if (c.before) c.before();
    IoMonitorRefresh();
    EXPECT_EQ(ChangesOf(c.access), c.changes) << c.what;
  }
}

// Control byte 0x06 after a sample is playing zeroes both displays, each shown as two hex digits.
TEST_F(IoMonitorTest, SoundStopShowsZeroSampleAndBank) {
  BoardWriteByte(0x480083, 0x07);
  BoardWriteByte(0x480081, 0x21);
  IoMonitorRefresh();
  ASSERT_EQ(Snapshot(*form_).at("SampNum"), "21");
  EXPECT_EQ(ChangesOf([] { BoardWriteByte(0x480083, 0x06); }), (TShown{{"SampNum", "00"}, {"BankNum", "00"}}));
}

// The reel numbers show the position the program last wrote with the phases:
// the main window's Reset zeroes the steppers and the debugger's resets the
// processor, and neither moves the numbers.
TEST_F(IoMonitorTest, ReelNumbersKeepTheLastWrittenPositionThroughBothResets) {
  // Reel B's nibble goes 5, 6, A, 9: three steps on from the first pattern, so the label reads 3.
  for (const uint16_t phase : {0x0050, 0x0060, 0x00A0, 0x0090}) BoardWriteWord(0x4800A2, phase);  // reel B: 3 steps
  IoMonitorRefresh();
  ASSERT_EQ(Snapshot(*form_).at("ReelB"), "3");
  const TShown none;
  // Zeroing the stepper arrays directly shows nothing: the labels move only when the program
  // writes a phase word.
  EXPECT_EQ(ChangesOf([] {
              std::fill(std::begin(ReelPosition), std::end(ReelPosition), 0);
              std::fill(std::begin(ReelPhase), std::end(ReelPhase), 0);
            }),
            none);
  // The debugger's Reset button also leaves every indicator and number as it was.
  TDebugForm debugger;
  EXPECT_EQ(ChangesOf([&] { debugger.BtnResetClick(); }), none);
  // The next write counts on from the zeroed stepper.
  EXPECT_EQ(ChangesOf([] { BoardWriteWord(0x4800A2, 0x0050); }), (TShown{{"RL_B2", "blue"}, {"RL_B3", "off"}, {"ReelB", "0"}}));
}

TEST_F(IoMonitorTest, MeterAtItsLargestValueRollsToZero) {
  // 999999 is the largest six-digit value; one set-then-clear of bit 11 counts COUT once and rolls
  // it to 0.
  Control<TOdometer>(form_.get(), "MtrCOUT")->SetValue(999999);
  BoardWriteWord(0x4800A6, 0x0800);
  BoardWriteWord(0x4800A6, 0x0000);
  EXPECT_EQ(Control<TOdometer>(form_.get(), "MtrCOUT")->Value(), 0u);
}

TEST_F(IoMonitorTest, IndicatorsKeepTheirValueWhileTheWindowIsHiddenAndShowThemLater) {
  form_->show();
  // This button hides the window, as the visibility check shows; the refresh below still runs
  // while it is hidden.
  QTest::mouseClick(Control<QPushButton>(form_.get(), "Button7"), Qt::LeftButton);
  EXPECT_FALSE(form_->isVisible());
  BoardWriteWord(0x4800A8, 0x0100);
  BoardWriteByte(0x4800AF, 0x12);
  IoMonitorRefresh();
  form_->show();
  EXPECT_TRUE(Control(form_.get(), "SO8")->Lit());
  EXPECT_TRUE(Control(form_.get(), "SI2")->Lit());
}

// Sets SR, stops, and on an interrupt writes its level to RAM from the handler.
class IrqButtonTest : public IoMonitorTest {
 protected:
  // The handler stores 0x5A at this RAM address and returns, so a visible byte shows that the
  // interrupt was taken.
  static constexpr uint32_t kHandler = 0x2000;
  static constexpr uint32_t kMarker = 0x400010;

  void SetUp() override {
    IoMonitorTest::SetUp();
    // SR 0x2000 is supervisor mode with interrupt mask 0, so every level from 1 up is accepted
    // while the STOP waits.
    PokeRom(kCode, {0x46FC, 0x2000,    // move.w #$2000,sr
                    0x4E72, 0x2000,    // stop #$2000
                    0x60FE});          // bra.s *
    PokeRom(kHandler, {0x13FC, 0x005A, 0x0040, 0x0010,  // move.b #$5a,$400010
                       0x4E73});                         // rte
    // Vectors 25 to 31 are the 68000 autovectors for levels 1 to 7, all pointed at the handler;
    // the DUART's interrupt uses vector 0x40 instead, set through its IVR.
    for (uint32_t vector = 25; vector <= 31; ++vector) PokeRomLong(vector * 4, kHandler);
    PokeRomLong(0x40 * 4, kHandler);  // the DUART's vector below
    DuartState.IVR = 0x40;
    ResetCpu();
    // Runs long enough to reach the STOP, so each test starts with the processor stopped.
    CpuRun(1000);  // up to the STOP
  }
  void TearDown() override {
    // The test sets ProgramLoaded, so it is cleared here and does not leak into other tests.
    ProgramLoaded = false;
    IoMonitorTest::TearDown();
  }
  static bool Woken() { return RamImage[kMarker - kRamBase] == 0x5A; }
};

TEST_F(IrqButtonTest, ButtonWakesAStoppedProgramOnlyWhileAProgramIsLoaded) {
  // IRQ3 through its autovector, IRQ5 through the DUART's vector.
  for (const char* which : {"Button3", "Button5"}) {
    // SetUp again gives each button a fresh window and a freshly stopped program.
    SetUp();
    auto* button = Control<QPushButton>(form_.get(), which);
    ASSERT_TRUE(CpuState.STOPPED);
    ASSERT_FALSE(Woken());
    // With no program loaded, the click must raise nothing: the processor stays stopped and the
    // marker stays unwritten.
    ProgramLoaded = false;
    QTest::mouseClick(button, Qt::LeftButton);
    CpuRun(1000);
    EXPECT_FALSE(Woken()) << "no program loaded: " << button->text().toStdString();
    EXPECT_TRUE(CpuState.STOPPED);

    // The same click with a program loaded wakes the processor through the handler.
    ProgramLoaded = true;
    QTest::mouseClick(button, Qt::LeftButton);
    CpuRun(1000);
    EXPECT_TRUE(Woken()) << button->text().toStdString();
    EXPECT_FALSE(CpuState.STOPPED);
  }
}

TEST_F(IoMonitorTest, Screenshot) {
  BoardWriteByte(kPpiControl, 0x80);
  // 0x91 sets bits 0, 4 and 7 of port A, so PIA_A0 is red and PIA_A1 stays unlit; these two are
  // checked by pixel below.
  BoardWriteByte(kPortA, 0x91);
  BoardWriteByte(kPortB, 0x5A);
  BoardWriteWord(0x4800A2, 0x9A65);
  BoardWriteWord(0x4800A4, 0x0065);
  BoardReadByte(0x480041);
  BoardWriteWord(0x4800A8, 0x8421);
  BoardWriteByte(0x4800AF, 0x17);
  BoardWriteByte(0x480083, 0x05);
  BoardWriteByte(0x480081, 0x2C);
  BoardWriteWord(0x4800A0, 0x0100);
  Control<TOdometer>(form_.get(), "MtrCIN")->SetValue(123456);
  Control<TOdometer>(form_.get(), "MtrRefill")->SetValue(42);
  IoMonitorRefresh();
  form_->show();
  QApplication::processEvents();
  SaveTestImage(form_->grab().toImage(), "iomon_window");
  SaveTestImage(Control<QWidget>(form_.get(), "Client")->grab().toImage(), "iomon_whole_client");
  const QImage window = form_->grab().toImage();
  // (7, 7) is the centre of a 14-by-14 shape, mapped into the window's grab so the painted colour
  // can be read back.
  const QPoint a0 = Control(form_.get(), "PIA_A0")->mapTo(form_.get(), QPoint(7, 7));
  EXPECT_EQ(FromQRgb(window.pixel(a0)), clRed);
  const QPoint a1 = Control(form_.get(), "PIA_A1")->mapTo(form_.get(), QPoint(7, 7));
  EXPECT_EQ(FromQRgb(window.pixel(a1)), ColorToRGB(clBtnFace));
}

}  // namespace
