// The sixteen conditions against every combination of N, Z, V and C, checked
// through each instruction that tests them: Bcc, DBcc and Scc.
#include "conditions.h"
#include "cpu_fixture.h"

namespace {

// Expected result per condition; column k is the flag combination with
// N = bit 3, Z = bit 2, V = bit 1, C = bit 0 of k.
struct ConditionRow {
  const char* name;
  const char* holds;
};
constexpr ConditionRow kConditions[16] = {
    {"T", "1111111111111111"},  {"F", "0000000000000000"},  {"HI", "1010000010100000"},
    {"LS", "0101111101011111"}, {"CC", "1010101010101010"}, {"CS", "0101010101010101"},
    {"NE", "1111000011110000"}, {"EQ", "0000111100001111"}, {"VC", "1100110011001100"},
    {"VS", "0011001100110011"}, {"PL", "1111111100000000"}, {"MI", "0000000011111111"},
    {"GE", "1100110000110011"}, {"LT", "0011001111001100"}, {"GT", "1100000000110000"},
    {"LE", "0011111111001111"},
};

// The flag fields as handlers leave them: either clean, or with the bits
// around the meaningful one set the other way.
void SetFlags(int k, bool stray) {
  const bool n = k & 8, z = k & 4, v = k & 2, c = k & 1;
  CpuState.SR_X = 0;
  if (!stray) {
    CpuState.SR_N = n ? 0x80 : 0;
    CpuState.SR_NOT_Z = z ? 0 : 1;
    CpuState.SR_V = v ? 0x80 : 0;
    CpuState.SR_C = c ? 0x100 : 0;
  } else {
    CpuState.SR_N = n ? 0xFFFFFF80 : 0xFFFFFF7F;
    CpuState.SR_NOT_Z = z ? 0 : 0x10000;
    CpuState.SR_V = v ? 0x180 : 0x17F;
    CpuState.SR_C = c ? 0x300 : 0xFEFF;
  }
}

struct FlagFields {
  uint32_t x, n, notZ, v, c;
  bool operator==(const FlagFields&) const = default;
};
FlagFields Flags() { return {CpuState.SR_X, CpuState.SR_N, CpuState.SR_NOT_Z, CpuState.SR_V, CpuState.SR_C}; }

class ConditionTest : public CpuTest {
 protected:
  template <typename F> void ForEachCase(F&& check) {
    for (uint32_t cc = 0; cc < 16; ++cc)
      for (int k = 0; k < 16; ++k)
        for (bool stray : {false, true}) {
          SCOPED_TRACE(testing::Message() << kConditions[cc].name << " NZVC=" << k << (stray ? " stray" : ""));
          SetFlags(k, stray);
          check(cc, kConditions[cc].holds[k] == '1');
        }
  }
};

TEST_F(ConditionTest, RunTimeTestMatchesTable) {
  ForEachCase([](uint32_t cc, bool holds) { EXPECT_EQ(CpuTestCondition(cc), holds); });
}

TEST_F(ConditionTest, Bcc) {
  ForEachCase([this](uint32_t cc, bool holds) {
    if (cc < 2) return;  // 0 and 1 are BRA and BSR in the branch line
    Code({static_cast<uint16_t>(0x6010 | cc << 8)});
    const FlagFields before = Flags();
    const int32_t cycles = Step();
    EXPECT_EQ(CpuState.PC, holds ? 0x1012u : 0x1002u);
    EXPECT_EQ(cycles, holds ? 8 : 6);
    EXPECT_TRUE(Flags() == before);
  });
}

TEST_F(ConditionTest, Dbcc) {
  ForEachCase([this](uint32_t cc, bool holds) {
    D(1) = 0x00050003;
    Code({static_cast<uint16_t>(0x50C9 | cc << 8), 0x0010});
    const int32_t cycles = Step();
    if (holds) {
      EXPECT_EQ(D(1), 0x00050003u);
      EXPECT_EQ(CpuState.PC, 0x1004u);
      EXPECT_EQ(cycles, 12);
    } else {
      EXPECT_EQ(D(1), 0x00050002u);
      EXPECT_EQ(CpuState.PC, 0x1012u);
      EXPECT_EQ(cycles, cc == 1 ? 14 : 10);  // DBF charges no extras
    }
  });
}

TEST_F(ConditionTest, SccOnDataRegister) {
  ForEachCase([this](uint32_t cc, bool holds) {
    D(2) = 0x1234565A;
    Code({static_cast<uint16_t>(0x50C2 | cc << 8)});
    const FlagFields before = Flags();
    const int32_t cycles = Step();
    EXPECT_EQ(D(2), holds ? 0x123456FFu : 0x12345600u);
    EXPECT_EQ(cycles, cc == 0 ? 6 : 4);  // 4 whether or not the condition holds
    EXPECT_TRUE(Flags() == before);
    EXPECT_TRUE(LogAfterOpcode().empty());
  });
}

}  // namespace
