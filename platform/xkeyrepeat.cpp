#include "xkeyrepeat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>
// The keyboard extension's header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

constexpr char kMarkName[] = "_KORV_KEY_MARK";

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

struct TFree {
  void operator()(void* p) const { std::free(p); }
};

// Whether X time a is before b, across the wrap of the server's clock.
bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

// Asks the X server to repeat a held key with presses alone; returns whether
// it does so from now on.
bool AskForPressesAlone(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  if (!xkb || !xkb->present) return false;
  std::unique_ptr<xcb_xkb_use_extension_reply_t, TFree> use(
      xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
  if (!use || !use->supported) return false;
  constexpr uint32_t kFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  std::unique_ptr<xcb_xkb_per_client_flags_reply_t, TFree> flags(xcb_xkb_per_client_flags_reply(
      c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, kFlag, kFlag, 0, 0, 0), nullptr));
  return flags && (flags->supported & kFlag) && (flags->value & kFlag);
}

uint32_t InternAtom(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, TFree> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : 0;
}

// Keys that confirm, cancel or act on what has the focus: their repeats
// reach no widget at all.
bool ActsOnPress(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Select: return true;
    default: return false;
  }
}

// The window a popup is open over (the active window: a popup never is
// one), or the window itself.
QWindow* OwnerOf(QWindow* w) {
  if (w && w->type() == Qt::Popup)
    if (const QWidget* active = QApplication::activeWindow(); active && active->windowHandle())
      return active->windowHandle();
  return w;
}

const QEvent::Type kDeliverHeld = QEvent::Type(QEvent::registerEventType());

// A copy of a key event from the platform, as a press or a release, marked as
// a repeat or not.
std::unique_ptr<QKeyEvent> CopyOf(const QKeyEvent& k, QEvent::Type type, bool autoRepeat) {
  auto copy = std::make_unique<QKeyEvent>(type, k.key(), k.modifiers(), k.nativeScanCode(), k.nativeVirtualKey(),
                                          k.nativeModifiers(), k.text(), autoRepeat, k.count(), k.device());
  copy->setTimestamp(k.timestamp());
  return copy;
}

}  // namespace

// ---- a key's times --------------------------------------------------------------

TKeyRepeats::THeld* TKeyRepeats::TKeyTimes::Open() {
  THeld& newest = held[(next + held.size() - 1) % held.size()];
  return count && newest.open ? &newest : nullptr;
}

const TKeyRepeats::THeld* TKeyRepeats::TKeyTimes::At(uint32_t time) const {
  for (size_t i = 1; i <= count; ++i) {
    const THeld& h = held[(next + held.size() - i) % held.size()];
    if (!Before(time, h.from)) return &h;
  }
  return nullptr;
}

void TKeyRepeats::TKeyTimes::End(uint32_t to) {
  if (THeld* h = Open()) {
    h->to = to;
    h->open = false;
  }
}

void TKeyRepeats::TKeyTimes::Begin(uint32_t from, bool fromReport) {
  held[next] = {from, 0, true, fromReport};
  next = uint8_t((next + 1) % held.size());
  count = uint8_t(std::min<size_t>(count + 1, held.size()));
}

// ---- X half -----------------------------------------------------------------------

TKeyRepeats::TKeyRepeats() {
  QCoreApplication::instance()->installEventFilter(this);
  xcb_connection_t* const c = Connection();
  if (!c) return;
  onX_ = true;
  pressesAlone_ = qEnvironmentVariableIsEmpty("KORV_TEST_REPEAT_PAIRS") && AskForPressesAlone(c);
  markAtom_ = InternAtom(c, kMarkName);
  QCoreApplication::instance()->installNativeEventFilter(this);
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle()) ReportKeymapOf(w);
}

TKeyRepeats::~TKeyRepeats() {
  if (onX_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// The server reports the keys down right after it gives a window of ours the
// keyboard, to the clients that ask for it on that window.
void TKeyRepeats::ReportKeymapOf(QWindow* window) {
  xcb_connection_t* const c = Connection();
  if (!c) return;
  const auto id = xcb_window_t(window->winId());
  std::unique_ptr<xcb_get_window_attributes_reply_t, TFree> a(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
  if (!a) return;
  const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
  xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
}

bool TKeyRepeats::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const uint8_t type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
  switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto* k = static_cast<const xcb_key_press_event_t*>(message);
      lastTime_ = k->time;
      if (pending_) {
        // Only the press of the same key at the same time, right after it,
        // makes the pending release half of a repeat.
        const bool half = type == XCB_KEY_PRESS && IsPending(k->detail, k->time);
        Decide(!half);
        if (half) return false;
      }
      if (type == XCB_KEY_PRESS) {
        Pressed(k->detail, k->time);
      } else {
        Released(k->detail, k->time);
        if (pending_) SendMark(k->event);
      }
      return false;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* m = static_cast<const xcb_client_message_event_t*>(message);
      if (!markAtom_ || m->type != markAtom_) return false;
      // Whatever the server sent before the mark has come: a release still
      // pending has no press after it.
      if (pending_) Decide(true);
      return true;
    }
    case XCB_KEYMAP_NOTIFY: {
      uint8_t keys[32] = {};  // bit n: keycode n down; the report starts at keycode 8
      const auto* m = static_cast<const xcb_keymap_notify_event_t*>(message);
      std::copy(std::begin(m->keys), std::end(m->keys), keys + 1);
      Reported(keys);
      return true;  // Qt has no use for it
    }
    default: return false;
  }
}

void TKeyRepeats::Pressed(uint8_t keycode, uint32_t time) {
  if (!keys_[keycode].Open()) keys_[keycode].Begin(time, false);
}

void TKeyRepeats::Released(uint8_t keycode, uint32_t time) {
  if (!pressesAlone_) {
    pending_ = TPending{keycode, time};
    return;
  }
  keys_[keycode].End(time);
}

// The keys down now, as the server reports them.
void TKeyRepeats::Reported(const uint8_t (&keys)[32]) {
  for (size_t n = 8; n < keys_.size(); ++n) {
    if (pending_ && n == pending_->keycode) continue;  // its next event tells
    const bool down = keys[n / 8] >> (n % 8) & 1;
    if (down && !keys_[n].Open()) keys_[n].Begin(lastTime_, true);
    if (!down) keys_[n].End(lastTime_);
  }
}

bool TKeyRepeats::IsPending(quint32 keycode, uint32_t time) const {
  return pending_ && keycode == pending_->keycode && time == pending_->time;
}

void TKeyRepeats::Decide(bool real) {
  const bool heldIt = held_ && IsPending(held_->nativeScanCode(), uint32_t(held_->timestamp()));
  const TPending r = *std::exchange(pending_, std::nullopt);
  if (real) keys_[r.keycode].End(r.time);
  if (!heldIt) return;
  if (real)
    QCoreApplication::postEvent(this, new QEvent(kDeliverHeld));
  else
    held_.reset();
}

// Sent to one of our own windows with no event mask, the mark comes back to
// us alone, behind every event the server has sent us before.
void TKeyRepeats::SendMark(uint32_t window) {
  xcb_connection_t* const c = Connection();
  if (!c || !markAtom_) return;
  xcb_client_message_event_t mark{};
  mark.response_type = XCB_CLIENT_MESSAGE;
  mark.format = 32;
  mark.window = window;
  mark.type = markAtom_;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
  xcb_flush(c);
}

// A press is a repeat when its key was down before it; Qt's own mark counts
// too. Keys known by no scan code go by Qt's mark alone.
bool TKeyRepeats::IsRepeat(const QKeyEvent& k) const {
  if (k.isAutoRepeat()) return true;
  const quint32 code = k.nativeScanCode();
  if (code == 0 || code >= keys_.size()) return false;
  const auto time = uint32_t(k.timestamp());
  const THeld* h = keys_[code].At(time);
  return h && (Before(h->from, time) || (h->fromReport && h->from == time)) && (h->open || !Before(h->to, time));
}

TKeyRepeats::TRelease TKeyRepeats::ReleaseKind(const QKeyEvent& k) const {
  if (k.isAutoRepeat()) return TRelease::Half;
  const quint32 code = k.nativeScanCode();
  if (code == 0 || code >= keys_.size()) return TRelease::Real;
  const auto time = uint32_t(k.timestamp());
  if (IsPending(code, time)) return TRelease::Undecided;
  const THeld* h = keys_[code].At(time);
  return h && Before(h->from, time) && (h->open || Before(time, h->to)) ? TRelease::Half : TRelease::Real;
}

// ---- Qt half ----------------------------------------------------------------------

bool TKeyRepeats::eventFilter(QObject* receiver, QEvent* e) {
  switch (e->type()) {
    case QEvent::PlatformSurface:
      if (onX_ && receiver->isWindowType() &&
          static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        ReportKeymapOf(static_cast<QWindow*>(receiver));
      return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      return receiver->isWindowType() ? AtWindow(static_cast<QWindow*>(receiver), k) : AtWidget(receiver, k);
    }
    default: return false;
  }
}

void TKeyRepeats::customEvent(QEvent* e) {
  if (e->type() == kDeliverHeld) DeliverHeldRelease();
}

// Every key event from the platform comes to its window first: the shortcut
// check before a press, then the press or the release.
bool TKeyRepeats::AtWindow(QWindow* window, QKeyEvent* k) {
  if (k == repeating_ || k == passing_ || !k->spontaneous()) return false;
  DeliverHeldRelease();  // a release kept back comes before what follows it
  const quint32 code = k->nativeScanCode();
  switch (k->type()) {
    case QEvent::ShortcutOverride:
      // Taken by the window: a repeat is tried as no shortcut.
      if (!IsRepeat(*k)) return false;
      k->accept();
      return true;
    case QEvent::KeyRelease:
      switch (ReleaseKind(*k)) {
        case TRelease::Real: return false;
        case TRelease::Half: return true;
        case TRelease::Undecided: HoldRelease(window, *k); return true;
      }
      return false;
    default: break;
  }
  if (!IsRepeat(*k)) {
    if (code < pressedIn_.size()) pressedIn_[code] = OwnerOf(window);
    return false;
  }
  // The window gets the repeat marked as one in place of this press; its
  // widgets only when the key was pressed there.
  const std::unique_ptr<QKeyEvent> repeat = CopyOf(*k, QEvent::KeyPress, true);
  const QKeyEvent* const outer = std::exchange(repeating_, repeat.get());
  const bool outerPressedHere = std::exchange(
      pressedHere_, code < pressedIn_.size() && pressedIn_[code] && pressedIn_[code] == OwnerOf(window));
  QCoreApplication::sendEvent(window, repeat.get());
  repeating_ = outer;
  pressedHere_ = outerPressedHere;
  k->setAccepted(repeat->isAccepted());
  return true;
}

// The window hands a repeat on to the widget Qt chooses (and that widget's
// parents, should it not take it). Where the key was pressed, a widget that
// only types or moves gets it; a button or a menu does not, nor does any
// widget a key that acts on its press.
bool TKeyRepeats::AtWidget(QObject* receiver, QKeyEvent* k) {
  if (!repeating_) return false;
  if (k->type() == QEvent::ShortcutOverride) {
    k->accept();
    return true;
  }
  if (k != repeating_) return false;
  return !pressedHere_ || ActsOnPress(k->key()) || qobject_cast<QAbstractButton*>(receiver) || qobject_cast<QMenu*>(receiver) ||
         qobject_cast<QMenuBar*>(receiver);
}

void TKeyRepeats::HoldRelease(QWindow* window, const QKeyEvent& k) {
  held_ = CopyOf(k, QEvent::KeyRelease, false);
  heldFor_ = window;
}

// A release kept back and since found real (one found half of a repeat is
// dropped then) goes to the window it was for.
void TKeyRepeats::DeliverHeldRelease() {
  if (!held_ || IsPending(held_->nativeScanCode(), uint32_t(held_->timestamp()))) return;
  const std::unique_ptr<QKeyEvent> release = std::move(held_);
  if (!heldFor_) return;
  const QKeyEvent* const outer = std::exchange(passing_, release.get());
  QCoreApplication::sendEvent(heldFor_, release.get());
  passing_ = outer;
}
