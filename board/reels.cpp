// The six stepper reels with their optos, the five meters and the payout slide.
#include <array>
#include <bit>

#include "layouttables.h"
#include "odometer.h"
#include "qor.h"
#include "qorreel.h"
#include "tags.h"

int32_t ReelPosition[kReelCount];
int32_t ReelPhase[kReelCount];
int32_t OptoInvert[kReelCount];
int32_t MeterActive[kMeterCount];
int32_t MeterNumbers[kMeterCount] = {0, 1, 2, 3, 4};
TOdometer* MeterOdometers[kMeterCount];
int32_t SlideState = 0;

namespace {

inline constexpr int32_t kReelSteps = 48;

// The step a reel makes from its stored phase to a new pattern. Forward runs
// 5, 6, 10, 9, 5; a repeated pattern, the opposite phase and anything that
// is not one of the four phases make no step.
constexpr auto kPhaseStep = [] {
  std::array<std::array<int8_t, 16>, 16> t{};
  constexpr int kForward[4] = {5, 6, 10, 9};
  for (int i = 0; i < 4; ++i) {
    t[kForward[i]][kForward[(i + 1) % 4]] = 1;
    t[kForward[(i + 1) % 4]][kForward[i]] = -1;
  }
  return t;
}();

constexpr bool IsPhase(uint32_t p) { return p == 5 || p == 6 || p == 9 || p == 10; }

// Meter bits 2-6 of the high byte, one at a time: the meter number, else -1.
constexpr int32_t DrivenMeter(uint32_t h) {
  return std::has_single_bit(h) && h >= 0x04 && h <= 0x40 ? std::countr_zero(h) - 2 : -1;
}

// One step up on the role's odometer, rolling to 0 past its largest value.
void CountMeter(int32_t role) {
  if (TOdometer* meter = MeterOdometers[role]) meter->SetValue(meter->Value() + 1);
}

}  // namespace

void StepReel(int32_t r, uint32_t p) {
  if (ReelPhase[r] == 0) ReelPhase[r] = static_cast<int32_t>(p);
  int32_t count = ReelPosition[r] + kPhaseStep[ReelPhase[r] & 0xF][p & 0xF];
  if (count < 0) count = kReelSteps - 1;
  else if (count >= kReelSteps) count = 0;
  ReelPosition[r] = count;
  if (IsPhase(p)) ReelPhase[r] = static_cast<int32_t>(p);

  // The window turns the other way from the count.
  const int32_t shown = (kReelSteps - count) % kReelSteps;
  for (int32_t i = 0; i < LayoutTables.ReelCount && i < kMaxReels; ++i)
    if (TagReel(LayoutTables.Reels[i]->Tag()) == r) LayoutTables.Reels[i]->SetPosition(shown);
  IoIndicators.ReelPhase[r] = static_cast<uint8_t>(p);
  IoIndicators.ReelPosition[r] = count;
  IoIndicators.Written |= static_cast<uint8_t>(1u << r);
}

uint32_t OptoByte() {
  uint32_t v = 0;
  for (int i = 0; i < kReelCount; ++i)
    if ((OptoInvert[i] != 0) != (ReelPosition[i] == 0)) v |= 1u << i;
  IoIndicators.Opto = static_cast<int32_t>(v);
  IoIndicators.Written |= 1u << kReelCount;
  return v;
}

void MeterSlideWrite(uint32_t word) {
  const uint32_t h = (word >> 8) & 0xFF;
  if (const int32_t meter = DrivenMeter(h); meter >= 0) {
    MeterActive[meter] = 1;
  } else if (h == 0) {
    // Each meter counts once, on the first role that names it. A role whose
    // meter number is not 0-4 names no meter and never counts.
    for (int32_t role = 0; role < kMeterCount; ++role) {
      const int32_t m = MeterNumbers[role];
      if (m < 0 || m >= kMeterCount || !MeterActive[m]) continue;
      CountMeter(role);
      MeterActive[m] = 0;
    }
  }
  if (word & 0xFF) SlideState = 2;
  else if (SlideState == 2) SlideState = 1;
}
