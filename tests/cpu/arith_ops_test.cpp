// The add, subtract, compare, test and negate instructions as the program
// sees them: results, flags, register steps, bus traffic and cycles.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "arith_reference.h"
#include "cpu_fixture.h"

namespace {

using namespace arithref;

// Lies outside the 5-bit condition code range, so no row can expect it; rows carrying it skip the
// flag check in MemoryFormsBusOrder.
constexpr uint32_t kNoCcrCheck = 0xFFFF;

class ArithTest : public CpuTest {
 protected:
  // Writes the words from kCode upward and clears the log, so the log afterwards holds only the
  // traffic of the next step.
  void Load(const std::vector<uint16_t>& words) {
    uint32_t a = kCode;
    for (uint16_t w : words) {
      board().Poke16(a, w);
      a += 2;
    }
    CpuState.PC = kCode;
    board().log.clear();
  }
  // Keeps the five condition bits of SR, X N Z V C in bits 4-0, the layout the cases' ccrIn and
  // ccrOut use.
  uint32_t CcrBits() { return CpuGetSr() & 0x1F; }
};

// Maps an operand size in bytes to the two-bit size field: 1 to 0, 2 to 1, anything else to 2.
int SizeBits(int bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : 2; }

// Register forms of every instruction that uses the add and subtract rules,
// against the wide-arithmetic model: D1 is the source, D0 the destination;
// the bits above the size carry noise that must survive.
TEST_F(ArithTest, RegisterFormsMatchWideArithmetic) {
  enum class Form { Add, Sub, Cmp, Addx, Subx, Neg, Negx };
  for (Form form : {Form::Add, Form::Sub, Form::Cmp, Form::Addx, Form::Subx, Form::Neg, Form::Negx})
    for (int bytes : {1, 2, 4}) {
      // Moves the size field into bits 7-6; for 2 bytes that is 0x40, which makes 0xD001 the word
      // ADD.W D1,D0, 0xD041.
      const uint32_t sz = SizeBits(bytes) << 6;
      uint16_t opcode = 0;
      // Sub is the default rule, so SUB, SUBX, NEG and NEGX all take it; the negates are modelled
      // as 0 minus the operand.
      Rule rule = Rule::Sub;
      bool ext = false;
      switch (form) {
        // Each two-operand opcode has register field 0, making D0 the destination, and low bits 1,
        // making D1 the source.
        case Form::Add: opcode = 0xD001 | sz; rule = Rule::Add; break;
        case Form::Sub: opcode = 0x9001 | sz; break;
        case Form::Cmp: opcode = 0xB001 | sz; rule = Rule::Cmp; break;
        case Form::Addx: opcode = 0xD101 | sz; rule = Rule::Add; ext = true; break;
        case Form::Subx: opcode = 0x9101 | sz; ext = true; break;
        case Form::Neg: opcode = 0x4400 | sz; break;
        case Form::Negx: opcode = 0x4000 | sz; ext = true; break;
      }
      const bool neg = form == Form::Neg || form == Form::Negx;
      // The long mask is written out because shifting 1u by 32 is undefined.
      const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (bytes * 8)) - 1;
      for (uint32_t s : EdgeValues(bytes))
        for (uint32_t d : neg ? std::vector<uint32_t>{0} : EdgeValues(bytes))
          for (uint32_t ccrIn : {0x00u, 0x04u, 0x10u, 0x14u}) {
            Load({opcode});
            CpuSetCcr(ccrIn);
            const Ccr before = FlagsNow();
            // NEG and NEGX negate D0 in place: the operand sits in D0.
            const uint32_t d0 = ((neg ? s : d) & mask) | (0xA5C3E187u & ~mask);
            const uint32_t d1 = s | (0x5A3C1E78u & ~mask);
            D(0) = d0;
            D(1) = d1;
            const Expect want = Reference(rule, bytes, s, d, ext && before.x ? 1 : 0, before, ext);
            Step();
            const auto ctx = ::testing::Message() << "opcode " << std::hex << opcode << " s " << s << " d " << d
                                                  << " ccr " << ccrIn;
            EXPECT_EQ(FlagsNow(), want.ccr) << ctx;
            // CMP leaves D0 whole; the others replace only the low bits, so for bytes 1 the upper
            // 24 noise bits must still be there.
            EXPECT_EQ(D(0), form == Form::Cmp ? d0 : (d0 & ~mask) | want.result) << ctx;
            // D1 is checked only for two-operand forms, where it is the untouched source.
            if (!neg) {
              EXPECT_EQ(D(1), d1) << ctx;
            }
          }
    }
}

// Register and immediate cases of the other families: one row per case.
struct RegCase {
  const char* name;
  std::vector<uint16_t> code;
  // Indexes into CpuState.REGS: 0-7 are D0-D7 and 8-15 are A0-A7, as the k constants below and
  // index 15 for A7 show.
  std::vector<std::pair<int, uint32_t>> regs;  // REGS index, value before
  uint32_t ccrIn;
  std::vector<std::pair<int, uint32_t>> want;  // REGS index, value after
  uint32_t ccrOut;                             // X N Z V C in bits 4-0
  int cycles;
};

constexpr int kD0 = 0, kD1 = 1, kD2 = 2, kD3 = 3, kA0 = 8, kA1 = 9, kA2 = 10, kA3 = 11;

TEST_F(ArithTest, RegisterAndImmediateCases) {
  // Worked row: ADD.L #$10000 to 0xFFFF8000 gives 0x1_00008000, so the register keeps 0x00008000,
  // the carry sets C and X, and the result is positive and nonzero, giving 0x11.
  const std::vector<RegCase> cases = {
      {"ADD.L #$10000,D2", {0xD4BC, 0x0001, 0x0000}, {{kD2, 0xFFFF8000}}, 0, {{kD2, 0x00008000}}, 0x11, 16},
      {"ADD.W A0,D0", {0xD048}, {{kD0, 0x11110001}, {kA0, 0x2222FFFF}}, 0, {{kD0, 0x11110000}}, 0x15, 4},
      {"SUB.B #1,D0", {0x903C, 0xFF01}, {{kD0, 0x00000000}}, 0, {{kD0, 0x000000FF}}, 0x19, 10},
      {"ADDI.B #1,D0", {0x0600, 0x0001}, {{kD0, 0x123456FF}}, 0, {{kD0, 0x12345600}}, 0x15, 8},
      {"ADDI.B high byte ignored", {0x0600, 0x12FF}, {{kD0, 0x00000001}}, 0, {{kD0, 0x00000000}}, 0x15, 8},
      {"ADDI.W #1,D1", {0x0641, 0x0001}, {{kD1, 0xAAAA7FFF}}, 0, {{kD1, 0xAAAA8000}}, 0x0A, 8},
      {"ADDI.W #$8000,D1", {0x0641, 0x8000}, {{kD1, 0x00008000}}, 0, {{kD1, 0}}, 0x17, 8},
      {"SUBI.L #1,D2", {0x0482, 0x0000, 0x0001}, {{kD2, 0}}, 0, {{kD2, 0xFFFFFFFF}}, 0x19, 16},
      {"SUBI.B #$80,D3", {0x0403, 0x0080}, {{kD3, 0x12345600}}, 0, {{kD3, 0x12345680}}, 0x1B, 8},
      {"ADDQ.B #8,D0", {0x5000}, {{kD0, 0x123456F8}}, 0, {{kD0, 0x12345600}}, 0x15, 4},
      {"SUBQ.B #1,D0", {0x5300}, {{kD0, 0x01}}, 0x1F, {{kD0, 0}}, 0x04, 4},
      {"SUBQ.W #1,D1", {0x5341}, {{kD1, 0x55550000}}, 0, {{kD1, 0x5555FFFF}}, 0x19, 4},
      {"SUBQ.L #1,D2", {0x5382}, {{kD2, 0x80000000}}, 0, {{kD2, 0x7FFFFFFF}}, 0x02, 8},
      {"ADDQ.L #8,D3", {0x5083}, {{kD3, 0xFFFFFFF8}}, 0, {{kD3, 0}}, 0x15, 8},
      // Quick to an address register: the whole register, no flags.
      {"ADDQ.W #1,A0", {0x5248}, {{kA0, 0x0000FFFF}}, 0x1F, {{kA0, 0x00010000}}, 0x1F, 4},
      {"SUBQ.W #1,A0", {0x5348}, {{kA0, 0x00010000}}, 0x00, {{kA0, 0x0000FFFF}}, 0x00, 8},
      {"SUBQ.L #8,A1", {0x5189}, {{kA1, 4}}, 0x0A, {{kA1, 0xFFFFFFFC}}, 0x0A, 8},
      {"ADDQ.L #8,A1", {0x5089}, {{kA1, 0xFFFFFFF8}}, 0x15, {{kA1, 0}}, 0x15, 8},
      // ADDA/SUBA: sign-extended word sources, no flags.
      {"ADDA.W D0,A0", {0xD0C0}, {{kD0, 0x1234FFFF}, {kA0, 0x00010000}}, 0x1F, {{kA0, 0x0000FFFF}}, 0x1F, 8},
      {"ADDA.W #$8000,A0", {0xD0FC, 0x8000}, {{kA0, 0}}, 0x00, {{kA0, 0xFFFF8000}}, 0x00, 14},
      {"SUBA.W #$8000,A1", {0x92FC, 0x8000}, {{kA1, 0}}, 0x00, {{kA1, 0x00008000}}, 0x00, 14},
      {"ADDA.L #-1,A2", {0xD5FC, 0xFFFF, 0xFFFF}, {{kA2, 0}}, 0x04, {{kA2, 0xFFFFFFFF}}, 0x04, 16},
      {"ADDA.L D1,A3", {0xD7C1}, {{kD1, 0xFFFFFFF0}, {kA3, 0x10}}, 0x00, {{kA3, 0}}, 0x00, 6},
      {"ADDA.W A3,A3", {0xD6CB}, {{kA3, 0x00018000}}, 0x00, {{kA3, 0x00010000}}, 0x00, 8},
      {"SUBA.L A7,A7", {0x9FCF}, {{15, 0x400100}}, 0x00, {{15, 0}}, 0x00, 6},
      // Compares keep X and the registers.
      {"CMP.B #$80,D0", {0xB03C, 0x0080}, {{kD0, 0x7F}}, 0x10, {{kD0, 0x7F}}, 0x1B, 8},
      {"CMP.W equal low words", {0xB041}, {{kD0, 0x11112222}, {kD1, 0x33332222}}, 0x00, {{kD0, 0x11112222}}, 0x04, 4},
      {"CMP.L #1,D0", {0xB0BC, 0, 1}, {{kD0, 0x80000000}}, 0x10, {}, 0x12, 14},
      {"CMP.W A1,D0", {0xB049}, {{kD0, 0x1234}, {kA1, 0xFFFF1234}}, 0, {}, 0x04, 4},
      {"CMPA.W #$8000,A0", {0xB0FC, 0x8000}, {{kA0, 0xFFFF8000}}, 0x00, {{kA0, 0xFFFF8000}}, 0x04, 10},
      {"CMPA.W D1,A0", {0xB0C1}, {{kD1, 0x00018000}, {kA0, 0x00008000}}, 0x00, {}, 0x01, 6},
      {"CMPA.L D1,A0", {0xB1C1}, {{kD1, 0x00018000}, {kA0, 0x00008000}}, 0x00, {}, 0x09, 6},
      {"CMPI.B #$80,D0", {0x0C00, 0x0080}, {{kD0, 0x7F}}, 0x10, {{kD0, 0x7F}}, 0x1B, 8},
      {"CMPI.B high byte ignored", {0x0C00, 0x1234}, {{kD0, 0xFF34}}, 0x00, {}, 0x04, 8},
      {"CMPI.W #$1234,D0", {0x0C40, 0x1234}, {{kD0, 0xABCD1234}}, 0x00, {}, 0x04, 8},
      {"CMPI.L #0,D0", {0x0C80, 0, 0}, {{kD0, 0}}, 0x00, {}, 0x04, 14},
      // TST: N and Z of the operand at its size; V and C cleared, X kept.
      {"TST.B D0 negative", {0x4A00}, {{kD0, 0x80}}, 0x13, {}, 0x18, 4},
      {"TST.B D0 upper bits", {0x4A00}, {{kD0, 0x100}}, 0x0B, {}, 0x04, 4},
      {"TST.W D0", {0x4A40}, {{kD0, 0x00010000}}, 0x00, {}, 0x04, 4},
      {"TST.L D0", {0x4A80}, {{kD0, 0x80000000}}, 0x00, {}, 0x08, 4},
  };
  // Rows set only the registers they list; any other register keeps what earlier rows left in it.
  for (const RegCase& c : cases) {
    Load(c.code);
    for (auto [r, v] : c.regs) CpuState.REGS[r] = v;
    CpuSetCcr(c.ccrIn);
    const int cycles = Step();
    for (auto [r, v] : c.want) EXPECT_EQ(CpuState.REGS[r], v) << c.name << " reg " << r;
    EXPECT_EQ(CcrBits(), c.ccrOut) << c.name;
    EXPECT_EQ(cycles, c.cycles) << c.name;
    // The PC must step past the opcode and every extension word, two bytes each.
    EXPECT_EQ(CpuState.PC, kCode + 2 * c.code.size()) << c.name;
  }
}

// Memory forms: extension words in stream order, one read of each operand
// and, for read-modify-write, one write at the same address.
struct MemCase {
  const char* name;
  std::vector<uint16_t> code;
  // Runs after Load, so registers and CCR written here are what the step sees.
  std::function<void(testboard::TestBoard&)> setup;
  // R and W give size, address and value of each read or write, in the order the CPU makes them.
  std::vector<BusCall> bus;  // after the opcode fetch
  std::vector<std::pair<int, uint32_t>> want;
  uint32_t ccrOut;
  int cycles;
};

TEST_F(ArithTest, MemoryFormsBusOrder) {
  // Builds a setup that only writes registers, for rows whose memory can stay as the board holds
  // it.
  auto regs = [](std::vector<std::pair<int, uint32_t>> rs) {
    return [rs](testboard::TestBoard&) {
      for (auto [r, v] : rs) CpuState.REGS[r] = v;
    };
  };
  const std::vector<MemCase> cases = {
      {"ADD.W D3,8(A2,D1.W)", {0xD772, 0x1008},
       [this](testboard::TestBoard& b) {
         // D1.W is 0xFFFE, sign-extended to -2, so the address is 0x400100 + 8 - 2 = 0x400106;
         // 0x7FFF + 5 = 0x8004 sets N and V, giving 0x0A.
         A(2) = 0x400100, D(1) = 0xFFFE, D(3) = 0x12340005;
         b.Poke16(0x400106, 0x7FFF);
       },
       {R(2, 0x1002, 0x1008), R(2, 0x400106, 0x7FFF), W(2, 0x400106, 0x8004)}, {{kD3, 0x12340005}}, 0x0A, 18},
      {"SUB.B D0,-(A7)", {0x9127},
       [this](testboard::TestBoard& b) {
         // A byte predecrement of A7 steps it by 2, to 0x4001FE; 0x20 - 0x30 borrows to 0xF0,
         // setting X, N and C.
         A(7) = 0x400200, D(0) = 0x30;
         b.Poke8(0x4001FE, 0x20);
       },
       {R(1, 0x4001FE, 0x20), W(1, 0x4001FE, 0xF0)}, {{15, 0x4001FE}}, 0x19, 14},
      {"SUB.W (A1)+,D1", {0x9259},
       [this](testboard::TestBoard& b) {
         A(1) = 0x400000, D(1) = 0;
         b.Poke16(0x400000, 1);
       },
       {R(2, 0x400000, 1)}, {{kD1, 0xFFFF}, {kA1, 0x400002}}, 0x19, 8},
      {"ADD.L D0,(A0)", {0xD190},
       [this](testboard::TestBoard& b) {
         A(0) = 0x400000, D(0) = 1;
         b.Poke32(0x400000, 0xFFFFFFFF);
       },
       {R(4, 0x400000, 0xFFFFFFFF), W(4, 0x400000, 0)}, {}, 0x15, 20},
      {"ADDX.B -(A7),-(A7)", {0xDF0F},
       [this](testboard::TestBoard& b) {
         // Each predecrement of A7 steps by 2, so the source is at 0x4001FE and the destination at
         // 0x4001FC; 0x7F + 0x80 + X = 0x100 wraps to 0 with a carry, and Z set beforehand stays
         // set.
         A(7) = 0x400200;
         CpuSetCcr(0x14);
         b.Poke8(0x4001FE, 0x80);
         b.Poke8(0x4001FC, 0x7F);
       },
       {R(1, 0x4001FE, 0x80), R(1, 0x4001FC, 0x7F), W(1, 0x4001FC, 0x00)}, {{15, 0x4001FC}}, 0x15, 18},
      {"SUBX.B -(A1),-(A0)", {0x9109},
       [this](testboard::TestBoard& b) {
         // The source register is decremented and read first; 1 - 1 - X = -1 gives 0xFF with a
         // borrow.
         A(0) = 0x400100, A(1) = 0x400200;
         CpuSetCcr(0x14);
         b.Poke8(0x4001FF, 1);
         b.Poke8(0x4000FF, 1);
       },
       {R(1, 0x4001FF, 1), R(1, 0x4000FF, 1), W(1, 0x4000FF, 0xFF)}, {{kA1, 0x4001FF}, {kA0, 0x4000FF}}, 0x19, 18},
      {"ADDX.W -(A0),-(A0)", {0xD148},
       [this](testboard::TestBoard& b) {
         // Both operands use A0, so it is decremented twice, reading 0x40000E and then 0x40000C; a
         // nonzero sum clears Z.
         A(0) = 0x400010;
         b.Poke16(0x40000E, 0x1234);
         b.Poke16(0x40000C, 0x0001);
       },
       {R(2, 0x40000E, 0x1234), R(2, 0x40000C, 1), W(2, 0x40000C, 0x1235)}, {{kA0, 0x40000C}}, 0x00, 18},
      {"SUBX.L -(A3),-(A2)", {0x958B},
       [this](testboard::TestBoard& b) {
         A(2) = 0x400020, A(3) = 0x400040;
         CpuSetCcr(0x10);
         b.Poke32(0x40003C, 1);
         b.Poke32(0x40001C, 1);
       },
       {R(4, 0x40003C, 1), R(4, 0x40001C, 1), W(4, 0x40001C, 0xFFFFFFFF)}, {{kA3, 0x40003C}, {kA2, 0x40001C}},
       0x19, 30},
      {"ADDI.L #1,16(A0)", {0x06A8, 0x0000, 0x0001, 0x0010},
       [this](testboard::TestBoard& b) {
         // The long immediate is one four-byte read at 0x1002, then the displacement comes from
         // 0x1006; 0x7FFFFFFF + 1 overflows to 0x80000000, setting N and V.
         A(0) = 0x400000;
         b.Poke32(0x400010, 0x7FFFFFFF);
       },
       {R(4, 0x1002, 1), R(2, 0x1006, 0x10), R(4, 0x400010, 0x7FFFFFFF), W(4, 0x400010, 0x80000000)}, {}, 0x0A, 32},
      {"SUBI.B #1,$400000", {0x0439, 0x0001, 0x0040, 0x0000},
       [](testboard::TestBoard& b) { b.Poke8(0x400000, 1); },
       {R(2, 0x1002, 1), R(4, 0x1004, 0x400000), R(1, 0x400000, 1), W(1, 0x400000, 0)}, {}, 0x04, 24},
      {"SUBQ.W #1,4(A0)", {0x5368, 0x0004},
       [this](testboard::TestBoard& b) {
         A(0) = 0x400000;
         b.Poke16(0x400004, 0);
       },
       {R(2, 0x1002, 4), R(2, 0x400004, 0), W(2, 0x400004, 0xFFFF)}, {}, 0x19, 16},
      {"ADDQ.L #2,$7FF0.W", {0x54B8, 0x7FF0}, [](testboard::TestBoard& b) { b.Poke32(0x7FF0, 0x10); },
       {R(2, 0x1002, 0x7FF0), R(4, 0x7FF0, 0x10), W(4, 0x7FF0, 0x12)}, {}, 0x00, 24},
      {"NEG.L $400000", {0x44B9, 0x0040, 0x0000}, [](testboard::TestBoard& b) { b.Poke32(0x400000, 1); },
       {R(4, 0x1002, 0x400000), R(4, 0x400000, 1), W(4, 0x400000, 0xFFFFFFFF)}, {}, 0x19, 28},
      {"NEGX.B -(A0)", {0x4020},
       [this](testboard::TestBoard&) {
         // The byte at 0x4000FF reads as 0, so 0 - 0 - X is 0xFF: borrow and negative set, and the
         // set Z is cleared.
         A(0) = 0x400100;
         CpuSetCcr(0x14);
       },
       {R(1, 0x4000FF, 0), W(1, 0x4000FF, 0xFF)}, {{kA0, 0x4000FF}}, 0x19, 14},
      {"NEG.W 2(A1,A2.L)", {0x4471, 0xA802},
       [this](testboard::TestBoard& b) {
         // A1 + A2.L + 2 = 0x400002; negating 0x8000 gives 0x8000 again, which overflows, so X, N,
         // V and C are all set.
         A(1) = 0x300000, A(2) = 0x100000;
         b.Poke16(0x400002, 0x8000);
       },
       {R(2, 0x1002, 0xA802), R(2, 0x400002, 0x8000), W(2, 0x400002, 0x8000)}, {}, 0x1B, 18},
      {"CMPM.B (A0)+,(A0)+", {0xB108},
       [this](testboard::TestBoard& b) {
         // With A0 on both sides the two reads are adjacent bytes, and A0 ends two bytes on.
         A(0) = 0x3000;
         b.Poke8(0x3000, 5);
         b.Poke8(0x3001, 5);
       },
       {R(1, 0x3000, 5), R(1, 0x3001, 5)}, {{kA0, 0x3002}}, 0x04, 12},
      {"CMPM.B (A7)+,(A7)+", {0xBF0F}, regs({{15, 0x2000}}), {R(1, 0x2000, 0), R(1, 0x2002, 0)}, {{15, 0x2004}},
       0x04, 12},
      {"CMPM.W (A1)+,(A2)+", {0xB549},
       [this](testboard::TestBoard& b) {
         // 0 - 1 sets N and C; a compare leaves X as it was.
         A(1) = 0x3000, A(2) = 0x3100;
         b.Poke16(0x3000, 1);
       },
       {R(2, 0x3000, 1), R(2, 0x3100, 0)}, {{kA1, 0x3002}, {kA2, 0x3102}}, 0x09, 12},
      {"CMPM.L (A1)+,(A2)+", {0xB589}, regs({{kA1, 0x3000}, {kA2, 0x3100}}), {R(4, 0x3000, 0), R(4, 0x3100, 0)},
       {{kA1, 0x3004}, {kA2, 0x3104}}, 0x04, 20},
      {"CMPI.W #$1234,16(A0)", {0x0C68, 0x1234, 0x0010},
       [this](testboard::TestBoard& b) {
         A(0) = 0x3000;
         b.Poke16(0x3010, 0x1234);
       },
       {R(2, 0x1002, 0x1234), R(2, 0x1004, 0x10), R(2, 0x3010, 0x1234)}, {}, 0x04, 16},
      {"CMPI.L #1,$3000", {0x0CB9, 0x0000, 0x0001, 0x0000, 0x3000}, regs({}),
       {R(4, 0x1002, 1), R(4, 0x1006, 0x3000), R(4, 0x3000, 0)}, {}, 0x09, 28},
      {"CMP.W 16(PC),D0", {0xB07A, 0x0010}, [](testboard::TestBoard& b) { b.Poke16(0x1012, 0x0001); },
       {R(2, 0x1002, 0x10), R(2, 0x1012, 1)}, {}, 0x09, 12},
      {"CMP.L d8(A0,D1.W),D2", {0xB4B0, 0x1004}, regs({{kA0, 0x3000}, {kD1, 0x10}}),
       {R(2, 0x1002, 0x1004), R(4, 0x3014, 0)}, {}, 0x04, 20},
      {"CMPA.W (A0),A1", {0xB2D0}, regs({{kA0, 0x3000}}), {R(2, 0x3000, 0)}, {}, 0x04, 10},
      {"CMPA.L (A0),A1", {0xB3D0}, regs({{kA0, 0x3000}}), {R(4, 0x3000, 0)}, {}, 0x04, 14},
      {"TST.W 8(A0)", {0x4A68, 0x0008}, regs({{kA0, 0x3000}}), {R(2, 0x1002, 8), R(2, 0x3008, 0)}, {}, 0x04, 12},
      {"TST.L -(A0)", {0x4AA0}, regs({{kA0, 0x3004}}), {R(4, 0x3000, 0)}, {{kA0, 0x3000}}, 0x04, 14},
      {"TST.L $3000", {0x4AB9, 0x0000, 0x3000}, regs({}), {R(4, 0x1002, 0x3000), R(4, 0x3000, 0)}, {}, 0x04, 20},
      {"ADDA.L (A0)+,A0", {0xD1D8},
       [this](testboard::TestBoard& b) {
         // The postincrement lands before the add, so A0 ends as 0x400004 + 0x10 = 0x400014.
         A(0) = 0x400000;
         b.Poke32(0x400000, 0x10);
       },
       {R(4, 0x400000, 0x10)}, {{kA0, 0x400014}}, kNoCcrCheck, 14},
      {"SUBA.L -(A0),A0", {0x91E0},
       [this](testboard::TestBoard& b) {
         // A0 is decremented to 0x40000C before the subtract, so it ends as 0x40000C - 4 =
         // 0x400008.
         A(0) = 0x400010;
         b.Poke32(0x40000C, 4);
       },
       {R(4, 0x40000C, 4)}, {{kA0, 0x400008}}, kNoCcrCheck, 16},
      {"ADDA.W 16(PC),A0", {0xD0FA, 0x0010}, [](testboard::TestBoard& b) { b.Poke16(0x1012, 0xFFFE); },
       {R(2, 0x1002, 0x10), R(2, 0x1012, 0xFFFE)}, {{kA0, 0xFFFFFFFE}}, kNoCcrCheck, 16},
  };
  for (const MemCase& c : cases) {
    // Resets the CPU and board for each row, so no row sees registers or memory left by another.
    SetUp();
    Load(c.code);
    c.setup(board());
    // Drops whatever the row's setup left in the log, so only the step's own traffic is compared.
    board().log.clear();
    const int cycles = Step();
    // Compared as strings, so a mismatch prints both whole sequences.
    EXPECT_EQ(ToString(LogAfterOpcode()), ToString(c.bus)) << c.name;
    for (auto [r, v] : c.want) EXPECT_EQ(CpuState.REGS[r], v) << c.name << " reg " << r;
    if (c.ccrOut != kNoCcrCheck) {
      EXPECT_EQ(CcrBits(), c.ccrOut) << c.name;
    }
    EXPECT_EQ(cycles, c.cycles) << c.name;
    EXPECT_EQ(CpuState.PC, kCode + 2 * c.code.size()) << c.name;
  }
}

// Byte operands on A7 step it by 2 so the stack stays even; other address
// registers step by 1, and word and long operands by their size.
TEST_F(ArithTest, ByteStepsOnA7) {
  struct StepCase {
    std::vector<uint16_t> code;
    int reg;  // 0-7: A0-A7
    // Signed, since predecrement forms step registers down.
    int32_t delta;
  };
  const std::vector<StepCase> cases = {
      {{0xD01F}, 7, 2},          {{0xD027}, 7, -2},         {{0xD018}, 0, 1},          {{0x911F}, 7, 2},
      {{0x9127}, 7, -2},         {{0x061F, 1}, 7, 2},       {{0x0627, 1}, 7, -2},      {{0x061B, 1}, 3, 1},
      {{0x041F, 1}, 7, 2},       {{0x531F}, 7, 2},          {{0x5227}, 7, -2},         {{0x521A}, 2, 1},
      {{0xB01F}, 7, 2},          {{0xB027}, 7, -2},         {{0xB01E}, 6, 1},          {{0xB05F}, 7, 2},
      {{0xB09F}, 7, 4},          {{0x0C1F, 0}, 7, 2},       {{0x0C27, 0}, 7, -2},      {{0x0C1B, 0}, 3, 1},
      {{0x4A1F}, 7, 2},          {{0x4A27}, 7, -2},         {{0x4A1A}, 2, 1},          {{0x4A5F}, 7, 2},
      {{0x4A9F}, 7, 4},          {{0x441F}, 7, 2},          {{0x4427}, 7, -2},         {{0x4420}, 0, -1},
      {{0x401F}, 7, 2},          {{0x4027}, 7, -2},         {{0xD0DF}, 7, 2},          {{0xD3E7}, 7, -4},
      {{0xDF0F}, 7, -4},         {{0xD10F}, 7, -2},         {{0xD10F}, 0, -1},         {{0xDF08}, 7, -2},
      {{0xDF08}, 0, -1},         {{0x910F}, 7, -2},         {{0x9F0F}, 7, -4},         {{0xBF0F}, 7, 4},
      {{0xB10F}, 7, 2},          {{0xB10F}, 0, 1},          {{0xBF08}, 7, 2},          {{0xD15F}, 7, 2},
  };
  for (const StepCase& c : cases) {
    Load(c.code);
    // Every address register gets its own distinct value, so the register under test is checked
    // against a known start.
    for (int r = 0; r < 8; ++r) A(r) = 0x400100 + 0x100 * r;
    const uint32_t before = A(c.reg);
    Step();
    EXPECT_EQ(A(c.reg), before + c.delta) << std::hex << "opcode " << c.code[0] << " A" << c.reg;
  }
}

// Word operands are 16 bits wide, whatever the device behind the address
// puts on the bus: the compare sees only the low word.
TEST_F(ArithTest, WordReadsWiderThanSixteenBitsCountAsWords) {
  // A device at 0x480020 answering word reads with 0x00012345; all other addresses fall through to
  // normal memory.
  board().readOverride = [](int size, uint32_t a) -> std::optional<uint32_t> {
    if (a == 0x480020) return size == 2 ? 0x00012345u : 0x01234567u;
    return std::nullopt;
  };
  Load({0x0C79, 0x2345, 0x0048, 0x0020});  // CMPI.W #$2345,$480020
  Step();
  // Only the low word 0x2345 counts, so comparing with 0x2345 gives zero and only Z is set.
  EXPECT_EQ(CcrBits(), 0x04u);
  Load({0x0C79, 0x0000, 0x0048, 0x0020});  // CMPI.W #0,$480020
  Step();
  EXPECT_EQ(CcrBits(), 0x00u);
  Load({0x4A79, 0x0048, 0x0020});  // TST.W $480020
  Step();
  EXPECT_EQ(CcrBits(), 0x00u);
  Load({0xD079, 0x0048, 0x0020});  // ADD.W $480020,D0
  D(0) = 0xFFFF0000;
  Step();
  EXPECT_EQ(D(0), 0xFFFF2345u);
  // The low word of D0 becomes 0 + 0x2345 while the upper half 0xFFFF is kept, and no flag is set.
  EXPECT_EQ(CcrBits(), 0x00u);
}

}  // namespace

// A program built by the assembler: carries ripple through X across the
// extended instructions, and a chain whose every part is zero keeps Z.
TEST_F(CpuTest, MultiPrecisionProgram) {
  testboard::TestBoard& b = board();
  ASSERT_TRUE(b.LoadImage(KORV_FIXTURE_DIR "/arith_chain.bin"));
  // CpuState is zeroed so CpuReset starts from nothing but the loaded image.
  std::memset(&CpuState, 0, sizeof CpuState);
  CpuReset();
  const uint32_t done = b.Peek32(4 * 4);
  // Runs at most 100 steps, stopping once PC reaches the address held in the long at 16.
  for (int i = 0; i < 100 && CpuState.PC != done; ++i) Step();
  ASSERT_EQ(CpuState.PC, done);
  EXPECT_EQ(b.Peek32(0x80C), 2u);  // 0x1_FFFFFFFF_FFFFFFFF + 1
  EXPECT_EQ(b.Peek32(0x810), 0u);
  EXPECT_EQ(b.Peek32(0x814), 0u);
  EXPECT_EQ(D(1), 0xFFFFFFFFu);  // -(0:1)
  EXPECT_EQ(D(2), 0xFFFFFFFFu);
  // Only the low byte of 0x20F is kept.
  EXPECT_EQ(D(3), 0x0Fu);  // 0xF0 + 0x20 + 0xFF = 0x20F
  EXPECT_EQ(D(4), 2u);
  EXPECT_EQ(A(3), 0x835u);
  EXPECT_EQ(A(2), 0xFFF5u);
  EXPECT_EQ(D(5), 0x7FFFu);
  EXPECT_EQ(D(6), 0xFFFFFFFFu);
  for (uint32_t a = 0x824; a < 0x830; a += 4) EXPECT_EQ(b.Peek32(a), 0u) << std::hex << a;
  EXPECT_EQ(A(0), 0x818u);
  EXPECT_EQ(A(1), 0x824u);
  // Only Z is left set: the chain's result was zero in every part.
  EXPECT_EQ(CpuGetSr() & 0x1F, 0x04u);
}
