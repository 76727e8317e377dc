#include "hrdware.h"

#include <cstdio>

#include "cpu.h"
#include "qor.h"

// ---- 8255 parallel port --------------------------------------------------------

T8255 Ppi;

void T8255::Reset() {
  LatchA = LatchB = LatchC = 0;
  Control = 0x9B;  // all three ports inputs
}

uint32_t T8255::Read(uint32_t port) {
  switch (port & 3) {
    case 0: return static_cast<uint32_t>(LatchA) & 0xFF;
    case 1: return static_cast<uint32_t>(LatchB) & 0xFF;
    case 2: return static_cast<uint32_t>(LatchC) & 0xFF;
    default: return static_cast<uint32_t>(Control) & 0xFF;
  }
}

void T8255::Write(uint32_t port, uint32_t value) {
  const int32_t v = static_cast<int32_t>(value & 0xFF);
  switch (port & 3) {
    case 0: LatchA = v; break;
    case 1: LatchB = v; break;
    case 2: LatchC = v; break;
    default: Control = v; break;
  }
}

// ---- alphanumeric display controller ---------------------------------------------

// ---- 68681 DUART ------------------------------------------------------------------

TDuartState DuartState = [] {
  TDuartState d{};
  d.IVR = 0x0F;
  return d;
}();

namespace {

constexpr uint8_t kSrRxReady = 0x01, kSrRxFull = 0x02, kSrTxReady = 0x04, kSrTxEmpty = 0x08;
constexpr uint8_t kIsrTxA = 0x01, kIsrRxA = 0x02, kIsrCounter = 0x08, kIsrTxB = 0x10;

uint32_t Preload() { return static_cast<uint32_t>(DuartState.CTUR) << 8 | DuartState.CTLR; }

// Command register write of one channel.
void ChannelCommand(uint8_t c, uint8_t& sr, uint8_t& mrPointer, uint8_t isrTx) {
  TDuartState& d = DuartState;
  if (c & 0x04) {  // enable transmitter
    d.ISR |= isrTx;
    sr |= kSrTxReady | kSrTxEmpty;
  }
  if (c & 0x08) {  // disable transmitter
    d.ISR &= static_cast<uint8_t>(~isrTx);
    sr &= static_cast<uint8_t>(~(kSrTxReady | kSrTxEmpty));
  }
  switch ((c >> 4) & 7) {
    case 1: mrPointer = 0; break;  // reset mode-register pointer
    case 3:                        // reset transmitter
      sr &= static_cast<uint8_t>(~(kSrTxReady | kSrTxEmpty));
      d.ISR &= static_cast<uint8_t>(~isrTx);
      break;
    case 4: sr &= 0x0F; break;  // reset error status
    default: break;
  }
}

void TransmitA(uint8_t v) {
  TDuartState& d = DuartState;
  if (d.MR2A & 0x80) {  // local loop-back into the receiver
    d.RHRA = v;
    d.SRA |= kSrRxReady | kSrRxFull;
    d.ISR |= kIsrRxA;
    return;
  }
  std::printf("Char transmitted %d\n", v);
  std::fflush(stdout);
}

}  // namespace

void DuartReset() {
  TDuartState& d = DuartState;
  d.IVR = 0x0F;
  d.Counter = 0;
  d.CounterRunning = 0;
  d.MrPointerA = d.MrPointerB = 0;
  d.IMR = d.ISR = d.OPR = 0;
  d.MR1A = d.MR1B = d.MR2A = d.MR2B = 0;
  d.CSRA = d.CSRB = 0;
  d.SRA = d.SRB = 0;
}

uint32_t DuartRead(uint32_t reg) {
  TDuartState& d = DuartState;
  d.IP = (PanelSwitches & 1) ? 0x00 : 0x20;
  switch (reg & 15) {
    case 0: {
      const uint8_t v = d.MrPointerA ? d.MR2A : d.MR1A;
      d.MrPointerA = 1;
      return v;
    }
    case 1: return d.SRA;
    case 3:
      d.ISR &= static_cast<uint8_t>(~kIsrRxA);
      d.SRA &= static_cast<uint8_t>(~(kSrRxReady | kSrRxFull));
      return d.RHRA;
    case 4:
      d.ISR &= 0x7F;
      return d.IPCR;
    case 5: return d.ISR;
    case 6: return (d.Counter >> 8) & 0xFF;
    case 7: return d.Counter & 0xFF;
    case 8: {
      const uint8_t v = d.MrPointerB ? d.MR2B : d.MR1B;
      d.MrPointerB = 1;
      return v;
    }
    case 9: return d.SRB;
    case 11: return d.RHRB;
    case 12: return d.IVR;
    case 13: return d.IP;
    case 14:  // start counter
      d.CounterRunning = 1;
      d.Counter = Preload();
      return kDuartCommandReadValue;
    case 15:  // stop counter: only acknowledges; the counter keeps running
      d.ISR &= static_cast<uint8_t>(~kIsrCounter);
      return kDuartCommandReadValue;
    default: return 0;  // 2, 10
  }
}

void DuartWrite(uint32_t reg, uint32_t value) {
  TDuartState& d = DuartState;
  const uint8_t v = static_cast<uint8_t>(value);
  switch (reg & 15) {
    case 0:
      (d.MrPointerA ? d.MR2A : d.MR1A) = v;
      d.MrPointerA = 1;
      break;
    case 1: d.CSRA = v; break;
    case 2:
      d.CRA = v;
      ChannelCommand(v, d.SRA, d.MrPointerA, kIsrTxA);
      break;
    case 3:
      d.THRA = v;
      TransmitA(v);
      break;
    case 4: d.ACR = v; break;
    case 5: d.IMR = v; break;
    case 6: d.CTUR = v; break;
    case 7: d.CTLR = v; break;
    case 8:
      (d.MrPointerB ? d.MR2B : d.MR1B) = v;
      d.MrPointerB = 1;
      break;
    case 9: d.CSRB = v; break;
    case 10:
      d.CRB = v;
      ChannelCommand(v, d.SRB, d.MrPointerB, kIsrTxB);
      break;
    case 11: d.THRB = v; break;  // channel B goes nowhere
    case 12: d.IVR = v; break;
    case 13: d.OPCR = v; break;
    case 14: d.OPR |= v; break;
    case 15: d.OPR &= static_cast<uint8_t>(~v); break;
  }
}

void DuartCounterStep(uint32_t amount) {
  TDuartState& d = DuartState;
  if (!d.CounterRunning) return;
  uint32_t overshoot = 0;
  if (amount < d.Counter) {
    d.Counter -= amount;
  } else {
    overshoot = amount - d.Counter;
    d.Counter = 0;
  }
  if (d.Counter == 0) {
    d.ISR |= kIsrCounter;
    d.Counter = Preload() - overshoot;
  }
}

// ---- once-only level-6 source ----------------------------------------------------

uint32_t Level6Counter = 0;
bool Level6Fired = false;

void Level6Tick(uint32_t amount) {
  Level6Counter += amount;
  if (Level6Counter <= 100) return;
  Level6Counter = 0;
  if (Level6Fired) return;
  Level6Fired = true;
  CpuSetIrq(6);
}
