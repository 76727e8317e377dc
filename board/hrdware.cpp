#include "hrdware.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <poll.h>
#include <unistd.h>

#include "cpu.h"
#include "fruitalpha.h"
#include "qor.h"

// ---- 8255 parallel port --------------------------------------------------------

T8255 Ppi;

int32_t Hopper1Motor = 0;
int32_t Hopper2Motor = 0;
int32_t PayoutSense = 0;
int32_t HopperFitted[3] = {1, 0, 0};

namespace {

// The level a port drives on its pins: the latch where the bit is an
// output, 1 where it is not.
inline uint32_t DrivenPins(int32_t latch, int32_t outMask) {
  return static_cast<uint32_t>((latch & outMask) | (~outMask & 0xFF)) & 0xFF;
}

// What a port read returns: the pins on its input bits, the latch on bits
// that are outputs only. The pins are sampled only when the port has an
// input bit, since sampling them has side effects.
template <uint32_t (T8255::*Input)()>
inline uint32_t PortRead(T8255& p, int32_t inMask, int32_t latch, int32_t outMask) {
  const uint32_t pins = inMask ? (p.*Input)() & static_cast<uint32_t>(inMask) : 0;
  return (pins | static_cast<uint32_t>(latch & outMask & ~inMask)) & 0xFF;
}

// Sets the input bits of a mask within the given half, clearing them in the
// matching output mask (or the other way round).
inline void SetDirection(int32_t& inMask, int32_t& outMask, int32_t bits, bool input) {
  if (input) {
    inMask |= bits;
    outMask &= ~bits;
  } else {
    inMask &= ~bits;
    outMask |= bits;
  }
}

}  // namespace

void T8255::SetMode(uint32_t mode, bool refresh) {
  GroupAMode = static_cast<int32_t>((mode >> 5) & 3);
  GroupBMode = static_cast<int32_t>((mode >> 2) & 1);
  if (GroupAMode == 1 || GroupBMode == 1) return;  // strobed modes: not modelled

  if (GroupAMode == 0) {
    SetDirection(InMaskA, OutMaskA, 0xFF, mode & 0x10);
    SetDirection(InMaskC, OutMaskC, 0xF0, mode & 0x08);
  } else {  // bidirectional port A: handshake lines on port C
    InMaskA = OutMaskA = 0xFF;
    InMaskC = 0xF7;
    OutMaskC = 0xFF;
  }
  SetDirection(InMaskB, OutMaskB, 0xFF, mode & 0x02);
  SetDirection(InMaskC, OutMaskC, 0x0F, mode & 0x01);

  LatchA = LatchB = LatchC = 0;
  if (refresh) {
    OutputA();
    OutputB();
    OutputC();
  }
}

uint32_t T8255::Read(uint32_t port) {
  switch (port & 3) {
    case 0: return PortRead<&T8255::InputA>(*this, InMaskA, LatchA, OutMaskA);
    case 1: return PortRead<&T8255::InputB>(*this, InMaskB, LatchB, OutMaskB);
    case 2: return PortRead<&T8255::InputC>(*this, InMaskC, LatchC, OutMaskC);
    default: return 0xFF;  // control register
  }
}

void T8255::Write(uint32_t port, uint32_t value) {
  const int32_t v = static_cast<int32_t>(value & 0xFF);
  switch (port & 3) {
    case 0:
      LatchA = v;
      OutputA();
      break;
    case 1:
      LatchB = v;
      OutputB();
      break;
    case 2:
      LatchC = v;
      OutputC();
      break;
    default:
      if (v & 0x80) {
        SetMode(static_cast<uint32_t>(v & 0x7F), true);
      } else {  // port C bit set/reset
        const int32_t bit = 1 << ((v >> 1) & 7);
        LatchC = (v & 1) ? LatchC | bit : LatchC & ~bit;
        OutputC();
      }
      break;
  }
}

uint32_t T8255::InputA() { return 0xFF; }

uint32_t T8255::InputB() {
  const bool wave1 = HopperPulse[0] & 0x20, wave2 = HopperPulse[1] & 0x20;
  uint32_t v = 0xED;  // bits 1 and 4 low, 2, 5, 6 and 7 high
  if (wave1 && HopperFitted[0] && Hopper1Motor) v &= ~0x01u;
  if (wave2 && ((HopperFitted[1] && Hopper2Motor) || (HopperFitted[2] && SlideState != 0))) v &= ~0x08u;
  if (PayoutSense) v ^= 0x09;
  IoIndicators.PayFlg0 = wave1;
  IoIndicators.PayFlg1 = wave2;
  return v;
}

uint32_t T8255::InputC() {
  uint32_t v = 0xF0;  // bits 0-3 low
  if (PanelSwitches & 0x20) v &= ~0x20u;  // "Top Up" held
  if (HopperFitted[0]) v &= ~0x40u;
  if (HopperFitted[1]) v &= ~0x10u;
  if (SlideState == 1 && !HopperFitted[2]) {  // the slide reports its payout once
    SlideState = 0;
    IoIndicators.PaySld = false;
    v &= ~0x80u;
  }
  if (PayoutSense) v |= 0x80;
  return v;
}

void T8255::OutputA() {
  const uint32_t v = DrivenPins(LatchA, OutMaskA);
  Hopper1Motor = static_cast<int32_t>(v & 1);
  if (v & 0x10) {
    SlideState = 1;
    IoIndicators.PaySld = true;
  }
  Hopper2Motor = static_cast<int32_t>((v >> 6) & 1);
  PayoutSense = static_cast<int32_t>((v >> 7) & 1);
  TIoIndicators& io = IoIndicators;
  io.PiaA = static_cast<uint8_t>(v);
  io.PayH0 = v & 0x01;
  io.PayEn = v & 0x10;
  io.PayH1 = v & 0x40;
  io.PayOpto = v & 0x80;
}

void T8255::OutputB() { IoIndicators.PiaB = static_cast<uint8_t>(DrivenPins(LatchB, OutMaskB)); }

void T8255::OutputC() {
  const uint32_t v = DrivenPins(LatchC, OutMaskC);
  if (v & 0x04) Alpha.Clock(static_cast<int32_t>(v & 1), static_cast<int32_t>((v >> 1) & 1));
  else Alpha.Reset();
  IoIndicators.PiaC = static_cast<uint8_t>(v);
}

// ---- alphanumeric display controller ---------------------------------------------

TOKIAlpha Alpha;

void TOKIAlpha::Reset() {
  BitCount = 0;
  LastClock = 0;
  ShiftReg = 0;
  Cursor = 15;
  Brightness = 32;
  std::memset(Text, ' ', sizeof Text);
  std::memset(Dots, ' ', sizeof Dots);
}

void TOKIAlpha::Clock(int32_t clock, int32_t data) {
  if (clock == LastClock) return;
  if (LastClock == 1) {  // falling edge: shift in one bit, MSB first
    if (data) ShiftReg |= 0x80 >> BitCount;
    ++BitCount;
  }
  LastClock = clock;
  if (BitCount == 8) {
    Execute(static_cast<uint32_t>(ShiftReg));
    BitCount = 0;
    ShiftReg = 0;
  }
}

void TOKIAlpha::Attach(TFruitAlpha* display) {
  Display = display;
  Push();
}

void TOKIAlpha::Execute(uint32_t c) {
  if (c < 0x80) {  // character
    if (Cursor < 0 || Cursor > 15) return;
    const char ch = CharTable[c & 0x3F];
    if (ch == '.' || ch == ',') {  // lights the point of the character before the cursor
      Dots[(Cursor - 1) & 15] = '.';
      if (Display) Display->SetDecimals(std::string_view(Dots, sizeof Dots));
      return;
    }
    Dots[Cursor] = ' ';
    Text[Cursor] = ch;
    Push();
    ++Cursor;
  } else if ((c & 0xE0) == 0xA0) {  // cursor
    Cursor = static_cast<int32_t>((c + 1) & 15);
  } else if ((c & 0xE0) == 0xE0) {  // brightness
    Brightness = static_cast<int32_t>(c & 0x1F);
    if (Display)
      Display->SetDispColor(AlphaBlend(ColorToRGB(Display->UnLitColor()), ColorToRGB(Display->LitColor()), Brightness));
  }
}

void TOKIAlpha::Push() {
  if (!Display) return;
  Display->SetText(std::string_view(Text, sizeof Text));
  Display->SetDecimals(std::string_view(Dots, sizeof Dots));
}

uint32_t AlphaBlend(uint32_t unlit, uint32_t lit, int32_t brightness) {
  const uint32_t b = static_cast<uint32_t>(brightness);
  uint32_t colour = 0;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t u = (unlit >> shift) & 0xFF, l = (lit >> shift) & 0xFF;
    // Truncates towards the unlit end when it is the darker, else towards the lit one.
    const uint32_t c = u < l ? u + (l - u) * b / 31 : l + (u - l) * (31 - b) / 31;
    colour |= c << shift;
  }
  return colour;
}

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

// The transmitted character as a line on standard output. The line goes out
// in one write, and only when standard output takes it now: a closed pipe, a
// terminal that takes nothing more or a failed write loses this line and
// never stops or ends the machine.
void SerialLine(uint8_t v) {
  char line[32];
  const int length = std::snprintf(line, sizeof line, "Char transmitted %d\n", v);
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (poll(&out, 1, 0) != 1 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) || !(out.revents & POLLOUT)) return;
  ssize_t written;
  do {
    written = write(STDOUT_FILENO, line, static_cast<size_t>(length));
  } while (written < 0 && errno == EINTR);
}

void TransmitA(uint8_t v) {
  TDuartState& d = DuartState;
  if (d.MR2A & 0x80) {  // local loop-back into the receiver
    d.RHRA = v;
    d.SRA |= kSrRxReady | kSrRxFull;
    d.ISR |= kIsrRxA;
    return;
  }
  SerialLine(v);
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

void DuartTimerAdvance(uint32_t calls, uint32_t amount) {
  TDuartState& d = DuartState;
  const uint64_t position = static_cast<uint64_t>(d.Divider) + calls;
  d.Divider = static_cast<uint32_t>(position % 16);
  uint64_t moves = position / 16;
  if (!d.CounterRunning || moves == 0) return;
  // Moves that leave the counter above zero come off at once; any that
  // reach it run one by one, as the timer would make them.
  const uint64_t quiet = d.Counter == 0 ? 0 : (d.Counter - 1) / amount;
  const uint64_t now = moves < quiet ? moves : quiet;
  d.Counter -= static_cast<uint32_t>(now * amount);
  for (moves -= now; moves > 0; --moves) DuartCounterStep(amount);
}

uint32_t DuartCallsToExpiry(uint32_t amount) {
  const TDuartState& d = DuartState;
  if (!d.CounterRunning) return UINT32_MAX;
  const uint64_t moves = d.Counter <= amount ? 1 : (d.Counter + amount - 1) / amount;
  const uint64_t calls = (16 - static_cast<uint64_t>(d.Divider)) + 16 * (moves - 1);
  return calls < UINT32_MAX ? static_cast<uint32_t>(calls) : UINT32_MAX;
}

// ---- once-only level-6 source ----------------------------------------------------

uint32_t Level6Counter = 0;
bool Level6Fired = false;

void Level6Tick(uint32_t amount) {
  Level6Counter += amount;
  if (Level6Counter <= kLevel6Count) return;
  Level6Counter = 0;
  if (Level6Fired) return;
  Level6Fired = true;
  CpuSetIrq(6);
}
