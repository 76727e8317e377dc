// Whether a control draws a border line around itself, as stored files spell it.
#pragma once

#include <cstdint>

enum TBorderStyle : uint8_t { bsNone, bsSingle };
