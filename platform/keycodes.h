// Key codes: the Windows virtual-key numbers that stored files use (a push
// button's key number names one).
//
// A letter key's number is the letter it types without modifiers in the
// keymap in use, as Windows numbers letter keys by the keyboard layout: the
// key that types "a" is 0x41 on a US, French or Dvorak keyboard alike. Every
// other key's number belongs to the physical key, whatever Shift, Caps Lock,
// AltGr or the layout make it type: the keys stand where a British keyboard
// has them, so the digit row gives 0x30-0x39 and the key left of 1 gives 0xDF
// on any layout. A key in a letter's place that types no letter but a
// character (Dvorak's quote, AZERTY's comma) has that character's number, so
// it never stands in for the letter typed elsewhere; one that types a letter
// of another script keeps its place's letter.
//
// Linux platforms name the physical key by its X keycode (the evdev code + 8,
// QKeyEvent::nativeScanCode), and the X server's keymap says what it types.
// Without a keymap to ask, letters go by their place too. Where the platform
// names no key (offscreen, or a synthesized event) the code comes from Qt's
// key instead, the character read as a British keyboard types it: a shifted
// symbol gives the code of the key it is on ('!' is 0x31, '"' 0x32, '@' 0xC0,
// '~' 0xDE), '`' and '¬' are 0xDF. Letters give their capital's code whatever
// the case. Keypad keys (Qt's keypad modifier) have codes of their own,
// except Enter, which is 0x0D like the main Enter key.
#pragma once

#include <Qt>
#include <QKeyCombination>
#include <cstdint>

class QKeyEvent;

inline constexpr uint16_t kVkSpace = 0x20;
inline constexpr uint16_t kVkReturn = 0x0D;

// The virtual-key code of a Qt key event's key and modifiers (only the keypad
// modifier counts); 0 for a key that has none.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The Qt key that gives a virtual-key code, with Qt::KeypadModifier for a
// keypad code; Qt::Key_unknown for a code that no key gives. Of two Qt keys
// with one code, the unshifted one.
QKeyCombination QtKeyFromVirtualKey(uint16_t vk);

// The virtual-key code of the physical key with X keycode `scanCode`; 0 for a
// keycode that names no key here, and for the keypad's digit and dot keys,
// whose code follows Num Lock (their Qt key says which).
uint16_t VirtualKeyFromScanCode(uint32_t scanCode);

// The virtual-key code of the physical key with X keycode `scanCode` that
// types `keysym` without modifiers (0 when not known): the letter it types,
// or its place's code as above.
uint16_t VirtualKeyFromKeysym(uint32_t scanCode, uint32_t keysym);

// The virtual-key code of a key event: by its physical key and what it types
// when the platform names the key, otherwise by its Qt key and keypad
// modifier.
uint16_t VirtualKeyOf(const QKeyEvent& e);
