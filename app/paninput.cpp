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
#include <QCheckBox>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <iterator>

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
// of its widgets does; a key a handler takes goes no further. An auto-repeated
// key presses again, but only the real release releases.
bool TPanelInput::eventFilter(QObject* watched, QEvent* e) {
  if (watched == mainWindow_) {
    if (e->type() == QEvent::WinIdChange || e->type() == QEvent::Show)
      if (QWindow* w = mainWindow_->windowHandle()) PreviewKeysOf(w);
    return false;
  }
  if (watched != previewed_ || (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const bool press = e->type() == QEvent::KeyPress;
  if (!press && k->isAutoRepeat()) return false;
  const TShiftState shift = ShiftOf(k);
  // A physical key's release releases what its press pressed, even where its
  // code follows a state that changed meanwhile (Num Lock on the keypad), and
  // even with Ctrl or AltGr held by then: the release handler passes over the
  // buttons under Ctrl, which would leave them held with no key down. The
  // release and the repeats of a press seen here take the press's code
  // without asking the keymap again.
  const quint32 scanCode = k->nativeScanCode();
  const bool again = !press || k->isAutoRepeat();
  const auto down = again && scanCode ? keysDown_.find(scanCode) : keysDown_.end();
  uint16_t key = down != keysDown_.end() ? down->second.key : VirtualKeyOf(*k);
  TKeyHeld* held = nullptr;
  bool releaseButtons = false;
  if (press && scanCode) {
    const auto [at, fresh] = keysDown_.try_emplace(scanCode, TKeyHeld{key, false});
    if (!fresh && at->second.key != key) at->second = {key, false};
    held = &at->second;
  } else if (!press && down != keysDown_.end()) {
    releaseButtons = down->second.pressedButtons && (shift & ssCtrl);
    keysDown_.erase(down);
  }
  if (key == 0) return false;
  const uint16_t code = key;
  Guard([&] {
    if (press) {
      MainKeyDown(mainWindow_, key, shift);
      if (held && key == 0) held->pressedButtons = true;
    } else {
      MainKeyUp(mainWindow_, key, shift);
      if (releaseButtons) {
        ReleaseButtonsOfKey(code);
        key = 0;
      }
    }
  });
  return key == 0;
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
