// The data movement group is split over two sources; OpcodesMove (in
// ops_move.cpp) joins the patterns of both.
#pragma once
#include <cstddef>
#include <span>

#include "opcode_table.h"

// MOVEM, MOVEP, LEA, PEA, LINK, UNLK, EXG, SWAP, EXT, CLR and TAS.
inline constexpr size_t kMoveMiscEntryCount = 32 + 18 + 6 + 36;
std::span<const OpcodeMatchEntry, kMoveMiscEntryCount> OpcodesMoveMisc();
