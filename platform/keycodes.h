// Key codes: the Windows virtual-key numbers that stored files use (a push
// button's key number names one) against Qt's keys. Qt names the character a
// key types, so the printable keys are taken as a British keyboard has them:
// a shifted symbol gives the code of the key it is on ('!' is 0x31, '"' 0x32,
// '@' 0xC0, '~' 0xDE), and the key left of 1 ('`', with Shift '¬') is 0xDF.
// Letters give their capital's code whatever the case. Keypad keys (Qt's
// keypad modifier) have codes of their own, except Enter, which is 0x0D like
// the main Enter key.
#pragma once

#include <Qt>
#include <QKeyCombination>
#include <cstdint>

inline constexpr uint16_t kVkSpace = 0x20;
inline constexpr uint16_t kVkReturn = 0x0D;

// The virtual-key code of a Qt key event's key and modifiers (only the keypad
// modifier counts); 0 for a key that has none.
uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The Qt key that gives a virtual-key code, with Qt::KeypadModifier for a
// keypad code; Qt::Key_unknown for a code that no key gives. Of two Qt keys
// with one code, the unshifted one.
QKeyCombination QtKeyFromVirtualKey(uint16_t vk);
