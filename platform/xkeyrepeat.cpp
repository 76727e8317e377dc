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
#include <chrono>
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

// Keys that only move the focus, the current item or the cursor: their
// repeats move on wherever the key was pressed, on buttons and in menus too.
bool OnlyMoves(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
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

// ---- X half -----------------------------------------------------------------------

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Beyond half the range of X time, a time can no longer be compared with the
// server's clock: a time older than a quarter of it counts as none known.
constexpr int64_t kLatestKeptMs = int64_t(1) << 30;

}  // namespace

TKeyRepeats::TKeyRepeats() {
  QCoreApplication::instance()->installEventFilter(this);
  xcb_connection_t* const c = Connection();
  if (!c) return;
  onX_ = true;
  pressesAlone_ = qEnvironmentVariableIsEmpty("KORV_TEST_REPEAT_PAIRS") && AskForPressesAlone(c);
  markAtom_ = InternAtom(c, kMarkName);
  if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data) {
    markWindow_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, markWindow_, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle()) ReportKeymapOf(w);
}

TKeyRepeats::~TKeyRepeats() {
  if (!onX_ || !QCoreApplication::instance()) return;
  QCoreApplication::instance()->removeNativeEventFilter(this);
  if (xcb_connection_t* const c = Connection(); c && markWindow_) {
    xcb_destroy_window(c, markWindow_);
    xcb_flush(c);
  }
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

std::optional<uint32_t> TKeyRepeats::LatestTime() const {
  if (latest_ && SteadyMs() - latestAt_ < kLatestKeptMs) return latest_;
  return std::nullopt;
}

bool TKeyRepeats::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const uint8_t type = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
  const auto* k = static_cast<const xcb_key_press_event_t*>(message);
  const bool key = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
  if (key) {
    latest_ = k->time;
    latestAt_ = SteadyMs();
  }
  // The server sends a repeat's release and press together: whatever comes
  // after a release tells what it was.
  if (const auto decided = type == XCB_KEY_PRESS ? pairs_.Next(true, k->detail, k->time) : pairs_.Next(false)) {
    Decided(*decided);
    if (!decided->real) return false;  // the pair's press: the key stays down
  }
  switch (type) {
    case XCB_KEY_PRESS: times_.Pressed(k->detail, k->time); return false;
    case XCB_KEY_RELEASE:
      if (pressesAlone_) {
        times_.Released(k->detail, k->time);
      } else {
        pairs_.Released(k->detail, k->time);
        SendMark();
      }
      return false;
    case XCB_CLIENT_MESSAGE:
      // Our mark: the release before it, if still pending, was decided above.
      return markAtom_ && static_cast<const xcb_client_message_event_t*>(message)->type == markAtom_;
    case XCB_KEYMAP_NOTIFY: {
      uint8_t keys[32] = {};  // bit n: keycode n down; the report starts at keycode 8
      const auto* m = static_cast<const xcb_keymap_notify_event_t*>(message);
      std::copy(std::begin(m->keys), std::end(m->keys), keys + 1);
      const std::optional<uint32_t> latest = LatestTime();
      for (uint32_t n = 8; n < TKeyTimes::kKeys; ++n) times_.Reported(uint8_t(n), keys[n / 8] >> (n % 8) & 1, latest);
      return true;  // Qt has no use for it
    }
    default: return false;
  }
}

// A release decided: a real one ends its key's hold; one Qt delivered before
// it was decided goes to its window now, or nowhere if it was half of a repeat.
void TKeyRepeats::Decided(const TReleasePairs::TRelease& release) {
  if (release.real) times_.Released(release.key, release.time);
  if (!held_ || held_->nativeScanCode() != release.key || uint32_t(held_->timestamp()) != release.time) return;
  if (release.real)
    QCoreApplication::postEvent(this, new QEvent(kDeliverHeld));
  else
    held_.reset();
}

// Sent to a window of our own with no event mask, the mark comes back to us
// alone, behind every event the server has sent us before.
void TKeyRepeats::SendMark() {
  xcb_connection_t* const c = Connection();
  if (!c || !markAtom_ || !markWindow_) return;
  xcb_client_message_event_t mark{};
  mark.response_type = XCB_CLIENT_MESSAGE;
  mark.format = 32;
  mark.window = markWindow_;
  mark.type = markAtom_;
  xcb_send_event(c, 0, markWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
  xcb_flush(c);
}

// ---- Qt half ----------------------------------------------------------------------

bool TKeyRepeats::eventFilter(QObject* receiver, QEvent* e) {
  if (e->type() == QEvent::PlatformSurface) {
    if (onX_ && receiver->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
      ReportKeymapOf(static_cast<QWindow*>(receiver));
    return false;
  }
  // Input from the platform comes to its window first; a release kept back
  // and since found real comes before it.
  const bool atWindow = receiver->isWindowType();
  if (atWindow && e->spontaneous() && e->isInputEvent()) DeliverHeldRelease();
  switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      return atWindow ? AtWindow(static_cast<QWindow*>(receiver), k) : AtWidget(receiver, k);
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
  const quint32 code = k->nativeScanCode();
  const auto time = uint32_t(k->timestamp());
  switch (k->type()) {
    case QEvent::ShortcutOverride:
      // Taken by the window: a repeat is tried as no shortcut.
      if (!times_.Press(code, time, k->isAutoRepeat()).repeat) return false;
      k->accept();
      return true;
    case QEvent::KeyRelease:
      if (pairs_.IsPending(code, time)) {
        held_ = CopyOf(*k, QEvent::KeyRelease, false);
        heldFor_ = window;
        return true;
      }
      return times_.ReleaseIsHalf(code, time, k->isAutoRepeat());
    default: break;
  }
  const TKeyTimes::TPress press = times_.Press(code, time, k->isAutoRepeat());
  TOwner& owner = owners_[code < owners_.size() ? code : 0];
  if (!press.repeat) {
    owner = {press.hold, OwnerOf(window)};
    if (!k->isAutoRepeat()) return false;
    // Qt marks a press as a repeat where it saw the key repeat and never its
    // release (let go in another program): the times say it is a press, and
    // it goes on as one.
    SendInPlace(window, k, false, passing_);
    return true;
  }
  // The window gets the repeat marked as one in place of this press; its
  // widgets only when the press of its hold was delivered there.
  const bool outerPressedHere =
      std::exchange(pressedHere_, owner.window && owner.hold == press.hold && owner.window == OwnerOf(window));
  SendInPlace(window, k, true, repeating_);
  pressedHere_ = outerPressedHere;
  return true;
}

// Sends `window` a copy of the press k, marked as a repeat or not, in its
// place, known by `slot` on its way.
void TKeyRepeats::SendInPlace(QWindow* window, QKeyEvent* k, bool autoRepeat, const QKeyEvent*& slot) {
  const std::unique_ptr<QKeyEvent> copy = CopyOf(*k, QEvent::KeyPress, autoRepeat);
  const QKeyEvent* const outer = std::exchange(slot, copy.get());
  QCoreApplication::sendEvent(window, copy.get());
  slot = outer;
  k->setAccepted(copy->isAccepted());
}

// The window hands a repeat on to the widget Qt chooses (and that widget's
// parents, should it not take it), where the press of its hold was
// delivered: a key that only moves to any widget, another to none that a key
// acts on (a button, a menu), a key that acts on its press to none at all.
bool TKeyRepeats::AtWidget(QObject* receiver, QKeyEvent* k) {
  if (!repeating_) return false;
  if (k->type() == QEvent::ShortcutOverride) {
    k->accept();
    return true;
  }
  if (k != repeating_) return false;
  if (!pressedHere_ || ActsOnPress(k->key())) return true;
  if (OnlyMoves(k->key())) return false;
  return qobject_cast<QAbstractButton*>(receiver) || qobject_cast<QMenu*>(receiver) ||
         qobject_cast<QMenuBar*>(receiver);
}

// A release kept back and since found real (one found half of a repeat is
// dropped then) goes to the window it was for.
void TKeyRepeats::DeliverHeldRelease() {
  if (!held_ || pairs_.IsPending(held_->nativeScanCode(), uint32_t(held_->timestamp()))) return;
  const std::unique_ptr<QKeyEvent> release = std::move(held_);
  if (!heldFor_) return;
  const QKeyEvent* const outer = std::exchange(passing_, release.get());
  QCoreApplication::sendEvent(heldFor_, release.get());
  passing_ = outer;
}
