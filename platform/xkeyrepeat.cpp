#include "xkeyrepeat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>
// The keyboard extension's header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// X events wait for Qt at most this many at a time; older ones count as
// delivered.
constexpr size_t kKeptXEvents = 256;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

struct TFree {
  void operator()(void* p) const { std::free(p); }
};

// Asks the X server to repeat a held key with presses alone. Should it
// refuse, Qt's own marks tell the repeats that it recognises.
void AskForPressesAlone(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
  if (!xkb || !xkb->present) return;
  std::unique_ptr<xcb_xkb_use_extension_reply_t, TFree> use(
      xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
  if (!use || !use->supported) return;
  constexpr uint32_t kFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  std::free(xcb_xkb_per_client_flags_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, kFlag, kFlag, 0, 0, 0),
                                           nullptr));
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

}  // namespace

TKeyRepeats::TKeyRepeats() {
  QCoreApplication::instance()->installEventFilter(this);
  xcb_connection_t* const c = Connection();
  if (!c) return;
  onX_ = true;
  AskForPressesAlone(c);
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
  TXKeyEvent x{};
  switch (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto* k = static_cast<const xcb_key_press_event_t*>(message);
      x.kind = (k->response_type & 0x7F) == XCB_KEY_PRESS ? TXKeyEvent::Press : TXKeyEvent::Release;
      x.keycode = k->detail;
      x.time = k->time;
      break;
    }
    case XCB_KEYMAP_NOTIFY: {
      const auto* m = static_cast<const xcb_keymap_notify_event_t*>(message);
      x.kind = TXKeyEvent::Keymap;
      std::copy(std::begin(m->keys), std::end(m->keys), x.keys.begin() + 1);  // keycodes 8 up
      break;
    }
    default: return false;
  }
  sent_.push_back(x);
  if (sent_.size() > kKeptXEvents) {
    Apply(sent_.front());
    sent_.pop_front();
  }
  return x.kind == TXKeyEvent::Keymap;  // Qt has no use for the report
}

void TKeyRepeats::Apply(const TXKeyEvent& x) {
  switch (x.kind) {
    case TXKeyEvent::Press: down_.set(x.keycode); break;
    case TXKeyEvent::Release: down_.reset(x.keycode); break;
    case TXKeyEvent::Keymap:
      for (size_t n = 0; n < down_.size(); ++n) down_[n] = x.keys[n / 8] >> (n % 8) & 1;
      break;
  }
}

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

// Every key event from the platform comes to its window first: the shortcut
// check before a press, then the press or the release.
bool TKeyRepeats::AtWindow(QWindow* window, QKeyEvent* k) {
  if (k == delivering_ || !k->spontaneous()) return false;
  switch (k->type()) {
    case QEvent::ShortcutOverride:
      // Taken by the window: a repeat is tried as no shortcut.
      if (!IsRepeat(*k, false)) return false;
      k->accept();
      return true;
    case QEvent::KeyRelease:
      CatchUp(*k, true);
      if (k->isAutoRepeat()) return true;
      pressedAt_.erase(k->nativeScanCode());
      return false;
    default: break;
  }
  pressing_ = nullptr;
  if (!IsRepeat(*k, true)) {
    pressedAt_.erase(k->nativeScanCode());
    pressing_ = k;
    return false;
  }
  // The window gets the repeat marked as one in place of this press.
  QKeyEvent repeat(QEvent::KeyPress, k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                   k->nativeModifiers(), k->text(), true, k->count(), k->device());
  repeat.setTimestamp(k->timestamp());
  const QKeyEvent* const outer = std::exchange(delivering_, &repeat);
  const bool outerHadIt = std::exchange(widgetHadIt_, false);
  QCoreApplication::sendEvent(window, &repeat);
  delivering_ = outer;
  widgetHadIt_ = outerHadIt;
  k->setAccepted(repeat.isAccepted());
  return true;
}

// The window passes a press on to its focused widget first. That widget
// alone gets the key's repeats, and only when it takes text and the key only
// types or moves there; no other widget gets them, and no shortcut.
bool TKeyRepeats::AtWidget(QObject* receiver, QKeyEvent* k) {
  if (k == pressing_ && k->type() == QEvent::KeyPress && k->spontaneous()) {
    pressing_ = nullptr;
    pressedAt_[k->nativeScanCode()] = receiver;
    return false;
  }
  if (!delivering_) return false;
  if (k->type() == QEvent::ShortcutOverride) {
    k->accept();
    return true;
  }
  if (k != delivering_) return false;
  if (std::exchange(widgetHadIt_, true)) return true;
  const auto* w = qobject_cast<QWidget*>(receiver);
  const auto at = pressedAt_.find(k->nativeScanCode());
  const bool pressedHere = at != pressedAt_.end() && at->second == receiver;
  return !(pressedHere && w && w->testAttribute(Qt::WA_InputMethodEnabled) && !ActsOnPress(k->key()));
}

bool TKeyRepeats::IsRepeat(const QKeyEvent& k, bool take) { return CatchUp(k, take) || k.isAutoRepeat(); }

// A key event from the X server is found among those Qt has not delivered yet
// by its kind, keycode and time; events that Qt never delivered (to a window
// a dialog blocks, say) count when a later one comes. Returns whether the
// key was down before the event.
bool TKeyRepeats::CatchUp(const QKeyEvent& k, bool take) {
  const auto kind = k.type() == QEvent::KeyRelease ? TXKeyEvent::Release : TXKeyEvent::Press;
  const quint32 scanCode = k.nativeScanCode();
  const auto at = std::find_if(sent_.begin(), sent_.end(), [&](const TXKeyEvent& x) {
    return x.kind == kind && x.keycode == scanCode && x.time == uint32_t(k.timestamp());
  });
  if (at != sent_.end()) {
    std::for_each(sent_.begin(), at, [this](const TXKeyEvent& x) { Apply(x); });
    sent_.erase(sent_.begin(), at);
    if (take) sent_.pop_front();
  }
  const bool known = scanCode > 0 && scanCode < down_.size();
  const bool wasDown = known && down_[scanCode];
  if (take && known) down_[scanCode] = kind == TXKeyEvent::Press;
  return wasDown;
}
