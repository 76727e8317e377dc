// The board's peripheral chips: the 8255 parallel port, the alphanumeric
// display controller and the 68681 DUART, plus the once-only level-6 source.
#pragma once
#include <cstdint>

// ---- 8255 parallel port --------------------------------------------------------
// Ports at 0x480060-0x480067, port = (address - 0x480060) / 2: 0 A, 1 B,
// 2 C, 3 control. The pins behind the ports come with the payout hardware;
// until then the ports only keep their latches.

class T8255 {
 public:
  T8255() { Reset(); }
  void Reset();
  uint32_t Read(uint32_t port);
  void Write(uint32_t port, uint32_t value);

  int32_t LatchA = 0, LatchB = 0, LatchC = 0, Control = 0;
};
extern T8255 Ppi;

// ---- alphanumeric display controller ---------------------------------------------
// (driven through the 8255's port C; comes with the display issue)

// ---- 68681 DUART ------------------------------------------------------------------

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
  uint32_t Divider;  // timer calls since the counter last moved, 0-15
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

// The counter moves on every 16th call; the board tick calls this before
// every instruction, so the common case stays inline.
void DuartCounterStep(uint32_t amount);
inline void DuartTimerTick(uint32_t amount) {
  if (++DuartState.Divider < 16) return;
  DuartState.Divider = 0;
  DuartCounterStep(amount);
}
// Level 5 is requested while these share a bit.
inline bool DuartIrqPending() { return (DuartState.ISR & DuartState.IMR) != 0; }

// ---- once-only level-6 source ----------------------------------------------------

extern uint32_t Level6Counter;
extern bool Level6Fired;
// Raises level 6 the first time the count passes 100; never again.
void Level6Tick(uint32_t amount);
