#include "cpu_fixture.h"

TEST_F(CpuTest, CcrAndSrRoundTrip) {
  CpuState.SR_T1 = 0x8000;
  CpuSetCcr(0x1F);
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x1Fu);
  CpuSetCcr(0xE0);
  EXPECT_EQ(CpuGetSr(), 0x8000u | 0x2000u | 0x700u);
  CpuSetSr(0xFFFF);
  EXPECT_EQ(CpuGetSr(), 0xA71Fu);
}

TEST_F(CpuTest, StrayBitsInFlagFields) {
  CpuSetCcr(0);
  CpuState.SR_N = 0x17F;   // bit 7 clear: no N, whatever the bits around it
  CpuState.SR_C = 0x100;
  EXPECT_EQ(CpuGetSr() & 0x09, 0x01u);
  CpuState.SR_N = 0x180;   // bit 7 set: N
  CpuState.SR_C = 0xFF;    // bit 8 clear: no C
  CpuState.SR_NOT_Z = 0x100;  // not zero: no Z
  CpuState.SR_V = 0x80;
  CpuState.SR_X = 0x1FF;
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x1Au);
}

TEST_F(CpuTest, GetRegIndexTable) {
  for (int i = 0; i < 16; ++i) CpuState.REGS[i] = 0x100 + i;
  CpuState.PC = 0x1234;
  CpuState.PPC = 0x1230;
  CpuState.OPCODE = 0x4E71;
  CpuState.STACK_BANK[0] = 0x7777;
  EXPECT_EQ(CpuGetReg(3), 0x103u);
  EXPECT_EQ(CpuGetReg(15), 0x10Fu);
  EXPECT_EQ(CpuGetReg(16), 0x1234u);
  EXPECT_EQ(CpuGetReg(17), CpuGetSr());
  EXPECT_EQ(CpuGetReg(18), 0x10Fu);
  EXPECT_EQ(CpuGetReg(19), 0x7777u);  // supervisor: USP from the bank
  EXPECT_EQ(CpuGetReg(20), 0x10Fu);   // ISP is A7
  EXPECT_EQ(CpuGetReg(21), 0u);
  EXPECT_EQ(CpuGetReg(29), 0x1230u);
  EXPECT_EQ(CpuGetReg(30), 0x4E71u);
  EXPECT_EQ(CpuGetReg(31), 1u);
  for (int i : {-1, -128, 22, 23, 24, 25, 26, 27, 28, 32, 127}) EXPECT_EQ(CpuGetReg(i), 0u) << i;
  // Drop to user mode: A7 becomes the USP, the ISP goes to its slot.
  CpuSetSr(0x0000);
  EXPECT_EQ(CpuGetReg(15), 0x7777u);
  EXPECT_EQ(CpuGetReg(19), 0x7777u);
  EXPECT_EQ(CpuGetReg(20), 0x10Fu);
}

TEST_F(CpuTest, ResetLoadsVectorsAndKeepsRegisters) {
  CpuSetSr(0x0000);  // user mode
  A(7) = 0x5555;
  for (int i = 0; i < 15; ++i) CpuState.REGS[i] = 0xA0 + i;
  CpuSetCcr(0x15);
  board().Poke32(0, 0x403000);
  board().Poke32(4, 0x2000);
  CpuReset();
  EXPECT_EQ(A(7), 0x403000u);
  EXPECT_EQ(CpuState.PC, 0x2000u);
  EXPECT_EQ(CpuState.STACK_BANK[0], 0x5555u);
  EXPECT_EQ(CpuGetSr(), 0x2715u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(CpuState.REGS[i], 0xA0u + i);
}
