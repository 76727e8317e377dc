// Program ROM files and layout files are stored scrambled: every byte is
// XORed with a value of a linear congruential generator that starts again at
// the same seed for every file. The same pass scrambles a plain file.
#pragma once

#include <cstdint>
#include <span>

// Rewrites a whole file's bytes in place.
void Descramble(std::span<uint8_t> bytes);
