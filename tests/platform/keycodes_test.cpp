#include "keycodes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct TKeyCase {
  int key;
  Qt::KeyboardModifiers modifiers;
  uint16_t vk;
};

TEST(KeyCodes, QtKeysToVirtualKeys) {
  const TKeyCase cases[] = {
      {Qt::Key_Space, Qt::NoModifier, 0x20},
      {Qt::Key_Return, Qt::NoModifier, 0x0D},
      {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},  // keypad Enter is Enter
      {Qt::Key_QuoteLeft, Qt::NoModifier, 0xDF},
      {Qt::Key_notsign, Qt::ShiftModifier, 0xDF},
      {Qt::Key_0, Qt::NoModifier, 0x30},
      {Qt::Key_9, Qt::NoModifier, 0x39},
      {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},   // Shift+1
      {Qt::Key_QuoteDbl, Qt::ShiftModifier, 0x32}, // Shift+2 on a British keyboard
      {Qt::Key_sterling, Qt::ShiftModifier, 0x33},
      {Qt::Key_A, Qt::NoModifier, 0x41},
      {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
      {Qt::Key_Super_L, Qt::NoModifier, 0x5B},
      {Qt::Key_Menu, Qt::NoModifier, 0x5D},
      {Qt::Key_5, Qt::KeypadModifier, 0x65},       // keypad digits are not digit keys
      {Qt::Key_Home, Qt::KeypadModifier, 0x24},    // keypad with Num Lock off
      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
      {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
      {Qt::Key_F1, Qt::NoModifier, 0x70},
      {Qt::Key_F12, Qt::NoModifier, 0x7B},
      {Qt::Key_Control, Qt::ControlModifier, 0x11},
      {Qt::Key_At, Qt::ShiftModifier, 0xC0},
      {Qt::Key_NumberSign, Qt::NoModifier, 0xDE},
      {Qt::Key_unknown, Qt::NoModifier, 0},
      {Qt::Key_Eacute, Qt::NoModifier, 0},
  };
  for (const TKeyCase& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.key, c.modifiers), c.vk) << std::hex << c.key;
}

// A key event's code comes from its physical key (X keycode) when it has one
// and no keymap says what it types (here, offscreen), whatever Qt makes of
// it; the keypad's digit keys follow Num Lock through their Qt key, as events
// without a scan code do.
TEST(KeyCodes, EventsByTheirPhysicalKey) {
  struct TEventCase {
    quint32 scanCode;
    int key;
    Qt::KeyboardModifiers modifiers;
    uint16_t vk;
  };
  const TEventCase cases[] = {
      {10, Qt::Key_1, {}, 0x31},                          // 1 on a US keyboard
      {10, Qt::Key_Ampersand, {}, 0x31},                  // the same key on a French one
      {11, Qt::Key_Eacute, {}, 0x32},
      {11, Qt::Key_At, Qt::ShiftModifier, 0x32},          // Shift+2 on a US keyboard
      {11, Qt::Key_AsciiTilde, {}, 0x32},                 // AltGr+2 on a French one
      {12, Qt::Key_QuoteDbl, {}, 0x33},
      {19, Qt::Key_Agrave, {}, 0x30},
      {24, Qt::Key_A, {}, 'Q'},                           // the key where a US keyboard has Q
      {38, Qt::Key_Q, Qt::ShiftModifier, 'A'},
      {49, Qt::Key_twosuperior, {}, 0xDF},                // the key left of 1
      {65, Qt::Key_Space, {}, 0x20},
      {36, Qt::Key_Return, {}, 0x0D},
      {104, Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
      {79, Qt::Key_7, Qt::KeypadModifier, 0x67},          // keypad 7, Num Lock on
      {79, Qt::Key_Home, Qt::KeypadModifier, 0x24},       // and off
      {0, Qt::Key_Exclam, Qt::ShiftModifier, 0x31},       // no scan code: the Qt key
      {0, Qt::Key_Eacute, {}, 0},
  };
  for (const TEventCase& c : cases) {
    const QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
    EXPECT_EQ(VirtualKeyOf(e), c.vk) << c.scanCode << " " << std::hex << c.key;
  }
  // Every digit and letter key, by keycode, as a British keyboard places them.
  const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const quint32 firsts[] = {10, 24, 38, 52};
  for (int row = 0; row < 4; ++row)
    for (int i = 0; rows[row][i]; ++i) EXPECT_EQ(VirtualKeyFromScanCode(firsts[row] + i), uint16_t(rows[row][i])) << rows[row][i];
  EXPECT_EQ(VirtualKeyFromScanCode(0), 0);
  EXPECT_EQ(VirtualKeyFromScanCode(255), 0);
  EXPECT_EQ(VirtualKeyFromScanCode(100000), 0);
}

// A key that types a Latin letter without modifiers is that letter, wherever
// it is; the digit row and the other keys keep their place's code, but a key
// in a letter's place that types some other character is that character's
// key (so Dvorak's quote key is not Q), and one that types a letter of
// another script keeps its place's letter.
TEST(KeyCodes, LettersByWhatTheKeyTypes) {
  struct TCase {
    const char* what;
    quint32 scanCode;
    uint32_t keysym;
    uint16_t vk;
  };
  const TCase cases[] = {
      {"us a", 38, 'a', 'A'},
      {"fr a, where US has q", 24, 'a', 'A'},
      {"fr q, where US has a", 38, 'q', 'Q'},
      {"fr m, where US has ;", 47, 'm', 'M'},
      {"fr comma, where US has m", 58, ',', 0xBC},
      {"fr &, the digit 1", 10, '&', 0x31},
      {"fr e acute, the digit 2", 11, 0xE9, 0x32},
      {"de z, where US has y", 29, 'z', 'Z'},
      {"de o umlaut, where US has ;", 47, 0xF6, 0xBA},
      {"dvorak quote, where US has q", 24, '\'', 0xC0},
      {"dvorak j, where US has c", 54, 'j', 'J'},
      {"dvorak z, where US has /", 61, 'z', 'Z'},
      {"an upper-case keysym", 54, 'C', 'C'},
      {"cyrillic ef, where US has a", 38, 0x6C6, 'A'},
      {"a dead key in a letter's place", 24, 0xFE51, 'Q'},
      {"a letter of Latin-1 in a letter's place", 24, 0xE9, 0},
      {"the key left of 1", 49, 0xB2, 0xDF},
      {"Space", 65, ' ', 0x20},
      {"no keymap", 38, 0, 'A'},
      {"no key", 0, 0, 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(VirtualKeyFromKeysym(c.scanCode, c.keysym), c.vk) << c.what;
}

// Every code that has a key comes back from its key; the keys that press
// push buttons (Space, Enter, 0xDF, digits, 0x41-0x5D) all have one, but 0x5E.
TEST(KeyCodes, EveryCodeRoundTrips) {
  int withKey = 0;
  for (uint16_t vk = 1; vk < 0x100; ++vk) {
    const QKeyCombination k = QtKeyFromVirtualKey(vk);
    if (k.key() == Qt::Key_unknown) continue;
    ++withKey;
    EXPECT_EQ(VirtualKeyFromQt(k.key(), k.keyboardModifiers()), vk) << std::hex << vk;
  }
  EXPECT_GT(withKey, 100);
  for (uint16_t vk : {0x20, 0x0D, 0xDF})
    EXPECT_NE(QtKeyFromVirtualKey(vk).key(), Qt::Key_unknown) << std::hex << vk;
  for (uint16_t vk = 0x30; vk <= 0x5D; ++vk) {
    if (vk > 0x39 && vk < 0x41) continue;
    EXPECT_NE(QtKeyFromVirtualKey(vk).key(), Qt::Key_unknown) << std::hex << vk;
    EXPECT_EQ(QtKeyFromVirtualKey(vk).keyboardModifiers(), Qt::NoModifier) << std::hex << vk;
  }
  EXPECT_EQ(QtKeyFromVirtualKey(0x5E).key(), Qt::Key_unknown);
  EXPECT_EQ(QtKeyFromVirtualKey(0x32).key(), Qt::Key_2);  // the unshifted key of a code
}

}  // namespace
