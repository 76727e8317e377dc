// Key events sent through the X server to a window of the test's own
// display, as a keyboard would deliver them there.
#pragma once

#include <xcb/xcb.h>
#include <cstdint>
#include <cstdlib>

// Sends a key press or release of X keycode `keycode` with the modifier and
// group state `state` to `window`.
inline void SendXKey(xcb_connection_t* c, xcb_window_t window, bool press, uint8_t keycode, uint16_t state) {
  xcb_key_press_event_t e{};
  e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
  e.detail = keycode;
  e.time = XCB_CURRENT_TIME;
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
