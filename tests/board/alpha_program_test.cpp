// An assembled program bit-bangs a message through the 8255 to the display,
// through the real core and board; the rendered display shows it.
#include <QImage>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "fruitalpha.h"
#include "qt_test_app.h"

namespace {

constexpr uint32_t kSent = 0x400000, kDone = 0x400002, kFaultMark = 0x400004, kOpto = 0x400006;

class AlphaProgramTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::ifstream f(KORV_FIXTURE_DIR "/board_alpha.bin", std::ios::binary);
    ASSERT_TRUE(f) << "fixture board_alpha.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_LT(image.size(), 0x1000u);
    ASSERT_TRUE(BoardWriteRom(0, image));
    CpuReset();
    Alpha.Attach(&display_);
  }
  void TearDown() override { Alpha.Attach(nullptr); }

  static QImage Render(TFruitAlpha& d) {
    d.resize(276, 28);
    return d.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  TFruitAlpha display_;
};

TEST_F(AlphaProgramTest, MessageReachesTheRenderedDisplay) {
  display_.SetText("OLD TEXT");  // the reset in the program does not clear it
  for (int slice = 0; slice < 20 && BoardReadWord(kDone) != 0x600D; ++slice) CpuRun(10000);
  ASSERT_EQ(BoardReadWord(kFaultMark), 0u) << "unexpected exception";
  ASSERT_EQ(BoardReadWord(kDone), 0x600Du);
  EXPECT_EQ(BoardReadWord(kSent), 5u);

  const std::string blank(14, ' ');
  EXPECT_EQ(std::string(display_.Caption().Text()), "HI" + blank);
  EXPECT_EQ(std::string(display_.Decimals().Text()), " ." + blank);
  EXPECT_EQ(display_.ShowColor(), 0xBDBD42u);  // brightness 15 between grey and aqua
  EXPECT_EQ(Alpha.Cursor, 2);

  // The picture is the one a display set directly to that state draws.
  const QImage shown = Render(display_);
  SaveTestImage(shown, "alpha_program_hi");
  TFruitAlpha expected;
  expected.SetText("HI");
  expected.SetDecimals(" .");
  expected.SetDispColor(0xBDBD42);
  EXPECT_EQ(shown, Render(expected));

  // Lit segments in the blended colour, unlit ones grey, on black.
  const QRgb lit = ToQRgb(0xBDBD42), unlit = ToQRgb(display_.UnLitColor());
  int litCount = 0, unlitCount = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      litCount += shown.pixel(x, y) == lit;
      unlitCount += shown.pixel(x, y) == unlit;
    }
  EXPECT_GT(litCount, 0);
  EXPECT_GT(unlitCount, litCount);
  // 'H' and 'I' light pixels only in the first two cells.
  const int cell = shown.width() / 16;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 2 * cell + 3; x < shown.width(); ++x) ASSERT_NE(shown.pixel(x, y), lit) << x << "," << y;

  // The idle loop reads the hopper 1 opto while its motor runs.
  HopperPulse[0] = 0x20;
  CpuRun(200);
  EXPECT_EQ(Hopper1Motor, 1);
  EXPECT_EQ(BoardReadByte(kOpto), 0xECu);
}

}  // namespace
