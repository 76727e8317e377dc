// An assembled program drives lamps, a reel, an LED digit and a meter through
// the real core and board; the rendered components show what it wrote.
#include <QImage>
#include <fstream>
#include <iterator>
#include <vector>

#include "lamp_fixture.h"
#include "odometer.h"

namespace {

constexpr uint32_t kOpto = 0x400000, kLoops = 0x400002, kDone = 0x400004, kFaultMark = 0x400006;

// Symbol k of the test reels is a solid colour of its own.
TColor SymbolColor(int k) { return RGB(60 + 8 * k, 250 - 7 * k, 100 + (k * 53) % 150); }

void BuildReel(TQORReel& reel) {
  reel.resize(40, 100);
  reel.SetLamped(false);
  for (int k = 0; k < 24; ++k) {
    QImage symbol(8, 8, QImage::Format_RGB32);
    symbol.fill(ToQColor(SymbolColor(k)));
    reel.SetReelImage(k + 1, &symbol);
  }
  reel.ComposeImages();
}

QImage Render(QWidget& w, const QString& name) {
  const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  SaveTestImage(image, name);
  return image;
}

class LampsProgramTest : public PanelBoardTest {
 protected:
  void SetUp() override {
    PanelBoardTest::SetUp();
    std::ifstream f(KORV_FIXTURE_DIR "/board_lamps.bin", std::ios::binary);
    ASSERT_TRUE(f) << "fixture board_lamps.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_LT(image.size(), 0x1000u);
    ASSERT_TRUE(BoardWriteRom(0, image));
    CpuReset();
  }
};

TEST_F(LampsProgramTest, LampReelLedAndMeterShowWhatTheProgramWrote) {
  TColorLamp* lit = AddColorLamp(48);
  TColorLamp* dark = AddColorLamp(49);
  TQORReel* reel = AddReel(0);
  TFruitLED* led = AddLed(3);
  for (TColorLamp* l : {lit, dark}) l->resize(30, 30);
  led->resize(42, 66);
  BuildReel(*reel);
  TOdometer coinIn(&panel_);
  coinIn.SetDigitCount(6);
  MeterOdometers[0] = &coinIn;
  BoardBindTables();

  for (int slice = 0; slice < 5; ++slice) CpuRun(10000);
  ASSERT_EQ(BoardReadWord(kFaultMark), 0u) << "unexpected exception";
  ASSERT_GT(BoardReadWord(kLoops), 10u);

  // Lamp 48 lit, lamp 49 never strobed.
  EXPECT_EQ(lit->State(), slLamp1);
  EXPECT_EQ(dark->State(), slOff);
  EXPECT_EQ(PixelOf(Render(*lit, "program_lamp48"), 15, 15), ColorToRGB(lit->Lamp1Color()));
  EXPECT_EQ(PixelOf(Render(*dark, "program_lamp49"), 15, 15), ColorToRGB(dark->Color()));

  // Reel 0 stepped four forward: count 4, shown at 44, at rest on stop 22,
  // with its middle row lamp on. Reel 1 stepped two back.
  EXPECT_EQ(ReelPosition[0], 4);
  EXPECT_EQ(ReelPosition[1], 46);
  EXPECT_EQ(BoardReadByte(kOpto), 0x3Cu);
  EXPECT_EQ(reel->Position(), 44);
  EXPECT_EQ(reel->Lamps(), 2);
  const QImage reelShot = Render(*reel, "program_reel0");
  EXPECT_EQ(PixelOf(reelShot, 20, 10), SymbolColor(21));
  EXPECT_EQ(PixelOf(reelShot, 20, 50), SymbolColor(22));
  EXPECT_EQ(PixelOf(reelShot, 20, 90), SymbolColor(23));

  // Segments b and c of the digit on strobe 3.
  EXPECT_EQ(led->Value(), 0x06);
  const QImage ledShot = Render(*led, "program_led3");
  EXPECT_EQ(PixelOf(ledShot, 32, 17), led->LitColor());  // b
  EXPECT_EQ(PixelOf(ledShot, 32, 47), led->LitColor());  // c
  EXPECT_EQ(PixelOf(ledShot, 18, 4), led->UnlitColor());  // a

  EXPECT_EQ(coinIn.Value(), 1u);

  // Pressing the input ends the strobing: the lamps go dark as their timers
  // run out, and the reel row with them.
  InputPorts[3] &= ~1;
  for (int slice = 0; slice < 60; ++slice) CpuRun(10000);
  ASSERT_EQ(BoardReadWord(kDone), 0x600Du);
  EXPECT_EQ(lit->State(), slOff);
  EXPECT_EQ(reel->Lamps(), 0);
  EXPECT_EQ(PixelOf(Render(*lit, "program_lamp48_dark"), 15, 15), ColorToRGB(lit->Color()));
}

}  // namespace
