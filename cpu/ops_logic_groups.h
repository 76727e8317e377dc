// The pattern lists that OpcodesLogic joins: the shifts and rotates
// (ops_shift.cpp) and the bit instructions (ops_bits.cpp).
#pragma once
#include <cstddef>
#include <span>

#include "opcode_table.h"

inline constexpr size_t kShiftEntryCount = 48 + 56;  // register forms, memory forms
inline constexpr size_t kBitEntryCount = 85;

std::span<const OpcodeMatchEntry> LogicShiftEntries();
std::span<const OpcodeMatchEntry> LogicBitEntries();
