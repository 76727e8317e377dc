// The alphanumeric display controller, on a real display component.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "fruitalpha.h"
#include "qt_test_app.h"

namespace {

// One byte, MSB first: data set up while the clock is high, taken on the fall.
void SendByte(TOKIAlpha& a, uint32_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    const int32_t d = (byte >> bit) & 1;
    a.Clock(1, d);
    a.Clock(0, d);
  }
}

void SendBytes(TOKIAlpha& a, const std::vector<uint32_t>& bytes) {
  for (uint32_t b : bytes) SendByte(a, b);
}

std::string Shown(const TFACaption& c) { return std::string(c.Text()); }

class AlphaTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Alpha.Attach(&display_);
  }
  void TearDown() override { Alpha.Attach(nullptr); }
  TFruitAlpha display_;
};

TEST_F(AlphaTest, BitsShiftInOnFallingEdgesMsbFirst) {
  Alpha.Attach(nullptr);
  const int32_t data[] = {1, 0, 1, 0, 1, 1, 1, 1};  // 0xAF: cursor to position 0
  for (int i = 0; i < 8; ++i) {
    Alpha.Clock(1, 1 - data[i]);  // rising edge: nothing shifts
    EXPECT_EQ(Alpha.BitCount, i);
    Alpha.Clock(1, data[i]);      // data moves while the clock is high
    Alpha.Clock(0, data[i]);
    Alpha.Clock(0, 1 - data[i]);  // and while it is low
    if (i < 7) {
      EXPECT_EQ(Alpha.BitCount, i + 1);
    }
  }
  EXPECT_EQ(Alpha.BitCount, 0);
  EXPECT_EQ(Alpha.ShiftReg, 0);
  EXPECT_EQ(Alpha.Cursor, 0);
}

TEST_F(AlphaTest, CommandsDriveTheDisplay) {
  const std::string blank(16, ' ');
  const struct {
    std::vector<uint32_t> bytes;
    std::string text, dots;
    int32_t cursor;
  } cases[] = {
      {{0xAF, 0x01, 0x02, 0x03}, "ABC" + blank.substr(3), blank, 3},
      {{0xAF, 0x01, 0x02, 0x03, 0x2E}, "ABC" + blank.substr(3), "  ." + blank.substr(3), 3},
      {{0xAF, 0x2C}, blank, blank.substr(1) + ".", 0},  // the point before position 0 is 15's
      {{0xAF, 0x41, 0x7A, 0x3F}, "A:?" + blank.substr(3), blank, 3},  // bit 6 ignored
      {{0xA4, 0x2E}, blank, "    ." + blank.substr(5), 5},
      {{0xAF, 0x08, 0x2E, 0xAF, 0x09}, "I" + blank.substr(1), blank, 1},  // a character puts out its point
      {{0x08, 0x09}, blank.substr(1) + "H", blank, 16},  // from reset: the last position, then nothing
      {{0xAF, 0x13, 0x00, 0x0B, 0x0F, 0x20, 0x12, 0x21, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x2E},
       "S@KO R!012345678",
       blank, 16},  // sixteen fill the display; the seventeenth and a point after it are ignored
      {{0xBF, 0x01, 0xA0, 0x02, 0xAE, 0x03}, "AB" + blank.substr(3) + "C", blank, 16},
      {{0xAF, 0x80, 0x9F, 0xC0, 0xDF, 0x01}, "A" + blank.substr(1), blank, 1},  // unused commands
  };
  for (const auto& c : cases) {
    Alpha.Reset();
    Alpha.Attach(&display_);  // blanks the display
    SendBytes(Alpha, c.bytes);
    EXPECT_EQ(Shown(display_.Caption()), c.text) << &c - cases;
    EXPECT_EQ(Shown(display_.Decimals()), c.dots) << &c - cases;
    EXPECT_EQ(std::string(Alpha.Text, 16), c.text) << &c - cases;
    EXPECT_EQ(Alpha.Cursor, c.cursor) << &c - cases;
  }
}

TEST_F(AlphaTest, BrightnessBlendsBetweenUnlitAndLit) {
  const struct {
    TColor unlit, lit;
    uint32_t command;
    TColor shown;
  } cases[] = {
      {0x808080, 0xFFFF00, 0xE0, 0x808080},
      {0x808080, 0xFFFF00, 0xFF, 0xFFFF00},
      {0x808080, 0xFFFF00, 0xEF, 0xBDBD42},  // 128 + 127 * 15 / 31, and 128 * 16 / 31
      {0x0000FF, 0x00FF00, 0xEF, 0x007B83},  // 255 * 15 / 31 up, 255 * 16 / 31 down
      {0x123456, 0x123456, 0xF3, 0x123456},
      {0x000000, clWhite, 0xE1, 0x080808},
      {clBtnFace, clWhite, 0xE0, 0xC0C0C0},  // system colours blend as what they show
  };
  for (const auto& c : cases) {
    display_.SetUnLitColor(c.unlit);
    display_.SetLitColor(c.lit);
    SendByte(Alpha, c.command);
    EXPECT_EQ(Alpha.Brightness, static_cast<int32_t>(c.command & 0x1F));
    EXPECT_EQ(display_.ShowColor(), c.shown) << std::hex << c.command << " " << c.unlit << " " << c.lit;
  }
}

TEST_F(AlphaTest, ResetAttachAndDetach) {
  SendBytes(Alpha, {0xAF, 0x08, 0x09, 0x2E, 0xE0});
  Alpha.Clock(1, 1);
  Alpha.Clock(0, 1);  // a partly shifted byte
  ASSERT_EQ(Shown(display_.Caption()).substr(0, 2), "HI");

  // A reset clears the controller; the display keeps what it shows.
  Alpha.Reset();
  EXPECT_EQ(Alpha.BitCount, 0);
  EXPECT_EQ(Alpha.Cursor, 15);
  EXPECT_EQ(Alpha.Brightness, 32);
  EXPECT_EQ(Shown(display_.Caption()).substr(0, 2), "HI");
  EXPECT_EQ(display_.ShowColor(), display_.UnLitColor());

  // Detached, the controller keeps its state and pushes nothing.
  Alpha.Attach(nullptr);
  SendBytes(Alpha, {0xAF, 0x0F, 0x0B, 0x2E, 0xFF});
  EXPECT_EQ(std::string(Alpha.Text, 2), "OK");
  EXPECT_EQ(Shown(display_.Caption()).substr(0, 2), "HI");

  // Attaching pushes text and points, not the colour.
  Alpha.Attach(&display_);
  EXPECT_EQ(Shown(display_.Caption()), "OK" + std::string(14, ' '));
  EXPECT_EQ(Shown(display_.Decimals()), " ." + std::string(14, ' '));
  EXPECT_EQ(display_.ShowColor(), display_.UnLitColor());
}

}  // namespace
