// The add, subtract and compare flag rules against a plain 64-bit model,
// over operands at the edges of every size, with and without the extend
// bit and with Z set or clear beforehand.
#include <cstdint>
#include <vector>

#include "cpu_fixture.h"
#include "flags_arith.h"

namespace {

enum class Rule { Add, Sub, Cmp };

struct Ccr {
  bool x, n, z, v, c;
  bool operator==(const Ccr&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Ccr& f) {
  return o << "X" << f.x << " N" << f.n << " Z" << f.z << " V" << f.v << " C" << f.c;
}

Ccr FlagsNow() {
  const uint32_t sr = CpuGetSr();
  return {(sr & 0x10) != 0, (sr & 8) != 0, (sr & 4) != 0, (sr & 2) != 0, (sr & 1) != 0};
}

int64_t Signed(uint64_t v, int bytes) {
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
Expect Reference(Rule rule, int bytes, uint32_t s, uint32_t d, uint32_t x, Ccr before, bool extended) {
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

std::vector<uint32_t> EdgeValues(int bytes) {
  const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (bytes * 8)) - 1;
  std::vector<uint32_t> v;
  for (uint32_t e : {0u, 1u, 2u, 0x7Eu, 0x7Fu, 0x80u, 0x81u, 0xFEu, 0xFFu, 0x100u, 0x7FFFu, 0x8000u, 0x8001u, 0xFFFEu,
                     0xFFFFu, 0x10000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x12345678u})
    v.push_back(e & mask);
  return v;
}

template <int SZ> uint32_t Apply(Rule rule, bool ext, uint32_t s, uint32_t d) {
  switch (rule) {
    case Rule::Add: return ext ? CpuFlagsAdd<SZ, true>(s, d) : CpuFlagsAdd<SZ>(s, d);
    case Rule::Sub: return ext ? CpuFlagsSub<SZ, true>(s, d) : CpuFlagsSub<SZ>(s, d);
    case Rule::Cmp: CpuFlagsCmp<SZ>(s, d); return 0;
  }
  return 0;
}

template <int SZ> void CheckRules() {
  for (Rule rule : {Rule::Add, Rule::Sub, Rule::Cmp})
    for (bool ext : {false, true}) {
      if (rule == Rule::Cmp && ext) continue;
      for (uint32_t s : EdgeValues(SZ))
        for (uint32_t d : EdgeValues(SZ))
          for (uint32_t ccrIn : {0x00u, 0x04u, 0x10u, 0x1Fu}) {
            CpuSetCcr(ccrIn);
            const Ccr before = FlagsNow();
            const uint32_t x = ext && before.x ? 1 : 0;
            const Expect want = Reference(rule, SZ, s, d, x, before, ext);
            const uint32_t raw = Apply<SZ>(rule, ext, s, d);
            const auto ctx = ::testing::Message() << "rule " << int(rule) << " ext " << ext << " size " << SZ
                                                  << std::hex << " s " << s << " d " << d << " ccr " << ccrIn;
            EXPECT_EQ(FlagsNow(), want.ccr) << ctx;
            if (rule != Rule::Cmp) {
              EXPECT_EQ(raw & kSizeMask<SZ>, want.result) << ctx;
            }
          }
    }
}

}  // namespace

TEST_F(CpuTest, FlagRulesMatchWideArithmetic) {
  CheckRules<1>();
  CheckRules<2>();
  CheckRules<4>();
}

// Only bit 8 of X is the extend input; the other bits are noise.
TEST_F(CpuTest, ExtendInputIsBit8Only) {
  CpuState.SR_X = 0xFF;
  EXPECT_EQ((CpuFlagsAdd<1, true>(1, 1)), 2u);
  CpuState.SR_X = 0x100;
  EXPECT_EQ((CpuFlagsAdd<1, true>(1, 1)), 3u);
  CpuState.SR_X = 0x2FF;
  EXPECT_EQ((CpuFlagsSub<4, true>(1, 5)), 4u);
}
