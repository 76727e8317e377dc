// Key events sent through the X server to a window of the test's own
// display, as a keyboard would deliver them there.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <sys/uio.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Sends a key press or release of X keycode `keycode` with the modifier and
// group state `state` to `window`, stamped with the X time `time`.
inline void SendXKey(xcb_connection_t* c, xcb_window_t window, bool press, uint8_t keycode, uint16_t state,
                     xcb_timestamp_t time = XCB_CURRENT_TIME) {
  xcb_key_press_event_t e{};
  e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
  e.detail = keycode;
  e.time = time;
  e.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  e.event = window;
  e.state = state;
  e.same_screen = 1;
  xcb_send_event(c, false, window, press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

// The keycode that types `keysym` without modifiers in the first layout of
// the display's keymap; 0 when none does.
inline uint8_t XKeycodeOf(xcb_connection_t* c, uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  uint8_t keycode = 0;
  for (int i = 0; i < count && !keycode; ++i)
    if (syms[i * map->keysyms_per_keycode] == keysym) keycode = uint8_t(first + i);
  std::free(map);
  return keycode;
}

// Presses or releases the key with X keycode `keycode` on the server's own
// keyboard (the XTEST extension's FakeInput), as a hand on a keyboard would:
// the server sends it to the window with the input focus and repeats a held
// key as it repeats a real one.
inline void FakeXKey(xcb_connection_t* c, bool press, uint8_t keycode) {
  static xcb_extension_t xtest{"XTEST", 0};
  struct {
    uint8_t major, minor;
    uint16_t length;
    uint8_t type, detail, pad0[2];
    uint32_t time, root;
    uint8_t pad1[8];
    int16_t x, y;
    uint8_t pad2[7], device;
  } request{};
  static_assert(sizeof request == 36);
  request.minor = 2;  // FakeInput
  request.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
  request.detail = keycode;
  iovec parts[4]{};
  parts[2].iov_base = &request;
  parts[2].iov_len = sizeof request;
  const xcb_protocol_request_t what{2, &xtest, 2, 1};
  xcb_send_request(c, 0, parts + 2, &what);
  xcb_flush(c);
}

// Sends a message to `window` through the server and handles events until it
// is back: everything the server had sent the program before it has been
// handled, and so has whatever the program asked the server for meanwhile.
inline bool XRoundTrip(xcb_connection_t* c, xcb_window_t window) {
  static const xcb_atom_t atom = [c] {
    constexpr char kName[] = "_KORV_TEST_ROUND_TRIP";
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(kName)), kName), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
  }();
  struct TBack : QAbstractNativeEventFilter {
    bool back = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      const auto* e = static_cast<const xcb_client_message_event_t*>(message);
      if (type != "xcb_generic_event_t" || (e->response_type & 0x7F) != XCB_CLIENT_MESSAGE || e->type != atom) return false;
      return back = true;
    }
  } filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = atom;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  const bool back = QTest::qWaitFor([&] { return filter.back; }, 5000);
  QCoreApplication::instance()->removeNativeEventFilter(&filter);
  return back;
}
