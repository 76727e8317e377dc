// Scc on memory: the address each form computes, its register step, its
// cost, and one byte write with no read before it.
#include "cpu_fixture.h"

namespace {

struct SccMemoryCase {
  const char* name;
  uint16_t opcode;
  std::vector<uint16_t> ext;
  size_t fetches;    // extension reads on the bus (abs.L is one long)
  uint32_t address;  // with A0 = A1 = 0x3000, A7 = 0x1000, D1 = 0x10
  uint32_t value;
  uint32_t a0, a1, a7;
  int cycles;
};

// ST, SF and conditions both ways; flags are clear (so CS, VS, MI are false).
const SccMemoryCase kCases[] = {
    {"ST (A0)", 0x50D0, {}, 0, 0x3000, 0xFF, 0x3000, 0x3000, 0x1000, 12},
    {"SF (A0)", 0x51D0, {}, 0, 0x3000, 0x00, 0x3000, 0x3000, 0x1000, 12},
    {"SCS (A1)+", 0x55D9, {}, 0, 0x3000, 0x00, 0x3000, 0x3001, 0x1000, 12},
    {"SCS (A7)+", 0x55DF, {}, 0, 0x1000, 0x00, 0x3000, 0x3000, 0x1002, 12},
    {"SNE -(A0)", 0x56E0, {}, 0, 0x2FFF, 0xFF, 0x2FFF, 0x3000, 0x1000, 14},
    {"SF -(A7)", 0x51E7, {}, 0, 0x0FFE, 0x00, 0x3000, 0x3000, 0x0FFE, 14},
    {"SVS d16(A0)", 0x59E8, {0xFFFF}, 1, 0x2FFF, 0x00, 0x3000, 0x3000, 0x1000, 16},
    {"SHI d8(A1,D1.W)", 0x52F1, {0x10FE}, 1, 0x300E, 0xFF, 0x3000, 0x3000, 0x1000, 18},
    {"SMI abs.W", 0x5BF8, {0x8000}, 1, 0xFF8000, 0x00, 0x3000, 0x3000, 0x1000, 16},
    {"SPL abs.L", 0x5AF9, {0x0012, 0x3456}, 1, 0x123456, 0xFF, 0x3000, 0x3000, 0x1000, 20},
};

using SccTest = CpuTest;

TEST_F(SccTest, MemoryFormsWriteWithoutReading) {
  for (const SccMemoryCase& c : kCases) {
    SCOPED_TRACE(c.name);
    board().Poke16(kCode, c.opcode);
    for (size_t i = 0; i < c.ext.size(); ++i) board().Poke16(kCode + 2 + 2 * static_cast<uint32_t>(i), c.ext[i]);
    CpuState.PC = kCode;
    A(0) = A(1) = 0x3000;
    A(7) = 0x1000;
    D(1) = 0x10;
    CpuSetCcr(0);
    board().log.clear();

    EXPECT_EQ(Step(), c.cycles);
    auto log = LogAfterOpcode();
    // Extension fetches, then the one write.
    ASSERT_EQ(log.size(), c.fetches + 1) << testboard::ToString(log);
    for (size_t i = 0; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].kind, Kind::Read);
    EXPECT_EQ(log.back(), W(1, c.address, c.value));
    EXPECT_EQ(A(0), c.a0);
    EXPECT_EQ(A(1), c.a1);
    EXPECT_EQ(A(7), c.a7);
    EXPECT_EQ(CpuState.PC, kCode + 2 + 2 * c.ext.size());
  }
}

}  // namespace
