#include "keycodes.h"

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
