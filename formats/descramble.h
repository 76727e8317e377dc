// Program ROM files and layout files are stored scrambled: every byte is
// XORed with a value of a linear congruential generator that starts again at
// the same seed for every file. The same pass scrambles a plain file.
#pragma once

#include <cstdint>
#include <span>

// Rewrites a whole file's bytes in place.
void Descramble(std::span<uint8_t> bytes);

// The same pass over a file held in pieces: state starts at the seed and
// carries the generator from one piece to the next.
inline constexpr uint32_t kDescrambleSeed = 13572468;
void Descramble(std::span<uint8_t> bytes, uint32_t& state);
