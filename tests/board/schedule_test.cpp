// The run loop ticks the board only where something can happen. These runs
// hold it against the same loop ticking the board before every instruction:
// the board programs and the demo game, slice by slice, with the whole
// machine compared after every instruction.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "run_loop.h"

namespace {

// ---- the machine, digested -------------------------------------------------------

// The digest is taken after every instruction of both runs: it is built
// without the sanitizers (and optimised, where the compiler can do that for
// one function), so that the sanitizer build runs the test in reasonable time.
#if defined(__clang__)
#define KORV_QUICK_FN __attribute__((no_sanitize("address", "undefined")))
#else
#define KORV_QUICK_FN [[gnu::optimize("O2"), gnu::no_sanitize("address", "undefined")]]
#endif
#define KORV_QUICK [[gnu::always_inline]] KORV_QUICK_FN inline

class Hasher {
 public:
  KORV_QUICK void Add(uint64_t v) {
    h_ ^= v;
    h_ *= 0x100000001B3ull;
    h_ ^= h_ >> 29;
  }
  template <class T, size_t N> KORV_QUICK void Add(const T (&values)[N]) {
    for (const T& v : values) Add(static_cast<uint64_t>(v));
  }
  uint32_t Value() const { return static_cast<uint32_t>(h_ ^ (h_ >> 32)); }

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
};

KORV_QUICK_FN uint32_t RamDigest() {
  const uint64_t* words = reinterpret_cast<const uint64_t*>(RamImage);
  uint64_t lanes[4] = {1, 2, 3, 4};
  for (size_t i = 0; i < kRamImageSize / 8; i += 4)
    for (int l = 0; l < 4; ++l) lanes[l] = (lanes[l] ^ words[i + l]) * 0x9E3779B97F4A7C15ull;
  Hasher h;
  h.Add(lanes);
  return h.Value();
}

struct Digest {
  uint32_t cpu, ram, devices;
  bool operator==(const Digest&) const = default;
};

// The DUART as it stands once the timer calls the scheduled run has skipped
// are made; the board is left as it was, so that a make-up missing from the
// board's own paths shows.
TDuartState DuartNow() {
  const TDuartState saved = DuartState;
  DuartTimerAdvance(BoardTimerCallsOwed(), 2);
  const TDuartState now = DuartState;
  DuartState = saved;
  return now;
}

// The run loop sets PPC and OPCODE when it stops, so they count only at the
// end of a slice.
KORV_QUICK_FN Digest TakeDigest(bool sliceEnd) {
  const TCpuState& s = CpuState;
  Hasher c;
  c.Add(s.REGS);
  c.Add(s.STACK_BANK);
  const uint32_t ppc = sliceEnd ? s.PPC : 0, opcode = sliceEnd ? s.OPCODE : 0;
  const uint32_t cpu[] = {ppc,    s.PC,   s.VBR,  s.SFC,        s.DFC,       s.CACR,     s.CAAR,
                          opcode, s.SR_T1, s.SR_T0, s.SR_S,   s.SR_M,      s.SR_X,     s.SR_N,
                          s.SR_NOT_Z, s.SR_V, s.SR_C, s.SR_INT_MASK, s.INT_LEVEL, s.INT_CYCLES, s.STOPPED,
                          static_cast<uint32_t>(CpuCyclesRun()), static_cast<uint32_t>(CyclesRequested)};
  c.Add(cpu);

  Hasher d;
  const TDuartState u = DuartNow();
  const uint32_t duart[] = {u.MR1A, u.MR1B, u.SRA,  u.SRB,  u.RHRA, u.RHRB, u.ISR,  u.IVR,        u.MR2A,
                            u.MR2B, u.IP,   u.IPCR, u.OPR,  u.OPCR, u.CSRA, u.CSRB, u.CRA,        u.CRB,
                            u.THRA, u.THRB, u.ACR,  u.IMR,  u.CTUR, u.CTLR, u.Divider, u.MrPointerA, u.MrPointerB,
                            u.Counter, u.CounterRunning};
  d.Add(duart);
  d.Add(LampTimers);
  d.Add(HopperPulse);
  const uint32_t board[] = {Level6Counter, Level6Fired, static_cast<uint32_t>(PcBreakHit),
                            static_cast<uint32_t>(MemBreakHit), static_cast<uint32_t>(CoinReleaseCount),
                            static_cast<uint32_t>(LampData), static_cast<uint32_t>(LedData),
                            static_cast<uint32_t>(SlideState), static_cast<uint32_t>(SampleNumberWritten),
                            static_cast<uint32_t>(SoundControlWritten), static_cast<uint32_t>(Hopper1Motor),
                            static_cast<uint32_t>(Hopper2Motor), static_cast<uint32_t>(PayoutSense)};
  d.Add(board);
  d.Add(InputPorts);
  d.Add(LedDigits);
  d.Add(ReelLamps);
  d.Add(ReelPosition);
  d.Add(ReelPhase);
  d.Add(OptoInvert);
  d.Add(MeterActive);
  const T8255& p = Ppi;
  const int32_t ppi[] = {p.GroupAMode, p.GroupBMode, p.InMaskA, p.InMaskB, p.InMaskC, p.OutMaskA,
                         p.OutMaskB,   p.OutMaskC,   p.LatchA,  p.LatchB,  p.LatchC};
  d.Add(ppi);
  const int32_t alpha[] = {Alpha.BitCount, Alpha.LastClock, Alpha.Cursor, Alpha.ShiftReg, Alpha.Brightness};
  d.Add(alpha);
  d.Add(Alpha.Text);
  d.Add(Alpha.Dots);
  const TIoIndicators& io = IoIndicators;
  const uint32_t indicators[] = {io.PorLed, io.StsLed, io.Source, io.Sink,   static_cast<uint32_t>(io.Opto),    io.Written,
                                 io.PiaA,   io.PiaB,   io.PiaC,   io.PayEn,  io.PayOpto, io.PayH0,
                                 io.PayH1,  io.PaySld, io.PayFlg0, io.PayFlg1};
  d.Add(indicators);
  d.Add(io.ReelPhase);
  return {c.Value(), RamDigest(), d.Value()};
}

// ---- the programs ----------------------------------------------------------------

struct Program {
  const char* name;
  std::string image;
  // Set-up after the image is in ROM and before the reset.
  void (*prepare)();
  // Between slices, as a player would: given the slice number.
  void (*between)(int slice);
  // Where the armed breakpoints go: a PC the program passes now and then,
  // and a byte it reads or writes.
  int32_t pcBreak, memBreak;
};

void NoSetUp() {}

const Program kPrograms[] = {
    {"board_timer", KORV_FIXTURE_DIR "/board_timer.bin",
     [] {
       InputPorts[13] = 0xA5;
       InputPorts[3] = 0x5C;
       InputPorts[14] = 1;
       InputPorts[9] = 0x7E;
     },
     [](int slice) {
       if (slice % 7 == 3) InputPorts[9] = 0x7E;  // another coin
       PanelSwitches = (slice / 5) & 0x1F;         // Test and the system switches
     },
     0x466, 0x480027},
    {"board_lamps", KORV_FIXTURE_DIR "/board_lamps.bin", NoSetUp,
     [](int slice) {
       if (slice == 40) InputPorts[3] &= ~1;  // the button that ends the strobe loop
     },
     -1, 0x480027},
    {"board_alpha", KORV_FIXTURE_DIR "/board_alpha.bin", NoSetUp,
     [](int slice) {
       HopperFitted[0] = 1;
       Hopper1Motor = slice & 1;
     },
     -1, 0x480063},
    {"board_irq", KORV_FIXTURE_DIR "/board_irq.bin", NoSetUp,
     [](int slice) {
       if (slice % 3 == 1) BoardReadByte(0x48000F);  // the counter read between slices, as a memory view does
     },
     -1, 0x48000D},
    {"demo", KORV_DEMO_IMAGE,
     [] {
       InputPorts[14] = 1;
       InputPorts[9] = 0xFF;
     },
     [](int slice) {
       if (slice % 40 == 10) InputPorts[9] = 0xD7;                              // a coin
       if (slice % 40 == 20) InputPorts[3] &= ~(1 << 3);                        // START down
       if (slice % 40 == 23) InputPorts[3] |= 1 << 3;                           // and up
       if (slice % 40 == 30) CpuSetIrq(5 + (slice / 40) % 2);  // an IRQ button: level 5 or 6
     },
     -1, 0x480027},
};

bool Load(const Program& program) {
  std::ifstream f(program.image, std::ios::binary);
  if (!f) return false;
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  RestoreBoardStartState();
  std::memset(&CpuState, 0, sizeof CpuState);
  CyclesLeft = CyclesHeld = CyclesRequested = 0;
  if (!BoardWriteRom(0, image)) return false;
  program.prepare();
  CpuReset();
  return true;
}

// The PC after a number of instructions from reset: one the program passes.
int32_t PcAfter(const Program& program, int instructions) {
  Load(program);
  for (int i = 0; i < instructions; ++i) CpuRun(1);
  return static_cast<int32_t>(CpuState.PC);
}

struct RunPlan {
  int32_t budget;
  bool armed;
  int64_t instructions;  // at least this many, in whole slices
  // A slice longer than this is ended after it, as a breakpoint would end
  // it: a slice at speed 1 runs millions of instructions.
  int64_t sliceCap;
};

// Runs a program's slices through the given slice runner, handing the digest
// after every instruction and at every slice's end to `see`. Returns the
// number of instructions run.
template <class SliceRunner>
int64_t RunProgram(const Program& program, const RunPlan& run, int32_t pcBreak, SliceRunner runSlice,
                   const std::function<void(const Digest&, int slice)>& see) {
  Load(program);
  int64_t instructions = 0;
  for (int slice = 0; instructions < run.instructions; ++slice) {
    program.between(slice);
    if (run.armed && slice == 2) {  // armed while the program runs, as from the debugger
      PcBreakAddress = pcBreak;
      MemBreakAddress = program.memBreak;
    }
    const int64_t before = instructions;
    runSlice(run.budget, [&] {
      if (++instructions - before == run.sliceCap) CpuEndSlice();
      see(TakeDigest(false), slice);
    });
    see(TakeDigest(true), slice);
    // A program stopped for good runs no more.
    if (instructions == before && CpuState.STOPPED && slice > 1000) break;
  }
  return instructions;
}

// Every program at speeds 1, 100 and 10000: the run loop's slices of
// 75000000 / speed cycles.
const auto kSpeeds = ::testing::Combine(::testing::Range(0, 5), ::testing::Values(75000000, 750000, 7500));
std::string SpeedName(const ::testing::TestParamInfo<std::tuple<int, int32_t>>& info) {
  return std::string(kPrograms[std::get<0>(info.param)].name) + "_slice" + std::to_string(std::get<1>(info.param));
}

class ScheduledTick : public BoardTest, public ::testing::WithParamInterface<std::tuple<int, int32_t>> {};

TEST_P(ScheduledTick, SameMachineAfterEveryInstruction) {
  const Program& program = kPrograms[std::get<0>(GetParam())];
  const int32_t budget = std::get<1>(GetParam());
  {
    std::ifstream f(program.image);
    ASSERT_TRUE(f) << program.image << " missing";
  }
  const int32_t pcBreak = program.pcBreak != -1 ? program.pcBreak : PcAfter(program, 5000);
  for (const bool armed : {false, true}) {
    // Over the three speeds and both settings, each program runs more than a
    // million instructions. A slice at speed 1 is ended after an eighth of
    // them, so that the breakpoints are armed in a later slice.
    const int64_t instructions = armed ? 150000 : 300000;
    const RunPlan run{budget, armed, instructions, budget >= 1000000 ? instructions / 8 : INT64_MAX};
    std::vector<Digest> reference;
    int slices = 0;
    RunProgram(program, run, pcBreak,
               [](int32_t b, auto after) { CpuRunSlice(b, BoardTickEveryInstruction, after); },
               [&](const Digest& d, int slice) {
                 reference.push_back(d);
                 slices = slice + 1;
               });
    size_t at = 0;
    bool diverged = false;
    const int64_t ran = RunProgram(program, run, pcBreak, [](int32_t b, auto after) { CpuRunSlice(b, BoardTick, after); },
                                   [&](const Digest& d, int slice) {
                                     if (diverged) return;
                                     if (at >= reference.size() || !(d == reference[at])) {
                                       diverged = true;
                                       ADD_FAILURE() << program.name << (armed ? " armed" : " disarmed")
                                                     << ": differs at step " << at << " (slice " << slice
                                                     << ", PC " << std::hex << CpuState.PC << std::dec << ")"
                                                     << (at < reference.size() && d.cpu != reference[at].cpu ? " cpu" : "")
                                                     << (at < reference.size() && d.ram != reference[at].ram ? " ram" : "")
                                                     << (at < reference.size() && d.devices != reference[at].devices
                                                             ? " devices"
                                                             : "");
                                     }
                                     ++at;
                                   });
    EXPECT_EQ(at, reference.size()) << program.name;
    EXPECT_GE(ran, run.instructions) << program.name << " stopped early";
    std::printf("%s budget %d %s: %lld instructions, %d slices\n", program.name, budget,
                armed ? "armed" : "disarmed", static_cast<long long>(ran), slices);
  }
  if (std::string(program.name) == "board_irq") {  // the edges it is there for did come
    EXPECT_EQ(BoardReadWord(0x40001E), 0u) << "unexpected exception";
    for (uint32_t count : {0x400004u, 0x400008u, 0x40000Cu, 0x400010u})
      EXPECT_GT(BoardReadLong(count), 0u) << std::hex << count;
  }
}

// The program's run loop (CpuRun: threaded while no breakpoint on the
// program counter is armed) against the same slices run one instruction at a
// time with the board ticked before every instruction: the whole machine at
// every slice's end, with no breakpoint, with the memory breakpoint alone
// (the threaded loop still runs) and with both (the loop watches the PC).
class ThreadedRunLoop : public ScheduledTick {};

TEST_P(ThreadedRunLoop, SameMachineAtEverySliceEnd) {
  const Program& program = kPrograms[std::get<0>(GetParam())];
  const int32_t budget = std::get<1>(GetParam());
  {
    std::ifstream f(program.image);
    ASSERT_TRUE(f) << program.image << " missing";
  }
  const int32_t pcBreak = program.pcBreak != -1 ? program.pcBreak : PcAfter(program, 5000);
  // About a million instructions a run at speeds 100 and 10000, two slices
  // of several million at speed 1.
  const int slices = budget >= 75000000 ? 2 : budget >= 750000 ? 12 : 1200;
  enum class Armed { None, Memory, Both };
  for (const Armed armed : {Armed::None, Armed::Memory, Armed::Both}) {
    auto run = [&](auto runSlice) {
      std::vector<Digest> digests;
      Load(program);
      for (int slice = 0; slice < slices; ++slice) {
        program.between(slice);
        if (armed != Armed::None && slice == 1) {  // armed while the program runs
          MemBreakAddress = program.memBreak;
          if (armed == Armed::Both) PcBreakAddress = pcBreak;
        }
        runSlice(budget);
        digests.push_back(TakeDigest(true));
      }
      return digests;
    };
    const auto reference = run([](int32_t b) { CpuRunSlice(b, BoardTickEveryInstruction, [] {}); });
    const auto threaded = run([](int32_t b) { CpuRun(b); });
    ASSERT_EQ(reference.size(), threaded.size());
    for (size_t i = 0; i < reference.size(); ++i)
      ASSERT_EQ(reference[i], threaded[i]) << program.name << " armed " << static_cast<int>(armed) << ": differs after slice " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ThreadedRunLoop, kSpeeds, SpeedName);

INSTANTIATE_TEST_SUITE_P(Programs, ScheduledTick, kSpeeds, SpeedName);

}  // namespace
