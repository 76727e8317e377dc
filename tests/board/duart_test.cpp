#include "board_fixture.h"

namespace {

using DuartTest = BoardTest;

constexpr uint8_t kIsrCounter = 0x08;

// Timer calls until ISR bit 3 comes on (at most `limit`), as the board tick makes them.
int CallsUntilCounterReady(int limit) {
  for (int calls = 1; calls <= limit; ++calls) {
    DuartTimerTick(2);
    if (DuartState.ISR & kIsrCounter) return calls;
  }
  return -1;
}

TEST_F(DuartTest, ResetState) {
  DuartWrite(12, 0x55);
  DuartWrite(5, 0xFF);
  DuartWrite(7, 0x34);
  DuartWrite(3, 0x41);  // transmitted: goes to standard output
  DuartReset();
  EXPECT_EQ(DuartRead(12), 0x0Fu);
  EXPECT_EQ(DuartRead(5), 0u);
  EXPECT_EQ(DuartState.IMR, 0);
  EXPECT_EQ(DuartState.CTLR, 0x34);  // preloads and holding registers survive
  EXPECT_EQ(DuartState.THRA, 0x41);
}

// A reset clears the mode registers with their pointers, the status, mask,
// interrupt and clock-select registers, the output port and the counter;
// everything else keeps its value.
TEST_F(DuartTest, ResetClearsTheModePointersAndItsRegistersOnly) {
  struct Field {
    const char* name;
    uint8_t TDuartState::*field;
    bool cleared;
  };
  const Field fields[] = {
      {"MR1A", &TDuartState::MR1A, true},         {"MR1B", &TDuartState::MR1B, true},
      {"MR2A", &TDuartState::MR2A, true},         {"MR2B", &TDuartState::MR2B, true},
      {"MrPointerA", &TDuartState::MrPointerA, true}, {"MrPointerB", &TDuartState::MrPointerB, true},
      {"SRA", &TDuartState::SRA, true},           {"SRB", &TDuartState::SRB, true},
      {"ISR", &TDuartState::ISR, true},           {"IMR", &TDuartState::IMR, true},
      {"OPR", &TDuartState::OPR, true},           {"CSRA", &TDuartState::CSRA, true},
      {"CSRB", &TDuartState::CSRB, true},         {"CounterRunning", &TDuartState::CounterRunning, true},
      {"RHRA", &TDuartState::RHRA, false},        {"RHRB", &TDuartState::RHRB, false},
      {"IP", &TDuartState::IP, false},            {"IPCR", &TDuartState::IPCR, false},
      {"OPCR", &TDuartState::OPCR, false},        {"CRA", &TDuartState::CRA, false},
      {"CRB", &TDuartState::CRB, false},          {"THRA", &TDuartState::THRA, false},
      {"THRB", &TDuartState::THRB, false},        {"ACR", &TDuartState::ACR, false},
      {"CTUR", &TDuartState::CTUR, false},        {"CTLR", &TDuartState::CTLR, false},
  };
  for (const Field& f : fields) DuartState.*f.field = 1;  // 1 is also a set pointer
  DuartState.IVR = 0x55;
  DuartState.Counter = 0x1234;
  DuartState.Divider = 7;
  DuartReset();
  for (const Field& f : fields) EXPECT_EQ(DuartState.*f.field, f.cleared ? 0 : 1) << f.name;
  EXPECT_EQ(DuartState.IVR, 0x0F);
  EXPECT_EQ(DuartState.Counter, 0u);
  EXPECT_EQ(DuartState.Divider, 7u);

  // With the pointers cleared, the next accesses of registers 0 and 8 reach MR1A and MR1B.
  DuartWrite(0, 0x13);
  DuartWrite(8, 0x21);
  EXPECT_EQ(DuartState.MR1A, 0x13);
  EXPECT_EQ(DuartState.MR2A, 0);
  EXPECT_EQ(DuartState.MR1B, 0x21);
  EXPECT_EQ(DuartState.MR2B, 0);
}

TEST_F(DuartTest, ModeRegisterPointer) {
  DuartWrite(0, 0x13);
  DuartWrite(0, 0x07);
  DuartWrite(0, 0x08);  // the pointer stays on MR2A
  EXPECT_EQ(DuartState.MR1A, 0x13);
  EXPECT_EQ(DuartState.MR2A, 0x08);
  DuartWrite(2, 0x10);  // reset the pointer
  EXPECT_EQ(DuartRead(0), 0x13u);
  EXPECT_EQ(DuartRead(0), 0x08u);
  // Channel B has its own pointer.
  DuartWrite(8, 0x21);
  DuartWrite(8, 0x22);
  EXPECT_EQ(DuartState.MR1B, 0x21);
  EXPECT_EQ(DuartState.MR2B, 0x22);
  DuartWrite(10, 0x10);
  EXPECT_EQ(DuartRead(8), 0x21u);
  EXPECT_EQ(DuartRead(8), 0x22u);
}

TEST_F(DuartTest, TransmitPrintsOrLoopsBack) {
  testing::internal::CaptureStdout();
  DuartWrite(3, 0x41);
  DuartWrite(3, 0xE9);
  DuartWrite(11, 0x42);  // channel B transmits nothing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Char transmitted 65\nChar transmitted 233\n");
  EXPECT_EQ(DuartState.ISR & 0x02, 0);

  DuartWrite(0, 0x00);
  DuartWrite(0, 0x80);  // MR2A bit 7: loop-back
  testing::internal::CaptureStdout();
  DuartWrite(3, 0x41);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(DuartState.ISR & 0x02, 0x02);
  EXPECT_EQ(DuartRead(1) & 0x03, 0x03u);
  EXPECT_EQ(DuartRead(3), 0x41u);
  EXPECT_EQ(DuartState.ISR & 0x02, 0);
  EXPECT_EQ(DuartRead(1) & 0x03, 0u);
}

TEST_F(DuartTest, ChannelCommands) {
  const struct {
    uint8_t command;
    uint8_t srA, isr;
  } cases[] = {
      {0x04, 0x0C, 0x01},  // enable transmitter
      {0x0C, 0x00, 0x00},  // enable and disable: ends disabled
      {0x34, 0x00, 0x00},  // enable, then reset the transmitter
      {0x44, 0x0C, 0x01},  // reset error status keeps the transmitter bits
      {0x01, 0x00, 0x00},  // receiver commands change nothing
  };
  for (const auto& c : cases) {
    DuartReset();
    DuartState.SRA = 0xF0;  // error bits, as if set
    DuartWrite(2, c.command);
    const uint8_t errors = (c.command >> 4) == 4 ? 0x00 : 0xF0;
    EXPECT_EQ(DuartState.SRA, c.srA | errors) << std::hex << int(c.command);
    EXPECT_EQ(DuartState.ISR, c.isr) << std::hex << int(c.command);
  }
  DuartReset();
  DuartWrite(10, 0x04);  // channel B uses ISR bit 4
  EXPECT_EQ(DuartState.ISR, 0x10);
  EXPECT_EQ(DuartState.SRB, 0x0C);
  EXPECT_EQ(DuartState.SRA, 0);
}

TEST_F(DuartTest, OutputPortAndInputPort) {
  DuartWrite(14, 0x81);
  DuartWrite(14, 0x02);
  DuartWrite(15, 0x01);
  EXPECT_EQ(DuartState.OPR, 0x82);
  EXPECT_EQ(DuartRead(13), 0x20u);
  PanelSwitches = 1;  // "Test" held
  EXPECT_EQ(DuartRead(13), 0x00u);
  PanelSwitches = 0;
  EXPECT_EQ(DuartRead(13), 0x20u);
  EXPECT_EQ(DuartRead(2), 0u);
  EXPECT_EQ(DuartRead(10), 0u);
}

TEST_F(DuartTest, CounterCommandReadsReturnAFixedValue) {
  DuartState.CTUR = 0x12;
  DuartState.CTLR = 0x34;
  DuartState.ISR = kIsrCounter;
  EXPECT_EQ(DuartRead(14), kDuartCommandReadValue);
  EXPECT_EQ(DuartState.Counter, 0x1234u);
  EXPECT_EQ(DuartState.CounterRunning, 1);
  EXPECT_EQ(DuartRead(15), kDuartCommandReadValue);
  EXPECT_EQ(DuartState.ISR, 0);
  EXPECT_EQ(DuartState.CounterRunning, 1);
  // Through the bus, at both addresses of each register.
  for (uint32_t a : {0x48001Cu, 0x48001Du, 0x48001Eu, 0x48001Fu}) EXPECT_EQ(BoardReadByte(a), kDuartCommandReadValue);
  EXPECT_EQ(DuartRead(6), 0x12u);
  EXPECT_EQ(DuartRead(7), 0x34u);
}

TEST_F(DuartTest, CounterExpiresEvery128CallsWithAPreloadOf16) {
  DuartWrite(6, 0x00);
  DuartWrite(7, 0x10);
  for (int i = 0; i < 7; ++i) DuartTimerTick(2);  // the divider is somewhere mid-count
  DuartRead(14);
  const int first = CallsUntilCounterReady(200);
  EXPECT_GE(first, 113);
  EXPECT_LE(first, 128);
  DuartRead(15);  // acknowledge: the counter keeps running
  EXPECT_EQ(CallsUntilCounterReady(200), 128);
  DuartRead(15);
  EXPECT_EQ(CallsUntilCounterReady(200), 128);
  // Without a start the counter does not move.
  DuartReset();
  DuartWrite(7, 0x10);
  EXPECT_EQ(CallsUntilCounterReady(300), -1);
}

TEST_F(DuartTest, CounterOvershootIsTakenFromTheReload) {
  DuartWrite(6, 0x00);
  DuartWrite(7, 0x01);
  DuartState.Divider = 0;
  DuartRead(14);
  EXPECT_EQ(CallsUntilCounterReady(16), 16);
  EXPECT_EQ(DuartState.Counter, 0u);  // preload 1 less the overshoot of 1
  DuartRead(15);
  EXPECT_EQ(CallsUntilCounterReady(16), 16);
  EXPECT_EQ(DuartState.Counter, 0xFFFFFFFFu);  // overshoot of 2 wraps
}

TEST_F(DuartTest, BusDecodesRegisterPairs) {
  // Register n answers at 0x480000 + 2n and 2n + 1.
  BoardWriteByte(0x48000A, 0x5A);  // IMR
  EXPECT_EQ(DuartState.IMR, 0x5A);
  BoardWriteByte(0x48000D, 0x21);  // CTUR
  BoardWriteByte(0x48000E, 0x43);  // CTLR
  EXPECT_EQ(DuartState.CTUR, 0x21);
  EXPECT_EQ(DuartState.CTLR, 0x43);
  DuartState.ISR = 0x19;
  EXPECT_EQ(BoardReadByte(0x48000A), 0x19u);
  EXPECT_EQ(BoardReadByte(0x48000B), 0x19u);
}

}  // namespace

namespace {

// Calls of the timer made at once come to what the same calls one by one
// do, across moves, expiries with their reload and overshoot, and a stopped
// counter; the calls to the next expiry are counted as one by one.
TEST_F(DuartTest, CallsMadeAtOnceMatchCallsOneByOne) {
  const struct {
    bool running;
    uint32_t counter, preload, divider, calls;
  } cases[] = {
      {true, 40, 40, 0, 15},    {true, 40, 40, 3, 16},  {true, 40, 40, 15, 300},  {true, 1, 6, 7, 9},
      {true, 2, 6, 0, 16},      {true, 0, 0, 5, 200},   {true, 33, 0x2000, 9, 3000}, {false, 12, 12, 4, 1000},
      {true, 0x40000, 3, 1, 70}, {true, 5, 1, 0, 64},
  };
  for (const auto& c : cases) {
    auto set = [&] {
      DuartState = {};
      DuartState.CounterRunning = c.running;
      DuartState.Counter = c.counter;
      DuartState.CTUR = static_cast<uint8_t>(c.preload >> 8);
      DuartState.CTLR = static_cast<uint8_t>(c.preload);
      DuartState.Divider = c.divider;
    };
    set();
    const uint32_t toExpiry = DuartCallsToExpiry(2);
    int firstExpiry = -1;
    for (uint32_t i = 1; i <= c.calls; ++i) {
      DuartTimerTick(2);
      if (firstExpiry < 0 && (DuartState.ISR & kIsrCounter)) firstExpiry = static_cast<int>(i);
    }
    const TDuartState oneByOne = DuartState;
    set();
    DuartTimerAdvance(c.calls, 2);
    EXPECT_EQ(DuartState.Counter, oneByOne.Counter) << c.counter << " " << c.calls;
    EXPECT_EQ(static_cast<uint32_t>(DuartState.Divider), static_cast<uint32_t>(oneByOne.Divider)) << c.counter;
    EXPECT_EQ(DuartState.ISR, oneByOne.ISR) << c.counter << " " << c.calls;
    if (firstExpiry > 0) EXPECT_EQ(toExpiry, static_cast<uint32_t>(firstExpiry)) << c.counter;
    else EXPECT_TRUE(toExpiry > c.calls) << c.counter;
  }
}

}  // namespace
