// Builds the dispatch and base-cycle tables from the groups' pattern lists.
#include <cstring>
#include <unordered_map>

#include "cpu_ops.h"

OpcodeHandler OpcodeJumpTable[65536];
uint8_t OpcodeCycles[65536];
ThreadedHandler OpcodeThreadTable[65536];

namespace {

// Mask classes in installation order: least specific first, so a special
// form installed later overwrites the general form it refines.
constexpr uint32_t kMaskClassOrder[] = {0xFF00, 0xF1F8, 0xFFF0, 0xF1FF, 0xFFF8, 0xFFFF};

// General masks (any other) are installed first, tested against every word.
bool IsGeneralMask(uint32_t mask) {
  for (uint32_t m : kMaskClassOrder)
    if (m == mask) return false;
  return true;
}

struct Group {
  std::span<const OpcodeMatchEntry> (*entries)();
  bool laterModel;
};

constexpr Group kGroups[] = {
    {OpcodesException, false}, {OpcodesFlow, false},  {OpcodesSystem, false},    {OpcodesMove, false},
    {OpcodesArith, false},     {OpcodesMulDivBcd, false}, {OpcodesLogic, false}, {OpcodesLaterModel, true},
};

// The handlers that have register-field copies, by handler.
const RegFieldVariants* CopiesOf(OpcodeHandler handler) {
  static const auto byHandler = [] {
    std::unordered_map<OpcodeHandler, const RegFieldVariants*> m;
    for (auto list : {RegVariantsArith, RegVariantsMove, RegVariantsLogic, RegVariantsShift, RegVariantsFlow})
      for (const RegFieldVariants& v : list()) m.emplace(v.generic, &v);
    return m;
  }();
  const auto it = byHandler.find(handler);
  return it == byHandler.end() ? nullptr : it->second;
}

// Register shifts and rotates with an immediate count cost 2 more per bit;
// the count is bits 11-9 of the word, 0 meaning 8.
bool IsImmediateShift(const OpcodeMatchEntry& e) {
  return e.mask == 0xF1F8 && (e.match & 0xF000) == 0xE000 && !(e.match & 0x20);
}

uint8_t CyclesFor(const OpcodeMatchEntry& e, uint32_t w) {
  if (!IsImmediateShift(e)) return e.cycles;
  uint32_t count = (w >> 9) & 7;
  if (count == 0) count = 8;
  return static_cast<uint8_t>(e.cycles + 2 * count);
}

// Calls install(word, entry) for every word of every pattern, in the order
// that makes the later, more specific entry win.
template <typename F> void WalkPatterns(bool withLaterModel, F&& install) {
  auto each = [&](auto&& fn) {
    for (const Group& g : kGroups) {
      if (g.laterModel && !withLaterModel) continue;
      for (const OpcodeMatchEntry& e : g.entries()) fn(e);
    }
  };
  // The general patterns: line 1111 must precede the coprocessor patterns it
  // covers, so install them by the number of fixed bits.
  for (int bits = 0; bits <= 16; ++bits) {
    each([&](const OpcodeMatchEntry& e) {
      if (!IsGeneralMask(e.mask) || __builtin_popcount(e.mask) != bits) return;
      for (uint32_t w = 0; w < 65536; ++w)
        if ((w & e.mask) == e.match) install(w, e);
    });
  }
  for (uint32_t cls : kMaskClassOrder) {
    each([&](const OpcodeMatchEntry& e) {
      if (e.mask != cls) return;
      const uint32_t freeBits = ~cls & 0xFFFF;
      // Enumerate the free bits' sub-masks (at most 256 words per entry here).
      uint32_t sub = 0;
      do {
        install(e.match | sub, e);
        sub = (sub - freeBits) & freeBits;
      } while (sub != 0);
    });
  }
}

}  // namespace

void BuildOpcodeTable() {
  for (uint32_t w = 0; w < 65536; ++w) {
    OpcodeJumpTable[w] = OpIllegal;
    OpcodeThreadTable[w] = Threaded<OpIllegal>;
    OpcodeCycles[w] = 0;
  }
  WalkPatterns(true, [](uint32_t w, const OpcodeMatchEntry& e) {
    OpcodeJumpTable[w] = e.handler;
    OpcodeThreadTable[w] = e.threaded;
    OpcodeCycles[w] = CyclesFor(e, w);
  });
  for (uint32_t w = 0; w < 65536; ++w) {
    OpcodeThreadTable[w] = RegVariantThreadedFor(OpcodeJumpTable[w], OpcodeThreadTable[w], w);
    OpcodeJumpTable[w] = RegVariantFor(OpcodeJumpTable[w], w);
  }
}

void OpcodeMap(OpcodeMapRow* rows, bool withLaterModel) {
  for (uint32_t w = 0; w < 65536; ++w) rows[w] = {nullptr, 0};
  WalkPatterns(withLaterModel, [rows](uint32_t w, const OpcodeMatchEntry& e) { rows[w] = {&e, CyclesFor(e, w)}; });
}

namespace {

// Which of a handler's copies serves word w.
uint32_t CopyIndex(RegFields f, uint32_t w) {
  switch (f) {
    case RegFields::Both: return OpRegHigh(w) << 3 | OpRegLow(w);
    case RegFields::Low: return OpRegLow(w);
    case RegFields::High: return OpRegHigh(w);
  }
  return 0;
}

}  // namespace

OpcodeHandler RegVariantFor(OpcodeHandler handler, uint32_t w) {
  const RegFieldVariants* v = CopiesOf(handler);
  return v ? v->variants[CopyIndex(v->fields, w)] : handler;
}

ThreadedHandler RegVariantThreadedFor(OpcodeHandler handler, ThreadedHandler threaded, uint32_t w) {
  const RegFieldVariants* v = CopiesOf(handler);
  return v ? v->threaded[CopyIndex(v->fields, w)] : threaded;
}

const char* OpcodeFamily(const OpcodeMapRow& row) { return row.entry ? row.entry->family : "unclaimed"; }
