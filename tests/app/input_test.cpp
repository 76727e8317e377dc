// Mouse, keyboard and tool-bar input, driven by real Qt events through the
// window, on the real board and core running tests/fixtures/input_echo.s,
// which echoes every input bit to a lamp: each input path must reach the
// program, and the program's answer must reach the panel.
#include "binding.h"
#include "colorlamp.h"
#include "cpu.h"
#include "dsfancybutton.h"
#include "fruitled.h"
#include "keycodes.h"
#include "layoutfile.h"
#include "layoutwriter.h"
#include "layout_host.h"
#include "paninput.h"
#include "qorreel.h"
#include "stdctrls.h"
#include "tags.h"
#include "ui_debfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifdef KORV_TEST_XCB
#include "xcb_keys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListView>
#include <QTableView>
#include <chrono>
#include <thread>
#endif

namespace {

constexpr uint32_t kPasses = 0x400000, kChangedAt = 0x400004;

int32_t ButtonTag(int32_t cell, int32_t bit, int32_t key) { return cell << 3 | bit | key << 16; }
int32_t CoinTag(int32_t index, int32_t key) { return 0x80 | index | key << 16; }
// The lamp the program lights for a low input bit.
int32_t LampOf(int32_t cell, int32_t bit) { return cell * 16 + bit; }
int32_t KeyOf(char c) { return KeyNumberOf(static_cast<uint16_t>(c)); }

// A capsule 97 x 25: (48, 12) is on its shape, (1, 1) in its rectangle only.
constexpr QPoint kOnShape(48, 12), kOffShape(1, 1);

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream f(KORV_FIXTURE_DIR "/input_echo.bin", std::ios::binary);
    ASSERT_TRUE(f) << "fixture input_echo.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(BoardWriteRom(0, image));
    std::memset(&CpuState, 0, sizeof CpuState);
    CpuReset();
    ProgramLoaded = true;

    // The tool bar, and an edit that holds the focus as a control of the
    // main window may.
    auto* bar = new QWidget(&host.window);
    auto* row = new QHBoxLayout(bar);
    tool = {new QCheckBox(QStringLiteral("Back Door")), new QCheckBox(QStringLiteral("Cash Door")),
            new QCheckBox(QStringLiteral("Refill")),    new QPushButton(QStringLiteral("Reset")),
            new QPushButton(QStringLiteral("Test")),    new QPushButton(QStringLiteral("Dump")),
            new QPushButton(QStringLiteral("Top Up"))};
    for (QWidget* w : std::initializer_list<QWidget*>{tool.ChkBDoor, tool.ChkCDoor, tool.ChkRefill, tool.BtnReset,
                                                      tool.BtnTest, tool.BtnDump, tool.BtnTopUp})
      row->addWidget(w);
    edit = new QLineEdit;
    row->addWidget(edit);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    static_cast<QBoxLayout*>(host.window.layout())->insertWidget(0, bar);
    host.window.resize(640, 480);

    // The layout: push buttons, coin buttons, a switch, a lamp for every
    // input the tests use, the coin digit and two reels.
    int y = 0;
    const auto button = [&](int32_t tag) {
      auto* b = host.Add<TDsFancyButton>(tag, QRect(0, y, 97, 25));
      b->FancyEffects().SetBtnShape(TBtnShape::btnCapsule);
      y += 27;
      return b;
    };
    collect = button(ButtonTag(3, 0, KeyOf('A')) | 1 << 23 | LampOf(3, 0) << 8);  // lit by its own input
    start = button(ButtonTag(4, 5, 1));                                            // Space
    hold = button(ButtonTag(10, 7, 2));                                            // Enter
    tilde = button(ButtonTag(5, 1, 3));                                            // the key with code 0xDF
    seven = button(ButtonTag(6, 2, KeyOf('7')));
    twin1 = button(ButtonTag(5, 6, KeyOf('T')));
    twin2 = button(ButtonTag(5, 7, KeyOf('T')));                                   // two buttons on one key
    coin3 = button(CoinTag(3, KeyOf('C')));
    coin9 = button(CoinTag(9, KeyOf('K')));
    for (const char digit : {'1', '2', '3'}) button(ButtonTag(6, digit == '3' ? 3 : digit - '1', KeyOf(digit)));
    for (const char letter : {'Q', 'Z', 'Y'}) button(ButtonTag(8, letter == 'Q' ? 0 : letter == 'Z' ? 1 : 2, KeyOf(letter)));
    sw = host.Add<TCheckBox>(ButtonTag(6, 4, 0), QRect(110, 0, 80, 20));
    for (const int32_t lamp : {LampOf(3, 0), LampOf(4, 5), LampOf(10, 7), LampOf(5, 1), LampOf(6, 2), LampOf(5, 6),
                               LampOf(5, 7), LampOf(6, 4), LampOf(4, 0), LampOf(7, 5), LampOf(7, 3), LampOf(7, 2), 176,
                               177}) {
      auto* l = host.Add<TColorLamp>(lamp, QRect(110 + 22 * (int(lamps.size()) % 10), 30 + 22 * (int(lamps.size()) / 10), 20, 20));
      lamps[lamp] = l;
    }
    coinDigit = host.Add<TFruitLED>(12, QRect(110, 80, 30, 40));
    reel0 = host.Add<TQORReel>(0, QRect(150, 80, 60, 100));
    reel1 = host.Add<TQORReel>(1, QRect(220, 80, 60, 100));

    BindLayout(host.workspace);
    input = std::make_unique<TPanelInput>(&host.window, host.workspace);
    input->WireToolBar(tool);
    input->WireForPlay();
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    edit->setFocus();
    Tick();  // the program's first pass sets every lamp from the inputs
  }

  void TearDown() override { input.reset(); }

  QWindow* Window() { return host.window.windowHandle(); }
  QPoint At(QWidget* c, QPoint p) { return c->mapTo(&host.window, p); }
  void Press(QWidget* c, QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(Window(), b, {}, At(c, p)); }
  void Release(QWidget* c, QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(Window(), b, {}, At(c, p)); }
  void Move(QWidget* c, QPoint p) { QTest::mouseMove(Window(), At(c, p)); }
  void KeyDown(int key, Qt::KeyboardModifiers m = {}) { QTest::keyPress(Window(), Qt::Key(key), m); }
  void KeyUp(int key, Qt::KeyboardModifiers m = {}) { QTest::keyRelease(Window(), Qt::Key(key), m); }
  // A key event as the platform delivers an auto-repeated one.
  void KeyRepeat(QEvent::Type type, int key) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(Window(), &e);
  }

  // One tick of the run loop: the debugger's timer handler.
  static void Tick() { DebugForm->UpdateStuff(); }
  static bool InputLow(int32_t cell, int32_t bit) { return !(InputPorts[cell] & (1 << bit)); }
  bool Lit(int32_t lamp) { return lamps.at(lamp)->State() == slLamp1; }

  TLayoutHost host;
  TToolBar tool{};
  QLineEdit* edit = nullptr;
  std::unique_ptr<TPanelInput> input;
  TDsFancyButton *collect, *start, *hold, *tilde, *seven, *twin1, *twin2, *coin3, *coin9;
  TCheckBox* sw;
  std::map<int32_t, TColorLamp*> lamps;
  TFruitLED* coinDigit;
  TQORReel *reel0, *reel1;
};

// A press on the button's shape clears exactly its bit, the program lights
// its lamp at the next tick; the release sets the bit and the lamp goes dark.
// A lamped button is lit by the program through its own lamp.
TEST_F(InputTest, MouseOnPushButtons) {
  const std::vector<std::pair<TDsFancyButton*, std::pair<int32_t, int32_t>>> cases = {
      {collect, {3, 0}}, {start, {4, 5}}, {hold, {10, 7}}, {tilde, {5, 1}}, {seven, {6, 2}}};
  for (const auto& [b, where] : cases) {
    const auto [cell, bit] = where;
    const int32_t before = InputPorts[cell];
    Press(b, kOnShape);
    EXPECT_EQ(InputPorts[cell], before & (0xFF - (1 << bit))) << cell;
    Tick();
    EXPECT_TRUE(Lit(LampOf(cell, bit))) << cell;
    Release(b, kOnShape);
    EXPECT_EQ(InputPorts[cell], before | (1 << bit)) << cell;
    Tick();
    EXPECT_FALSE(Lit(LampOf(cell, bit))) << cell;
  }
  // The button's own lamp followed its input.
  Press(collect, kOnShape);
  Tick();
  EXPECT_TRUE(collect->FancyEffects().LampState());
  SaveTestImage(host.window.grab().toImage(), QStringLiteral("input_host"));
  Release(collect, kOnShape);
  Tick();
  EXPECT_FALSE(collect->FancyEffects().LampState());
}

// A press anywhere in the button's rectangle counts, on its drawn shape or
// off it, and the release lets go wherever the mouse is then.
TEST_F(InputTest, MouseCountsAnywhereInTheButtonsRectangle) {
  for (const QPoint& release : {kOffShape, kOnShape, QPoint(150, 12)}) {
    Press(start, kOffShape);
    EXPECT_TRUE(InputLow(4, 5));
    Tick();
    Release(start, release);
    EXPECT_FALSE(InputLow(4, 5));
    Tick();
  }
}

// Coin buttons write their code on the press, the idle code on the release;
// the program sees the code.
TEST_F(InputTest, CoinButtons) {
  Press(coin3, kOnShape);
  EXPECT_EQ(InputPorts[9], 0xD1);
  Tick();
  EXPECT_EQ(coinDigit->Value(), 0xD1);
  Release(coin3, kOnShape);
  EXPECT_EQ(InputPorts[9], 0xDF);
  InputPorts[9] = 0x55;
  Press(coin9, kOnShape);  // index 9 has no coin
  EXPECT_EQ(InputPorts[9], 0x55);
  Release(coin9, kOnShape);
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// Keys press every button of their key number, and the focused control never
// sees a key that pressed one.
TEST_F(InputTest, KeysPressButtonsByKeyNumber) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int32_t cell, bit;
  };
  const Case cases[] = {
      {Qt::Key_A, {}, 3, 0},        {Qt::Key_Space, {}, 4, 5}, {Qt::Key_Return, {}, 10, 7},
      {Qt::Key_Enter, Qt::KeypadModifier, 10, 7}, {Qt::Key_QuoteLeft, {}, 5, 1}, {Qt::Key_7, {}, 6, 2},
  };
  for (const Case& c : cases) {
    KeyDown(c.key, c.modifiers);
    EXPECT_TRUE(InputLow(c.cell, c.bit)) << c.key;
    Tick();
    EXPECT_TRUE(Lit(LampOf(c.cell, c.bit))) << c.key;
    KeyUp(c.key, c.modifiers);
    EXPECT_FALSE(InputLow(c.cell, c.bit)) << c.key;
    Tick();
    EXPECT_FALSE(Lit(LampOf(c.cell, c.bit))) << c.key;
  }
  EXPECT_EQ(edit->text(), "");
  // Both buttons on T, enabled or not.
  twin2->setEnabled(false);
  KeyDown(Qt::Key_T);
  EXPECT_TRUE(InputLow(5, 6));
  EXPECT_TRUE(InputLow(5, 7));
  Tick();
  KeyUp(Qt::Key_T);
  EXPECT_FALSE(InputLow(5, 6) || InputLow(5, 7));
  // The keypad's 7 is not the digit key; a key without a button goes on to
  // the focused control.
  KeyDown(Qt::Key_7, Qt::KeypadModifier);
  EXPECT_FALSE(InputLow(6, 2));
  KeyUp(Qt::Key_7, Qt::KeypadModifier);
  QTest::keyClick(Window(), Qt::Key_X);
  EXPECT_EQ(edit->text(), "7x");
}

// With Shift, Alt or AltGr a key presses nothing, but its release with Shift
// still releases.
TEST_F(InputTest, ShiftOrAltPressNothing) {
  for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                        Qt::KeyboardModifiers(Qt::GroupSwitchModifier)}) {
    KeyDown(Qt::Key_A, m);
    EXPECT_FALSE(InputLow(3, 0));
  }
  KeyDown(Qt::Key_A);
  EXPECT_TRUE(InputLow(3, 0));
  Tick();
  KeyUp(Qt::Key_A, Qt::ShiftModifier);
  EXPECT_FALSE(InputLow(3, 0));
}

// Keys by the physical key, as the platform names it by its scan code: the
// character that Qt makes of it with the keyboard layout, Shift or Caps Lock
// changes neither which buttons its press presses nor which its release
// releases (offscreen no keymap says what a key types, so letters go by their
// place), and neither does Ctrl or AltGr held by the time of the release.
// The buttons on 1, 2 and 3 are held by bits 0, 1 and 3 of cell 6.
TEST_F(InputTest, KeysByThePhysicalKeyOnUsAndFrenchKeymaps) {
  struct TStroke {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* what;
    quint32 scanCode;  // X keycode
    TStroke press, release;
    int32_t cell, bit;
  };
  const Case cases[] = {
      {"us 2, Shift at the release", 11, {Qt::Key_2, {}}, {Qt::Key_At, Qt::ShiftModifier}, 6, 1},
      {"us 3, Shift at the release", 12, {Qt::Key_3, {}}, {Qt::Key_NumberSign, Qt::ShiftModifier}, 6, 3},
      {"us A, Caps Lock at the release", 38, {Qt::Key_A, {}}, {Qt::Key_A, {}}, 3, 0},
      {"fr 1", 10, {Qt::Key_Ampersand, {}}, {Qt::Key_Ampersand, {}}, 6, 0},
      {"fr 2, Shift at the release", 11, {Qt::Key_Eacute, {}}, {Qt::Key_2, Qt::ShiftModifier}, 6, 1},
      {"fr 2, AltGr at the release", 11, {Qt::Key_Eacute, {}}, {Qt::Key_AsciiTilde, Qt::GroupSwitchModifier}, 6, 1},
      {"us 1, Ctrl at the release", 10, {Qt::Key_1, {}}, {Qt::Key_1, Qt::ControlModifier}, 6, 0},
      {"fr 3", 12, {Qt::Key_QuoteDbl, {}}, {Qt::Key_QuoteDbl, {}}, 6, 3},
      {"fr 3, Caps Lock at the release", 12, {Qt::Key_QuoteDbl, {}}, {Qt::Key_3, {}}, 6, 3},
      {"fr Q, on the key where a US keyboard has A", 38, {Qt::Key_Q, {}}, {Qt::Key_Q, Qt::ShiftModifier}, 3, 0},
  };
  const auto send = [&](QEvent::Type type, quint32 scanCode, const TStroke& s) {
    QKeyEvent e(type, s.key, s.modifiers, scanCode, 0, 0);
    QCoreApplication::sendEvent(Window(), &e);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t before[16];
    std::copy(std::begin(InputPorts), std::end(InputPorts), before);
    send(QEvent::KeyPress, c.scanCode, c.press);
    for (int32_t cell = 0; cell < 16; ++cell)
      EXPECT_EQ(InputPorts[cell], cell == c.cell ? before[cell] & (0xFF - (1 << c.bit)) : before[cell]) << cell;
    Tick();
    send(QEvent::KeyRelease, c.scanCode, c.release);
    for (int32_t cell = 0; cell < 16; ++cell) EXPECT_EQ(InputPorts[cell], before[cell]) << cell;
    Tick();
  }
  EXPECT_EQ(edit->text(), "");
}

#ifdef KORV_TEST_XCB
// The same keys as the X server delivers them, on US, French, German and
// Dvorak keymaps set on the display for the test (the test runs under its own
// Xvfb), one after the other while the program runs, and then US and French
// as the two layouts of one keymap. Each layout is checked
// by what Qt makes of a plain press, so the case shows what the key types:
// the digits keep their place, the letters follow the layout (the key that
// types C adds a coin, the one that types Q, Z or Y presses that letter's
// button), and AltGr is Ctrl and Alt held, so it presses no button but holds
// the Test switch with T; a key pressed without it and released with it still
// releases its button.
TEST_F(InputTest, NativeKeysOnUsFrenchGermanAndDvorakKeymaps) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X11 platform";
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  xcb_connection_t* const c = x11->connection();
  const xcb_window_t window = xcb_window_t(Window()->winId());

  // The Qt key of every key event the window gets, before the panel's filter.
  struct TRecorder : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) keys.push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } recorder;
  Window()->installEventFilter(&recorder);
  PanelSwitches = 0;
  InputPorts[8] = 0xFF;  // the letters' buttons up
  // A key event sent to the window, with the modifier state given; returns the Qt key it became.
  const auto send = [&](bool press, uint8_t keycode, uint16_t state) {
    const size_t before = recorder.keys.size();
    SendXKey(c, window, press, keycode, state);
    // The event goes round the X server: wait for it by the clock, not by
    // turns of the event loop, which can all pass before it is back.
    (void)QTest::qWaitFor([&] { return recorder.keys.size() > before; }, 5000);
    // A release takes effect once the events after it tell it is no repeat.
    EXPECT_TRUE(XRoundTrip(c, window));
    return recorder.keys.size() > before ? recorder.keys.back() : int(Qt::Key_unknown);
  };
  const auto useKeymap = [&](const QStringList& layout, int minusKey) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), layout), 0);
    // Qt reads the new keymap when the server says it changed: the key right
    // of 0 tells which one it has.
    bool now = false;
    for (int i = 0; i < 100 && !now; ++i) {
      now = send(true, 20, 0) == minusKey;
      send(false, 20, 0);
      if (!now) QTest::qWait(20);
    }
    ASSERT_TRUE(now) << layout.join(' ').toStdString();
  };
  constexpr uint16_t kShift = XCB_MOD_MASK_SHIFT, kCapsLock = XCB_MOD_MASK_LOCK, kAltGr = XCB_MOD_MASK_5;
  constexpr uint16_t kSecondLayout = 1 << 13;  // the keyboard group, in bits 13-14 of the state
  // The fixture's buttons by their key: cell and bit, or the coin (cell 9).
  const std::map<char, std::pair<int32_t, int32_t>> inputs = {
      {'1', {6, 0}}, {'2', {6, 1}}, {'3', {6, 3}}, {'A', {3, 0}}, {'Q', {8, 0}}, {'Z', {8, 1}}, {'Y', {8, 2}}, {'C', {9, -1}}};
  struct Case {
    uint8_t keycode;
    uint16_t pressState;
    int plainKey;  // what the layout types without modifiers, for a plain press
    uint16_t releaseState;
    int releaseKey;  // what it types with them, where the case says
    char button;     // the key of the button pressed, 0 for none
    int32_t switches = 0;  // PanelSwitches while the key is down
  };
  struct Keymap {
    QStringList layout;
    int minusKey;
    std::vector<Case> cases;
  };
  const Keymap keymaps[] = {
      {{"us"}, Qt::Key_Minus,
       {{10, 0, Qt::Key_1, 0, Qt::Key_1, '1'}, {11, 0, Qt::Key_2, kShift, Qt::Key_At, '2'},
        {12, 0, Qt::Key_3, kShift, Qt::Key_NumberSign, '3'}, {38, 0, Qt::Key_A, kCapsLock, 0, 'A'},
        {54, 0, Qt::Key_C, 0, 0, 'C'}, {24, 0, Qt::Key_Q, 0, 0, 'Q'}, {52, 0, Qt::Key_Z, 0, 0, 'Z'},
        {29, 0, Qt::Key_Y, 0, 0, 'Y'}}},
      {{"fr"}, Qt::Key_ParenRight,
       {{10, 0, Qt::Key_Ampersand, 0, Qt::Key_Ampersand, '1'}, {11, 0, Qt::Key_Eacute, kShift, Qt::Key_2, '2'},
        {11, 0, Qt::Key_Eacute, kAltGr, 0, '2'},
        {12, 0, Qt::Key_QuoteDbl, kCapsLock, 0, '3'}, {24, 0, Qt::Key_A, 0, 0, 'A'},
        {38, 0, Qt::Key_Q, kShift, 0, 'Q'}, {25, 0, Qt::Key_Z, 0, 0, 'Z'}, {52, 0, Qt::Key_W, 0, 0, 0},
        {29, 0, Qt::Key_Y, 0, 0, 'Y'}, {54, 0, Qt::Key_C, 0, 0, 'C'},
        {54, kAltGr, 0, kAltGr, 0, 0}, {11, kAltGr, 0, kAltGr, 0, 0}, {38, kAltGr, 0, kAltGr, 0, 0},
        {28, kAltGr, 0, kAltGr, 0, 0, kSwitchTest}}},
      {{"de"}, Qt::Key_ssharp,
       {{29, 0, Qt::Key_Z, 0, 0, 'Z'}, {52, 0, Qt::Key_Y, 0, 0, 'Y'}, {24, 0, Qt::Key_Q, 0, 0, 'Q'},
        {54, 0, Qt::Key_C, 0, 0, 'C'}, {10, 0, Qt::Key_1, 0, 0, '1'}}},
      {{"us", "-variant", "dvorak"}, Qt::Key_BracketLeft,
       {{24, 0, Qt::Key_Apostrophe, 0, 0, 0}, {53, 0, Qt::Key_Q, 0, 0, 'Q'}, {61, 0, Qt::Key_Z, 0, 0, 'Z'},
        {28, 0, Qt::Key_Y, 0, 0, 'Y'}, {31, 0, Qt::Key_C, 0, 0, 'C'}, {54, 0, Qt::Key_J, 0, 0, 0},
        {38, 0, Qt::Key_A, kShift, 0, 'A'}, {11, 0, Qt::Key_2, 0, 0, '2'}}},
      // Two layouts: the letters follow the one in use.
      {{"us,fr"}, Qt::Key_Minus,
       {{24, 0, Qt::Key_Q, 0, 0, 'Q'}, {24, kSecondLayout, Qt::Key_A, kSecondLayout, 0, 'A'},
        {38, kSecondLayout, Qt::Key_Q, kSecondLayout, 0, 'Q'}}},
  };
  for (const Keymap& k : keymaps) {
    SCOPED_TRACE(k.layout.join(' ').toStdString());
    useKeymap(k.layout, k.minusKey);
    edit->clear();  // the probe key has no button and went on to the edit
    for (const Case& c : k.cases) {
      SCOPED_TRACE(int(c.keycode));
      InputPorts[9] = 0xDF;  // the coin entry idle, as a release leaves it
      int32_t before[16];
      std::copy(std::begin(InputPorts), std::end(InputPorts), before);
      int32_t pressed[16];
      std::copy(std::begin(before), std::end(before), pressed);
      if (c.button) {
        const auto [cell, bit] = inputs.at(c.button);
        pressed[cell] = bit < 0 ? 0xD1 : before[cell] & (0xFF - (1 << bit));
      }
      const int typed = send(true, c.keycode, c.pressState);
      if (c.plainKey) EXPECT_EQ(typed, c.plainKey);  // with a layout's group: what that layout types
      for (int32_t cell = 0; cell < 16; ++cell) EXPECT_EQ(InputPorts[cell], pressed[cell]) << cell;
      EXPECT_EQ(PanelSwitches, c.switches);
      Tick();
      const int released = send(false, c.keycode, c.releaseState);
      if (c.releaseKey) EXPECT_EQ(released, c.releaseKey);
      for (int32_t cell = 0; cell < 16; ++cell) EXPECT_EQ(InputPorts[cell], before[cell]) << cell;
      EXPECT_EQ(PanelSwitches, 0);
      Tick();
      // A key that pressed a button never reaches the focused control.
      if (c.button) EXPECT_EQ(edit->text(), "");
      edit->clear();
    }
  }
  Window()->removeEventFilter(&recorder);
}
#endif

// Each auto-repeated press presses again (a held coin key writes its code
// again); an auto-repeated release releases nothing, the real one does.
TEST_F(InputTest, AutoRepeatPressesAgain) {
  KeyDown(Qt::Key_C);
  EXPECT_EQ(InputPorts[9], 0xD1);
  Tick();  // the program takes the coin
  EXPECT_EQ(InputPorts[9], 0xDF);
  KeyRepeat(QEvent::KeyRelease, Qt::Key_C);
  EXPECT_EQ(InputPorts[9], 0xDF);
  InputPorts[9] = 0x00;
  KeyRepeat(QEvent::KeyRelease, Qt::Key_C);
  EXPECT_EQ(InputPorts[9], 0x00);
  KeyRepeat(QEvent::KeyPress, Qt::Key_C);
  EXPECT_EQ(InputPorts[9], 0xD1);
  Tick();
  KeyUp(Qt::Key_C);
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// Ctrl+T, Ctrl+U and Ctrl+D hold "Test", "Dump" and "Top Up"; a release
// without Ctrl leaves the switch on and releases the buttons of its key
// instead. The program sees each switch.
TEST_F(InputTest, CtrlKeysHoldPanelSwitches) {
  struct Case {
    int key;
    int32_t mask, lamp;
  };
  const Case cases[] = {{Qt::Key_T, kSwitchTest, 176}, {Qt::Key_U, kSwitchDump, LampOf(7, 2)}, {Qt::Key_D, kSwitchTopUp, 177}};
  for (const Case& c : cases) {
    KeyDown(c.key, Qt::ControlModifier);
    EXPECT_EQ(PanelSwitches, c.mask);
    Tick();
    EXPECT_TRUE(Lit(c.lamp)) << c.key;
    KeyUp(c.key, Qt::ControlModifier);
    EXPECT_EQ(PanelSwitches, 0);
    Tick();
    EXPECT_FALSE(Lit(c.lamp)) << c.key;
  }
  EXPECT_FALSE(InputLow(5, 6));  // Ctrl+T pressed no button
  PanelSwitches = kSwitchBackDoor | kSwitchRefill;
  KeyDown(Qt::Key_T, Qt::ControlModifier);
  KeyDown(Qt::Key_U, Qt::ControlModifier);
  Tick();
  KeyUp(Qt::Key_U, Qt::ControlModifier);  // only its own bit changes
  EXPECT_EQ(PanelSwitches, kSwitchBackDoor | kSwitchRefill | kSwitchTest);
  InputPorts[5] &= ~0xC0;
  KeyUp(Qt::Key_T);  // Ctrl let go first
  EXPECT_EQ(PanelSwitches, kSwitchBackDoor | kSwitchRefill | kSwitchTest);
  EXPECT_FALSE(InputLow(5, 6) || InputLow(5, 7));
}

// Ctrl+R and "Reset" zero the reel steppers and reset the processor, without
// stopping or starting the run; before a program image exists, only the
// steppers.
TEST_F(InputTest, ResetKeyAndButton) {
  for (int i = 0; i < 2; ++i) {
    Tick();
    ASSERT_NE(CpuState.PC, 0x400u);
    ReelPosition[2] = 17;
    ReelPhase[2] = 5;
    if (i == 0)
      KeyDown(Qt::Key_R, Qt::ControlModifier);
    else
      QTest::mouseClick(tool.BtnReset, Qt::LeftButton);
    EXPECT_EQ(ReelPosition[2], 0);
    EXPECT_EQ(ReelPhase[2], 0);
    EXPECT_EQ(CpuState.PC, 0x400u);
    EXPECT_FALSE(DebugForm->Running());
  }
  DebugForm->BtnRunClick();
  KeyDown(Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(DebugForm->Running());
  DebugForm->BtnStopClick();
  Tick();
  const uint32_t pc = CpuState.PC;
  const uint8_t* const rom = RomImage;
  RomImage = nullptr;
  ReelPosition[0] = 9;
  KeyDown(Qt::Key_R, Qt::ControlModifier);
  RomImage = rom;
  EXPECT_EQ(ReelPosition[0], 0);
  EXPECT_EQ(CpuState.PC, pc);
}

// The tool bar: the boxes' clicks and the buttons held by the mouse. The
// program sees the door, refill and dump switches through the system-switch
// inputs, "Test" through the DUART and "Top Up" through the 8255.
TEST_F(InputTest, ToolBarSwitches) {
  QTest::mouseClick(tool.ChkBDoor, Qt::LeftButton, {}, QPoint(6, tool.ChkBDoor->height() / 2));
  QTest::mouseClick(tool.ChkRefill, Qt::LeftButton, {}, QPoint(6, tool.ChkRefill->height() / 2));
  EXPECT_EQ(PanelSwitches, kSwitchBackDoor | kSwitchRefill);
  Tick();
  EXPECT_TRUE(Lit(LampOf(4, 0)));  // input 32
  EXPECT_TRUE(Lit(LampOf(7, 3)));  // input 59
  EXPECT_FALSE(Lit(LampOf(7, 5)));
  QTest::mouseClick(tool.ChkCDoor, Qt::LeftButton, {}, QPoint(6, tool.ChkCDoor->height() / 2));
  QTest::mouseClick(tool.ChkBDoor, Qt::LeftButton, {}, QPoint(6, tool.ChkBDoor->height() / 2));
  EXPECT_EQ(PanelSwitches, kSwitchCashDoor | kSwitchRefill);
  PanelSwitches = 0;
  struct Case {
    QAbstractButton* b;
    int32_t mask, lamp;
  };
  for (const Case& c : {Case{tool.BtnTest, kSwitchTest, 176}, Case{tool.BtnDump, kSwitchDump, LampOf(7, 2)},
                        Case{tool.BtnTopUp, kSwitchTopUp, 177}}) {
    QTest::mousePress(c.b, Qt::RightButton);  // any mouse button
    EXPECT_EQ(PanelSwitches, c.mask);
    Tick();
    EXPECT_TRUE(Lit(c.lamp));
    QTest::mouseRelease(c.b, Qt::RightButton);
    EXPECT_EQ(PanelSwitches, 0);
  }
}

// A press on a switch: the bit takes the state the click is about to give
// the box (low = checked), also for a press that does not toggle it.
TEST_F(InputTest, CheckBoxSwitch) {
  const QPoint box(6, sw->height() / 2);
  QTest::mouseClick(sw, Qt::LeftButton, {}, box);
  EXPECT_TRUE(sw->Checked());
  EXPECT_TRUE(InputLow(6, 4));
  Tick();
  EXPECT_TRUE(Lit(LampOf(6, 4)));
  QTest::mouseClick(sw, Qt::RightButton, {}, box);  // does not toggle
  EXPECT_TRUE(sw->Checked());
  EXPECT_FALSE(InputLow(6, 4));
  Tick();
  QTest::mouseClick(sw, Qt::LeftButton, {}, box);
  EXPECT_FALSE(sw->Checked());
  EXPECT_FALSE(InputLow(6, 4));
  QTest::mouseClick(sw, Qt::RightButton, {}, box);
  EXPECT_TRUE(InputLow(6, 4));
  Tick();
  EXPECT_TRUE(Lit(LampOf(6, 4)));
}

// Dragging a reel turns it a step per 5 pixels, the run stopped meanwhile;
// the release puts it back and restarts the run only when it was on.
TEST_F(InputTest, ReelDrag) {
  for (const bool running : {true, false}) {
    running ? DebugForm->BtnRunClick() : DebugForm->BtnStopClick();
    reel1->SetPosition(1);
    reel1->SetLamped(true);
    reel1->SetLamps(0);
    Move(reel1, QPoint(30, 20));
    Press(reel1, QPoint(30, 20));
    EXPECT_FALSE(DebugForm->Running());
    EXPECT_EQ(input->ReelDrag().Reel, 1);
    EXPECT_EQ(ControlCursor(reel1), crVSplit);
    Move(reel1, QPoint(30, 24));  // 4 pixels: nothing
    EXPECT_EQ(reel1->Position(), 1);
    Move(reel1, QPoint(30, 32));  // 12 pixels from the press: back 2, 2 pixels dropped
    EXPECT_EQ(reel1->Position(), 47);
    EXPECT_EQ(reel1->Lamps(), 7);
    Move(reel1, QPoint(30, 37));
    EXPECT_EQ(reel1->Position(), 46);
    Move(reel1, QPoint(30, 12));  // up 25: forward 5
    EXPECT_EQ(reel1->Position(), 3);
    Move(reel1, QPoint(30, 250));  // out of the reel: the reel keeps the mouse
    EXPECT_EQ(reel1->Position(), 4);
    EXPECT_EQ(ReelPosition[1], 0);  // the board's stepper is not touched
    Release(reel1, QPoint(30, 250));
    EXPECT_EQ(reel1->Position(), 1);
    EXPECT_EQ(ControlCursor(reel1), crDefault);
    EXPECT_EQ(input->ReelDrag().Reel, -1);
    EXPECT_EQ(DebugForm->Running(), running);
  }
  DebugForm->BtnStopClick();
}

// A reel that is not in the tables is not dragged: neither a reel whose
// number has no entry nor one added after the binding.
TEST_F(InputTest, ReelNotInTheTablesIsNotDragged) {
  auto* unbound = host.Add<TQORReel>(4, QRect(300, 80, 60, 100));
  auto* late = host.Add<TQORReel>(0, QRect(370, 80, 60, 100));
  input->WireForPlay();
  DebugForm->BtnRunClick();
  for (TQORReel* r : {unbound, late}) {
    r->SetPosition(5);
    const int before0 = reel0->Position();
    Press(r, QPoint(30, 20));
    EXPECT_EQ(input->ReelDrag().Reel, -1);
    EXPECT_TRUE(DebugForm->Running());
    Move(r, QPoint(30, 60));
    Release(r, QPoint(30, 60));
    EXPECT_EQ(r->Position(), 5);
    EXPECT_EQ(reel0->Position(), before0);
  }
  DebugForm->BtnStopClick();
}

// From a key press to the program reading the bit: the handler writes the
// input cell at once, so the very next tick reads it, in the pass the last
// tick left under way when that had not read cell 3 yet, else in the next.
TEST_F(InputTest, KeyReachesTheProgramWithinOneTick) {
  for (int i = 0; i < 3; ++i) {
    Tick();
    const uint32_t passes = BoardReadLong(kPasses);
    i % 2 == 0 ? KeyDown(Qt::Key_A) : KeyUp(Qt::Key_A);
    Tick();
    EXPECT_GE(BoardReadLong(kChangedAt), passes) << i;
    EXPECT_LE(BoardReadLong(kChangedAt), passes + 1) << i;
    EXPECT_GT(BoardReadLong(kPasses), passes + 1);
  }
}

// Mouse wiring: every layout component gets the handlers and the default
// cursor, again on every call; other children are left alone.
TEST_F(InputTest, PlayWiring) {
  auto* other = new QWidget(host.workspace);
  SetControlCursor(other, crCross);
  SetControlCursor(reel0, crCross);
  input->WireForPlay();
  input->WireForPlay();
  EXPECT_EQ(ControlCursor(reel0), crDefault);
  EXPECT_EQ(ControlCursor(other), crCross);
  EXPECT_FALSE(ControlEvents(other).OnMouseDown);
  EXPECT_TRUE(ControlEvents(lamps.begin()->second).OnMouseDown);
  Press(start, kOnShape);
  EXPECT_TRUE(InputLow(4, 5));
  Tick();
  Release(start, kOnShape);
  EXPECT_FALSE(InputLow(4, 5));
}

}  // namespace

namespace {

// A layout file written by the layout writer and read by the layout reader,
// bound and wired for play: a key and the mouse reach the program, and its
// answer lights the layout's lamp and the button's own lamp.
TEST(InputOnLayoutFile, KeyAndMouseReachTheProgram) {
  TLayoutHost host;
  std::ifstream f(KORV_FIXTURE_DIR "/input_echo.bin", std::ios::binary);
  ASSERT_TRUE(f);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(BoardWriteRom(0, image));
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  ProgramLoaded = true;

  TLayoutDescription d;
  TDsFancyButton button;
  button.SetTag(ButtonTag(3, 0, KeyOf('A')) | 1 << 23 | LampOf(3, 0) << 8);
  button.setGeometry(10, 10, 97, 25);
  TColorLamp lamp;
  lamp.SetTag(LampOf(3, 0));
  lamp.setGeometry(120, 10, 20, 20);
  d.buttons = {&button};
  d.colorLamps = {&lamp};
  d.width = 400, d.height = 300;
  const QString file = QStringLiteral(KORV_TEST_OUTPUT_DIR "/input_layout.lay");
  ASSERT_TRUE(SaveLayoutFile(file, d, false));

  TPanelInput input(&host.window, host.workspace);
  TLayoutTarget target;
  target.Workspace = host.workspace;
  target.WireForPlay = [&] { input.WireForPlay(); };
  ASSERT_TRUE(LoadLayoutFile(file, target));
  BindLayout(host.workspace);
  ASSERT_EQ(LayoutTables.FancyButtonCount, 1);
  ASSERT_EQ(LayoutTables.ColorLampCount, 1);
  TDsFancyButton* b = LayoutTables.FancyButtons[0];
  TColorLamp* l = LayoutTables.ColorLamps[0];
  host.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
  host.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
  QWindow* w = host.window.windowHandle();

  QTest::keyPress(w, Qt::Key_A);
  DebugForm->UpdateStuff();
  EXPECT_EQ(l->State(), slLamp1);
  EXPECT_TRUE(b->FancyEffects().LampState());
  QTest::keyRelease(w, Qt::Key_A);
  DebugForm->UpdateStuff();
  EXPECT_EQ(l->State(), slOff);
  QTest::mousePress(w, Qt::LeftButton, {}, b->mapTo(&host.window, QPoint(48, 12)));
  DebugForm->UpdateStuff();
  EXPECT_EQ(l->State(), slLamp1);
  QTest::mouseRelease(w, Qt::LeftButton, {}, b->mapTo(&host.window, QPoint(48, 12)));
  DebugForm->UpdateStuff();
  EXPECT_EQ(l->State(), slOff);
}

}  // namespace

namespace {

// ---- quick clicks on the tool bar and on a switch ------------------------------

// A click on "Test" that ends before any slice holds the switch for the next
// slice; two clicks on a switch between two slices are both seen, one slice
// each.
TEST_F(InputTest, QuickClicksOnToolBarAndSwitchAreSeen) {
  QTest::mouseClick(tool.BtnTest, Qt::LeftButton);
  EXPECT_EQ(PanelSwitches, kSwitchTest);
  Tick();
  EXPECT_TRUE(Lit(176));
  EXPECT_EQ(PanelSwitches, 0);
  const QPoint box(6, sw->height() / 2);
  QTest::mouseClick(sw, Qt::LeftButton, {}, box);
  QTest::mouseClick(sw, Qt::LeftButton, {}, box);
  EXPECT_FALSE(sw->Checked());
  Tick();
  EXPECT_TRUE(Lit(LampOf(6, 4)));
  Tick();
  EXPECT_FALSE(Lit(LampOf(6, 4)));
  EXPECT_FALSE(InputLow(6, 4));
}

}  // namespace

#ifdef KORV_TEST_XCB
namespace {

// ---- taps: a press and its release that arrive together ----------------------
//
// Real X events on the test's own X server: each press goes out with its
// release in one flush, so the window takes both between two slices, as it
// does a touchpad's tap-to-click or a quick typist's key. The program must
// see every one.

constexpr uint32_t kChanges = 0x40000C, kCoins = 0x400010;  // input_echo.s
constexpr uint8_t kKeycodeA = 38, kKeycodeC = 54;

class InputTapTest : public InputTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X11 platform";
    ASSERT_EQ(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    InputTest::SetUp();
    Window()->installEventFilter(&delivered_);
  }
  void TearDown() override {
    if (Window()) Window()->removeEventFilter(&delivered_);
    DebugForm->BtnStopClick();
    InputTest::TearDown();
  }

  // A key's press and release, or the left button's at a point of a control.
  void TapKey(uint8_t keycode) { Tap(XCB_KEY_PRESS, XCB_KEY_RELEASE, keycode, {}); }
  void TapMouse(QWidget* c, QPoint p) { Tap(XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE, 1, At(c, p)); }

  static xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  }
  // A key event with X time `time` sent to `to` (the main window when null),
  // waited for until that window has it.
  void SendKey(bool press, uint8_t keycode, xcb_timestamp_t time, QWindow* to = nullptr) {
    to = to ? to : Window();
    TKeyCounter arrived;
    to->installEventFilter(&arrived);
    SendXKey(Connection(), xcb_window_t(to->winId()), press, keycode, 0, time);
    EXPECT_TRUE(QTest::qWaitFor([&] { return (press ? arrived.presses : arrived.releases) > 0; }, 5000));
    to->removeEventFilter(&arrived);
    EXPECT_TRUE(XRoundTrip(Connection(), xcb_window_t(to->winId())));
  }
  // A held key's repeat stamped `time`, as the server sends it: a press, or
  // a release and a press where the server repeats with pairs. The pair's
  // press is sent as the program sees the release, so it comes only after
  // the program has taken the release, as on a busy machine.
  void SendRepeat(uint8_t keycode, xcb_timestamp_t time) {
    if (qEnvironmentVariableIsEmpty("KORV_TEST_REPEAT_PAIRS")) return SendKey(true, keycode, time);
    struct TPressOnRelease : QAbstractNativeEventFilter {
      xcb_window_t window = 0;
      bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* e = static_cast<const xcb_key_release_event_t*>(message);
        if (type != "xcb_generic_event_t" || (e->response_type & 0x7F) != XCB_KEY_RELEASE || !window) return false;
        SendXKey(Connection(), std::exchange(window, 0), true, e->detail, 0, e->time);
        return false;
      }
    } pressOnRelease;
    pressOnRelease.window = xcb_window_t(Window()->winId());
    QCoreApplication::instance()->installNativeEventFilter(&pressOnRelease);
    const int presses = delivered_.presses;
    SendXKey(Connection(), xcb_window_t(Window()->winId()), false, keycode, 0, time);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered_.presses > presses; }, 5000));
    EXPECT_TRUE(XRoundTrip(Connection(), xcb_window_t(Window()->winId())));
    QCoreApplication::instance()->removeNativeEventFilter(&pressOnRelease);
  }
  // Waits until the main window has been given `count` more key presses.
  void WaitForRepeats(int count) {
    const int presses = delivered_.presses;
    EXPECT_TRUE(QTest::qWaitFor([&] { return delivered_.presses >= presses + count; }, 5000));
  }

  // Counts the key presses and the releases a window has been given.
  struct TKeyCounter : QObject {
    int presses = 0, releases = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      presses += e->type() == QEvent::KeyPress;
      releases += e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease;
      return false;
    }
  };
  TKeyCounter delivered_;

 
  // Key or button events sent to the main window in one flush, as the
  // server sends what comes at once.
  struct TXEvent {
    uint8_t type, detail;
    QPoint at;
    xcb_timestamp_t time = XCB_CURRENT_TIME;
  };
  void SendTogether(std::initializer_list<TXEvent> events) {
    xcb_connection_t* const c = Connection();
    const xcb_window_t window = xcb_window_t(Window()->winId());
    for (const TXEvent& x : events) {
      // Key and button events have the same layout. An empty event mask sends
      // the event to the window's own client, whatever it selected.
      xcb_key_press_event_t e{};
      e.response_type = x.type;
      e.detail = x.detail;
      e.time = x.time;
      e.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      e.event = window;
      e.event_x = e.root_x = int16_t(x.at.x());
      e.event_y = e.root_y = int16_t(x.at.y());
      e.state = x.type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;  // the button held until now
      e.same_screen = 1;
      xcb_send_event(c, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
  }

 private:
  void Tap(uint8_t press, uint8_t release, uint8_t detail, QPoint at) {
    const int before = delivered_.releases;
    SendTogether({{press, detail, at}, {release, detail, at}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered_.releases > before; }, 5000));
    ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(Window()->winId())));
  }
};

// While the run is stopped, a tap's release waits: the next slice sees the
// press, and the input is let go after it. A coin is taken by the program.
TEST_F(InputTapTest, TapWhileStoppedIsSeenByTheNextSlice) {
  struct Case {
    const char* what;
    std::function<void()> tap;
    int32_t cell, bit;  // a push button's input, or cell 9 for a coin
  };
  const Case cases[] = {
      {"key A", [&] { TapKey(kKeycodeA); }, 3, 0},
      {"click on START", [&] { TapMouse(start, kOnShape); }, 4, 5},
      {"key C", [&] { TapKey(kKeycodeC); }, 9, 0},
      {"click on the coin button", [&] { TapMouse(coin3, kOnShape); }, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t coins = BoardReadLong(kCoins);
    c.tap();
    if (c.cell == 9) {
      EXPECT_EQ(InputPorts[9], 0xD1);
      Tick();
      EXPECT_EQ(BoardReadLong(kCoins), coins + 1);
      EXPECT_EQ(InputPorts[9], 0xDF);
    } else {
      EXPECT_TRUE(InputLow(c.cell, c.bit));
      Tick();
      EXPECT_TRUE(Lit(LampOf(c.cell, c.bit)));
      EXPECT_FALSE(InputLow(c.cell, c.bit));
      Tick();
      EXPECT_FALSE(Lit(LampOf(c.cell, c.bit)));
    }
  }
}

// With the run going, ten quick taps of a key and ten quick clicks on a coin
// button, sent faster than the slices come: the program sees ten presses,
// ten releases and ten coins.
TEST_F(InputTapTest, QuickTapsWhileRunningAllReachTheProgram) {
  const uint32_t changes = BoardReadLong(kChanges), coins = BoardReadLong(kCoins);
  DebugForm->BtnRunClick();
  for (int i = 0; i < 10; ++i) {
    TapKey(kKeycodeA);
    TapMouse(coin3, kOnShape);
  }
  (void)QTest::qWaitFor([&] { return BoardReadLong(kChanges) >= changes + 20 && BoardReadLong(kCoins) >= coins + 10; }, 5000);
  DebugForm->BtnStopClick();
  EXPECT_EQ(BoardReadLong(kChanges), changes + 20);
  EXPECT_EQ(BoardReadLong(kCoins), coins + 10);
  EXPECT_FALSE(InputLow(3, 0));
  EXPECT_EQ(InputPorts[9], 0xDF);
}

// ---- a held key ------------------------------------------------------------

// A held key's repeats as the X server sends them to the program keep its
// button held until the release: the program sees one press and one release.
// The coin key's repeats drop a coin each. Presses alone, as the program asks
// for; or, where the server repeats with pairs (the test run with
// KORV_TEST_REPEAT_PAIRS), a release and a press of the same time that Qt
// does not mark, the press coming only after the program has taken the
// release.
TEST_F(InputTapTest, RepeatedPressesKeepTheKeyHeldUntilItsRelease) {
  const uint32_t changes = BoardReadLong(kChanges), coins = BoardReadLong(kCoins);
  SendKey(true, kKeycodeA, 1000);
  Tick();
  for (const xcb_timestamp_t t : {1660, 1700, 1740}) {
    SendRepeat(kKeycodeA, t);
    EXPECT_TRUE(InputLow(3, 0)) << t;
    Tick();
    EXPECT_TRUE(Lit(LampOf(3, 0))) << t;
  }
  SendKey(false, kKeycodeA, 1760);
  EXPECT_FALSE(InputLow(3, 0));
  Tick();
  EXPECT_FALSE(Lit(LampOf(3, 0)));
  EXPECT_EQ(BoardReadLong(kChanges), changes + 2);

  SendKey(true, kKeycodeC, 2000);
  Tick();
  for (const xcb_timestamp_t t : {2660, 2700}) {
    SendRepeat(kKeycodeC, t);
    EXPECT_EQ(InputPorts[9], 0xD1) << t;
    Tick();
  }
  SendKey(false, kKeycodeC, 2720);
  EXPECT_EQ(InputPorts[9], 0xDF);
  EXPECT_EQ(BoardReadLong(kCoins), coins + 3);
}

// A key held two seconds on the server's own keyboard, which repeats it as a
// keyboard does, while the program runs: one press and one release reach the
// program; a held coin key drops coins as it repeats.
TEST_F(InputTapTest, KeyHeldWithTheServersAutoRepeatIsOnePress) {
  const uint32_t changes = BoardReadLong(kChanges), coins = BoardReadLong(kCoins);
  DebugForm->BtnRunClick();
  const int presses = delivered_.presses;
  FakeXKey(Connection(), true, kKeycodeA);
  QTest::qWait(2000);
  EXPECT_GT(delivered_.presses - presses, 10) << "the server repeated the key";
  EXPECT_TRUE(InputLow(3, 0));
  FakeXKey(Connection(), false, kKeycodeA);
  EXPECT_TRUE(QTest::qWaitFor([] { return !InputLow(3, 0); }, 5000));
  QTest::qWait(100);
  EXPECT_EQ(BoardReadLong(kChanges), changes + 2);

  const int coinPresses = delivered_.presses;
  FakeXKey(Connection(), true, kKeycodeC);
  QTest::qWait(1500);
  FakeXKey(Connection(), false, kKeycodeC);
  EXPECT_TRUE(QTest::qWaitFor([] { return InputPorts[9] == 0xDF; }, 5000));
  QTest::qWait(100);
  DebugForm->BtnStopClick();
  // Repeats that come faster than the program reads the coin cell write the
  // same coin again.
  const uint32_t repeats = uint32_t(delivered_.presses - coinPresses - 1), dropped = BoardReadLong(kCoins) - coins;
  EXPECT_GT(repeats, 5u);
  EXPECT_GT(dropped, repeats / 2);
  EXPECT_LE(dropped, 1 + repeats);
}

// A key let go and a panel button clicked at once: the key's release comes
// first, also where the server repeats with pairs and the release waits for
// the event after it to tell it is a real one.
TEST_F(InputTapTest, KeyReleaseComesBeforeTheClickAfterIt) {
  struct TOrder : QObject {
    std::string seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyRelease) seen += 'k';
      if (e->type() == QEvent::MouseButtonPress) seen += 'p';
      if (e->type() == QEvent::MouseButtonRelease) seen += 'r';
      return false;
    }
  } order;
  SendKey(true, kKeycodeA, 7000);
  Tick();
  Window()->installEventFilter(&order);
  const QPoint at = At(start, kOnShape);
  SendTogether({{XCB_KEY_RELEASE, kKeycodeA, {}, 7100}, {XCB_BUTTON_PRESS, 1, at}, {XCB_BUTTON_RELEASE, 1, at}});
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.seen.size() >= 3; }, 5000));
  ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(Window()->winId())));
  Window()->removeEventFilter(&order);
  EXPECT_EQ(order.seen, "kpr");
  Tick();
  Tick();
  EXPECT_FALSE(InputLow(3, 0));
  EXPECT_FALSE(InputLow(4, 5));
}

// ---- a key released in another window ------------------------------------------

// Another window and a menu, each of which can take the keyboard from the
// main window.
struct TKeyboardTakers {
  TKeyboardTakers() {
    other.resize(200, 100);
    menu.addAction(QStringLiteral("Item"));
  }
  QWidget other;
  QMenu menu;
};

// The main window loses the keyboard while a key holds a button (another
// window activated, a menu opened): the button is let go at once, the key's
// release elsewhere changes nothing, and the key's next press in the main
// window presses again.
TEST_F(InputTapTest, KeyReleasedAfterTheKeyboardWentElsewhereLetsGoAndPressesAgain) {
  TKeyboardTakers takers;
  QWidget& other = takers.other;
  QMenu& menu = takers.menu;
  struct Case {
    const char* what;
    std::function<QWindow*()> takeKeys;  // returns the window that has them
  };
  const Case cases[] = {
      {"another window", [&] {
         other.show();
         other.activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         return other.windowHandle();
       }},
      {"a menu", [&] {
         menu.popup(host.window.mapToGlobal(QPoint(20, 20)));
         EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == menu.windowHandle(); }, 5000));
         return menu.windowHandle();
       }},
  };
  xcb_timestamp_t t = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t changes = BoardReadLong(kChanges);
    SendKey(true, kKeycodeA, t += 100);
    EXPECT_TRUE(InputLow(3, 0));
    Tick();
    QWindow* elsewhere = c.takeKeys();
    EXPECT_FALSE(InputLow(3, 0));
    Tick();
    EXPECT_FALSE(Lit(LampOf(3, 0)));
    SendKey(false, kKeycodeA, t += 100, elsewhere);
    menu.hide();
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    SendKey(true, kKeycodeA, t += 100);
    EXPECT_TRUE(InputLow(3, 0));
    Tick();
    EXPECT_TRUE(Lit(LampOf(3, 0)));
    SendKey(false, kKeycodeA, t += 100);
    EXPECT_FALSE(InputLow(3, 0));
    Tick();
    EXPECT_EQ(BoardReadLong(kChanges), changes + 4);
  }
}

// ---- a key held while the keyboard goes elsewhere and comes back -------------

// A bound key held on the server's own keyboard, repeated by it, while a menu
// opens and closes, or another window is activated and then the main window
// again: the button is let go when the keyboard goes, and the key presses
// nothing more until it is released, however long it repeats once the main
// window has the keyboard back.
TEST_F(InputTapTest, KeyHeldWhileTheKeyboardGoesAndComesBackPressesOnce) {
  TKeyboardTakers takers;
  QWidget& other = takers.other;
  QMenu& menu = takers.menu;
  struct Case {
    const char* what;
    std::function<void()> away, back;
  };
  const Case cases[] = {
      {"a menu",
       [&] {
         menu.popup(host.window.mapToGlobal(QPoint(20, 20)));
         EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == menu.windowHandle(); }, 5000));
       },
       [&] { menu.hide(); }},
      {"another window",
       [&] {
         other.show();
         other.activateWindow();
         EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
       },
       [&] { host.window.activateWindow(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t changes = BoardReadLong(kChanges);
    FakeXKey(Connection(), true, kKeycodeA);
    ASSERT_TRUE(QTest::qWaitFor([] { return InputLow(3, 0); }, 5000));
    Tick();
    WaitForRepeats(3);
    c.away();
    EXPECT_FALSE(InputLow(3, 0));
    Tick();
    QTest::qWait(200);  // repeats go elsewhere
    c.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == Window(); }, 5000));
    WaitForRepeats(5);
    EXPECT_FALSE(InputLow(3, 0));
    Tick();
    FakeXKey(Connection(), false, kKeycodeA);
    ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(Window()->winId())));
    EXPECT_FALSE(InputLow(3, 0));
    Tick();
    EXPECT_EQ(BoardReadLong(kChanges), changes + 2);
  }
}

// A key pressed while another program has the keyboard, and held while the
// main window gets it, presses nothing, however long it repeats; its next
// press does.
TEST_F(InputTapTest, KeyDownBeforeTheWindowHadTheKeyboardPressesNothing) {
  const uint32_t changes = BoardReadLong(kChanges);
  // The keyboard to no window at all, as to a window of another program.
  xcb_set_input_focus(Connection(), XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
  xcb_flush(Connection());
  ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));
  FakeXKey(Connection(), true, kKeycodeA);
  QTest::qWait(800);  // past the repeat delay
  // As a window manager gives a window the keyboard.
  xcb_set_input_focus(Connection(), XCB_INPUT_FOCUS_NONE, xcb_window_t(Window()->winId()), XCB_CURRENT_TIME);
  xcb_flush(Connection());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
  WaitForRepeats(5);
  EXPECT_FALSE(InputLow(3, 0));
  FakeXKey(Connection(), false, kKeycodeA);
  ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(Window()->winId())));
  Tick();
  EXPECT_EQ(BoardReadLong(kChanges), changes);
  FakeXKey(Connection(), true, kKeycodeA);
  EXPECT_TRUE(QTest::qWaitFor([] { return InputLow(3, 0); }, 5000));
  Tick();
  FakeXKey(Connection(), false, kKeycodeA);
  EXPECT_TRUE(QTest::qWaitFor([] { return !InputLow(3, 0); }, 5000));
  Tick();
  EXPECT_EQ(BoardReadLong(kChanges), changes + 2);
}

// Takes X's auto-repeat pairs apart as a busy machine may: every release
// the server sends goes back to it and comes again behind the events already
// on their way, so Qt takes the press of a pair before its release, and
// neither as an auto-repeat.
struct TRepeatPairsApart : QAbstractNativeEventFilter {
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* e = static_cast<const xcb_key_release_event_t*>(message);
    if (type != "xcb_generic_event_t" || e->response_type != XCB_KEY_RELEASE) return false;  // sent ones have bit 7
    xcb_connection_t* const c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_send_event(c, false, e->event, XCB_EVENT_MASK_NO_EVENT, static_cast<const char*>(message));
    xcb_flush(c);
    return true;
  }
};

// START's key held into the debugger while the machine runs, the debugger's
// focus on Stop: the key's repeats click none of its buttons, whether or not
// Qt gets X's repeat pairs whole, and the run goes on where it was.
TEST_F(InputTapTest, KeyHeldIntoTheDebuggerClicksNoneOfItsButtons) {
  const uint8_t space = XKeycodeOf(Connection(), ' ');
  ASSERT_NE(space, 0);
  TDebugForm* const debug = DebugForm;
  debug->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));
  debug->BtnRunClick();
  QPushButton* const stop = debug->Controls().BtnStop;
  for (const bool apart : {false, true}) {
    // A server that repeats with pairs has them whole in the program's own
    // order of events, however late they are taken.
    if (apart && !qEnvironmentVariableIsEmpty("KORV_TEST_REPEAT_PAIRS")) continue;
    SCOPED_TRACE(apart ? "repeat pairs taken apart" : "repeat pairs whole");
    TRepeatPairsApart apartFilter;
    if (apart) QCoreApplication::instance()->installNativeEventFilter(&apartFilter);
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    stop->setFocus();
    FakeXKey(Connection(), true, space);
    ASSERT_TRUE(QTest::qWaitFor([] { return InputLow(4, 5); }, 5000));
    WaitForRepeats(3);
    const uint32_t passes = BoardReadLong(kPasses);
    debug->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(debug));
    EXPECT_EQ(QApplication::focusWidget(), stop);
    QTest::qWait(600);  // repeats into the debugger
    FakeXKey(Connection(), false, space);
    ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(debug->windowHandle()->winId())));
    QTest::qWait(100);
    EXPECT_TRUE(debug->Running());
    EXPECT_GT(BoardReadLong(kPasses), passes);  // not reset
    EXPECT_FALSE(InputLow(4, 5));
    QCoreApplication::instance()->removeNativeEventFilter(&apartFilter);
    debug->BtnRunClick();
  }
  debug->BtnStopClick();
  debug->hide();
}

// A dialog: Return pressed in the main window and held while the dialog gets
// the keyboard, its focus in a text field, clicks no button (the default one
// neither); a button's Alt+letter held clicks that button once and types
// nothing; a letter held in the text field goes on typing there, and Return
// held there is one Return.
TEST_F(InputTapTest, HeldKeysInADialogClickOnceAndTypeOn) {
  QDialog dialog;
  auto* row = new QHBoxLayout(&dialog);
  auto* text = new QLineEdit;
  auto* ok = new QPushButton(QStringLiteral("OK"));
  auto* count = new QPushButton(QStringLiteral("&Count"));
  for (QWidget* w : std::initializer_list<QWidget*>{text, ok, count}) row->addWidget(w);
  ok->setDefault(true);
  int oks = 0, counts = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
  QObject::connect(count, &QPushButton::clicked, [&] { ++counts; });
  xcb_connection_t* const c = Connection();
  const uint8_t enter = XKeycodeOf(c, 0xFF0D), alt = XKeycodeOf(c, 0xFFE9), x = XKeycodeOf(c, 'x');

  FakeXKey(c, true, enter);
  ASSERT_TRUE(QTest::qWaitFor([] { return InputLow(10, 7); }, 5000));
  Tick();
  WaitForRepeats(2);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  text->setFocus();
  QTest::qWait(500);  // repeats into the dialog
  Tick();
  FakeXKey(c, false, enter);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(dialog.windowHandle()->winId())));
  EXPECT_EQ(oks, 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(InputLow(10, 7));

  FakeXKey(c, true, alt);
  FakeXKey(c, true, kKeycodeC);
  QTest::qWait(900);
  FakeXKey(c, false, kKeycodeC);
  FakeXKey(c, false, alt);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(dialog.windowHandle()->winId())));
  QTest::qWait(300);  // a mnemonic's click shows the button down a moment first
  EXPECT_EQ(counts, 1);

  text->setFocus();
  FakeXKey(c, true, x);
  QTest::qWait(900);
  FakeXKey(c, false, x);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(dialog.windowHandle()->winId())));
  EXPECT_GT(text->text().size(), 3);
  EXPECT_EQ(text->text(), QString(text->text().size(), QLatin1Char('x')));

  // Return held in the text field, with no default button to take it, gives
  // the field's "return pressed" once.
  int returns = 0;
  QObject::connect(text, &QLineEdit::returnPressed, [&] { ++returns; });
  for (QPushButton* b : {ok, count}) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
  FakeXKey(c, true, enter);
  QTest::qWait(900);
  FakeXKey(c, false, enter);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(dialog.windowHandle()->winId())));
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(oks, 0);
}

// T held, and Ctrl pressed while T repeats (Ctrl+T holds "Test"), then the
// main window loses the keyboard: "Test" goes with T's buttons; the same for
// "Dump" (U) and "Top Up" (D).
TEST_F(InputTapTest, SwitchARepeatSetUnderCtrlGoesWithTheKeyboard) {
  QWidget other;
  other.resize(200, 100);
  const uint8_t ctrl = XKeycodeOf(Connection(), 0xFFE3);  // Control_L
  struct Case {
    char key;
    int32_t mask;
  };
  for (const Case c : {Case{'t', kSwitchTest}, Case{'u', kSwitchDump}, Case{'d', kSwitchTopUp}}) {
    SCOPED_TRACE(c.key);
    const uint8_t key = XKeycodeOf(Connection(), uint8_t(c.key));
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    FakeXKey(Connection(), true, key);
    WaitForRepeats(2);
    EXPECT_EQ(PanelSwitches, 0);
    FakeXKey(Connection(), true, ctrl);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PanelSwitches == c.mask; }, 5000));
    Tick();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(PanelSwitches, 0);
    EXPECT_FALSE(InputLow(5, 6));
    FakeXKey(Connection(), false, key);
    FakeXKey(Connection(), false, ctrl);
    ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(other.windowHandle()->winId())));
    Tick();
    EXPECT_EQ(PanelSwitches, 0);
    other.hide();
  }
}

// ---- repeats where the key was pressed ------------------------------------------

// Holds the key with X keycode `keycode` on the server's own keyboard for
// `ms`, then lets it go and waits until the program has had everything.
void HoldXKey(xcb_connection_t* c, uint8_t keycode, int ms, QWindow* at) {
  FakeXKey(c, true, keycode);
  QTest::qWait(ms);
  FakeXKey(c, false, keycode);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(at->winId())));
}

// Down held in a read-only list, grid or tree, the debugger's own listing and
// memory grid among them, and in a combo box, Up in a spin box: the current
// row or value moves on as the key repeats, as in any program.
TEST_F(InputTapTest, HeldArrowsMoveOnInListsGridsTreesComboAndSpinBoxes) {
  const uint8_t down = XKeycodeOf(Connection(), 0xFF54), up = XKeycodeOf(Connection(), 0xFF52);
  TDebugForm* const debug = DebugForm;
  debug->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(debug));
  // A step shows the listing and the memory grid.
  debug->Controls().ChkFollow->setChecked(true);
  debug->BtnStepClick();
  ASSERT_GT(debug->Controls().SourceList->model()->rowCount(), 5);
  QWidget other;
  auto* column = new QVBoxLayout(&other);
  auto* tree = new QTreeWidget;
  auto* combo = new QComboBox;
  auto* spin = new QSpinBox;
  for (int n = 0; n < 40; ++n) {
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(n)}));
    combo->addItem(QString::number(n));
  }
  spin->setRange(0, 1000);
  for (QWidget* w : std::initializer_list<QWidget*>{tree, combo, spin}) column->addWidget(w);
  other.resize(300, 500);

  struct Case {
    const char* what;
    QWidget* widget;
    uint8_t key;
    std::function<void()> toStart;
    std::function<int()> at;
  };
  QListView* const listing = debug->Controls().SourceList;
  QTableView* const grid = debug->Controls().MemoryGrid;
  const auto row = [](QAbstractItemView* v) { return [v] { return v->currentIndex().row(); }; };
  const auto first = [](QAbstractItemView* v) { return [v] { v->setCurrentIndex(v->model()->index(0, 0)); }; };
  const Case cases[] = {
      {"the debugger's listing", listing, down, first(listing), row(listing)},
      {"the debugger's memory grid", grid, down, first(grid), row(grid)},
      {"a tree", tree, down, first(tree), row(tree)},
      {"a combo box", combo, down, [&] { combo->setCurrentIndex(0); }, [&] { return combo->currentIndex(); }},
      {"a spin box", spin, up, [&] { spin->setValue(0); }, [&] { return spin->value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* const window = c.widget->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    c.widget->setFocus();
    c.toStart();
    ASSERT_EQ(c.at(), 0);
    HoldXKey(Connection(), c.key, 1500, window->windowHandle());
    EXPECT_GT(c.at(), 3);
  }
  debug->hide();
}

// The open dialog's name field, its completion list up: a letter and
// BackSpace held there type and delete on, as the list hands the keys to the
// field.
TEST_F(InputTapTest, HeldKeysTypeAndDeleteOnWithTheCompletionListUp) {
  QDialog dialog;
  auto* row = new QHBoxLayout(&dialog);
  auto* name = new QLineEdit;
  row->addWidget(name);
  QStringList names;
  for (const char* n : {"game.qor", "gamma.qor", "gamut.qor"}) names << QString::fromLatin1(n);
  auto* completer = new QCompleter(names, name);
  name->setCompleter(completer);
  xcb_connection_t* const c = Connection();
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  name->setFocus();
  // Types `what` and waits for the completion list.
  const auto type = [&](const char* what) {
    for (const char* ch = what; *ch; ++ch) {
      const uint8_t keycode = XKeycodeOf(c, uint8_t(*ch));
      FakeXKey(c, true, keycode);
      FakeXKey(c, false, keycode);
    }
    ASSERT_TRUE(XRoundTrip(c, xcb_window_t(dialog.windowHandle()->winId())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000));
  };
  type("ga");
  HoldXKey(c, XKeycodeOf(c, 'm'), 1500, dialog.windowHandle());
  EXPECT_GT(name->text().size(), 6) << name->text().toStdString();
  EXPECT_TRUE(name->text().startsWith(QStringLiteral("gammmm")));

  name->clear();
  type("gamm");
  HoldXKey(c, XKeycodeOf(c, 0xFF08), 1500, dialog.windowHandle());  // BackSpace
  EXPECT_EQ(name->text(), QString());
}

// ---- keys that only move, on buttons and in menus -------------------------------

// Tab held in a dialog moves the focus on through its buttons, check boxes
// and radio buttons; Down held in an open menu moves on through its items; a
// letter held while a menu opens chooses none of its items.
TEST_F(InputTapTest, HeldMovesGoOnThroughButtonsAndMenus) {
  xcb_connection_t* const c = Connection();
  const uint8_t tab = XKeycodeOf(c, 0xFF09), down = XKeycodeOf(c, 0xFF54), x = XKeycodeOf(c, 'x');
  QDialog dialog;
  auto* row = new QHBoxLayout(&dialog);
  auto* text = new QLineEdit;
  row->addWidget(text);
  for (const char* name : {"One", "Two", "Three"}) row->addWidget(new QPushButton(QString::fromLatin1(name)));
  for (const char* name : {"Four", "Five"}) row->addWidget(new QCheckBox(QString::fromLatin1(name)));
  for (const char* name : {"Six", "Seven"}) row->addWidget(new QRadioButton(QString::fromLatin1(name)));
  int moves = 0;
  const QMetaObject::Connection counting =
      QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { moves += now != nullptr; });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  text->setFocus();
  moves = 0;
  HoldXKey(c, tab, 1500, dialog.windowHandle());
  QObject::disconnect(counting);
  EXPECT_GT(moves, 10) << "the focus went round the dialog";
  dialog.hide();

  QMenu menu;
  int chosen = 0;
  for (int n = 0; n < 40; ++n) menu.addAction(QStringLiteral("Item %1").arg(n), [&] { ++chosen; });
  menu.addAction(QStringLiteral("&X-ray"), [&] { ++chosen; });
  host.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
  menu.popup(host.window.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == menu.windowHandle(); }, 5000));
  HoldXKey(c, down, 1500, menu.windowHandle());
  EXPECT_GT(menu.actions().indexOf(menu.activeAction()), 3);
  menu.hide();

  FakeXKey(c, true, x);
  WaitForRepeats(2);
  menu.popup(host.window.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == menu.windowHandle(); }, 5000));
  QTest::qWait(600);  // repeats into the menu
  FakeXKey(c, false, x);
  ASSERT_TRUE(XRoundTrip(c, xcb_window_t(Window()->winId())));
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

// ---- a key let go in another program ----------------------------------------------

// A window of another client of the server, as another program's.
struct TOtherProgram {
  TOtherProgram() : c(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);
  }
  ~TOtherProgram() { xcb_disconnect(c); }
  // Gives the keyboard to its window.
  bool TakeKeyboard() {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // mapped by now
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_NONE, window, XCB_CURRENT_TIME));
    std::free(error);
    return !error;
  }
  xcb_connection_t* c;
  xcb_window_t window = 0;
};

// A bound key held until it repeats (as a pair where the server repeats with
// pairs), the keyboard taken by another program, the key let go there, the
// keyboard back: the key's next press presses, and is let go.
TEST_F(InputTapTest, KeyLetGoInAnotherProgramPressesAgainBackHere) {
  TOtherProgram other;
  xcb_connection_t* const c = Connection();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const uint32_t changes = BoardReadLong(kChanges);
    host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    FakeXKey(c, true, kKeycodeA);
    ASSERT_TRUE(QTest::qWaitFor([] { return InputLow(3, 0); }, 5000));
    Tick();
    WaitForRepeats(1);
    ASSERT_TRUE(other.TakeKeyboard());
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));
    FakeXKey(c, false, kKeycodeA);
    ASSERT_TRUE(XRoundTrip(c, xcb_window_t(Window()->winId())));
    Tick();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_NONE, xcb_window_t(Window()->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    FakeXKey(c, true, kKeycodeA);
    EXPECT_TRUE(QTest::qWaitFor([] { return InputLow(3, 0); }, 5000));
    Tick();
    FakeXKey(c, false, kKeycodeA);
    EXPECT_TRUE(QTest::qWaitFor([] { return !InputLow(3, 0); }, 5000));
    Tick();
    EXPECT_EQ(BoardReadLong(kChanges), changes + 4);
  }
}

// ---- a busy program ---------------------------------------------------------------

// A key pressed and held while the program takes no events, for more repeats
// than anything of the filter keeps, then let go: when the program goes on,
// a bound key presses its button once and lets it go, and a letter held in a
// text field types once for its press and once for every repeat.
TEST_F(InputTapTest, KeyHeldWhileTheProgramIsBusyPressesOnce) {
  constexpr int kRepeats = 3000;
  xcb_connection_t* const c = Connection();
  const auto window = xcb_window_t(Window()->winId());
  const uint8_t x = XKeycodeOf(c, 'x');
  struct Case {
    const char* what;
    uint8_t keycode;
  };
  xcb_timestamp_t t = 100000;
  for (const Case& k : {Case{"bound key A", kKeycodeA}, Case{"letter x in a text field", x}}) {
    SCOPED_TRACE(k.what);
    const uint32_t changes = BoardReadLong(kChanges);
    edit->clear();
    edit->setFocus();
    // All of it reaches the program at once, as after a stall.
    SendXKey(c, window, true, k.keycode, 0, t += 1000);
    for (int n = 0; n < kRepeats; ++n) SendXKey(c, window, true, k.keycode, 0, t += n ? 33 : 660);
    SendXKey(c, window, false, k.keycode, 0, t += 20);
    ASSERT_TRUE(XRoundTrip(c, window));
    QTest::qWait(100);
    Tick();
    Tick();
    EXPECT_FALSE(InputLow(3, 0));
    if (k.keycode == kKeycodeA) {
      EXPECT_EQ(BoardReadLong(kChanges), changes + 2);
    } else {
      EXPECT_EQ(edit->text().size(), kRepeats + 1);
      EXPECT_EQ(edit->text().count(QLatin1Char('x')), edit->text().size());
    }
  }
}

}  // namespace
#endif
