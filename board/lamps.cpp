// The 16 x 16 lamp matrix with its hold timers, the strobed LED digits, and
// the components they light.
//
// Lighting or darkening a lamp touches only the components bound to that lamp
// number: BoardBindTables files every lamp component and lamped button under
// the lamp numbers its Tag names, in table order, so a lamp change walks a
// short list instead of all 680 entries of the tables.
#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colorlamp.h"
#include "dsfancybutton.h"
#include "fruitled.h"
#include "fruitlamp.h"
#include "layouttables.h"
#include "qor.h"
#include "qorreel.h"
#include "tags.h"

TLayoutTables LayoutTables;

int32_t LampData = 0;
int32_t LedData = 0;
int32_t LedDigits[16];
int32_t ReelLamps[kReelCount];

namespace {

// The reel row lamps: reel r's bottom, middle and top rows are lamps
// kReelLampNumbers[r][0..2], shown as row bits 4, 2 and 1.
constexpr int32_t kReelLampNumbers[kReelCount][3] = {{0, 1, 2}, {3, 4, 5}, {16, 17, 18}, {19, 20, 21}, {32, 33, 34}, {35, 36, 37}};
constexpr int32_t kRowBits[3] = {4, 2, 1};

struct TReelLamp {
  int8_t reel;  // -1: the lamp lights no reel row
  int8_t bit;
};
constexpr auto kReelLampOf = [] {
  std::array<TReelLamp, kLampCount> t{};
  for (TReelLamp& e : t) e = {-1, 0};
  for (int r = 0; r < kReelCount; ++r)
    for (int row = 0; row < 3; ++row) t[kReelLampNumbers[r][row]] = {static_cast<int8_t>(r), static_cast<int8_t>(kRowBits[row])};
  return t;
}();

// ---- the index from lamp number to the components it drives ----

enum TLampTarget : uint8_t { ltColorLamp, ltFruitLamp, ltButton };
struct TLampLink {
  TLampTarget target;
  uint16_t index;  // into the target's table
};
constexpr int kMaxLinks = 2 * kMaxColorLamps + 2 * kMaxFruitLamps + kMaxFancyButtons;

// Lamp n's links are LampLinks[LinkStart[n] .. LinkStart[n + 1] - 1].
TLampLink LampLinks[kMaxLinks];
uint16_t LinkStart[kLampCount + 1];

// The reel windows that name a board reel, with that reel's number.
TQORReel* BoundReels[kMaxReels];
int32_t BoundReelNumbers[kMaxReels];
int32_t BoundReelCount = 0;

int32_t Bounded(int32_t count, int32_t capacity) { return count < 0 ? 0 : count > capacity ? capacity : count; }

// Calls link(lamp, target, index) for every lamp number each component answers
// to, in the order LampOn and LampOff visit them: by index, and within an
// index colour lamp, image lamp, button. A two-lamp component whose lamps
// are the same number is filed once.
template <class Link>
void VisitLampComponents(Link link) {
  const TLayoutTables& t = LayoutTables;
  const int32_t colours = Bounded(t.ColorLampCount, kMaxColorLamps);
  const int32_t images = Bounded(t.FruitLampCount, kMaxFruitLamps);
  const int32_t buttons = Bounded(t.FancyButtonCount, kMaxFancyButtons);
  auto lampPair = [&](int32_t tag, TLampTarget target, int32_t i) {
    link(TagLamp1(tag), target, i);
    if (TagTwoLamps(tag) && TagLamp2(tag) != TagLamp1(tag)) link(TagLamp2(tag), target, i);
  };
  for (int32_t i = 0; i < kMaxColorLamps; ++i) {
    if (i < colours) lampPair(t.ColorLamps[i]->Tag(), ltColorLamp, i);
    if (i < images) lampPair(t.FruitLamps[i]->Tag(), ltFruitLamp, i);
    if (i < buttons && TagLamped(t.FancyButtons[i]->Tag())) link(TagButtonLamp(t.FancyButtons[i]->Tag()), ltButton, i);
  }
}

void BuildLampIndex() {
  uint16_t counts[kLampCount] = {};
  VisitLampComponents([&](int32_t n, TLampTarget, int32_t) { ++counts[n]; });
  LinkStart[0] = 0;
  for (int n = 0; n < kLampCount; ++n) LinkStart[n + 1] = static_cast<uint16_t>(LinkStart[n] + counts[n]);
  uint16_t next[kLampCount];
  std::copy(LinkStart, LinkStart + kLampCount, next);
  VisitLampComponents([&](int32_t n, TLampTarget target, int32_t i) {
    LampLinks[next[n]++] = {target, static_cast<uint16_t>(i)};
  });
}

void ShowReelLamps() {
  for (int32_t k = 0; k < BoundReelCount; ++k) BoundReels[k]->SetLamps(ReelLamps[BoundReelNumbers[k]]);
}

template <class Lamp>
void LightLamp(Lamp* lamp, int32_t n) {
  const int32_t tag = lamp->Tag();
  if (TagTwoLamps(tag) && TagLamp2(tag) == n) lamp->SetState(slLamp2);
  else if (TagLamp1(tag) == n) lamp->SetState(slLamp1);
}

// A two-lamp component falls back to its other lamp while that one is held.
template <class Lamp>
void DarkenLamp(Lamp* lamp, int32_t n) {
  const int32_t tag = lamp->Tag();
  if (TagLamp1(tag) == n)
    lamp->SetState(TagTwoLamps(tag) && LampTimers[TagLamp2(tag)] > 0 ? slLamp2 : slOff);
  else if (TagTwoLamps(tag) && TagLamp2(tag) == n)
    lamp->SetState(LampTimers[TagLamp1(tag)] > 0 ? slLamp1 : slOff);
}

// When none of the strobed lines of a strobe's sixteen timers is dark,
// reloads their timers and returns true: no lamp comes on, so the lines need
// no visit one by one. Returns false, having changed nothing, when a lamp
// lights up.
bool ReloadLitLamps(int32_t* timers, uint32_t lines) {
#if defined(__SSE2__)
  __m128i* t = reinterpret_cast<__m128i*>(timers);  // 64-byte aligned rows
  const __m128i all = _mm_set1_epi32(static_cast<int32_t>(lines)), zero = _mm_setzero_si128();
  __m128i strobed[4], dark = zero;
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const int32_t b = 1 << (4 * i);
    const __m128i bits = _mm_setr_epi32(b, b << 1, b << 2, b << 3);
    strobed[i] = _mm_cmpeq_epi32(_mm_and_si128(all, bits), bits);
    dark = _mm_or_si128(dark, _mm_and_si128(strobed[i], _mm_cmpeq_epi32(_mm_load_si128(t + i), zero)));
  }
  if (_mm_movemask_epi8(dark) != 0) return false;
  const __m128i hold = _mm_set1_epi32(kLampHoldSteps);
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
    _mm_store_si128(t + i, _mm_or_si128(_mm_andnot_si128(strobed[i], _mm_load_si128(t + i)), _mm_and_si128(strobed[i], hold)));
  return true;
#else
  for (uint32_t rest = lines; rest; rest &= rest - 1)
    if (timers[std::countr_zero(rest)] == 0) return false;
  for (; lines; lines &= lines - 1) timers[std::countr_zero(lines)] = kLampHoldSteps;
  return true;
#endif
}

}  // namespace

void BoardBindTables() {
  BuildLampIndex();
  BoundReelCount = 0;
  for (int32_t i = 0; i < Bounded(LayoutTables.ReelCount, kMaxReels); ++i) {
    TQORReel* reel = LayoutTables.Reels[i];
    const int32_t tag = reel->Tag();
    if (!TagNamesReel(tag)) continue;  // drawn, but no board reel moves or lights it
    OptoInvert[TagReel(tag)] = TagOptoInvert(tag) ? 1 : 0;
    BoundReels[BoundReelCount] = reel;
    BoundReelNumbers[BoundReelCount++] = TagReel(tag);
  }
}

namespace {

// The end of every strobe: the indicators, and the strobe's LED digit when
// its segments changed. (The digit's widgets and the lamps' widgets only
// repaint later, so their order within a strobe does not show.)
[[gnu::always_inline]] inline void StrobeEnd(int32_t s) {
  IoIndicators.Source = static_cast<uint16_t>(LampData);
  IoIndicators.Sink = static_cast<uint16_t>(1u << s);
  if (LedDigits[s] != LedData) [[unlikely]] {
    LedDigits[s] = LedData;
    SetLedDigits(s, LedData);
  }
}

// The rest of a strobe from the first of `lines` on, where a lamp may come
// on: line by line in line order. Apart from LampStrobe, so that a strobe
// that lights nothing saves no registers for the calls made here.
[[gnu::noinline]] void StrobeLinesOneByOne(int32_t s, uint32_t lines) {
  int32_t* const row = LampTimers + 16 * s;
  for (; lines; lines &= lines - 1) {
    const int32_t line = std::countr_zero(lines);
    if (row[line] == 0) LampOn(16 * s + line);
    row[line] = kLampHoldSteps;
  }
  StrobeEnd(s);
}

}  // namespace

void LampStrobe(uint32_t value) {
  if (!(value & 0x10)) return;
  const int32_t s = static_cast<int32_t>(value & 0x0F);
  // Line by line in line order: a dark lamp comes on, every strobed timer is
  // reloaded. Four lines or fewer, as on most strobes, go one by one; more
  // are reloaded at once unless a lamp among them comes on.
  int32_t* const row = LampTimers + 16 * s;
  uint32_t lines = static_cast<uint32_t>(LampData) & 0xFFFF;
  uint32_t beyondFour = lines;
  for (int k = 0; k < 4; ++k) beyondFour &= beyondFour - 1;
  if (beyondFour == 0) {
    for (; lines; lines &= lines - 1) {
      const int32_t line = std::countr_zero(lines);
      if (row[line] == 0) return StrobeLinesOneByOne(s, lines);
      row[line] = kLampHoldSteps;
    }
  } else if (!ReloadLitLamps(row, lines)) {
    return StrobeLinesOneByOne(s, lines);
  }
  StrobeEnd(s);
}

void LampOn(int32_t n) {
  const TReelLamp row = kReelLampOf[n];
  if (row.reel >= 0) ReelLamps[row.reel] |= row.bit;
  ShowReelLamps();
  for (int k = LinkStart[n]; k < LinkStart[n + 1]; ++k) {
    const TLampLink link = LampLinks[k];
    switch (link.target) {
      case ltColorLamp: LightLamp(LayoutTables.ColorLamps[link.index], n); break;
      case ltFruitLamp: LightLamp(LayoutTables.FruitLamps[link.index], n); break;
      case ltButton: {
        TDsFancyButton* button = LayoutTables.FancyButtons[link.index];
        button->FancyEffects().SetLampState(true);
        button->setEnabled(true);
        break;
      }
    }
  }
}

void LampOff(int32_t n) {
  const TReelLamp row = kReelLampOf[n];
  if (row.reel >= 0) ReelLamps[row.reel] &= ~row.bit;
  ShowReelLamps();
  for (int k = LinkStart[n]; k < LinkStart[n + 1]; ++k) {
    const TLampLink link = LampLinks[k];
    switch (link.target) {
      case ltColorLamp: DarkenLamp(LayoutTables.ColorLamps[link.index], n); break;
      case ltFruitLamp: DarkenLamp(LayoutTables.FruitLamps[link.index], n); break;
      case ltButton: {
        TDsFancyButton* button = LayoutTables.FancyButtons[link.index];
        button->FancyEffects().SetLampState(false);
        if (TagDisableUnlit(button->Tag())) button->setEnabled(false);
        break;
      }
    }
  }
}

void SetLedDigits(int32_t strobe, int32_t segments) {
  for (int32_t i = 0; i < Bounded(LayoutTables.LedCount, kMaxLeds); ++i)
    if (TagDigit(LayoutTables.Leds[i]->Tag()) == strobe) LayoutTables.Leds[i]->SetValue(segments);
}
