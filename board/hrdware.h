// The board's peripheral chips: the 8255 parallel port, the alphanumeric
// display controller and the 68681 DUART, plus the once-only level-6 source.
#pragma once
#include <array>
#include <cstdint>

// ---- 8255 parallel port --------------------------------------------------------
// Ports at 0x480060-0x480067, port = (address - 0x480060) / 2: 0 A, 1 B,
// 2 C, 3 control. Port A drives the payout hardware (hopper motors, payout
// slide, hopper opto sense line), port B reads the hoppers' coin-out optos,
// port C reads the hopper-fitted senses, "Top Up" and the slide, and drives
// the display controller's clock (bit 0), data (bit 1) and reset (bit 2, low
// = reset). Strobed modes are not modelled: a mode word asking for one only
// stores the group modes.

class T8255 {
 public:
  T8255() { Reset(); }
  // Mode word 0x1B (every port an input, latches 0) without driving the pins.
  void Reset() { SetMode(0x1B, false); }
  // Applies a mode word (bit 7 already stripped); drives all three ports'
  // pins afterwards when refresh is set.
  void SetMode(uint32_t mode, bool refresh);
  uint32_t Read(uint32_t port);
  void Write(uint32_t port, uint32_t value);

  // The board's levels on each port's pins as the port reads them.
  uint32_t InputA();
  uint32_t InputB();
  uint32_t InputC();
  // Drive each port's output pins from its latch and masks.
  void OutputA();
  void OutputB();
  void OutputC();

  int32_t GroupAMode = 0;  // 0 mode 0, 1 strobed, 2 and 3 bidirectional port A
  int32_t GroupBMode = 0;  // 0 mode 0, 1 strobed
  int32_t InMaskA = 0, InMaskB = 0, InMaskC = 0;
  int32_t OutMaskA = 0, OutMaskB = 0, OutMaskC = 0;
  int32_t LatchA = 0, LatchB = 0, LatchC = 0;
};
extern T8255 Ppi;

// Payout lines behind the 8255, 0 or 1: the last levels port A drove.
extern int32_t Hopper1Motor;  // port A bit 0
extern int32_t Hopper2Motor;  // port A bit 6
extern int32_t PayoutSense;   // port A bit 7: inverts the coin-out optos
// Which hoppers are fitted: hopper 1, hopper 2, the casino hopper.
extern int32_t HopperFitted[3];

// ---- alphanumeric display controller ---------------------------------------------
// A 16-character display behind a serial controller: bytes arrive MSB first,
// one bit per falling clock edge, and run as character, cursor and
// brightness commands.

class TFruitAlpha;

class TOKIAlpha {
 public:
  TOKIAlpha() { Reset(); }
  // Back to the power-on state; the attached display keeps what it shows.
  void Reset();
  // Clock and data levels of the controller's lines, 0 or 1.
  void Clock(int32_t clock, int32_t data);
  // The layout's display, or none; a display is brought up to date at once.
  void Attach(TFruitAlpha* display);

  int32_t BitCount = 0;  // bits of ShiftReg received, 0-8
  int32_t LastClock = 0;
  int32_t Cursor = 15;     // where the next character goes; 16 = past the end
  int32_t ShiftReg = 0;
  int32_t Brightness = 32;  // 0-31; 32 until the first brightness command
  char Text[16];
  char Dots[16];  // '.' where the decimal point is lit, else ' '
  TFruitAlpha* Display = nullptr;  // owned by the layout

 private:
  void Execute(uint32_t command);
  void Push();
};
extern TOKIAlpha Alpha;

// Characters of a character command's low 6 bits: 0x00-0x1F are '@'-'_',
// 0x20-0x3F are ' '-'?'.
inline constexpr std::array<char, 64> CharTable = [] {
  std::array<char, 64> t{};
  for (int i = 0; i < 64; ++i) t[i] = static_cast<char>(i < 0x20 ? i + 0x40 : i);
  return t;
}();
// The shown colour at a brightness of 0-31: each channel goes from the
// unlit colour's (0) to the lit colour's (31).
uint32_t AlphaBlend(uint32_t unlit, uint32_t lit, int32_t brightness);

// ---- 68681 DUART ------------------------------------------------------------------

// Timer calls since the counter last moved, 0-15. Kept as the distance
// below 16, so that one call is one add whose zero result says the counter
// moves; it reads and assigns as the plain count.
class TDuartDivider {
 public:
  constexpr operator uint32_t() const { return static_cast<uint32_t>(Left + 16); }
  // A count above 15 moves the counter at the next call, as 15 does.
  constexpr TDuartDivider& operator=(uint32_t count) {
    Left = count < 16 ? static_cast<int32_t>(count) - 16 : -1;
    return *this;
  }
  // Counts one call; true on the 16th, which starts the count again.
  bool Step() {
    if (++Left != 0) [[likely]] return false;
    Left = -16;
    return true;
  }

 private:
  int32_t Left = -16;
};

// Registers as the 68681 data sheet names them. ISR bits: 0 transmitter A
// ready, 1 receiver A ready, 3 counter/timer ready, 4 transmitter B ready.
struct TDuartState {
  uint8_t MR1A, MR1B;
  uint8_t SRA, SRB;  // bit 0 rx ready, 1 rx full, 2 tx ready, 3 tx empty
  uint8_t RHRA, RHRB;
  uint8_t ISR;
  uint8_t IVR;
  uint8_t MR2A, MR2B;  // MR2A bit 7: channel A loop-back
  uint8_t IP;          // 0x20, 0x00 while "Test" is held
  uint8_t IPCR;
  uint8_t OPR;
  uint8_t OPCR, CSRA, CSRB, CRA, CRB, THRA, THRB, ACR;
  uint8_t IMR;
  uint8_t CTUR, CTLR;
  TDuartDivider Divider;
  uint8_t MrPointerA, MrPointerB;
  uint32_t Counter;
  uint8_t CounterRunning;
};
extern TDuartState DuartState;

// Value read back from registers 14 and 15, which act as counter commands.
inline constexpr uint32_t kDuartCommandReadValue = 0xFF;

void DuartReset();
uint32_t DuartRead(uint32_t reg);
void DuartWrite(uint32_t reg, uint32_t value);

// The counter moves on every 16th call of the timer, which counts the
// board's instructions: one call before each.
void DuartCounterStep(uint32_t amount);
inline void DuartTimerTick(uint32_t amount) {
  if (DuartState.Divider.Step()) [[unlikely]] DuartCounterStep(amount);
}
// `calls` calls of the timer at once, each moving the counter by `amount`.
void DuartTimerAdvance(uint32_t calls, uint32_t amount);
// Calls of the timer from now until the one that next sets the counter's
// interrupt bit (1 = the next call); UINT32_MAX while the counter is stopped.
uint32_t DuartCallsToExpiry(uint32_t amount);
// Level 5 is requested while these share a bit.
inline bool DuartIrqPending() { return (DuartState.ISR & DuartState.IMR) != 0; }

// ---- once-only level-6 source ----------------------------------------------------

extern uint32_t Level6Counter;
extern bool Level6Fired;
// Raises level 6 the first time the count passes kLevel6Count; never again.
inline constexpr uint32_t kLevel6Count = 100;
void Level6Tick(uint32_t amount);
// True when a count of 1 now raises level 6.
inline bool Level6FiresNext() { return !Level6Fired && Level6Counter >= kLevel6Count; }
