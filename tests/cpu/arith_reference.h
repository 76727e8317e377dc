// A plain wide-arithmetic model of the 68000's add, subtract and compare
// condition codes, for checking the flag rules and the handlers that use them.
#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

#include "cpu.h"

namespace arithref {

enum class Rule { Add, Sub, Cmp };

struct Ccr {
  bool x, n, z, v, c;
  bool operator==(const Ccr&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Ccr& f) {
  return o << "X" << f.x << " N" << f.n << " Z" << f.z << " V" << f.v << " C" << f.c;
}

inline Ccr FlagsNow() {
  const uint32_t sr = CpuGetSr();
  return {(sr & 0x10) != 0, (sr & 8) != 0, (sr & 4) != 0, (sr & 2) != 0, (sr & 1) != 0};
}

inline int64_t Signed(uint64_t v, int bytes) {
  const int bits = bytes * 8;
  const uint64_t msb = uint64_t{1} << (bits - 1);
  return static_cast<int64_t>(v ^ msb) - static_cast<int64_t>(msb);
}

// What the 68000 computes, by plain wide arithmetic: result, carry as an
// unsigned overflow or borrow, overflow as a signed result out of range.
struct Expect {
  uint32_t result;
  Ccr ccr;
};
inline Expect Reference(Rule rule, int bytes, uint32_t s, uint32_t d, uint32_t x, Ccr before, bool extended) {
  const int bits = bytes * 8;
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  const int64_t lo = -(int64_t{1} << (bits - 1)), hi = (int64_t{1} << (bits - 1)) - 1;
  uint64_t wide;
  int64_t sgn;
  bool carry;
  if (rule == Rule::Add) {
    wide = uint64_t{d} + s + x;
    sgn = Signed(d, bytes) + Signed(s, bytes) + x;
    carry = wide > mask;
  } else {
    wide = uint64_t{d} - s - x;
    sgn = Signed(d, bytes) - Signed(s, bytes) - x;
    carry = uint64_t{s} + x > d;
  }
  const uint32_t res = static_cast<uint32_t>(wide & mask);
  Ccr f;
  f.n = (res >> (bits - 1)) & 1;
  f.z = extended ? before.z && res == 0 : res == 0;
  f.v = sgn < lo || sgn > hi;
  f.c = carry;
  f.x = rule == Rule::Cmp ? before.x : carry;
  return {res, f};
}

inline std::vector<uint32_t> EdgeValues(int bytes) {
  const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (bytes * 8)) - 1;
  std::vector<uint32_t> v;
  for (uint32_t e : {0u, 1u, 2u, 0x7Eu, 0x7Fu, 0x80u, 0x81u, 0xFEu, 0xFFu, 0x100u, 0x7FFFu, 0x8000u, 0x8001u, 0xFFFEu,
                     0xFFFFu, 0x10000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x12345678u})
    v.push_back(e & mask);
  return v;
}

}  // namespace arithref
