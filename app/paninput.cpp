#include "paninput.h"

#include "binding.h"
#include "cpu.h"
#include "debfrm.h"
#include "dsfancybutton.h"
#include "fruitworkspace.h"
#include "keycodes.h"
#include "layouttables.h"
#include "msgbox.h"
#include "qor.h"
#include "qorreel.h"
#include "stdctrls.h"
#include "tags.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int32_t kCoinIdle = 0xDF;
constexpr int kDragStep = 5;  // pixels per reel step

// The board holds each change until the program has had a slice to see it.
void SetSwitch(int32_t mask) { BoardSetPanelSwitch(mask, true); }
void ClearSwitch(int32_t mask) { BoardSetPanelSwitch(mask, false); }

// A push button pressed: its input bit closes, or a coin button writes its
// coin code (an index without a coin writes nothing).
void PressButton(int32_t tag) {
  if (!TagCoin(tag))
    CloseInputBit(tag);
  else if (const int32_t code = TagCoinCode(tag); code >= 0)
    BoardSetCoinCell(code);
}

// Released: the input bit opens; a coin button writes the idle code.
void ReleaseButton(int32_t tag) {
  if (!TagCoin(tag))
    OpenInputBit(tag);
  else
    BoardSetCoinCell(kCoinIdle);
}

template <class F>
void ForButtonsOfKey(int32_t keyNumber, F f) {
  if (keyNumber == 0) return;
  const int32_t count = std::min(LayoutTables.FancyButtonCount, kMaxFancyButtons);
  for (int32_t i = 0; i < count; ++i)
    if (TagKey(LayoutTables.FancyButtons[i]->Tag()) == keyNumber) f(LayoutTables.FancyButtons[i]);
}

void ReleaseButtonsOfKey(uint16_t key) {
  ForButtonsOfKey(KeyNumberOf(key), [](TDsFancyButton* b) { ReleaseButton(b->Tag()); });
}

// The bound reel a press on `sender` drags, or none: the table's entry for
// the sender's reel number, and only when the sender itself is bound.
TQORReel* DraggedReel(QObject* sender, int32_t n) {
  const int32_t count = std::min(LayoutTables.ReelCount, kMaxReels);
  if (n >= count) return nullptr;
  TQORReel** const begin = LayoutTables.Reels;
  TQORReel** const end = begin + count;
  if (std::find_if(begin, end, [&](const TQORReel* r) { return r == sender; }) == end) return nullptr;
  return LayoutTables.Reels[n];
}

TShiftState ShiftOf(const QKeyEvent* k) { return ShiftStateOf(k->modifiers(), Qt::NoButton); }

}  // namespace

int32_t KeyNumberOf(uint16_t virtualKey) {
  for (int32_t k = 1; k < 64; ++k)
    if (TagKeyVirtualKey(k) == virtualKey) return k;
  return 0;
}

TPanelInput::TPanelInput(QWidget* mainWindow, TFruitWorkspace* workspace)
    : QObject(mainWindow), mainWindow_(mainWindow), workspace_(workspace) {
  TControlEvents& ev = ControlEvents(mainWindow);
  ev.OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MainMouseDown(s, b, sh, x, y); };
  ev.OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { MainMouseMove(s, sh, x, y); };
  ev.OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MainMouseUp(s, b, sh, x, y); };
  mainWindow->installEventFilter(this);
  if (QWindow* w = mainWindow->windowHandle()) PreviewKeysOf(w);
}

TPanelInput::~TPanelInput() {
  if (previewed_) previewed_->removeEventFilter(this);
}

void TPanelInput::WireToolBar(const TToolBar& bar) {
  connect(bar.ChkBDoor, &QCheckBox::clicked, this, Guarded([this](bool on) { BDClick(on); }));
  connect(bar.ChkCDoor, &QCheckBox::clicked, this, Guarded([this](bool on) { CDClick(on); }));
  connect(bar.ChkRefill, &QCheckBox::clicked, this, Guarded([this](bool on) { RefillClick(on); }));
  connect(bar.BtnReset, &QAbstractButton::clicked, this, Guarded([this](bool) { BtnResetClick(); }));
  const auto hold = [](QAbstractButton* b, auto down, auto up) {
    TControlEvents& ev = ControlEvents(b);
    ev.OnMouseDown = [down](QObject*, TMouseButton, TShiftState, int, int) { down(); };
    ev.OnMouseUp = [up](QObject*, TMouseButton, TShiftState, int, int) { up(); };
  };
  hold(bar.BtnTest, [this] { TestDown(); }, [this] { TestUp(); });
  hold(bar.BtnDump, [this] { DumpDown(); }, [this] { DumpRelease(); });
  hold(bar.BtnTopUp, [this] { TopUpDown(); }, [this] { TopUpRelease(); });
}

void TPanelInput::WireForPlay() {
  if (!workspace_) return;
  for (QWidget* c : ChildControls(workspace_)) {
    if (LayoutClassOf(c) == TLayoutClass::None) continue;
    TControlEvents& ev = ControlEvents(c);
    ev.OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MainMouseDown(s, b, sh, x, y); };
    ev.OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { MainMouseMove(s, sh, x, y); };
    ev.OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MainMouseUp(s, b, sh, x, y); };
    SetControlCursor(c, crDefault);
  }
}

// ---- mouse -------------------------------------------------------------------

void TPanelInput::MainMouseDown(QObject* sender, TMouseButton, TShiftState, int, int y) {
  auto* control = qobject_cast<QWidget*>(sender);
  if (!control) return;
  switch (LayoutClassOf(control)) {
    case TLayoutClass::FancyButton:
      // Anywhere in the button's rectangle, on its drawn shape or not.
      PressButton(static_cast<TDsFancyButton*>(control)->Tag());
      return;
    case TLayoutClass::CheckBox: {
      // The bit takes the state the click is about to give the box.
      auto* box = static_cast<TCheckBox*>(control);
      box->Checked() ? OpenInputBit(TagOf(box)) : CloseInputBit(TagOf(box));
      return;
    }
    case TLayoutClass::Reel: {
      if (drag_.Reel >= 0) return;  // a second button during a drag
      const int32_t n = TagReel(static_cast<TQORReel*>(control)->Tag());
      TQORReel* reel = DraggedReel(sender, n);
      if (!reel) return;
      drag_.SavedPosition = reel->Position();
      drag_.Reel = n;
      // The run stays stopped until the release (a pause of the run control).
      drag_.WasRunning = DebugForm && DebugForm->Running();
      if (DebugForm) DebugForm->BtnStopClick();
      drag_.LastY = y;
      SetControlCursor(reel, crVSplit);
      return;
    }
    default: return;
  }
}

void TPanelInput::MainMouseMove(QObject* sender, TShiftState, int, int y) {
  if (drag_.Reel < 0) return;
  auto* control = qobject_cast<QWidget*>(sender);
  if (!control || LayoutClassOf(control) != TLayoutClass::Reel) return;
  if (TagReel(static_cast<TQORReel*>(control)->Tag()) != drag_.Reel) return;
  const int dy = y - drag_.LastY;
  if (dy * dy < kDragStep * kDragStep) return;
  TQORReel* reel = LayoutTables.Reels[drag_.Reel];
  int p = (reel->Position() - dy / kDragStep) % ReelSteps;
  if (p < 0) p += ReelSteps;
  reel->SetPosition(p);
  if (reel->Lamped()) reel->SetLamps(7);
  drag_.LastY = y;
}

void TPanelInput::MainMouseUp(QObject* sender, TMouseButton, TShiftState, int, int) {
  if (auto* control = qobject_cast<QWidget*>(sender); control && LayoutClassOf(control) == TLayoutClass::FancyButton)
    ReleaseButton(static_cast<TDsFancyButton*>(control)->Tag());
  if (drag_.Reel >= 0) {
    TQORReel* reel = LayoutTables.Reels[drag_.Reel];
    reel->SetPosition(drag_.SavedPosition);
    SetControlCursor(reel, crDefault);
    drag_.Reel = -1;
    if (drag_.WasRunning && DebugForm) DebugForm->BtnRunClick();
  }
}

// ---- keys ----------------------------------------------------------------------

void TPanelInput::MainKeyDown(QObject*, uint16_t& key, TShiftState shift) {
  if (shift & ssCtrl) {
    switch (key) {
      case 'R': BtnResetClick(); break;
      case 'T': SetSwitch(kSwitchTest); break;
      case 'U': SetSwitch(kSwitchDump); break;
      case 'D': SetSwitch(kSwitchTopUp); break;
      default: break;
    }
    return;
  }
  if (shift & (ssShift | ssAlt)) return;
  ForButtonsOfKey(KeyNumberOf(key), [&](TDsFancyButton* b) {
    PressButton(b->Tag());
    key = 0;
  });
}

void TPanelInput::MainKeyUp(QObject*, uint16_t& key, TShiftState shift) {
  if (shift & ssCtrl) {
    switch (key) {
      case 'T': ClearSwitch(kSwitchTest); break;
      case 'U': ClearSwitch(kSwitchDump); break;
      case 'D': ClearSwitch(kSwitchTopUp); break;
      default: break;
    }
    return;
  }
  ReleaseButtonsOfKey(key);
  key = 0;
}

void TPanelInput::PreviewKeysOf(QWindow* window) {
  if (window == previewed_) return;
  if (previewed_) previewed_->removeEventFilter(this);
  previewed_ = window;
  window->installEventFilter(this);
}

// The main window's platform window gets every key of the window before any
// of its widgets does; a key a handler takes goes no further. It also tells
// when the window loses the keyboard: to another window, a menu or a dialog.
bool TPanelInput::eventFilter(QObject* watched, QEvent* e) {
  if (watched == mainWindow_) {
    if (e->type() == QEvent::WinIdChange || e->type() == QEvent::Show)
      if (QWindow* w = mainWindow_->windowHandle()) PreviewKeysOf(w);
    if (e->type() == QEvent::WindowUnblocked) TakeKeysFromMenuBar();
    return false;
  }
  if (watched != previewed_) return false;
  switch (e->type()) {
    case QEvent::KeyPress: return KeyPressed(*static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease: return KeyReleased(*static_cast<QKeyEvent*>(e));
    case QEvent::FocusOut: LetGoOfKeys(); return false;
    case QEvent::FocusIn:
      // Once the window has given the focus back to its widget.
      QTimer::singleShot(0, this, [this] { TakeKeysFromMenuBar(); });
      return false;
    default: return false;
  }
}

// Back from a dialog that was opened from the menu by the keyboard (Alt+F,
// O), the menu bar would still be in its keyboard mode and be the window's
// focus, and a letter with no button would open a menu: the keys go to the
// panel instead. Without a window manager the window gets no focus event
// when the dialog goes, so the menu bar is told it lost the focus.
void TPanelInput::TakeKeysFromMenuBar() {
  auto* bar = qobject_cast<QMenuBar*>(mainWindow_->focusWidget());
  if (!bar) return;
  if (const QAction* item = bar->activeAction(); item && item->menu() && item->menu()->isVisible()) return;
  if (!bar->hasFocus()) {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(bar, &out);
  }
  bar->clearFocus();
}

// A physical key is known by its scan code from its press to its release.
// Its repeats press again with the code of the first press, even where the
// keymap or a state such as Num Lock has changed meanwhile; a press of a key
// already held is taken as a repeat, marked or not. A key that was down
// before the window had the keyboard presses nothing.
bool TPanelInput::KeyPressed(const QKeyEvent& k) {
  const TShiftState shift = ShiftOf(&k);
  const quint32 scanCode = k.nativeScanCode();
  TKeyHeld* held = nullptr;
  if (scanCode) {
    if (const auto down = keysDown_.find(scanCode); down != keysDown_.end())
      held = &down->second;
    else if (k.isAutoRepeat())
      return false;
    else
      held = &keysDown_.emplace(scanCode, TKeyHeld{VirtualKeyOf(k)}).first->second;
  }
  uint16_t key = held ? held->key : VirtualKeyOf(k);
  if (key == 0) return false;
  Guard([&] {
    MainKeyDown(mainWindow_, key, shift);
    if (!held) return;
    held->pressedButtons |= key == 0;
    held->withCtrl |= bool(shift & ssCtrl);
  });
  return key == 0;
}

// Only the release of a key lets go of what its press pressed: one marked
// as an auto-repeat is half of a repeat.
bool TPanelInput::KeyReleased(const QKeyEvent& k) {
  if (k.isAutoRepeat()) return false;
  const TShiftState shift = ShiftOf(&k);
  const quint32 scanCode = k.nativeScanCode();
  if (!scanCode || !keysDown_.contains(scanCode)) {
    // Pressed elsewhere, or known by no scan code: its buttons by its code now.
    uint16_t key = VirtualKeyOf(k);
    if (key == 0) return false;
    Guard([&] { MainKeyUp(mainWindow_, key, shift); });
    return key == 0;
  }
  return ReleaseHeldKey(scanCode, shift);
}

// A physical key's release releases what its press pressed, even with Ctrl
// or AltGr held by then: the release handler passes over the buttons under
// Ctrl, which would leave them held with no key down.
bool TPanelInput::ReleaseHeldKey(quint32 scanCode, TShiftState shift) {
  const auto down = keysDown_.find(scanCode);
  if (down == keysDown_.end()) return false;
  const TKeyHeld held = down->second;
  keysDown_.erase(down);
  uint16_t key = held.key;
  if (key == 0) return false;
  Guard([&] {
    MainKeyUp(mainWindow_, key, shift);
    if (held.pressedButtons && (shift & ssCtrl)) {
      ReleaseButtonsOfKey(held.key);
      key = 0;
    }
  });
  return key == 0;
}

// The keys held in the window are let go with all they hold: the buttons
// they pressed and the switches they set with Ctrl, by their first press or
// a repeat. Their releases go to the window that has the keyboard now, and
// their next presses here are presses.
void TPanelInput::LetGoOfKeys() {
  const std::map<quint32, TKeyHeld> held = std::exchange(keysDown_, {});
  for (const auto& entry : held) {
    const TKeyHeld& h = entry.second;
    if (h.key == 0) continue;
    Guard([&] {
      if (h.pressedButtons) ReleaseButtonsOfKey(h.key);
      if (h.withCtrl) {
        uint16_t key = h.key;
        MainKeyUp(mainWindow_, key, ssCtrl);
      }
    });
  }
}

// ---- tool bar ------------------------------------------------------------------

void TPanelInput::TestDown() { SetSwitch(kSwitchTest); }
void TPanelInput::TestUp() { ClearSwitch(kSwitchTest); }
void TPanelInput::BDClick(bool checked) { BoardSetPanelSwitch(kSwitchBackDoor, checked); }
void TPanelInput::CDClick(bool checked) { BoardSetPanelSwitch(kSwitchCashDoor, checked); }
void TPanelInput::RefillClick(bool checked) { BoardSetPanelSwitch(kSwitchRefill, checked); }
void TPanelInput::DumpDown() { SetSwitch(kSwitchDump); }
void TPanelInput::DumpRelease() { ClearSwitch(kSwitchDump); }
void TPanelInput::TopUpDown() { SetSwitch(kSwitchTopUp); }
void TPanelInput::TopUpRelease() { ClearSwitch(kSwitchTopUp); }

// Zeroes the reel steppers and resets the processor when a program image
// exists; the run, the devices and the reel pictures are left as they are.
void TPanelInput::BtnResetClick() {
  std::fill(std::begin(ReelPosition), std::end(ReelPosition), 0);
  std::fill(std::begin(ReelPhase), std::end(ReelPhase), 0);
  if (RomImage) CpuReset();
}
