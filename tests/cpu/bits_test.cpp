// BTST, BCHG, BCLR and BSET.
#include "cpu_fixture.h"

namespace {

uint32_t Ccr() { return CpuGetSr() & 0x1F; }

}  // namespace

// On a data register the bit number counts modulo 32; only Z changes.
TEST_F(CpuTest, BitOperationsOnRegisters) {
  struct Case {
    std::initializer_list<uint16_t> code;
    uint32_t d0, d1;
    uint32_t d1Out;
    bool z;
    int cycles;
  };
  const Case cases[] = {
      {{0x0101}, 33, 0x00000002, 0x00000002, false, 6},                // BTST D0,D1: bit 1
      {{0x0141}, 63, 0x80000000, 0x00000000, false, 8},                // BCHG D0,D1: bit 31
      {{0x0181}, 16, 0x00000000, 0x00000000, true, 10},                // BCLR D0,D1 of a clear bit
      {{0x01C1}, 0xFFFFFFE4, 0x00000000, 0x00000010, true, 8},         // BSET D0,D1: bit 4
      {{0x08C1, 0x001F}, 0, 0x00000000, 0x80000000, true, 12},         // BSET #31,D1
      {{0x08C1, 0xFFE0}, 0, 0x00000010, 0x00000011, true, 12},         // BSET #$FFE0,D1: bit 0
      {{0x0881, 0x0027}, 0, 0xFFFFFFFF, 0xFFFFFF7F, false, 14},        // BCLR #39,D1: bit 7
      {{0x0801, 0x0010}, 0, 0x00010000, 0x00010000, false, 10},        // BTST #16,D1
      {{0x0841, 0x0000}, 0, 0x00000001, 0x00000000, false, 12},        // BCHG #0,D1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    board().log.clear();
    D(0) = c.d0;
    D(1) = c.d1;
    CpuSetCcr(0x1B | (c.z ? 0 : 4));  // every other flag set, Z the opposite of the answer
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(D(1), c.d1Out);
    EXPECT_EQ(Ccr(), 0x1Bu | (c.z ? 4 : 0));
    EXPECT_EQ(CpuState.PC, kCode + 2 * c.code.size());
    EXPECT_EQ(board().log.size(), c.code.size());  // the opcode and a static bit number only
  }
}

TEST_F(CpuTest, BitChangeOfItsOwnCountRegister) {
  Code({0x0743});  // BCHG D3,D3
  D(3) = 0x21;
  Step();
  EXPECT_EQ(D(3), 0x23u);
  EXPECT_EQ(Ccr() & 4, 4u);
}

// In memory the bit number counts modulo 8; the changing forms read and write
// the byte once, also when it does not change.
TEST_F(CpuTest, BitOperationsOnMemoryBusOrder) {
  struct Case {
    std::initializer_list<uint16_t> code;
    std::vector<BusCall> log;  // after the opcode fetch
    bool z;
    int cycles;
  };
  // A0 = 0x2000 with the byte 0x81, D0 = 2, A1 = 0x10, D1 = 0x0F (bit 7).
  const Case cases[] = {
      {{0x0890, 0x0027}, {R(2, kCode + 2, 0x27), R(1, 0x2000, 0x81), W(1, 0x2000, 0x01)}, false, 16},  // BCLR #39,(A0)
      {{0x01D0}, {R(1, 0x2000, 0x81), W(1, 0x2000, 0x85)}, true, 12},                                 // BSET D0,(A0)
      {{0x03D0}, {R(1, 0x2000, 0x81), W(1, 0x2000, 0x81)}, false, 12},                                // BSET D1,(A0): set bit
      {{0x0110}, {R(1, 0x2000, 0x81)}, true, 8},                                                      // BTST D0,(A0)
      {{0x0168, 0x0010}, {R(2, kCode + 2, 0x10), R(1, 0x2010, 0), W(1, 0x2010, 0x04)}, true, 16},     // BCHG D0,16(A0)
      {{0x013C, 0xFF01}, {R(2, kCode + 2, 0xFF01)}, true, 8},                                         // BTST D0,#$01
      {{0x083A, 0x0000, 0x0010},  // BTST #0,$10(PC): the base is the displacement word
       {R(2, kCode + 2, 0), R(2, kCode + 4, 0x10), R(1, kCode + 0x14, 0)}, true, 16},
      {{0x013B, 0x9006}, {R(2, kCode + 2, 0x9006), R(1, kCode + 2 + 0x10 + 6, 0)}, true, 14},        // BTST D0,6(PC,A1.W)
      {{0x08F9, 0x0001, 0x0000, 0x2000}, {R(2, kCode + 2, 1), R(4, kCode + 4, 0x2000), R(1, 0x2000, 0x81),
                                          W(1, 0x2000, 0x83)}, true, 24},                             // BSET #1,$2000.L
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    A(0) = 0x2000;
    A(1) = 0x10;
    D(0) = 2;
    D(1) = 0x0F;
    board().Poke8(0x2000, 0x81);
    board().Poke8(0x2010, 0);
    board().log.clear();
    CpuSetCcr(c.z ? 0 : 4);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(LogAfterOpcode(), c.log);
    EXPECT_EQ(Ccr(), c.z ? 4u : 0u);
  }
}

TEST_F(CpuTest, BitOperationsStepAddressRegisters) {
  struct Case {
    std::initializer_list<uint16_t> code;
    uint32_t a1After, a7After, byteAt;
  };
  const Case cases[] = {
      {{0x081F, 0x0003}, 0x2000, 0x2102, 0x2100},  // BTST #3,(A7)+
      {{0x0367}, 0x2000, 0x20FE, 0x20FE},          // BCHG D1,-(A7)
      {{0x0819, 0x0000}, 0x2001, 0x2100, 0x2000},  // BTST #0,(A1)+
      {{0x01E1}, 0x1FFF, 0x2100, 0x1FFF},          // BSET D0,-(A1)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << *c.code.begin());
    board().PokeWords(kCode, c.code);
    CpuState.PC = kCode;
    A(1) = 0x2000;
    A(7) = 0x2100;
    board().log.clear();
    Step();
    EXPECT_EQ(A(1), c.a1After);
    EXPECT_EQ(A(7), c.a7After);
    const auto log = LogAfterOpcode();
    ASSERT_FALSE(log.empty());
    const BusCall& read = log[c.code.size() - 1];
    EXPECT_EQ(read.kind, Kind::Read);
    EXPECT_EQ(read.size, 1);
    EXPECT_EQ(read.address, c.byteAt);
  }
}
