// The X server's current keymap, asked key by key: what a key types without
// modifiers in the keyboard group that is active. The server is asked at
// every call, so a keymap changed while the program runs counts from its
// next key.
#pragma once

#include <cstdint>

// The keysym at the first level of the key with X keycode `keycode`, in the
// group that the key event's X state (its modifiers and group bits) names;
// 0 when the program does not run on X, the server has no keyboard
// extension, or the key types nothing there.
uint32_t UnshiftedKeysym(uint32_t keycode, uint32_t state);
