/*
 * Converts between Qt key events, X keycodes with their keysyms, and Windows virtual-key numbers.
 * kKeyCodes pairs virtual keys with the Qt keys that give them and is searched linearly both ways.
 * kScanKeys places physical keys by evdev code and is folded at compile time into kByXKeycode for
 * direct lookup. VirtualKeyOf tries the physical key and its keysym first, and falls back to
 * VirtualKeyFromQt only when that yields 0.
 */
#include "keycodes.h"

#include "xkeymap.h"

#include <QKeyEvent>
#include <array>
#include <iterator>

namespace {

// A number may appear in several entries, and a Qt key in two, one keypad and one not: Key_Plus is
// 0x6B on the keypad and 0xBB otherwise.
struct TKeyCode {
  uint16_t vk;
  int key;      // Qt::Key
  bool keypad;  // only with Qt::KeypadModifier
};

// For every code the unshifted key comes first: the reverse look-up takes
// the first entry of a code.
constexpr TKeyCode kKeyCodes[] = {
    {0x08, Qt::Key_Backspace, false},
    {0x09, Qt::Key_Tab, false},
    {0x09, Qt::Key_Backtab, false},
    {0x0C, Qt::Key_Clear, false},
    {0x0D, Qt::Key_Return, false},
    {0x0D, Qt::Key_Enter, false},
    {0x10, Qt::Key_Shift, false},
    {0x11, Qt::Key_Control, false},
    {0x12, Qt::Key_Alt, false},
    {0x13, Qt::Key_Pause, false},
    {0x14, Qt::Key_CapsLock, false},
    {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},
    {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},
    {0x29, Qt::Key_Select, false},
    {0x2A, Qt::Key_Printer, false},
    {0x2B, Qt::Key_Execute, false},
    {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},
    {0x2F, Qt::Key_Help, false},
    // Digits, then the symbols above them.
    {0x30, Qt::Key_0, false},
    {0x31, Qt::Key_1, false},
    {0x32, Qt::Key_2, false},
    {0x33, Qt::Key_3, false},
    {0x34, Qt::Key_4, false},
    {0x35, Qt::Key_5, false},
    {0x36, Qt::Key_6, false},
    {0x37, Qt::Key_7, false},
    {0x38, Qt::Key_8, false},
    {0x39, Qt::Key_9, false},
    {0x30, Qt::Key_ParenRight, false},
    {0x31, Qt::Key_Exclam, false},
    {0x32, Qt::Key_QuoteDbl, false},
    {0x33, Qt::Key_sterling, false},
    {0x34, Qt::Key_Dollar, false},
    {0x35, Qt::Key_Percent, false},
    {0x36, Qt::Key_AsciiCircum, false},
    {0x37, Qt::Key_Ampersand, false},
    {0x38, Qt::Key_Asterisk, false},
    {0x39, Qt::Key_ParenLeft, false},
    {0x41, Qt::Key_A, false},
    {0x42, Qt::Key_B, false},
    {0x43, Qt::Key_C, false},
    {0x44, Qt::Key_D, false},
    {0x45, Qt::Key_E, false},
    {0x46, Qt::Key_F, false},
    {0x47, Qt::Key_G, false},
    {0x48, Qt::Key_H, false},
    {0x49, Qt::Key_I, false},
    {0x4A, Qt::Key_J, false},
    {0x4B, Qt::Key_K, false},
    {0x4C, Qt::Key_L, false},
    {0x4D, Qt::Key_M, false},
    {0x4E, Qt::Key_N, false},
    {0x4F, Qt::Key_O, false},
    {0x50, Qt::Key_P, false},
    {0x51, Qt::Key_Q, false},
    {0x52, Qt::Key_R, false},
    {0x53, Qt::Key_S, false},
    {0x54, Qt::Key_T, false},
    {0x55, Qt::Key_U, false},
    {0x56, Qt::Key_V, false},
    {0x57, Qt::Key_W, false},
    {0x58, Qt::Key_X, false},
    {0x59, Qt::Key_Y, false},
    {0x5A, Qt::Key_Z, false},
    {0x5B, Qt::Key_Super_L, false},
    {0x5B, Qt::Key_Meta, false},
    {0x5C, Qt::Key_Super_R, false},
    {0x5D, Qt::Key_Menu, false},
    {0x5F, Qt::Key_Sleep, false},
    // The keypad with Num Lock on; with it off its keys are the cursor keys above.
    {0x60, Qt::Key_0, true},
    {0x61, Qt::Key_1, true},
    {0x62, Qt::Key_2, true},
    {0x63, Qt::Key_3, true},
    {0x64, Qt::Key_4, true},
    {0x65, Qt::Key_5, true},
    {0x66, Qt::Key_6, true},
    {0x67, Qt::Key_7, true},
    {0x68, Qt::Key_8, true},
    {0x69, Qt::Key_9, true},
    {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},
    {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},
    {0x6E, Qt::Key_Comma, true},
    {0x6F, Qt::Key_Slash, true},
    {0x70, Qt::Key_F1, false},
    {0x71, Qt::Key_F2, false},
    {0x72, Qt::Key_F3, false},
    {0x73, Qt::Key_F4, false},
    {0x74, Qt::Key_F5, false},
    {0x75, Qt::Key_F6, false},
    {0x76, Qt::Key_F7, false},
    {0x77, Qt::Key_F8, false},
    {0x78, Qt::Key_F9, false},
    {0x79, Qt::Key_F10, false},
    {0x7A, Qt::Key_F11, false},
    {0x7B, Qt::Key_F12, false},
    {0x7C, Qt::Key_F13, false},
    {0x7D, Qt::Key_F14, false},
    {0x7E, Qt::Key_F15, false},
    {0x7F, Qt::Key_F16, false},
    {0x80, Qt::Key_F17, false},
    {0x81, Qt::Key_F18, false},
    {0x82, Qt::Key_F19, false},
    {0x83, Qt::Key_F20, false},
    {0x84, Qt::Key_F21, false},
    {0x85, Qt::Key_F22, false},
    {0x86, Qt::Key_F23, false},
    {0x87, Qt::Key_F24, false},
    {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false},
    // Punctuation keys of a British keyboard, unshifted and shifted.
    {0xBA, Qt::Key_Semicolon, false},
    {0xBA, Qt::Key_Colon, false},
    {0xBB, Qt::Key_Equal, false},
    {0xBB, Qt::Key_Plus, false},
    {0xBC, Qt::Key_Comma, false},
    {0xBC, Qt::Key_Less, false},
    {0xBD, Qt::Key_Minus, false},
    {0xBD, Qt::Key_Underscore, false},
    {0xBE, Qt::Key_Period, false},
    {0xBE, Qt::Key_Greater, false},
    {0xBF, Qt::Key_Slash, false},
    {0xBF, Qt::Key_Question, false},
    {0xC0, Qt::Key_Apostrophe, false},
    {0xC0, Qt::Key_At, false},
    {0xDB, Qt::Key_BracketLeft, false},
    {0xDB, Qt::Key_BraceLeft, false},
    {0xDC, Qt::Key_Backslash, false},
    {0xDC, Qt::Key_Bar, false},
    {0xDD, Qt::Key_BracketRight, false},
    {0xDD, Qt::Key_BraceRight, false},
    {0xDE, Qt::Key_NumberSign, false},
    {0xDE, Qt::Key_AsciiTilde, false},
    {0xDF, Qt::Key_QuoteLeft, false},
    {0xDF, Qt::Key_notsign, false},
};

// Both the Qt key and the keypad flag must match exactly; the fallback from keypad to main-block
// entries is done by VirtualKeyFromQt.
const TKeyCode* Find(int key, bool keypad) {
  for (const TKeyCode& k : kKeyCodes)
    if (k.key == key && k.keypad == keypad) return &k;
  return nullptr;
}

// Physical keys by evdev code, as a British keyboard places them: the main
// block, the function keys, the editing and cursor blocks and the keypad keys
// whose code does not follow Num Lock.
struct TScanKey {
  uint16_t evdev;
  uint16_t vk;
};
// Each evdev code appears at most once, since kByXKeycode keeps one value per slot, but codes may
// share a virtual key, as both Shift keys give 0x10. Letters are written as characters, whose
// values are their virtual keys. The keypad digit and dot keys are absent, so they look up as 0.
constexpr TScanKey kScanKeys[] = {
    {1, 0x1B},                                                                   // Esc
    {2, 0x31}, {3, 0x32}, {4, 0x33}, {5, 0x34}, {6, 0x35}, {7, 0x36}, {8, 0x37},  // 1-7
    {9, 0x38}, {10, 0x39}, {11, 0x30}, {12, 0xBD}, {13, 0xBB}, {14, 0x08},        // 8 9 0 - = Backspace
    {15, 0x09},                                                                  // Tab
    {16, 'Q'}, {17, 'W'}, {18, 'E'}, {19, 'R'}, {20, 'T'}, {21, 'Y'}, {22, 'U'}, {23, 'I'}, {24, 'O'}, {25, 'P'},
    {26, 0xDB}, {27, 0xDD}, {28, 0x0D}, {29, 0x11},                              // [ ] Enter, left Ctrl
    {30, 'A'}, {31, 'S'}, {32, 'D'}, {33, 'F'}, {34, 'G'}, {35, 'H'}, {36, 'J'}, {37, 'K'}, {38, 'L'},
    {39, 0xBA}, {40, 0xC0}, {41, 0xDF}, {42, 0x10}, {43, 0xDE},                  // ; ' ` left Shift #
    {44, 'Z'}, {45, 'X'}, {46, 'C'}, {47, 'V'}, {48, 'B'}, {49, 'N'}, {50, 'M'},
    {51, 0xBC}, {52, 0xBE}, {53, 0xBF}, {54, 0x10},                              // , . / right Shift
    {55, 0x6A}, {56, 0x12}, {57, 0x20}, {58, 0x14},                              // keypad *, left Alt, Space, Caps Lock
    {59, 0x70}, {60, 0x71}, {61, 0x72}, {62, 0x73}, {63, 0x74},                  // F1-F5
    {64, 0x75}, {65, 0x76}, {66, 0x77}, {67, 0x78}, {68, 0x79},                  // F6-F10
    {69, 0x90}, {70, 0x91}, {74, 0x6D}, {78, 0x6B},                              // Num Lock, Scroll Lock, keypad - +
    {86, 0xDC}, {87, 0x7A}, {88, 0x7B},                                          // \ left of Z, F11, F12
    {96, 0x0D}, {97, 0x11}, {98, 0x6F}, {99, 0x2C}, {100, 0x12},                 // keypad Enter, right Ctrl, keypad /, Print, AltGr
    {102, 0x24}, {103, 0x26}, {104, 0x21}, {105, 0x25}, {106, 0x27},             // Home Up PgUp Left Right
    {107, 0x23}, {108, 0x28}, {109, 0x22}, {110, 0x2D}, {111, 0x2E},             // End Down PgDn Insert Delete
    {119, 0x13}, {125, 0x5B}, {126, 0x5C}, {127, 0x5D},                          // Pause, Windows keys, Menu
    {183, 0x7C}, {184, 0x7D}, {185, 0x7E}, {186, 0x7F}, {187, 0x80}, {188, 0x81}, // F13-F18
    {189, 0x82}, {190, 0x83}, {191, 0x84}, {192, 0x85}, {193, 0x86}, {194, 0x87}, // F19-F24
};

// X keycodes are evdev codes + 8; the table indexed by X keycode.
constexpr int kXKeycodeOffset = 8;
// Every slot starts at 0, meaning no key, and each entry lands at evdev + 8, so evdev 2 fills slot
// 10 with 0x31. The highest code, 194, lands at 202; an entry above 247 would fall outside the 256
// slots.
constexpr auto kByXKeycode = [] {
  std::array<uint16_t, 256> t{};
  for (const TScanKey& k : kScanKeys) t[k.evdev + kXKeycodeOffset] = k.vk;
  return t;
}();

}  // namespace

// Keycodes past the table and unfilled slots give 0; slots 0 to 8 are never filled, so a scan code
// of 0 gives 0.
uint16_t VirtualKeyFromScanCode(uint32_t scanCode) {
  return scanCode < kByXKeycode.size() ? kByXKeycode[scanCode] : 0;
}

// A letter keysym decides regardless of place: 'q' gives 0x51 even on the place kScanKeys gives as
// 'A'.
uint16_t VirtualKeyFromKeysym(uint32_t scanCode, uint32_t keysym) {
  // Keysyms of Latin-1 characters are their character codes.
  if (keysym >= 'a' && keysym <= 'z') return uint16_t(keysym - 'a' + 'A');
  if (keysym >= 'A' && keysym <= 'Z') return uint16_t(keysym);
  const uint16_t placed = VirtualKeyFromScanCode(scanCode);
  const bool letterPlace = placed >= 'A' && placed <= 'Z';
  // Qt's keys for these characters are their codes as well.
  if (letterPlace && keysym != 0 && keysym <= 0xFF) return VirtualKeyFromQt(int(keysym));
  // Reached for every non-letter place whatever it types, and for a letter place whose keysym is 0
  // or above 0xFF; 0 for an unplaced keycode.
  return placed;
}

// The Qt key counts only when the keysym step gives 0: a keypad 7 typing no letter has no placed
// code, so with Num Lock off its Qt::Key_Home under the keypad modifier finds no keypad entry and
// gives 0x24.
uint16_t VirtualKeyOf(const QKeyEvent& e) {
  const quint32 scanCode = e.nativeScanCode();
  if (const uint16_t vk = VirtualKeyFromKeysym(scanCode, UnshiftedKeysym(scanCode, e.nativeModifiers()))) return vk;
  return VirtualKeyFromQt(e.key(), e.modifiers());
}

// Only under the keypad modifier is the keypad entry tried first, with the main-block entry as
// fallback: keypad Enter gives 0x0D, and Key_Asterisk gives 0x6A on the keypad but 0x38 elsewhere.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  const TKeyCode* k = nullptr;
  if (modifiers & Qt::KeypadModifier) k = Find(qtKey, true);
  if (!k) k = Find(qtKey, false);
  return k ? k->vk : 0;
}

// The first entry with the code wins, so table order decides: 0x30 gives Key_0 rather than
// Key_ParenRight, and 0x6E gives Key_Period with the keypad modifier.
QKeyCombination QtKeyFromVirtualKey(uint16_t vk) {
  for (const TKeyCode& k : kKeyCodes)
    if (k.vk == vk) return QKeyCombination(k.keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(k.key));
  return QKeyCombination(Qt::Key_unknown);
}
