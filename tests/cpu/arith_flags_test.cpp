// The add, subtract and compare flag rules against a plain 64-bit model,
// over operands at the edges of every size, with and without the extend
// bit and with Z set or clear beforehand.
#include <cstdint>
#include <vector>

#include "cpu_fixture.h"
#include "arith_reference.h"
#include "flags_arith.h"

namespace {

using namespace arithref;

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
