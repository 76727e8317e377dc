// The 8255 and the payout hardware behind its ports.
#include "board_fixture.h"

namespace {

constexpr uint32_t kPortA = 0x480061, kPortB = 0x480063, kPortC = 0x480065, kControl = 0x480067;

class PpiTest : public BoardTest {
 protected:
  static void Control(uint32_t v) { BoardWriteByte(kControl, v); }
};

TEST_F(PpiTest, StartStateReadsThePins) {
  // Hopper 1 fitted, nothing held, every motor off.
  EXPECT_EQ(BoardReadByte(kPortA), 0xFFu);
  EXPECT_EQ(BoardReadByte(kPortB), 0xEDu);
  EXPECT_EQ(BoardReadByte(kPortC), 0xB0u);
  EXPECT_EQ(BoardReadByte(kControl), 0xFFu);
  EXPECT_EQ(BoardReadByte(kControl - 1), 0xFFu);  // both halves of the word
}

TEST_F(PpiTest, ModeWordsSetTheDirections) {
  const struct {
    uint32_t word;
    int32_t groupA, groupB, inA, outA, inB, outB, inC, outC;
  } cases[] = {
      {0x80, 0, 0, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},  // all outputs
      {0x9B, 0, 0, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00},  // all inputs
      {0x88, 0, 0, 0x00, 0xFF, 0x00, 0xFF, 0xF0, 0x0F},  // port C upper half in
      {0x83, 0, 0, 0x00, 0xFF, 0xFF, 0x00, 0x0F, 0xF0},  // port B and port C lower half in
      {0xC0, 2, 0, 0xFF, 0xFF, 0x00, 0xFF, 0xF0, 0xFF},  // bidirectional A: C upper half both ways
      {0xC1, 2, 0, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xF0},
      {0xE3, 3, 0, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xF0},  // mode 3 counts as mode 2
  };
  for (const auto& c : cases) {
    Control(0x9B);
    BoardWriteByte(kPortB, 0x12);
    Control(c.word);
    const T8255& p = Ppi;
    EXPECT_EQ(p.GroupAMode, c.groupA) << std::hex << c.word;
    EXPECT_EQ(p.GroupBMode, c.groupB) << std::hex << c.word;
    EXPECT_EQ(p.InMaskA, c.inA) << std::hex << c.word;
    EXPECT_EQ(p.OutMaskA, c.outA) << std::hex << c.word;
    EXPECT_EQ(p.InMaskB, c.inB) << std::hex << c.word;
    EXPECT_EQ(p.OutMaskB, c.outB) << std::hex << c.word;
    EXPECT_EQ(p.InMaskC, c.inC) << std::hex << c.word;
    EXPECT_EQ(p.OutMaskC, c.outC) << std::hex << c.word;
    EXPECT_EQ(p.LatchB, 0) << std::hex << c.word;
  }
}

TEST_F(PpiTest, StrobedModesAreRefused) {
  for (uint32_t word : {0xA0u, 0x84u, 0xA4u}) {
    Control(0x80);
    BoardWriteByte(kPortA, 0x41);  // hopper 1 and 2 motors
    BoardWriteByte(kPortC, 0x06);
    const T8255 before = Ppi;
    const TIoIndicators shown = IoIndicators;
    Alpha.BitCount = 3;
    Control(word);
    EXPECT_EQ(Ppi.GroupAMode, static_cast<int32_t>((word >> 5) & 3)) << std::hex << word;
    EXPECT_EQ(Ppi.GroupBMode, static_cast<int32_t>((word >> 2) & 1)) << std::hex << word;
    EXPECT_EQ(Ppi.InMaskC, before.InMaskC);
    EXPECT_EQ(Ppi.OutMaskA, before.OutMaskA);
    EXPECT_EQ(Ppi.LatchA, 0x41);
    EXPECT_EQ(Ppi.LatchC, 0x06);
    EXPECT_EQ(Hopper1Motor, 1);
    EXPECT_EQ(Hopper2Motor, 1);
    EXPECT_EQ(IoIndicators.PiaA, shown.PiaA);
    EXPECT_EQ(IoIndicators.PiaC, shown.PiaC);
    EXPECT_EQ(Alpha.BitCount, 3);  // no port C refresh
  }
}

TEST_F(PpiTest, AcceptedModeWordsClearLatchesAndDriveThePins) {
  // All outputs: every line low, the display controller held in reset.
  Control(0x80);
  BoardWriteByte(kPortA, 0xD1);
  ASSERT_EQ(SlideState, 1);
  ASSERT_TRUE(IoIndicators.PaySld);
  Alpha.BitCount = 5;
  Control(0x80);
  EXPECT_EQ(Ppi.LatchA, 0);
  EXPECT_EQ(Hopper1Motor, 0);
  EXPECT_EQ(Hopper2Motor, 0);
  EXPECT_EQ(PayoutSense, 0);
  EXPECT_FALSE(IoIndicators.PayEn || IoIndicators.PayH0 || IoIndicators.PayH1 || IoIndicators.PayOpto);
  EXPECT_EQ(SlideState, 1);  // the slide keeps its state
  EXPECT_TRUE(IoIndicators.PaySld);
  EXPECT_EQ(IoIndicators.PiaA, 0);
  EXPECT_EQ(IoIndicators.PiaC, 0);
  EXPECT_EQ(Alpha.BitCount, 0);

  // All inputs: every line that is not an output is driven as 1.
  SlideState = 0;
  Control(0x9B);
  EXPECT_EQ(Hopper1Motor, 1);
  EXPECT_EQ(Hopper2Motor, 1);
  EXPECT_EQ(PayoutSense, 1);
  EXPECT_EQ(SlideState, 1);
  EXPECT_EQ(IoIndicators.PiaA, 0xFF);
  EXPECT_EQ(IoIndicators.PiaB, 0xFF);
  EXPECT_EQ(IoIndicators.PiaC, 0xFF);
  EXPECT_TRUE(IoIndicators.PayEn && IoIndicators.PayH0 && IoIndicators.PayH1 && IoIndicators.PayOpto);

  // The reset itself drives nothing.
  BoardResetDevices();
  EXPECT_EQ(Ppi.InMaskA, 0xFF);
  EXPECT_EQ(PayoutSense, 1);
  EXPECT_EQ(IoIndicators.PiaA, 0xFF);
}

TEST_F(PpiTest, PortAOutputsDriveThePayoutLines) {
  Control(0x80);
  const struct {
    uint32_t value;
    int32_t motor1, motor2, sense;
    bool payEn;
  } cases[] = {
      {0x01, 1, 0, 0, false}, {0x40, 0, 1, 0, false}, {0x80, 0, 0, 1, false},
      {0x10, 0, 0, 0, true},  {0x2E, 0, 0, 0, false}, {0xD1, 1, 1, 1, true},
  };
  for (const auto& c : cases) {
    SlideState = 0;
    IoIndicators.PaySld = false;
    BoardWriteByte(kPortA, c.value);
    EXPECT_EQ(Hopper1Motor, c.motor1) << std::hex << c.value;
    EXPECT_EQ(Hopper2Motor, c.motor2) << std::hex << c.value;
    EXPECT_EQ(PayoutSense, c.sense) << std::hex << c.value;
    EXPECT_EQ(SlideState, c.payEn ? 1 : 0) << std::hex << c.value;
    EXPECT_EQ(IoIndicators.PiaA, c.value);
    EXPECT_EQ(IoIndicators.PayH0, c.motor1 == 1);
    EXPECT_EQ(IoIndicators.PayH1, c.motor2 == 1);
    EXPECT_EQ(IoIndicators.PayOpto, c.sense == 1);
    EXPECT_EQ(IoIndicators.PayEn, c.payEn);
    EXPECT_EQ(IoIndicators.PaySld, c.payEn);
    EXPECT_EQ(BoardReadByte(kPortA), c.value);  // an output port reads its latch
  }
  // Bit 4 low leaves a driven slide alone.
  SlideState = 2;
  BoardWriteByte(kPortA, 0x00);
  EXPECT_EQ(SlideState, 2);

  // Written while an input: the latch is kept, every line driven as 1.
  Control(0x9B);
  Hopper1Motor = Hopper2Motor = PayoutSense = 0;
  BoardWriteByte(kPortA, 0x00);
  EXPECT_EQ(Ppi.LatchA, 0x00);
  EXPECT_EQ(Hopper1Motor, 1);
  EXPECT_EQ(Hopper2Motor, 1);
  EXPECT_EQ(PayoutSense, 1);
  EXPECT_EQ(BoardReadByte(kPortA), 0xFFu);
}

TEST_F(PpiTest, ReadsCombinePinsAndLatches) {
  Control(0x88);  // A, B and port C lower half outputs; port C upper half inputs
  BoardWriteByte(kPortB, 0x5A);
  BoardWriteByte(kPortC, 0x3F);
  EXPECT_EQ(BoardReadByte(kPortB), 0x5Au);
  EXPECT_EQ(BoardReadByte(kPortC), 0xBFu);  // pins 0xB0 above, latch 0x0F below

  Control(0xC1);  // bidirectional port A reads its pins, not its latch
  BoardWriteByte(kPortA, 0x12);
  EXPECT_EQ(BoardReadByte(kPortA), 0xFFu);
}

// In mode 2 port C's upper half is input and output at once: a read takes
// those bits from the pins (sampling them) and the lower half from the latch
// or the pins as group B set it.
TEST_F(PpiTest, Mode2ReadsOfPortC) {
  const struct {
    uint32_t mode, latch;
    bool topUp;
    int32_t slide;
    uint32_t expected;
  } cases[] = {
      {0xC0, 0xF5, false, 0, 0xB5},  // upper half pins 0xB0, lower half latch
      {0xC0, 0x0A, true, 0, 0x9A},   // "Top Up" held
      {0xC0, 0xFF, false, 1, 0x3F},  // the slide's payout reads low once
      {0xE0, 0x0C, false, 0, 0xBC},  // mode 3 counts as mode 2
      {0xC1, 0xFF, false, 0, 0xB0},  // lower half inputs: all pins
      {0xE3, 0x5F, true, 0, 0x90},
  };
  for (const auto& c : cases) {
    PanelSwitches = c.topUp ? 0x20 : 0;
    Control(c.mode);
    BoardWriteByte(kPortC, c.latch);
    SlideState = c.slide;
    EXPECT_EQ(BoardReadByte(kPortC), c.expected) << &c - cases;
    EXPECT_EQ(SlideState, 0) << &c - cases;
  }
}

TEST_F(PpiTest, PortBReadsTheCoinOutOptos) {
  // bit 5 of each pulse counter is the opto wave.
  const struct {
    int32_t fitted[3];
    int32_t motor1, motor2, sense, slide, pulse0, pulse1;
    uint32_t expected;
  } cases[] = {
      {{1, 0, 0}, 0, 0, 0, 0, 0x20, 0x20, 0xED},
      {{1, 0, 0}, 1, 0, 0, 0, 0x20, 0x00, 0xEC},
      {{1, 0, 0}, 1, 0, 0, 0, 0x1F, 0x00, 0xED},  // wave low
      {{0, 0, 0}, 1, 0, 0, 0, 0x20, 0x00, 0xED},  // not fitted
      {{0, 1, 0}, 0, 1, 0, 0, 0x00, 0x3F, 0xE5},
      {{0, 1, 0}, 0, 0, 0, 1, 0x00, 0x20, 0xED},  // the slide is not hopper 2
      {{0, 0, 1}, 0, 0, 0, 1, 0x00, 0x20, 0xE5},  // casino hopper pays while the slide is busy
      {{0, 0, 1}, 0, 0, 0, 2, 0x00, 0xE0, 0xE5},
      {{0, 0, 1}, 0, 1, 0, 0, 0x00, 0x20, 0xED},
      {{1, 0, 0}, 0, 0, 1, 0, 0x00, 0x00, 0xE4},  // sense line inverts both optos
      {{1, 1, 0}, 1, 1, 1, 0, 0x20, 0x20, 0xED},
  };
  for (const auto& c : cases) {
    std::copy(std::begin(c.fitted), std::end(c.fitted), HopperFitted);
    Hopper1Motor = c.motor1;
    Hopper2Motor = c.motor2;
    PayoutSense = c.sense;
    SlideState = c.slide;
    HopperPulse[0] = c.pulse0;
    HopperPulse[1] = c.pulse1;
    EXPECT_EQ(BoardReadByte(kPortB), c.expected) << &c - cases;
    EXPECT_EQ(IoIndicators.PayFlg0, (c.pulse0 & 0x20) != 0) << &c - cases;
    EXPECT_EQ(IoIndicators.PayFlg1, (c.pulse1 & 0x20) != 0) << &c - cases;
  }
  // An output port does not sample its pins.
  Control(0x80);
  IoIndicators.PayFlg0 = false;
  HopperPulse[0] = 0x20;
  EXPECT_EQ(BoardReadByte(kPortB), 0x00u);
  EXPECT_FALSE(IoIndicators.PayFlg0);
}

TEST_F(PpiTest, PortCReadsFittedHoppersTopUpAndTheSlide) {
  const struct {
    int32_t fitted[3];
    int32_t topUp, sense, slide;
    uint32_t expected;
    int32_t slideAfter;
  } cases[] = {
      {{1, 0, 0}, 0, 0, 0, 0xB0, 0},
      {{0, 0, 0}, 0, 0, 0, 0xF0, 0},
      {{1, 1, 0}, 1, 0, 0, 0x80, 0},
      {{1, 0, 0}, 0, 0, 1, 0x30, 0},  // the slide's payout: one low read
      {{1, 0, 0}, 0, 1, 1, 0xB0, 0},  // the sense line holds bit 7 high
      {{1, 0, 0}, 0, 0, 2, 0xB0, 2},
      {{1, 0, 1}, 0, 0, 1, 0xB0, 1},  // a casino hopper keeps the state
  };
  for (const auto& c : cases) {
    std::copy(std::begin(c.fitted), std::end(c.fitted), HopperFitted);
    PanelSwitches = c.topUp ? 0x20 : 0;
    PayoutSense = c.sense;
    SlideState = c.slide;
    IoIndicators.PaySld = true;
    EXPECT_EQ(BoardReadByte(kPortC), c.expected) << &c - cases;
    EXPECT_EQ(SlideState, c.slideAfter) << &c - cases;
    EXPECT_EQ(IoIndicators.PaySld, !(c.slide == 1 && c.slideAfter == 0)) << &c - cases;
  }
  // The low read comes once.
  HopperFitted[2] = 0;
  PayoutSense = 0;
  PanelSwitches = 0;
  SlideState = 1;
  EXPECT_EQ(BoardReadByte(kPortC) & 0x80, 0u);
  EXPECT_EQ(BoardReadByte(kPortC) & 0x80, 0x80u);
}

TEST_F(PpiTest, PortCBitSetResetDrivesTheDisplayLines) {
  Control(0x80);
  // Set and clear single bits of the latch; each refreshes port C.
  const struct {
    uint32_t command;
    int32_t latch;
  } steps[] = {{0x0F, 0x80}, {0x01, 0x81}, {0x05, 0x85}, {0x04, 0x81}, {0x00, 0x80}, {0x0E, 0x00}};
  for (const auto& s : steps) {
    Control(s.command);
    EXPECT_EQ(Ppi.LatchC, s.latch) << std::hex << s.command;
    EXPECT_EQ(IoIndicators.PiaC, s.latch) << std::hex << s.command;
  }

  // Bit 2 high passes clock and data on; bit 2 low resets the controller.
  Alpha.BitCount = 3;
  Control(0x05);  // clock 0, data 0: no edge
  EXPECT_EQ(Alpha.BitCount, 3);
  Control(0x01);  // clock high
  Control(0x00);  // falling edge, data 0
  EXPECT_EQ(Alpha.BitCount, 4);
  EXPECT_EQ(Alpha.LastClock, 0);
  Control(0x04);
  EXPECT_EQ(Alpha.BitCount, 0);
  EXPECT_EQ(Alpha.Cursor, 15);
}

}  // namespace
