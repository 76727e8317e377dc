/*
 * Checks colour and text conversions: TColor values resolve system colours through a fixed table
 * and convert to and from QColor, identifiers parse without regard to case, and single-byte text
 * converts to QString through a code page.
 */
#include "ansitext.h"
#include "qt_test_app.h"
#include "tcolor.h"

#include <gtest/gtest.h>

TEST(Color, SystemColoursResolveThroughTheClassicTable) {
  struct Case {
    TColor in, rgb;
  } cases[] = {
      {clBtnFace, 0xC0C0C0}, {clBtnShadow, 0x808080}, {clBtnHighlight, 0xFFFFFF}, {clInfoBk, 0xE1FFFF},
      {clSystemColor | 25, 0x000000},  // past the table
      {clRed, 0x0000FF},     {0x12345678, 0x345678},  // plain colours keep their low 24 bits
  };
  // A value with clSystemColor set indexes the table; index 25 falls past it and yields black.
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.in), c.rgb) << std::hex << c.in;
}

TEST(Color, QColorConversionKeepsChannelOrder) {
  // TColor holds red in its low byte, so 0x00336699 is red 0x99, the reverse of qRgb's order.
  const QColor q = ToQColor(0x00336699);  // blue 0x33, green 0x66, red 0x99
  EXPECT_EQ(q.red(), 0x99);
  EXPECT_EQ(q.green(), 0x66);
  EXPECT_EQ(q.blue(), 0x33);
  EXPECT_EQ(FromQRgb(qRgb(0x99, 0x66, 0x33)), 0x336699u);
  EXPECT_EQ(ToQColor(clBtnFace), QColor(192, 192, 192));
}

TEST(Color, IdentifiersIgnoreLetterCase) {
  EXPECT_EQ(ColorFromIdent("clbtnface"), clBtnFace);
  EXPECT_EQ(ColorFromIdent("CLAQUA"), clAqua);
  EXPECT_EQ(ColorFromIdent("clNone"), clNone);
  EXPECT_EQ(ColorFromIdent("cl3DDkShadow"), cl3DDkShadow);
  // Only whole names match: a prefix and the empty string give no value.
  EXPECT_FALSE(ColorFromIdent("clBtnFac").has_value());
  EXPECT_FALSE(ColorFromIdent("").has_value());
}

TEST(AnsiText, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  // Each of the 256 bytes becomes exactly one UTF-16 unit, so the mapping is one-to-one.
  const QString text = FromAnsi(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToAnsi(text), all);
}

TEST(AnsiText, TheHighRangeFollowsTheCodePage) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019}, {0x9F, 0x0178}, {0x81, 0x0081},
               {0xA3, 0x00A3}, {0xE9, 0x00E9}, {0x41, 'A'}};
  for (const Case& c : cases) {
    const std::string one(1, char(c.byte));
    EXPECT_EQ(FromAnsi(one), QString(QChar(c.unicode))) << int(c.byte);
    EXPECT_EQ(ToAnsi(QString(QChar(c.unicode))), one) << int(c.byte);
  }
}

TEST(AnsiText, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u0416b")), "a?b");
  // A surrogate pair counts as one character.
  EXPECT_EQ(ToAnsi(QString::fromUtf8("x\U0001F600y")), "x?y");  // one character, one '?'
  EXPECT_EQ(ToAnsi(QString()), "");
}
