// Address decoder, input bytes, board tick and interrupt acknowledge.
//
// Every access of the emulated 68000 comes through here, several per
// instruction, so ROM and RAM are decoded first and inline; the device
// registers sit behind one out-of-line decode per access kind.
#include "qor.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cpu.h"
#include "hrdware.h"

// ---- program ROM and board RAM ---------------------------------------------
//
// The images live in static storage so the bus routines index them without
// a pointer load or a null test. RomImage and RamImage only say whether a
// game has created them; the storage is cleared when it does.

namespace {
alignas(64) uint8_t RomStorage[kRomImageSize];
alignas(64) uint8_t RamStorage[kRamImageSize];
// The word at every byte address below RAM, in host order, made from
// RomStorage by BoardRomChanged: a word read of ROM (every opcode and most
// extension words) is then one load, where the big-endian bytes would take
// a load and two more instructions. Odd addresses have their word too, so
// no read needs a test first.
alignas(64) uint16_t RomWords[kRamBase];

inline uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
inline uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Brings RomWords level with the bytes first .. first + count - 1 of
// RomStorage. Called by every writer of RomStorage, so that none can leave
// the word reads behind the bytes.
void BoardRomChanged(uint32_t first, uint32_t count) {
  // The word at first - 1 holds the first byte too.
  const uint32_t begin = first > 0 ? first - 1 : 0;
  const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first} + count, kRamBase));
  for (uint32_t a = begin; a < end; ++a)
    RomWords[a] = static_cast<uint16_t>(Be16(RomStorage + a));
}

// Whether count bytes from address on lie in a ROM image that exists.
bool RomRangeWritable(uint32_t address, uint64_t count) {
  return RomImage && uint64_t{address} + count <= kRomImageSize;
}
}  // namespace

const uint8_t* RomImage = nullptr;
uint8_t* RamImage = nullptr;
bool ProgramLoaded = false;

void BoardCreateImages() {
  if (RomImage) return;
  std::memset(RomStorage, 0, sizeof RomStorage);
  std::memset(RamStorage, 0, sizeof RamStorage);
  // RomWords is still all zero, as RomStorage now is: the writers below
  // refuse to write before this, and keep it level with RomStorage after.
  RomImage = RomStorage;
  RamImage = RamStorage;
}

bool BoardWriteRom(uint32_t address, std::span<const uint8_t> bytes) {
  if (!RomRangeWritable(address, bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(RomStorage + address, bytes.data(), bytes.size());
  BoardRomChanged(address, static_cast<uint32_t>(bytes.size()));
  return true;
}

bool BoardFillRom(uint32_t address, uint32_t count, uint8_t value) {
  if (!RomRangeWritable(address, count)) return false;
  std::memset(RomStorage + address, value, count);
  BoardRomChanged(address, count);
  return true;
}

// ---- board state ---------------------------------------------------------------

int32_t InputPorts[kInputCells] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0x00, 0x00, 0xFF, 0x39, 9,    0xFF, 2,    100};
int32_t PanelSwitches = 0;
int32_t SystemSwitchInputs[4] = {32, 61, 59, 58};
int32_t CoinReleaseCount = 0;
int32_t InputCellsUnread[kInputCells] = {};
int32_t SwitchesUnread = 0;

int32_t MemBreakAddress = -1;
int32_t MemBreakHit = 0;
int32_t PcBreakAddress = -1;
int32_t PcBreakHit = 0;

alignas(64) int32_t LampTimers[kLampCount];
int32_t HopperPulse[2];

TIoIndicators IoIndicators;

namespace {

// Set by a memory-breakpoint hit and cleared by the tick, so a hit holds for
// the rest of the instruction that made it.
int32_t MemBreakHeld = 0;

// An address equal to MemBreakAddress; disarmed (-1) it is no hit.
[[gnu::noinline]] void MemBreakMatch() {
  if (MemBreakAddress == -1) {
    MemBreakHit &= MemBreakHeld;
    return;
  }
  MemBreakHit = 1;
  MemBreakHeld = 1;
  CpuEndSlice();
}

// A miss clears a hit unless the instruction under way made it; with no hit
// standing, which is nearly always, it stores nothing.
inline void MemBreakCompare(uint32_t address) {
  if (address == static_cast<uint32_t>(MemBreakAddress)) [[unlikely]]
    MemBreakMatch();
  else if (MemBreakHit) [[unlikely]]
    MemBreakHit = MemBreakHeld;
}

// ---- memory map addresses ----

constexpr uint32_t kDuartBase = 0x480000;  // 16 registers on odd and even bytes
constexpr uint32_t kInputBase = 0x480020;  // cells 0-10
constexpr uint32_t kInputEnd = 0x480036;
constexpr uint32_t kOpto = 0x480041;
constexpr uint32_t kPpiBase = 0x480060;  // 4 ports
constexpr uint32_t kSampleNumber = 0x480081;
constexpr uint32_t kSoundControl = 0x480083;
constexpr uint32_t kSoundStatus = 0x480085;
constexpr uint32_t kStatusLeds = 0x4800A0;
constexpr uint32_t kReelWord0 = 0x4800A2;
constexpr uint32_t kReelWord1 = 0x4800A4;
constexpr uint32_t kMeterSlide = 0x4800A6;
constexpr uint32_t kLampDataWord = 0x4800A8;
constexpr uint32_t kLedDataByte = 0x4800AB;
constexpr uint32_t kStrobe = 0x4800AF;
constexpr uint32_t kZeroByte = 0x657600;


// Reads one input byte. Cells 0-2 show the DIP switches (cell 13) and the
// percentage and stake/prize keys (cells 12 and 11, inverted); the others
// show themselves. A closed system switch pulls its input low, an open one
// lets it high; the switches are put into the cell read, and only that
// cell is worked out. The program has read those switches then.
void PutSystemSwitches(uint32_t source, int32_t& from) {
  const int32_t closed = PanelSwitches >> 1;  // bits 1-4: the system switches
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const uint32_t n = static_cast<uint32_t>(SystemSwitchInputs[i]);
    if (n >> 3 != source) continue;
    const int32_t bit = 1 << (n & 7);
    from = (closed >> i) & 1 ? from & ~bit : from | bit;
    SwitchesUnread &= ~(2 << i);
  }
}

// True when one of the system switches is wired to a bit of `source`. Most
// cells a game polls have none: four compares at once then pass them by.
inline bool SystemSwitchOnCell(uint32_t source) {
#if defined(__SSE2__)
  const __m128i inputs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(SystemSwitchInputs));
  const __m128i cells = _mm_srli_epi32(inputs, 3);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(cells, _mm_set1_epi32(static_cast<int32_t>(source)))) != 0;
#else
  for (const int32_t n : SystemSwitchInputs)
    if (static_cast<uint32_t>(n) >> 3 == source) return true;
  return false;
#endif
}

[[gnu::noinline]] uint32_t InputRead(uint32_t a) {
  const uint32_t cell = (a - kInputBase) >> 1;
  const uint32_t source = cell < 3 ? 13 - cell : cell;
  int32_t& from = InputPorts[source];
  if (SystemSwitchOnCell(source)) [[unlikely]] PutSystemSwitches(source, from);
  InputCellsUnread[source] = 0;
  int32_t value = from;
  if (cell < 3) {
    if (cell != 0) value ^= 0xFF;
    InputPorts[cell] = value;
    InputCellsUnread[cell] = 0;
  }
  // A coin code is handed out for seven reads, then the mechanism idles; the
  // user's next coin waits until the program has read that idle byte.
  int32_t* in = InputPorts;
  if (cell == kCoinCell) {
    CoinCellUnread = false;
    if ((in[kCoinCell] & 0xDF) != 0xDF) {
      if (CoinReleaseCount == 0) {
        CoinReleaseCount = 6;
      } else if (--CoinReleaseCount == 0) {
        in[kCoinCell] = in[14] == 1 ? 0xFF : 0xDF;
        CoinCellUnread = true;
      }
    }
  }
  return static_cast<uint32_t>(value) & 0xFF;
}

// DUART register accesses. The timer calls the run loop skipped are made up
// before a read of the counter or its start command; an access that can
// raise an interrupt request or start the counter has the tick look again
// before the next instruction. The others only read, or clear status bits.
void MakeUpTicks();
void TickBeforeNextInstruction();
[[gnu::noinline]] uint32_t DuartAccessRead(uint32_t reg) {
  reg &= 15;
  if (reg == 6 || reg == 7 || reg == 14) MakeUpTicks();
  if (reg == 13) SwitchesUnread &= ~1;  // the input port: "Test"
  const uint32_t v = DuartRead(reg);
  if (reg == 14) TickBeforeNextInstruction();
  return v;
}
[[gnu::noinline]] void DuartAccessWrite(uint32_t reg, uint32_t v) {
  reg &= 15;
  DuartWrite(reg, v);
  // Command registers (transmitters enabled), transmit A (loop-back) and the
  // interrupt mask.
  if (reg == 2 || reg == 3 || reg == 5 || reg == 10) TickBeforeNextInstruction();
}

uint32_t PpiAccessRead(uint32_t port) {
  if (port == 2) SwitchesUnread &= ~0x20;  // port C: "Top Up"
  return Ppi.Read(port) & 0xFF;
}

// The input bytes, which a game polls most, are decoded first.
[[gnu::noinline]] uint32_t ReadByteDevice(uint32_t a) {
  if (a - kInputBase < kInputEnd - kInputBase) return InputRead(a);
  if (a - kDuartBase < 0x20) return DuartAccessRead((a - kDuartBase) >> 1) & 0xFF;
  if (a - kPpiBase < 8) return PpiAccessRead((a - kPpiBase) >> 1);
  if (a == kOpto) return OptoByte();
  if (a == kSoundStatus) return static_cast<uint32_t>(SoundReady()) & 0xFF;
  if (a == kZeroByte) return 0;
  if (a > kSoundStatus) return 1;
  return RomStorage[a];  // undecoded, below 0x480086
}

// The byte registers but the LED data and the lamp strobe.
[[gnu::noinline]] void WriteByteOtherDevice(uint32_t a, uint32_t v) {
  if (a - kDuartBase < 0x20) DuartAccessWrite((a - kDuartBase) >> 1, v);
  else if (a - kPpiBase < 8) Ppi.Write((a - kPpiBase) >> 1, v);
  else if (a == kSampleNumber) SampleNumberWrite(v);
  else if (a == kSoundControl) SoundControlWrite(v);
}

// The LED data and the lamp strobe, written on every pass of the lamp
// multiplexing, are decoded first; the LED data store comes before any
// register is saved for the strobe's work.
[[gnu::noinline]] void WriteByteDevice(uint32_t a, uint32_t v) {
  if (a == kLedDataByte) LedData = static_cast<int32_t>(v);
  else if (a == kStrobe) LampStrobe(v);
  else WriteByteOtherDevice(a, v);
}

// The word registers but the lamp data: apart, so that the lamp data write
// below saves no registers for the reel steps.
[[gnu::noinline]] void WriteWordDevice(uint32_t a, uint32_t v) {
  switch (a) {
    case kStatusLeds:
      IoIndicators.PorLed = !(v & 0x100);
      IoIndicators.StsLed = !(v & 0x200);
      break;
    case kReelWord0:
      for (int i = 0; i < 4; ++i) StepReel(i, (v >> (4 * i)) & 0xF);
      break;
    case kReelWord1:
      for (int i = 0; i < 2; ++i) StepReel(4 + i, (v >> (4 * i)) & 0xF);
      break;
    case kMeterSlide: MeterSlideWrite(v); break;
    default: break;
  }
}

// The lamp data, written on every pass of the lamp multiplexing, first.
[[gnu::noinline]] void WriteWordAboveRam(uint32_t a, uint32_t v) {
  if (a == kLampDataWord) {
    LampData = static_cast<int32_t>(v);
    return;
  }
  if (a - kRamBase == kRamImageSize - 1) {  // the low byte would land past RAM: dropped
    RamStorage[kRamImageSize - 1] = static_cast<uint8_t>(v >> 8);
    return;
  }
  WriteWordDevice(a, v);
}

[[gnu::noinline]] void WriteLongAboveRam(uint32_t a, uint32_t v) {
  // Only the bytes that fall inside RAM are stored; long writes reach nothing else.
  for (uint32_t o = a - kRamBase, i = 0; i < 4 && o + i < kRamImageSize; ++i)
    RamStorage[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

// ---- bus routines ------------------------------------------------------------------
//
// The word and long reads carry every opcode, extension word and vector
// fetch; in the whole-program build their ROM and RAM paths are inlined into
// the core's handlers. The byte routines, with the breakpoint compare, and
// the writes stay calls (also in the handlers' register-field copies, which
// inline everything else): inlined they cost more in the handlers than the call.

#if defined(__GNUC__) && !defined(__clang__)
// GCC warns that an external function may not be inlinable; across units
// only the whole-program build inlines them, as intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif

[[gnu::noinline]] uint32_t BoardReadByte(uint32_t a) {
  MemBreakCompare(a);
  if (a < kRamBase) return RomStorage[a];
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize) return RamStorage[o];
  return ReadByteDevice(a);
}

// Above RAM nothing answers a word or long read and the bus returns the
// address (a word read gets a word, so the opcode table and the disassembler
// stay in range). A read over the last bytes of RAM takes the bytes past its
// end as byte reads there would: from the ROM buffer. No path makes a call,
// so a handler with one of these inlined needs no registers saved.
namespace {
[[gnu::always_inline]] inline uint32_t ReadWord24(uint32_t a) {
  if (a < kRamBase) [[likely]] return RomWords[a];  // program and tables: laid out straight
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize - 1) return Be16(RamStorage + o);
  if (o != kRamImageSize - 1) return a & 0xFFFF;
  return static_cast<uint32_t>(RamStorage[o]) << 8 | RomStorage[kRamBase + kRamImageSize];
}

[[gnu::always_inline]] inline uint32_t ReadLong24(uint32_t a) {
  if (a < kRamBase) return Be32(RomStorage + a);
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize - 3) return Be32(RamStorage + o);
  if (o >= kRamImageSize) return a;
  const uint32_t inRam = kRamImageSize - o;  // 1-3 bytes
  return Be32(RamStorage + kRamImageSize - 4) << (8 * (4 - inRam)) |
         Be32(RomStorage + kRamBase + kRamImageSize) >> (8 * inRam);
}
}  // namespace

[[gnu::always_inline]] uint32_t BoardReadWord(uint32_t a) { return ReadWord24(a); }
[[gnu::always_inline]] uint32_t BoardReadLong(uint32_t a) { return ReadLong24(a); }

// The core's reads come unmasked: a ROM address with the top byte clear, as
// the program's own always are, is one compare away from its word.
[[gnu::always_inline]] uint32_t BoardCpuReadWord(uint32_t a) {
  if (a < kRamBase) [[likely]] return RomWords[a];
  return ReadWord24(a & kAddrMask);
}

[[gnu::always_inline]] uint32_t BoardCpuReadLong(uint32_t a) {
  if (a < kRamBase) return Be32(RomStorage + a);
  return ReadLong24(a & kAddrMask);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

[[gnu::noinline]] void BoardWriteByte(uint32_t a, uint32_t v) {
  MemBreakCompare(a);
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize) {
    RamStorage[o] = static_cast<uint8_t>(v);
    return;
  }
  WriteByteDevice(a, v & 0xFF);
}

[[gnu::noinline]] void BoardWriteWord(uint32_t a, uint32_t v) {
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize - 1) {
    const uint16_t be = __builtin_bswap16(static_cast<uint16_t>(v));
    std::memcpy(RamStorage + o, &be, sizeof be);
    return;
  }
  WriteWordAboveRam(a, v & 0xFFFF);
}

[[gnu::noinline]] void BoardWriteLong(uint32_t a, uint32_t v) {
  const uint32_t o = a - kRamBase;
  if (o < kRamImageSize - 3) {
    const uint32_t be = __builtin_bswap32(v);
    std::memcpy(RamStorage + o, &be, sizeof be);
    return;
  }
  WriteLongAboveRam(a, v);
}

// ---- tick, interrupt acknowledge, device reset ---------------------------------------

namespace {

// Ages the timers n .. end-1 one by one: a lamp that goes dark calls LampOff
// at once, before the next timer is aged.
void AgeLampsInOrder(int32_t n, int32_t end) {
  for (; n < end; ++n)
    if (LampTimers[n] > 0 && --LampTimers[n] == 0) LampOff(n);
}

// Ages every lit lamp by one step, in lamp-number order. Done sixteen timers
// at a time: a group in which no timer is at 1 turns no lamp off, so it is
// aged in vector registers; only a group with a lamp going dark takes the
// ordered loop.
void AgeLamps() {
#if defined(__SSE2__)
  constexpr int32_t kGroup = 16;
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1);
  for (int32_t base = 0; base < kLampCount; base += kGroup) {
    __m128i* t = reinterpret_cast<__m128i*>(LampTimers + base);
    __m128i aged[4], ending = zero;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_load_si128(t + i);
      aged[i] = _mm_add_epi32(v, _mm_cmpgt_epi32(v, zero));  // -1 where lit
      ending = _mm_or_si128(ending, _mm_cmpeq_epi32(v, one));
    }
    if (_mm_movemask_epi8(ending) == 0) [[likely]] {
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i) _mm_store_si128(t + i, aged[i]);
    } else {
      AgeLampsInOrder(base, base + kGroup);
    }
  }
#else
  AgeLampsInOrder(0, kLampCount);
#endif
}

// The cycle gates: hopper pulses at every multiple of 1024 cycles charged in
// the slice, lamp ageing and the level-6 count at every multiple of 2048.
constexpr int32_t kPulseGateMask = 0x3FF, kAgeGateMask = 0x7FF;

// Cycles from `cycles` to the next multiple of 1024.
inline int32_t CyclesToNextGate(int32_t cycles) { return ((cycles | kPulseGateMask) + 1) - cycles; }

// Runs when the cycles charged in the slice are a multiple of 1024.
void CycleGates(int32_t cycles) {
  if ((cycles & kAgeGateMask) == 0) {
    AgeLamps();
    Level6Tick(1);
  }
  for (int32_t& p : HopperPulse) p = (p + 1) & 0xFF;
}

// The program counter equals PcBreakAddress; disarmed (-1) it is no hit.
[[gnu::noinline]] void PcBreakMatch() {
  if (PcBreakAddress == -1) {
    PcBreakHit = 0;
    return;
  }
  PcBreakHit = 1;
  CpuEndSlice();
}

// Each call of the DUART timer moves its counter by this much.
constexpr uint32_t kTimerStep = 2;

// The board's work before one instruction, in its order: the DUART timer,
// the level-5 request, the cycle gates, the breakpoints.
inline void TickSteps() {
  DuartTimerTick(kTimerStep);
  if (DuartIrqPending()) [[unlikely]] CpuSetIrq(5);
  const int32_t cycles = CpuCyclesRun();
  if ((cycles & kPulseGateMask) == 0) [[unlikely]] CycleGates(cycles);
  MemBreakHeld = 0;
  if (CpuState.PC == static_cast<uint32_t>(PcBreakAddress)) [[unlikely]]
    PcBreakMatch();
  else
    PcBreakHit = 0;
}

// The run loop runs instructions between ticks without the board. Of the
// ticks it skips, only the DUART timer's calls would do anything; they are
// made up in one go whenever the timer's state is needed.
//
// InstrAtTick is InstrToTick as the last tick (or make-up) left it. The run
// loop counts InstrToTick down as each instruction ends, so the calls owed
// are the instructions ended since, less the one whose tick was made; inside
// an instruction, the one under way had its tick too.
int32_t InstrAtTick = 0;
// Set while BoardTick runs.
bool InTick = false;
// Set while the board is ticked before every instruction: nothing is owed.
bool TickingEveryInstruction = false;
// Set when a tick is needed before the next instruction, while a tick runs.
bool TickSoon = false;

// Inside an instruction (a slice runs and its tick does not).
inline bool InsideInstruction() { return InSlice && !InTick; }

inline uint32_t CallsOwed() {
  if (TickingEveryInstruction) return 0;
  const int32_t owed = InstrAtTick - InstrToTick - (InsideInstruction() ? 0 : 1);
  return owed > 0 ? static_cast<uint32_t>(owed) : 0;
}

void MakeUpTicks() {
  if (TickingEveryInstruction) return;
  if (const uint32_t owed = CallsOwed()) [[unlikely]] DuartTimerAdvance(owed, kTimerStep);
  InstrAtTick = InstrToTick + (InsideInstruction() ? 0 : 1);
}

// Something changed that a tick must see before the next instruction: a
// DUART access, an interrupt taken, a device reset. Between slices the next
// slice's first tick sees it.
void TickBeforeNextInstruction() {
  MakeUpTicks();
  if (InsideInstruction()) {
    CpuTickBeforeNextInstruction();
    InstrAtTick = 1;
  }
  TickSoon = true;
}

// While the DUART asks for level 5, every tick makes the request again. It
// changes nothing once level 5 is the input level and the mask holds it off;
// in any other state it must be made before the next instruction.
inline bool Level5NeedsRequest() {
  const TCpuState& s = CpuState;
  return DuartIrqPending() && (s.INT_LEVEL != 0x500 || s.SR_INT_MASK < 0x500);
}

// Scheduled ticks are never further apart than this, so no count comes near
// overflow.
constexpr int32_t kMaxInstructionsBetweenTicks = 1 << 24;

}  // namespace

void BoardMakeUpTicks() { MakeUpTicks(); }

uint32_t BoardTimerCallsOwed() { return CallsOwed(); }

namespace {

// The tick the run loop calls: makes up the skipped ticks, makes this
// instruction's, and asks for the next one where something can happen: the
// DUART counter's expiry, the next multiple of 1024 cycles (the cycle gates,
// which age the lamps, count the level-6 source and pulse the hoppers), an
// instruction at the armed PC breakpoint, or the next instruction while the
// level-5 request needs a look before every instruction.
void Tick() {
  // Inside a slice, with instructions left before the tick asked for and
  // away from the PC breakpoint, the run loop stopped at a multiple of 1024
  // cycles: only the cycle gates can have work, and unless the level-6
  // source fires, nothing is to be asked for again but the next multiple.
  // The DUART timer's call for the coming instruction is left owed with the
  // others.
  if (InstrToTick > 0 && !SliceStarting && CpuState.PC != static_cast<uint32_t>(PcBreakAddress)) [[likely]] {
    const int32_t cycles = CpuCyclesRun();
    if ((cycles & kAgeGateMask) != 0 || !Level6FiresNext()) {
      if ((cycles & kPulseGateMask) == 0) CycleGates(cycles);
      CpuTickAfter(InstrToTick, CyclesToNextGate(cycles));
      return;
    }
  }
  MakeUpTicks();
  TickSoon = false;
  TickSteps();
  int32_t instructions = kMaxInstructionsBetweenTicks;
  TickAtPc = static_cast<uint32_t>(PcBreakAddress);
  if (TickSoon || Level5NeedsRequest()) {
    instructions = 1;
  } else {
    const uint32_t toExpiry = DuartCallsToExpiry(kTimerStep);
    if (toExpiry < static_cast<uint32_t>(instructions)) instructions = static_cast<int32_t>(toExpiry);
  }
  const int32_t cycles = CpuCyclesRun();
  CpuTickAfter(instructions, CyclesToNextGate(cycles));
  InstrAtTick = instructions;
}

}  // namespace

void BoardTick() {
  InTick = true;
  TickingEveryInstruction = false;
  Tick();
  InTick = false;
}

void BoardTickEveryInstruction() {
  InTick = true;
  MakeUpTicks();  // what a run with scheduled ticks left owed
  TickingEveryInstruction = true;
  TickSteps();
  CpuTickAfter(1, INT32_MAX);
  InstrAtTick = 1;
  InTick = false;
}

int32_t BoardIntAck(int32_t level) {
  CpuSetIrq(0);
  // The DUART's request, still standing, is made again before the next
  // instruction.
  if (DuartIrqPending()) TickBeforeNextInstruction();
  return level == 5 ? static_cast<int32_t>(DuartState.IVR) : -1;
}

void BoardResetDevices() {
  MakeUpTicks();
  Ppi.Reset();
  DuartReset();
  TickBeforeNextInstruction();
}

