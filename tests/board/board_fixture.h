// Shared set-up for the board's tests: the real board in its start state,
// with the images created and cleared, and the processor state zeroed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cpu.h"
#include "hrdware.h"
#include "layouttables.h"
#include "qor.h"

// Puts every board record back to its start values.
inline void RestoreBoardStartState() {
  BoardMakeUpTicks();  // nothing of a previous test's run is owed to the timer below
  // The user's changes that a previous test left waiting are made now, and
  // overwritten below; none is left unseen.
  BoardMakeWaitingChanges();
  BoardSliceEnded();
  CoinCellUnread = false;
  std::memset(InputCellsUnread, 0, sizeof InputCellsUnread);
  SwitchesUnread = 0;
  BoardCreateImages();
  BoardFillRom(0, kRomImageSize, 0);
  std::memset(RamImage, 0, kRamImageSize);
  const int32_t inputs[kInputCells] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0x00, 0x00, 0xFF, 0x39, 9,    0xFF, 2,    100};
  std::memcpy(InputPorts, inputs, sizeof InputPorts);
  PanelSwitches = 0;
  const int32_t switches[4] = {32, 61, 59, 58};
  std::memcpy(SystemSwitchInputs, switches, sizeof SystemSwitchInputs);
  CoinReleaseCount = 0;
  MemBreakAddress = -1;
  MemBreakHit = 0;
  PcBreakAddress = -1;
  PcBreakHit = 0;
  std::memset(LampTimers, 0, sizeof LampTimers);
  std::memset(HopperPulse, 0, sizeof HopperPulse);
  LampData = 0;
  LedData = 0;
  std::memset(LedDigits, 0, sizeof LedDigits);
  std::memset(ReelLamps, 0, sizeof ReelLamps);
  std::memset(ReelPosition, 0, sizeof ReelPosition);
  std::memset(ReelPhase, 0, sizeof ReelPhase);
  std::memset(OptoInvert, 0, sizeof OptoInvert);
  std::memset(MeterActive, 0, sizeof MeterActive);
  const int32_t meters[kMeterCount] = {0, 1, 2, 3, 4};
  std::memcpy(MeterNumbers, meters, sizeof MeterNumbers);
  std::memset(MeterOdometers, 0, sizeof MeterOdometers);
  SlideState = 0;
  LayoutTables = {};
  BoardBindTables();
  SampleNumberWritten = 0;
  SoundControlWritten = 0;
  IoIndicators = {};
  DuartState = {};
  DuartState.IVR = 0x0F;
  Level6Counter = 0;
  Level6Fired = false;
  Ppi.Reset();
  Hopper1Motor = Hopper2Motor = PayoutSense = 0;
  const int32_t fitted[3] = {1, 0, 0};
  std::memcpy(HopperFitted, fitted, sizeof HopperFitted);
  Alpha.Attach(nullptr);
  Alpha.Reset();
}

class BoardTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStack = 0x404000;
  static constexpr uint32_t kCode = 0x1000;

  void SetUp() override {
    RestoreBoardStartState();
    std::memset(&CpuState, 0, sizeof CpuState);
    CyclesLeft = 0;
    CyclesHeld = 0;
    CyclesRequested = 0;
  }

  static void PokeRom(uint32_t a, std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<uint8_t>(w >> 8));
      bytes.push_back(static_cast<uint8_t>(w));
    }
    ASSERT_TRUE(BoardWriteRom(a, bytes));
  }
  static void PokeRomLong(uint32_t a, uint32_t v) { PokeRom(a, {static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v)}); }

  // Reset vectors in ROM, then a processor reset (interrupt mask 7).
  static void ResetCpu(uint32_t ssp = kStack, uint32_t pc = kCode) {
    PokeRomLong(0, ssp);
    PokeRomLong(4, pc);
    CpuReset();
  }

  // Makes CpuCyclesRun report the given count, as at a tick inside a slice.
  static void SetCyclesRun(int32_t cycles) {
    CyclesRequested = 100000;
    CyclesLeft = CyclesRequested - cycles;
  }
};
