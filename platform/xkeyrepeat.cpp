#include "xkeyrepeat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace {

constexpr char kMarkName[] = "_KORV_KEY_MARK";

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

TXKeyReleases::TXKeyReleases() {
  xcb_connection_t* const c = Connection();
  if (!c) return;
  const auto cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(kMarkName)), kMarkName);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (!reply) return;
  markAtom_ = reply->atom;
  std::free(reply);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TXKeyReleases::~TXKeyReleases() {
  if (markAtom_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

TXKeyReleases::TKind TXKeyReleases::Kind(uint32_t keycode, uint32_t time) const {
  for (size_t i = 1; i <= releases_.size(); ++i) {
    const TRelease& r = releases_[(next_ + releases_.size() - i) % releases_.size()];
    if (r.kind == TKind::NotSeen) break;
    if (r.keycode == keycode && r.time == time) return r.kind;
  }
  return TKind::NotSeen;
}

void TXKeyReleases::WhenDecided(QWindow* window, std::function<void(bool real)> decided) {
  xcb_connection_t* const c = Connection();
  if (!c || !window || Last().kind != TKind::Undecided) return;
  decided_ = std::move(decided);
  // Sent to one of our own windows with no event mask, the mark comes back to
  // us alone, behind every event the server has sent us before.
  xcb_client_message_event_t mark{};
  mark.response_type = XCB_CLIENT_MESSAGE;
  mark.format = 32;
  mark.window = xcb_window_t(window->winId());
  mark.type = markAtom_;
  xcb_send_event(c, 0, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
  xcb_flush(c);
}

bool TXKeyReleases::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = e->response_type & 0x7F;
  if (type == XCB_CLIENT_MESSAGE) {
    if (static_cast<const xcb_client_message_event_t*>(message)->type != markAtom_) return false;
    if (Last().kind == TKind::Undecided) Decide(false);
    return true;
  }
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  const auto* k = static_cast<const xcb_key_press_event_t*>(message);
  // Only the latest release can be undecided: any key event after it decides it.
  if (const TRelease& last = Last(); last.kind == TKind::Undecided)
    Decide(type == XCB_KEY_PRESS && k->detail == last.keycode && k->time == last.time);
  if (type == XCB_KEY_RELEASE) {
    releases_[next_] = {k->detail, k->time, TKind::Undecided};
    next_ = (next_ + 1) % releases_.size();
  }
  return false;
}

void TXKeyReleases::Decide(bool repeat) {
  Last().kind = repeat ? TKind::Repeat : TKind::Real;
  if (decided_) std::exchange(decided_, nullptr)(!repeat);
}
