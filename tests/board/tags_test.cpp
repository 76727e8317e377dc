// The Tag encodings of the layout components and their hint texts.
#include <gtest/gtest.h>

#include "tags.h"

namespace {

TEST(Tags, ReelLampAndLedFieldsAndHints) {
  // A reel with Tag 0x12: reel 2, inverted opto.
  EXPECT_EQ(TagReel(0x12), 2);
  EXPECT_TRUE(TagOptoInvert(0x12));
  EXPECT_TRUE(TagNamesReel(0x12));
  EXPECT_EQ(TagHint(TTagClass::Reel, 0x12), "18");
  EXPECT_FALSE(TagOptoInvert(0x03));
  EXPECT_FALSE(TagNamesReel(0x06));
  EXPECT_FALSE(TagNamesReel(0x1F));
  EXPECT_EQ(TagHint(TTagClass::Reel, 0x1FF), "255");  // bits 0-7 only

  // Colour and image lamps: 12 and 40, with and without the two-lamp bit.
  const int32_t pair = 12 | 40 << 8 | 1 << 17;
  for (TTagClass cls : {TTagClass::ColorLamp, TTagClass::FruitLamp}) {
    EXPECT_EQ(TagLamp1(pair), 12);
    EXPECT_EQ(TagLamp2(pair), 40);
    EXPECT_TRUE(TagTwoLamps(pair));
    EXPECT_EQ(TagHint(cls, pair), "12 - 40");
    EXPECT_FALSE(TagTwoLamps(pair & ~(1 << 17)));
    EXPECT_EQ(TagHint(cls, pair & ~(1 << 17)), "12");
  }

  // An LED digit with Tag 0x13 listens to strobe 3.
  EXPECT_EQ(TagDigit(0x13), 3);
  EXPECT_EQ(TagHint(TTagClass::Led, 0x13), "19");
  EXPECT_EQ(TagHint(TTagClass::CheckBox, 0x0A), "10");
  EXPECT_EQ(TagInputPort(0x0A), 1);
  EXPECT_EQ(TagInputBit(0x0A), 2);

  for (TTagClass cls : {TTagClass::Alpha, TTagClass::Image, TTagClass::Label}) EXPECT_EQ(TagHint(cls, 0x12345), "");
}

TEST(Tags, PushButtonFieldsAndHints) {
  // Input bit 3 of cell 4, lamp 32, key 2 (Enter), lamped; then also
  // disabled when unlit.
  const int32_t tag = 3 | 4 << 3 | 32 << 8 | 2 << 16 | 1 << 23;
  EXPECT_EQ(TagInputBit(tag), 3);
  EXPECT_EQ(TagInputPort(tag), 4);
  EXPECT_FALSE(TagCoin(tag));
  EXPECT_EQ(TagButtonLamp(tag), 32);
  EXPECT_EQ(TagKey(tag), 2);
  EXPECT_EQ(TagKeyVirtualKey(TagKey(tag)), 0x0D);
  EXPECT_TRUE(TagLamped(tag));
  EXPECT_FALSE(TagDisableUnlit(tag));
  EXPECT_TRUE(TagDisableUnlit(tag | 1 << 22));
  EXPECT_EQ(TagHint(TTagClass::FancyButton, tag), "35 - 32");
  EXPECT_EQ(TagHint(TTagClass::FancyButton, tag & ~(1 << 23)), "35");

  // A coin button: the coin flag is not part of the hint.
  EXPECT_TRUE(TagCoin(0x81));
  EXPECT_EQ(TagCoinIndex(0x81), 1);
  EXPECT_EQ(TagCoinCode(0x81), 0xC3);
  EXPECT_EQ(TagHint(TTagClass::FancyButton, 0x81), "1");
  EXPECT_EQ(TagHint(TTagClass::FancyButton, 25 | 42 << 8 | 1 << 23), "25 - 42");
  // A negative Tag still reads its fields as bits.
  EXPECT_EQ(TagHint(TTagClass::FancyButton, -1), "127 - 255");
}

TEST(Tags, CoinCodesAndKeyNumbers) {
  const int32_t codes[] = {0xD7, 0xC3, 0xD4, 0xD1, 0xD2, 0xC5, 0xC0, -1, -1};
  for (int32_t index = 0; index < 9; ++index) EXPECT_EQ(TagCoinCode(0x80 | index), codes[index]) << index;
  EXPECT_EQ(TagCoinCode(0xFF), -1);

  struct Case {
    int32_t key, vk;
  };
  const Case keys[] = {{0, 0}, {1, 0x20}, {2, 0x0D}, {3, 0xDF}, {4, '0'}, {13, '9'},
                       {14, 'A'}, {39, 'Z'}, {40, 0x5B}, {42, 0x5D}, {43, 0}, {63, 0}};
  for (const Case& c : keys) EXPECT_EQ(TagKeyVirtualKey(c.key), c.vk) << c.key;
  EXPECT_EQ(TagKey(63 << 16), 63);
}

}  // namespace
