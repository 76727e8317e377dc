// The instruction patterns of the disassembler and the routines that write
// their texts. Each routine is instantiated once per row from a generic one.
#include <cstdio>
#include <cstring>

#include "dasm_internal.h"
#include "disassembler.h"

namespace {

// A mnemonic as a template argument, so every row gets its own routine.
template <size_t N>
struct Mn {
  // Holds a copy of the literal, terminator included, in a structural class type, so a string can
  // be a template argument and each mnemonic gets its own instantiation.
  char s[N]{};
  constexpr Mn(const char (&v)[N]) {
    for (size_t i = 0; i < N; ++i) s[i] = v[i];
  }
};

// Same numbering as the size argument of DasmImmSigned, DasmImmUnsigned and DasmEaText, and as the
// index into the per-size name arrays.
enum Size { B = 0, W = 1, L = 2 };

// These read fields of the opcode being disassembled: R9 reads bits 11-9 and R0 reads bits 2-0.
uint32_t Op() { return DasmState.opcode; }
uint32_t R9() { return (DasmState.opcode >> 9) & 7; }
uint32_t R0() { return DasmState.opcode & 7; }
// The quick count is in bits 11-9, where 0 means 8.
int Quick() { return DasmQuickValues[(DasmState.opcode >> 9) & 7]; }
// The condition field is bits 11-8, giving one of 16 names.
const char* Cc() { return DasmCcNames[(DasmState.opcode >> 8) & 15]; }
// DasmEaText uses only the low six bits of the opcode, as mode and register.
const char* Ea(int size) { return DasmEaText(DasmState.opcode, size); }
// Copies a text that a later operand routine would overwrite.
template <size_t N>
void Keep(char (&out)[N], const char* s) {
  // Truncates at N - 1 characters.
  std::snprintf(out, N, "%s", s);
}
// The target of a branch whose 16-bit displacement is the next word.
uint32_t Target16() {
  // The displacement counts from the address of its own word, so the pc is taken before the read:
  // pc 0x2002 with word 0x0010 gives 0x2012.
  const uint32_t at = DasmState.pc;
  return at + static_cast<uint32_t>(DasmSignExtend16(DasmNextWord()));
}
uint32_t Target32() {
  // A 32-bit displacement needs no sign extension, because the unsigned sum wraps.
  const uint32_t at = DasmState.pc;
  return at + DasmNextLong();
}
// "D3" or "A3" from a register field whose bit 3 selects the bank.
void Reg(char (&out)[4], uint32_t field) {
  // Callers pass an extension word shifted right by 12, so bit 15 selects the bank and bits 14-12
  // give the number.
  std::snprintf(out, sizeof out, "%c%u", (field & 8) ? 'A' : 'D', field & 7);
}

// ---- 68000 ------------------------------------------------------------

template <Mn M> void NoOperand() { DasmPrint("%s", M.s); }
// Ea is the only argument here that reads from the stream, so the order in which the arguments are
// evaluated does not change the text.
template <Mn M, int S> void EaToDn() { DasmPut(M.s, "%s, D%u", Ea(S), R9()); }
template <Mn M, int S> void DnToEa() { DasmPut(M.s, "D%u, %s", R9(), Ea(S)); }
template <Mn M, int S> void EaToAn() { DasmPut(M.s, "%s, A%u", Ea(S), R9()); }
// The immediate comes before the effective address's extension words in the stream, and C++ leaves
// the order of argument evaluation unspecified, so the immediate is read and copied first.
template <Mn M, int S, bool Signed> void ImmToEa() {
  char imm[16];
  Keep(imm, Signed ? DasmImmSigned(S) : DasmImmUnsigned(S));
  DasmPut(M.s, "%s, %s", imm, Ea(S));
}
// Reg is the destination name. The byte size reads a word and keeps its low 8 bits.
template <Mn M, int S, Mn Reg> void ImmToReg() { DasmPut(M.s, "%s, %s", DasmImmUnsigned(S), Reg.s); }
template <Mn M, int S> void QuickToEa() { DasmPut(M.s, "#%d, %s", Quick(), Ea(S)); }
// The data is the opcode's own low byte, written signed.
void Moveq() { DasmPut("moveq", "#%s, D%u", DasmSignedHex8(Op()), R9()); }
template <Mn M> void DnDn() { DasmPut(M.s, "D%u, D%u", R0(), R9()); }
template <Mn M> void PredecPair() { DasmPut(M.s, "-(A%u), -(A%u)", R0(), R9()); }
template <Mn M> void PostincPair() { DasmPut(M.s, "(A%u)+, (A%u)+", R0(), R9()); }
// K9 and K0 name the banks of the registers in bits 11-9 and bits 2-0.
template <char K9, char K0> void Exg() { DasmPut("exg", "%c%u, %c%u", K9, R9(), K0, R0()); }
// The count is in bits 11-9 (0 means 8) and the data register is in bits 2-0. ShiftReg instead
// takes the count from the register named in bits 11-9.
template <Mn M> void ShiftQuick() { DasmPut(M.s, "#%d, D%u", Quick(), R0()); }
template <Mn M> void ShiftReg() { DasmPut(M.s, "D%u, D%u", R9(), R0()); }
template <Mn M, int S> void OneEa() { DasmPut(M.s, "%s", Ea(S)); }
// The bit number is a byte immediate that comes before the EA's extension words, so it is copied
// first for the same reason as in ImmToEa.
template <Mn M> void BitImm() {
  char imm[16];
  Keep(imm, DasmImmUnsigned(B));
  DasmPut(M.s, "%s, %s", imm, Ea(B));
}
// mn holds "s" followed by a condition name of at most two letters.
void Scc() {
  char mn[8];
  std::snprintf(mn, sizeof mn, "s%s", Cc());
  DasmPut(mn, "%s", Ea(B));
}
template <Mn M> void OneDn() { DasmPut(M.s, "D%u", R0()); }
// F is the operand format, and where A%u sits in it shows the direction of the USP move.
template <Mn M, Mn F> void OneAn() { DasmPut(M.s, F.s, R0()); }
// The displacement is a signed word read from the stream.
void Link() { DasmPut("link", "A%u, %s", R0(), DasmImmSigned(W)); }
void Trap() { DasmPut("trap", "#$%x", Op() & 15); }
// The status word operand is read from the stream and written signed.
void Stop() { DasmPut("stop", "%s", DasmImmSigned(W)); }

template <int S> void Move() {
  char src[64];
  Keep(src, Ea(S));
  const uint32_t dst = ((Op() >> 3) & 0x38) | ((Op() >> 9) & 7);
  static constexpr const char* kNames[] = {"move.b", "move.w", "move.l"};
  DasmPut(kNames[S], "%s, %s", src, DasmEaText(dst, S));
}
// The mnemonic is always "move"; M names the control register being written.
template <Mn M, int S> void EaToCtrl() { DasmPut("move", "%s, %s", Ea(S), M.s); }
void MoveFromSr() { DasmPut("move", "SR, %s", Ea(W)); }

// The register mask word comes before the EA's extension words, and it is read, as an argument to
// DasmRegisterList, before Ea runs. Rows whose mask fixes the predecrement mode use the reversed
// bit order.
template <Mn M, DasmListOrder O> void MovemToMem() {
  char list[kDasmRegisterListSize];
  DasmRegisterList(list, DasmNextWord(), O);
  DasmPut(M.s, "%s, %s", list, Ea(W));
}
template <Mn M> void MovemToReg() {
  char list[kDasmRegisterListSize];
  DasmRegisterList(list, DasmNextWord(), DasmListOrder::Normal);
  DasmPut(M.s, "%s, %s", Ea(W), list);
}
// The displacement is written unsigned; ToMemory puts the data register first.
template <Mn M, bool ToMemory> void Movep() {
  const uint32_t d = DasmNextWord();
  if (ToMemory)
    DasmPut(M.s, "D%u, ($%x,A%u)", R9(), d, R0());
  else
    DasmPut(M.s, "($%x,A%u), D%u", d, R0(), R9());
}
// Ea is the source, and the address register comes from bits 11-9.
void Lea() { DasmPut("lea", "%s, A%u", Ea(L), R9()); }

// The displacement is the opcode's low byte, counted from the pc as the handler finds it.
template <Mn M> void Branch8() { DasmPut(M.s, "%x", DasmState.pc + static_cast<uint32_t>(DasmSignExtend8(Op()))); }
// This opcode's displacement byte is zero, so the word displacement that follows is used.
template <Mn M> void Branch16() { DasmPut(M.s, "%x", Target16()); }
// Both widths count from the same address, the pc before any extension word is read, because
// Target16 captures the pc before its own read.
template <int Bits> void Bcc() {
  char mn[8];
  std::snprintf(mn, sizeof mn, "b%s", Cc());
  const uint32_t target = Bits == 8 ? DasmState.pc + static_cast<uint32_t>(DasmSignExtend8(Op())) : Target16();
  DasmPut(mn, "%x", target);
}
// The counter register is in bits 2-0, and the target comes from the displacement word.
void Dbcc() {
  char mn[8];
  std::snprintf(mn, sizeof mn, "db%s", Cc());
  DasmPut(mn, "D%u, %x", R0(), Target16());
}
// Opcode 0x51C8 carries condition 1, which is "f" in DasmCcNames, and is written as dbra instead.
void Dbra() { DasmPut("dbra", "D%u, %x", R0(), Target16()); }

// ---- Later models ------------------------------------------------------
// Each row admits only the models that have it; any other model sees the
// illegal text and nothing beyond the opcode word is read.

constexpr uint8_t k68010Up = 0x1E, k68020Up = 0x1C, k68020Only = 0x04, k68040Only = 0x10;

// Runs Body only if DasmState.modelFlag shares a bit with Gate: a flag of 0x04 passes k68010Up,
// k68020Up and k68020Only, but not k68040Only.
template <uint8_t Gate, DasmHandler Body> void Later() {
  if (DasmState.modelFlag & Gate)
    Body();
  else
    DasmIllegal();
}

// An empty M builds "b", then the condition, then ".l". Target32 counts from the pc before the
// long displacement is read.
template <Mn M> void Branch32() {
  char mn[8];
  if (M.s[0])
    std::snprintf(mn, sizeof mn, "%s", M.s);
  else
    std::snprintf(mn, sizeof mn, "b%s.l", Cc());
  DasmPut(mn, "%x", Target32());
}

// Bit-field operand "ea{offset:width}"; offset and width may be registers.
void FieldText(char (&out)[96], uint32_t x) {
  char off[8], width[8];
  if (x & 0x800)
    std::snprintf(off, sizeof off, "D%u", (x >> 6) & 7);
  else
    std::snprintf(off, sizeof off, "%u", (x >> 6) & 31);
  if (x & 0x20)
    std::snprintf(width, sizeof width, "D%u", x & 7);
  else
    std::snprintf(width, sizeof width, "%u", (x & 31) ? x & 31 : 32);
  std::snprintf(out, sizeof out, "%s{%s:%s}", Ea(L), off, width);
}
enum class Bf { Test, ToReg, FromReg };
// The register in bits 14-12 is the destination for ToReg, the source for FromReg, and unused for
// Test.
template <Mn M, Bf K> void Bitfield() {
  const uint32_t x = DasmNextWord();
  char field[96];
  FieldText(field, x);
  const uint32_t reg = (x >> 12) & 7;
  if (K == Bf::Test) DasmPut(M.s, "%s", field);
  if (K == Bf::ToReg) DasmPut(M.s, "%s, D%u", field, reg);
  if (K == Bf::FromReg) DasmPut(M.s, "D%u, %s", reg, field);
}

void Bkpt() { DasmPut("bkpt", "#%u", R0()); }
// The argument count is the extension word's low byte, which is read before Ea.
void Callm() {
  const uint32_t x = DasmNextWord();
  DasmPut("callm", "#$%x, %s", x & 0xFF, Ea(L));
}
// Bit 3 selects the data or the address bank.
void Rtm() { DasmPut("rtm", "%c%u", (Op() & 8) ? 'A' : 'D', R0()); }
// The extension word gives the compare register in bits 2-0 and the update register in bits 8-6.
template <Mn M, int S> void Cas() {
  const uint32_t x = DasmNextWord();
  DasmPut(M.s, "D%u, D%u, %s", x & 7, (x >> 6) & 7, Ea(S));
}
template <Mn M> void Cas2() {
  // Both extension words are read before anything is written. Each gives a register in bits 2-0,
  // another in bits 8-6, and, through Reg, a D or A register from bits 15-12 that is written in
  // parentheses.
  const uint32_t x1 = DasmNextWord(), x2 = DasmNextWord();
  char r1[4], r2[4];
  Reg(r1, x1 >> 12);
  Reg(r2, x2 >> 12);
  DasmPut(M.s, "D%u:D%u, D%u:D%u, (%s):(%s)", x1 & 7, x2 & 7, (x1 >> 6) & 7, (x2 >> 6) & 7, r1, r2);
}
// Extension bit 11 chooses chk2 over cmp2, and bits 15-12 name the register.
template <int S> void Chk2Cmp2() {
  const uint32_t x = DasmNextWord();
  static constexpr const char* kChk2[] = {"chk2.b", "chk2.w", "chk2.l"};
  static constexpr const char* kCmp2[] = {"cmp2.b", "cmp2.w", "cmp2.l"};
  char r[4];
  Reg(r, x >> 12);
  DasmPut((x & 0x800) ? kChk2[S] : kCmp2[S], "%s, %s", Ea(S), r);
}
// Bit 11 selects the signed mnemonic. Bit 10 selects a register pair, written as bits 2-0 and then
// bits 14-12.
void MulLong() {
  const uint32_t x = DasmNextWord();
  const char* mn = (x & 0x800) ? "muls.l" : "mulu.l";
  if (x & 0x400)
    DasmPut(mn, "%s, D%u:D%u", Ea(L), x & 7, (x >> 12) & 7);
  else
    DasmPut(mn, "%s, D%u", Ea(L), (x >> 12) & 7);
}
// Bit 10 set writes the pair form. Bit 10 clear with different registers in bits 2-0 and 14-12
// gives divsl.l or divul.l, and with the same register only that one is written. Example: 0x3802
// (bit 11 set, bit 10 clear, registers 2 and 3) gives "divsl.l" with operand D2:D3.
void DivLong() {
  const uint32_t x = DasmNextWord();
  const bool sign = x & 0x800;
  const uint32_t q = (x >> 12) & 7, r = x & 7;
  if (x & 0x400)
    DasmPut(sign ? "divs.l" : "divu.l", "%s, D%u:D%u", Ea(L), r, q);
  else if (r != q)
    DasmPut(sign ? "divsl.l" : "divul.l", "%s, D%u:D%u", Ea(L), r, q);
  else
    DasmPut(sign ? "divs.l" : "divu.l", "%s, D%u", Ea(L), q);
}
// The displacement is a signed long.
void LinkLong() { DasmPut("link.l", "A%u, %s", R0(), DasmImmSigned(L)); }
void MoveFromCcr() { DasmPut("move", "CCR, %s", Ea(W)); }

// Codes 0-7 and 0x800-0x807 have names. Any other code yields nullptr, and Movec then writes the
// raw 12-bit code instead.
const char* ControlRegister(uint32_t c) {
  static constexpr const char* kLow[] = {"SFC", "DFC", "CACR", "TC", "ITT0", "ITT1", "DTT0", "DTT1"};
  static constexpr const char* kHigh[] = {"USP", "VBR", "CAAR", "MSP", "ISP", "MMUSR", "URP", "SRP"};
  if (c < 8) return kLow[c];
  if (c >= 0x800 && c < 0x808) return kHigh[c - 0x800];
  return nullptr;
}
// Opcode bit 0 gives the direction: when set, the general register is written first. ctrl holds
// the longest name as well as the "$%03x" form.
void Movec() {
  const uint32_t x = DasmNextWord();
  char r[4], ctrl[8];
  Reg(r, x >> 12);
  const char* name = ControlRegister(x & 0xFFF);
  if (name)
    std::snprintf(ctrl, sizeof ctrl, "%s", name);
  else
    std::snprintf(ctrl, sizeof ctrl, "$%03x", x & 0xFFF);
  if (Op() & 1)
    DasmPut("movec", "%s, %s", r, ctrl);
  else
    DasmPut("movec", "%s, %s", ctrl, r);
}
// Extension bit 11 set writes the register first; otherwise the EA comes first.
template <Mn M, int S> void Moves() {
  const uint32_t x = DasmNextWord();
  char r[4];
  Reg(r, x >> 12);
  if (x & 0x800)
    DasmPut(M.s, "%s, %s", r, Ea(S));
  else
    DasmPut(M.s, "%s, %s", Ea(S), r);
}
void Rtd() { DasmPut("rtd", "%s", DasmImmSigned(W)); }
// The adjustment word is written unsigned. Predec chooses the -(An) pair over the Dn pair, and the
// register in bits 2-0 comes first.
template <Mn M, bool Predec> void PackUnpk() {
  const uint32_t adj = DasmNextWord();
  if (Predec)
    DasmPut(M.s, "-(A%u), -(A%u), #$%x", R0(), R9(), adj);
  else
    DasmPut(M.s, "D%u, D%u, #$%x", R0(), R9(), adj);
}
// TRAPcc without an operand, with a word and with a long.
template <int S> void Trapcc() {
  // The longest mnemonic, "trap" plus two letters plus ".l", fits in 12. S 0 has no operand, so
  // the text is written without the mnemonic's column padding.
  char mn[12];
  static constexpr const char* kSuffix[] = {"", ".w", ".l"};
  std::snprintf(mn, sizeof mn, "trap%s%s", Cc(), kSuffix[S]);
  if (S == 0)
    DasmPrint("%s", mn);
  else
    DasmPut(mn, "%s", DasmImmUnsigned(S));
}

// Coprocessor instructions: the coprocessor number is bits 11-9.
void CpGeneral() { DasmPut("cpgen", "#%u, $%04x", R9(), DasmNextWord()); }
// The coprocessor condition is the low six bits of the extension word, read before Ea; bits 11-9
// give the coprocessor number.
void CpScc() {
  const uint32_t c = DasmNextWord() & 0x3F;
  DasmPut("cpscc", "#%u, #$%x, %s", R9(), c, Ea(B));
}
// The condition word comes first, so Target16 counts from the address after it.
void CpDbcc() {
  const uint32_t c = DasmNextWord() & 0x3F;
  DasmPut("cpdbcc", "#%u, #$%x, D%u, %x", R9(), c, R0(), Target16());
}
// With S 0 there is no operand beyond the condition word.
template <int S> void CpTrapcc() {
  const uint32_t c = DasmNextWord() & 0x3F;
  if (S == 0)
    DasmPut("cptrapcc", "#%u, #$%x", R9(), c);
  else
    DasmPut("cptrapcc", "#%u, #$%x, %s", R9(), c, DasmImmUnsigned(S));
}
// Here the condition is in the opcode's low six bits, not in an extension word, and Bits picks the
// displacement width.
template <int Bits> void CpBcc() {
  const uint32_t c = Op() & 0x3F;
  DasmPut(Bits == 16 ? "cpbcc.w" : "cpbcc.l", "#%u, #$%x, %x", R9(), c, Bits == 16 ? Target16() : Target32());
}
template <Mn M> void CpState() { DasmPut(M.s, "#%u, %s", R9(), Ea(L)); }

// Scope is in bits 4-3: 0 is illegal, and 1 to 3 append 'l', 'p' or 'a'. Bits 7-6 pick the cache
// name. Scope 3 takes no address register.
template <Mn M> void CacheOp() {
  static constexpr const char* kCaches[] = {"NC", "DC", "IC", "BC"};
  static constexpr char kScope[] = {0, 'l', 'p', 'a'};
  const uint32_t scope = (Op() >> 3) & 3;
  if (scope == 0) return DasmIllegal();
  char mn[8];
  std::snprintf(mn, sizeof mn, "%s%c", M.s, kScope[scope]);
  if (scope == 3)
    DasmPut(mn, "%s", kCaches[(Op() >> 6) & 3]);
  else
    DasmPut(mn, "%s, (A%u)", kCaches[(Op() >> 6) & 3], R0());
}
// Form 4 reads its second register from extension bits 14-12. Otherwise Form bit 1 picks (An) over
// (An)+, and bit 0 puts the absolute address first.
template <int Form> void Move16() {
  if (Form == 4) {
    const uint32_t x = DasmNextWord();
    DasmPut("move16", "(A%u)+, (A%u)+", R0(), (x >> 12) & 7);
    return;
  }
  static constexpr const char* kAy[] = {"(A%u)+", "(A%u)"};
  char ay[8];
  std::snprintf(ay, sizeof ay, kAy[Form >> 1], R0());
  const uint32_t abs = DasmNextLong();
  if (Form & 1)
    DasmPut("move16", "$%x.l, %s", abs, ay);
  else
    DasmPut("move16", "%s, $%x.l", ay, abs);
}

}  // namespace

// Writes the opcode as a data word. Later and CacheOp also call it, and it reads nothing past the
// opcode.
void DasmIllegal() { DasmPrint("dc.w $%04x; ILLEGAL", Op()); }
// Line A and line F opcodes are written as data words, and no extension words are read.
void DasmLineA() { DasmPrint("dc.w    $%04x; opcode 1010", Op()); }
void DasmLineF() { DasmPrint("dc.w    $%04x; opcode 1111", Op()); }
// Plain functions over Move, one for each size.
void DasmMove8() { Move<B>(); }
void DasmMove16() { Move<W>(); }
void DasmMove32() { Move<L>(); }

// Variadic, so a template argument list that contains commas, such as Cas<"cas.b", B>, reaches
// Later as one argument.
#define LATER(gate, ...) Later<gate, __VA_ARGS__>

// Each row holds a handler, a mask of the opcode bits it fixes, their value, and one further
// field; the addq.b row, for example, fixes 0xF1C0 and leaves bits 11-9 and the EA open. The gated
// cmpi and tst rows fix EA fields 0x3A, 0x3B, 0x3C or mode 1. A null handler ends the table.
DasmPatternRow DasmPatternTable[] = {
    // Fixed texts and instructions without operands.
    {DasmIllegal, 0xFFFF, 0x4AFC, 0},
    {DasmLineA, 0xF000, 0xA000, 0},
    {DasmLineF, 0xF000, 0xF000, 0},
    {NoOperand<"reset">, 0xFFFF, 0x4E70, 0},
    {NoOperand<"nop">, 0xFFFF, 0x4E71, 0},
    {NoOperand<"rte">, 0xFFFF, 0x4E73, 0},
    {NoOperand<"rts">, 0xFFFF, 0x4E75, 0},
    {NoOperand<"trapv">, 0xFFFF, 0x4E76, 0},
    {NoOperand<"rtr">, 0xFFFF, 0x4E77, 0},

    // Arithmetic and logic with a register.
    {EaToDn<"add.b", B>, 0xF1C0, 0xD000, 0xBFF},
    {EaToDn<"add.w", W>, 0xF1C0, 0xD040, 0xFFF},
    {EaToDn<"add.l", L>, 0xF1C0, 0xD080, 0xFFF},
    {EaToDn<"sub.b", B>, 0xF1C0, 0x9000, 0xBFF},
    {EaToDn<"sub.w", W>, 0xF1C0, 0x9040, 0xFFF},
    {EaToDn<"sub.l", L>, 0xF1C0, 0x9080, 0xFFF},
    {EaToDn<"cmp.b", B>, 0xF1C0, 0xB000, 0xBFF},
    {EaToDn<"cmp.w", W>, 0xF1C0, 0xB040, 0xFFF},
    {EaToDn<"cmp.l", L>, 0xF1C0, 0xB080, 0xFFF},
    {EaToDn<"and.b", B>, 0xF1C0, 0xC000, 0xBFF},
    {EaToDn<"and.w", W>, 0xF1C0, 0xC040, 0xBFF},
    {EaToDn<"and.l", L>, 0xF1C0, 0xC080, 0xBFF},
    {EaToDn<"or.b", B>, 0xF1C0, 0x8000, 0xBFF},
    {EaToDn<"or.w", W>, 0xF1C0, 0x8040, 0xBFF},
    {EaToDn<"or.l", L>, 0xF1C0, 0x8080, 0xBFF},
    {DnToEa<"add.b", B>, 0xF1C0, 0xD100, 0x3F8},
    {DnToEa<"add.w", W>, 0xF1C0, 0xD140, 0x3F8},
    {DnToEa<"add.l", L>, 0xF1C0, 0xD180, 0x3F8},
    {DnToEa<"sub.b", B>, 0xF1C0, 0x9100, 0x3F8},
    {DnToEa<"sub.w", W>, 0xF1C0, 0x9140, 0x3F8},
    {DnToEa<"sub.l", L>, 0xF1C0, 0x9180, 0x3F8},
    {DnToEa<"and.b", B>, 0xF1C0, 0xC100, 0x3F8},
    {DnToEa<"and.w", W>, 0xF1C0, 0xC140, 0x3F8},
    {DnToEa<"and.l", L>, 0xF1C0, 0xC180, 0x3F8},
    {DnToEa<"or.b", B>, 0xF1C0, 0x8100, 0x3F8},
    {DnToEa<"or.w", W>, 0xF1C0, 0x8140, 0x3F8},
    {DnToEa<"or.l", L>, 0xF1C0, 0x8180, 0x3F8},
    {DnToEa<"eor.b", B>, 0xF1C0, 0xB100, 0xBF8},
    {DnToEa<"eor.w", W>, 0xF1C0, 0xB140, 0xBF8},
    {DnToEa<"eor.l", L>, 0xF1C0, 0xB180, 0xBF8},
    {EaToAn<"adda.w", W>, 0xF1C0, 0xD0C0, 0xFFF},
    {EaToAn<"adda.l", L>, 0xF1C0, 0xD1C0, 0xFFF},
    {EaToAn<"suba.w", W>, 0xF1C0, 0x90C0, 0xFFF},
    {EaToAn<"suba.l", L>, 0xF1C0, 0x91C0, 0xFFF},
    {EaToAn<"cmpa.w", W>, 0xF1C0, 0xB0C0, 0xFFF},
    {EaToAn<"cmpa.l", L>, 0xF1C0, 0xB1C0, 0xFFF},
    {EaToAn<"movea.w", W>, 0xF1C0, 0x3040, 0xFFF},
    {EaToAn<"movea.l", L>, 0xF1C0, 0x2040, 0xFFF},
    {EaToDn<"muls.w", W>, 0xF1C0, 0xC1C0, 0xBFF},
    {EaToDn<"mulu.w", W>, 0xF1C0, 0xC0C0, 0xBFF},
    {EaToDn<"divs.w", W>, 0xF1C0, 0x81C0, 0xBFF},
    {EaToDn<"divu.w", W>, 0xF1C0, 0x80C0, 0xBFF},
    {EaToDn<"chk.w", W>, 0xF1C0, 0x4180, 0xBFF},

    // Immediate and quick forms.
    {ImmToEa<"addi.b", B, true>, 0xFFC0, 0x0600, 0xBF8},
    {ImmToEa<"addi.w", W, true>, 0xFFC0, 0x0640, 0xBF8},
    {ImmToEa<"addi.l", L, true>, 0xFFC0, 0x0680, 0xBF8},
    {ImmToEa<"subi.b", B, true>, 0xFFC0, 0x0400, 0xBF8},
    {ImmToEa<"subi.w", W, true>, 0xFFC0, 0x0440, 0xBF8},
    {ImmToEa<"subi.l", L, true>, 0xFFC0, 0x0480, 0xBF8},
    {ImmToEa<"cmpi.b", B, true>, 0xFFC0, 0x0C00, 0xBF8},
    {ImmToEa<"cmpi.w", W, true>, 0xFFC0, 0x0C40, 0xBF8},
    {ImmToEa<"cmpi.l", L, true>, 0xFFC0, 0x0C80, 0xBF8},
    {ImmToEa<"andi.b", B, false>, 0xFFC0, 0x0200, 0xBF8},
    {ImmToEa<"andi.w", W, false>, 0xFFC0, 0x0240, 0xBF8},
    {ImmToEa<"andi.l", L, false>, 0xFFC0, 0x0280, 0xBF8},
    {ImmToEa<"ori.b", B, false>, 0xFFC0, 0x0000, 0xBF8},
    {ImmToEa<"ori.w", W, false>, 0xFFC0, 0x0040, 0xBF8},
    {ImmToEa<"ori.l", L, false>, 0xFFC0, 0x0080, 0xBF8},
    {ImmToEa<"eori.b", B, false>, 0xFFC0, 0x0A00, 0xBF8},
    {ImmToEa<"eori.w", W, false>, 0xFFC0, 0x0A40, 0xBF8},
    {ImmToEa<"eori.l", L, false>, 0xFFC0, 0x0A80, 0xBF8},
    {ImmToReg<"andi", B, "CCR">, 0xFFFF, 0x023C, 0},
    {ImmToReg<"ori", B, "CCR">, 0xFFFF, 0x003C, 0},
    {ImmToReg<"eori", B, "CCR">, 0xFFFF, 0x0A3C, 0},
    {ImmToReg<"andi", W, "SR">, 0xFFFF, 0x027C, 0},
    {ImmToReg<"ori", W, "SR">, 0xFFFF, 0x007C, 0},
    {ImmToReg<"eori", W, "SR">, 0xFFFF, 0x0A7C, 0},
    {QuickToEa<"addq.b", B>, 0xF1C0, 0x5000, 0xBF8},
    {QuickToEa<"addq.w", W>, 0xF1C0, 0x5040, 0xFF8},
    {QuickToEa<"addq.l", L>, 0xF1C0, 0x5080, 0xFF8},
    {QuickToEa<"subq.b", B>, 0xF1C0, 0x5100, 0xBF8},
    {QuickToEa<"subq.w", W>, 0xF1C0, 0x5140, 0xFF8},
    {QuickToEa<"subq.l", L>, 0xF1C0, 0x5180, 0xFF8},
    {Moveq, 0xF100, 0x7000, 0},

    // Register pairs.
    {DnDn<"abcd">, 0xF1F8, 0xC100, 0},
    {PredecPair<"abcd">, 0xF1F8, 0xC108, 0},
    {DnDn<"sbcd">, 0xF1F8, 0x8100, 0},
    {PredecPair<"sbcd">, 0xF1F8, 0x8108, 0},
    {DnDn<"addx.b">, 0xF1F8, 0xD100, 0},
    {DnDn<"addx.w">, 0xF1F8, 0xD140, 0},
    {DnDn<"addx.l">, 0xF1F8, 0xD180, 0},
    {PredecPair<"addx.b">, 0xF1F8, 0xD108, 0},
    {PredecPair<"addx.w">, 0xF1F8, 0xD148, 0},
    {PredecPair<"addx.l">, 0xF1F8, 0xD188, 0},
    {DnDn<"subx.b">, 0xF1F8, 0x9100, 0},
    {DnDn<"subx.w">, 0xF1F8, 0x9140, 0},
    {DnDn<"subx.l">, 0xF1F8, 0x9180, 0},
    {PredecPair<"subx.b">, 0xF1F8, 0x9108, 0},
    {PredecPair<"subx.w">, 0xF1F8, 0x9148, 0},
    {PredecPair<"subx.l">, 0xF1F8, 0x9188, 0},
    {PostincPair<"cmpm.b">, 0xF1F8, 0xB108, 0},
    {PostincPair<"cmpm.w">, 0xF1F8, 0xB148, 0},
    {PostincPair<"cmpm.l">, 0xF1F8, 0xB188, 0},
    {Exg<'D', 'D'>, 0xF1F8, 0xC140, 0},
    {Exg<'A', 'A'>, 0xF1F8, 0xC148, 0},
    {Exg<'D', 'A'>, 0xF1F8, 0xC188, 0},

    // Shifts and rotates: count in the opcode, count in a register, memory.
    {ShiftQuick<"asr.b">, 0xF1F8, 0xE000, 0},  {ShiftQuick<"asr.w">, 0xF1F8, 0xE040, 0},
    {ShiftQuick<"asr.l">, 0xF1F8, 0xE080, 0},  {ShiftQuick<"asl.b">, 0xF1F8, 0xE100, 0},
    {ShiftQuick<"asl.w">, 0xF1F8, 0xE140, 0},  {ShiftQuick<"asl.l">, 0xF1F8, 0xE180, 0},
    {ShiftQuick<"lsr.b">, 0xF1F8, 0xE008, 0},  {ShiftQuick<"lsr.w">, 0xF1F8, 0xE048, 0},
    {ShiftQuick<"lsr.l">, 0xF1F8, 0xE088, 0},  {ShiftQuick<"lsl.b">, 0xF1F8, 0xE108, 0},
    {ShiftQuick<"lsl.w">, 0xF1F8, 0xE148, 0},  {ShiftQuick<"lsl.l">, 0xF1F8, 0xE188, 0},
    {ShiftQuick<"roxr.b">, 0xF1F8, 0xE010, 0}, {ShiftQuick<"roxr.w">, 0xF1F8, 0xE050, 0},
    {ShiftQuick<"roxr.l">, 0xF1F8, 0xE090, 0}, {ShiftQuick<"roxl.b">, 0xF1F8, 0xE110, 0},
    {ShiftQuick<"roxl.w">, 0xF1F8, 0xE150, 0}, {ShiftQuick<"roxl.l">, 0xF1F8, 0xE190, 0},
    {ShiftQuick<"ror.b">, 0xF1F8, 0xE018, 0},  {ShiftQuick<"ror.w">, 0xF1F8, 0xE058, 0},
    {ShiftQuick<"ror.l">, 0xF1F8, 0xE098, 0},  {ShiftQuick<"rol.b">, 0xF1F8, 0xE118, 0},
    {ShiftQuick<"rol.w">, 0xF1F8, 0xE158, 0},  {ShiftQuick<"rol.l">, 0xF1F8, 0xE198, 0},
    {ShiftReg<"asr.b">, 0xF1F8, 0xE020, 0},    {ShiftReg<"asr.w">, 0xF1F8, 0xE060, 0},
    {ShiftReg<"asr.l">, 0xF1F8, 0xE0A0, 0},    {ShiftReg<"asl.b">, 0xF1F8, 0xE120, 0},
    {ShiftReg<"asl.w">, 0xF1F8, 0xE160, 0},    {ShiftReg<"asl.l">, 0xF1F8, 0xE1A0, 0},
    {ShiftReg<"lsr.b">, 0xF1F8, 0xE028, 0},    {ShiftReg<"lsr.w">, 0xF1F8, 0xE068, 0},
    {ShiftReg<"lsr.l">, 0xF1F8, 0xE0A8, 0},    {ShiftReg<"lsl.b">, 0xF1F8, 0xE128, 0},
    {ShiftReg<"lsl.w">, 0xF1F8, 0xE168, 0},    {ShiftReg<"lsl.l">, 0xF1F8, 0xE1A8, 0},
    {ShiftReg<"roxr.b">, 0xF1F8, 0xE030, 0},   {ShiftReg<"roxr.w">, 0xF1F8, 0xE070, 0},
    {ShiftReg<"roxr.l">, 0xF1F8, 0xE0B0, 0},   {ShiftReg<"roxl.b">, 0xF1F8, 0xE130, 0},
    {ShiftReg<"roxl.w">, 0xF1F8, 0xE170, 0},   {ShiftReg<"roxl.l">, 0xF1F8, 0xE1B0, 0},
    {ShiftReg<"ror.b">, 0xF1F8, 0xE038, 0},    {ShiftReg<"ror.w">, 0xF1F8, 0xE078, 0},
    {ShiftReg<"ror.l">, 0xF1F8, 0xE0B8, 0},    {ShiftReg<"rol.b">, 0xF1F8, 0xE138, 0},
    {ShiftReg<"rol.w">, 0xF1F8, 0xE178, 0},    {ShiftReg<"rol.l">, 0xF1F8, 0xE1B8, 0},
    {OneEa<"asr.w", W>, 0xFFC0, 0xE0C0, 0x3F8},  {OneEa<"asl.w", W>, 0xFFC0, 0xE1C0, 0x3F8},
    {OneEa<"lsr.w", W>, 0xFFC0, 0xE2C0, 0x3F8},  {OneEa<"lsl.w", W>, 0xFFC0, 0xE3C0, 0x3F8},
    {OneEa<"roxr.w", W>, 0xFFC0, 0xE4C0, 0x3F8}, {OneEa<"roxl.w", W>, 0xFFC0, 0xE5C0, 0x3F8},
    {OneEa<"ror.w", W>, 0xFFC0, 0xE6C0, 0x3F8},  {OneEa<"rol.w", W>, 0xFFC0, 0xE7C0, 0x3F8},

    // Bit operations.
    {DnToEa<"btst", B>, 0xF1C0, 0x0100, 0xBFF},
    {DnToEa<"bchg", B>, 0xF1C0, 0x0140, 0xBF8},
    {DnToEa<"bclr", B>, 0xF1C0, 0x0180, 0xBF8},
    {DnToEa<"bset", B>, 0xF1C0, 0x01C0, 0xBF8},
    {BitImm<"btst">, 0xFFC0, 0x0800, 0xBFB},
    {BitImm<"bchg">, 0xFFC0, 0x0840, 0xBF8},
    {BitImm<"bclr">, 0xFFC0, 0x0880, 0xBF8},
    {BitImm<"bset">, 0xFFC0, 0x08C0, 0xBF8},

    // One operand.
    {OneEa<"clr.b", B>, 0xFFC0, 0x4200, 0xBF8},
    {OneEa<"clr.w", W>, 0xFFC0, 0x4240, 0xBF8},
    {OneEa<"clr.l", L>, 0xFFC0, 0x4280, 0xBF8},
    {OneEa<"neg.b", B>, 0xFFC0, 0x4400, 0xBF8},
    {OneEa<"neg.w", W>, 0xFFC0, 0x4440, 0xBF8},
    {OneEa<"neg.l", L>, 0xFFC0, 0x4480, 0xBF8},
    {OneEa<"negx.b", B>, 0xFFC0, 0x4000, 0xBF8},
    {OneEa<"negx.w", W>, 0xFFC0, 0x4040, 0xBF8},
    {OneEa<"negx.l", L>, 0xFFC0, 0x4080, 0xBF8},
    {OneEa<"not.b", B>, 0xFFC0, 0x4600, 0xBF8},
    {OneEa<"not.w", W>, 0xFFC0, 0x4640, 0xBF8},
    {OneEa<"not.l", L>, 0xFFC0, 0x4680, 0xBF8},
    {OneEa<"tst.b", B>, 0xFFC0, 0x4A00, 0xBF8},
    {OneEa<"tst.w", W>, 0xFFC0, 0x4A40, 0xBF8},
    {OneEa<"tst.l", L>, 0xFFC0, 0x4A80, 0xBF8},
    {OneEa<"nbcd", B>, 0xFFC0, 0x4800, 0xBF8},
    {OneEa<"tas", B>, 0xFFC0, 0x4AC0, 0xBF8},
    {Scc, 0xF0C0, 0x50C0, 0xBF8},
    {OneDn<"swap">, 0xFFF8, 0x4840, 0},
    {OneDn<"ext.w">, 0xFFF8, 0x4880, 0},
    {OneDn<"ext.l">, 0xFFF8, 0x48C0, 0},
    {OneAn<"unlk", "A%u">, 0xFFF8, 0x4E58, 0},
    {OneAn<"move", "A%u, USP">, 0xFFF8, 0x4E60, 0},
    {OneAn<"move", "USP, A%u">, 0xFFF8, 0x4E68, 0},
    {Link, 0xFFF8, 0x4E50, 0},
    {Trap, 0xFFF0, 0x4E40, 0},
    {Stop, 0xFFFF, 0x4E72, 0},

    // Moves.
    {DasmMove8, 0xF000, 0x1000, 0xBFF},
    {DasmMove16, 0xF000, 0x3000, 0xFFF},
    {DasmMove32, 0xF000, 0x2000, 0xFFF},
    {EaToCtrl<"CCR", B>, 0xFFC0, 0x44C0, 0xBFF},
    {EaToCtrl<"SR", W>, 0xFFC0, 0x46C0, 0xBFF},
    {MoveFromSr, 0xFFC0, 0x40C0, 0xBF8},
    {MovemToMem<"movem.w", DasmListOrder::Predecrement>, 0xFFF8, 0x48A0, 0},
    {MovemToMem<"movem.l", DasmListOrder::Predecrement>, 0xFFF8, 0x48E0, 0},
    {MovemToMem<"movem.w", DasmListOrder::Normal>, 0xFFC0, 0x4880, 0x2F8},
    {MovemToMem<"movem.l", DasmListOrder::Normal>, 0xFFC0, 0x48C0, 0x2F8},
    {MovemToReg<"movem.w">, 0xFFC0, 0x4C80, 0x37B},
    {MovemToReg<"movem.l">, 0xFFC0, 0x4CC0, 0x37B},
    {Movep<"movep.w", false>, 0xF1F8, 0x0108, 0},
    {Movep<"movep.l", false>, 0xF1F8, 0x0148, 0},
    {Movep<"movep.w", true>, 0xF1F8, 0x0188, 0},
    {Movep<"movep.l", true>, 0xF1F8, 0x01C8, 0},
    {Lea, 0xF1C0, 0x41C0, 0x27B},
    {OneEa<"pea", L>, 0xFFC0, 0x4840, 0x27B},

    // Program flow.
    {Branch8<"bra">, 0xFF00, 0x6000, 0},
    {Branch16<"bra">, 0xFFFF, 0x6000, 0},
    {Branch8<"bsr">, 0xFF00, 0x6100, 0},
    {Branch16<"bsr">, 0xFFFF, 0x6100, 0},
    {Bcc<8>, 0xF000, 0x6000, 0},
    {Bcc<16>, 0xF0FF, 0x6000, 0},
    {Dbcc, 0xF0F8, 0x50C8, 0},
    {Dbra, 0xFFF8, 0x51C8, 0},
    {OneEa<"jmp", L>, 0xFFC0, 0x4EC0, 0x27B},
    {OneEa<"jsr", L>, 0xFFC0, 0x4E80, 0x27B},

    // Later models.
    {LATER(k68020Up, Branch32<"">), 0xF0FF, 0x60FF, 0},
    {LATER(k68020Up, Branch32<"bra.l">), 0xFFFF, 0x60FF, 0},
    {LATER(k68020Up, Branch32<"bsr.l">), 0xFFFF, 0x61FF, 0},
    {LATER(k68020Up, Bitfield<"bftst", Bf::Test>), 0xFFC0, 0xE8C0, 0xA7B},
    {LATER(k68020Up, Bitfield<"bfextu", Bf::ToReg>), 0xFFC0, 0xE9C0, 0xA7B},
    {LATER(k68020Up, Bitfield<"bfchg", Bf::Test>), 0xFFC0, 0xEAC0, 0xA78},
    {LATER(k68020Up, Bitfield<"bfexts", Bf::ToReg>), 0xFFC0, 0xEBC0, 0xA7B},
    {LATER(k68020Up, Bitfield<"bfclr", Bf::Test>), 0xFFC0, 0xECC0, 0xA78},
    {LATER(k68020Up, Bitfield<"bfffo", Bf::ToReg>), 0xFFC0, 0xEDC0, 0xA7B},
    {LATER(k68020Up, Bitfield<"bfset", Bf::Test>), 0xFFC0, 0xEEC0, 0xA78},
    {LATER(k68020Up, Bitfield<"bfins", Bf::FromReg>), 0xFFC0, 0xEFC0, 0xA78},
    {LATER(k68010Up, Bkpt), 0xFFF8, 0x4848, 0},
    {LATER(k68020Only, Callm), 0xFFC0, 0x06C0, 0x27B},
    {LATER(k68020Only, Rtm), 0xFFF0, 0x06C0, 0},
    {LATER(k68020Up, Cas<"cas.b", B>), 0xFFC0, 0x0AC0, 0x3F8},
    {LATER(k68020Up, Cas<"cas.w", W>), 0xFFC0, 0x0CC0, 0x3F8},
    {LATER(k68020Up, Cas<"cas.l", L>), 0xFFC0, 0x0EC0, 0x3F8},
    {LATER(k68020Up, Cas2<"cas2.w">), 0xFFFF, 0x0CFC, 0},
    {LATER(k68020Up, Cas2<"cas2.l">), 0xFFFF, 0x0EFC, 0},
    {LATER(k68020Up, EaToDn<"chk.l", L>), 0xF1C0, 0x4100, 0xBFF},
    {LATER(k68020Up, Chk2Cmp2<B>), 0xFFC0, 0x00C0, 0x27B},
    {LATER(k68020Up, Chk2Cmp2<W>), 0xFFC0, 0x02C0, 0x27B},
    {LATER(k68020Up, Chk2Cmp2<L>), 0xFFC0, 0x04C0, 0x27B},
    {LATER(k68020Up, ImmToEa<"cmpi.b", B, true>), 0xFFFF, 0x0C3A, 0},
    {LATER(k68020Up, ImmToEa<"cmpi.b", B, true>), 0xFFFF, 0x0C3B, 0},
    {LATER(k68020Up, ImmToEa<"cmpi.w", W, true>), 0xFFFF, 0x0C7A, 0},
    {LATER(k68020Up, ImmToEa<"cmpi.w", W, true>), 0xFFFF, 0x0C7B, 0},
    {LATER(k68020Up, ImmToEa<"cmpi.l", L, true>), 0xFFFF, 0x0CBA, 0},
    {LATER(k68020Up, ImmToEa<"cmpi.l", L, true>), 0xFFFF, 0x0CBB, 0},
    {LATER(k68020Up, OneEa<"tst.b", B>), 0xFFFF, 0x4A3A, 0},
    {LATER(k68020Up, OneEa<"tst.b", B>), 0xFFFF, 0x4A3B, 0},
    {LATER(k68020Up, OneEa<"tst.b", B>), 0xFFFF, 0x4A3C, 0},
    {LATER(k68020Up, OneEa<"tst.w", W>), 0xFFFF, 0x4A7A, 0},
    {LATER(k68020Up, OneEa<"tst.w", W>), 0xFFFF, 0x4A7B, 0},
    {LATER(k68020Up, OneEa<"tst.w", W>), 0xFFFF, 0x4A7C, 0},
    {LATER(k68020Up, OneEa<"tst.l", L>), 0xFFFF, 0x4ABA, 0},
    {LATER(k68020Up, OneEa<"tst.l", L>), 0xFFFF, 0x4ABB, 0},
    {LATER(k68020Up, OneEa<"tst.l", L>), 0xFFFF, 0x4ABC, 0},
    {LATER(k68020Up, OneEa<"tst.w", W>), 0xFFF8, 0x4A48, 0},
    {LATER(k68020Up, OneEa<"tst.l", L>), 0xFFF8, 0x4A88, 0},
    {LATER(k68020Up, DivLong), 0xFFC0, 0x4C40, 0xBFF},
    {LATER(k68020Up, MulLong), 0xFFC0, 0x4C00, 0xBFF},
    {LATER(k68020Up, OneDn<"extb.l">), 0xFFF8, 0x49C0, 0},
    {LATER(k68020Up, LinkLong), 0xFFF8, 0x4808, 0},
    {LATER(k68010Up, MoveFromCcr), 0xFFC0, 0x42C0, 0xBF8},
    {LATER(k68010Up, Movec), 0xFFFE, 0x4E7A, 0},
    {LATER(k68010Up, Moves<"moves.b", B>), 0xFFC0, 0x0E00, 0x3F8},
    {LATER(k68010Up, Moves<"moves.w", W>), 0xFFC0, 0x0E40, 0x3F8},
    {LATER(k68010Up, Moves<"moves.l", L>), 0xFFC0, 0x0E80, 0x3F8},
    {LATER(k68010Up, Rtd), 0xFFFF, 0x4E74, 0},
    {LATER(k68020Up, PackUnpk<"pack", false>), 0xF1F8, 0x8140, 0},
    {LATER(k68020Up, PackUnpk<"pack", true>), 0xF1F8, 0x8148, 0},
    {LATER(k68020Up, PackUnpk<"unpk", false>), 0xF1F8, 0x8180, 0},
    {LATER(k68020Up, PackUnpk<"unpk", true>), 0xF1F8, 0x8188, 0},
    {LATER(k68020Up, Trapcc<0>), 0xF0FF, 0x50FC, 0},
    {LATER(k68020Up, Trapcc<W>), 0xF0FF, 0x50FA, 0},
    {LATER(k68020Up, Trapcc<L>), 0xF0FF, 0x50FB, 0},
    {LATER(k68020Up, CpGeneral), 0xF1C0, 0xF000, 0},
    {LATER(k68020Up, CpScc), 0xF1C0, 0xF040, 0xBF8},
    {LATER(k68020Up, CpDbcc), 0xF1F8, 0xF048, 0},
    {LATER(k68020Up, CpTrapcc<W>), 0xF1FF, 0xF07A, 0},
    {LATER(k68020Up, CpTrapcc<L>), 0xF1FF, 0xF07B, 0},
    {LATER(k68020Up, CpTrapcc<0>), 0xF1FF, 0xF07C, 0},
    {LATER(k68020Up, CpBcc<16>), 0xF1C0, 0xF080, 0},
    {LATER(k68020Up, CpBcc<32>), 0xF1C0, 0xF0C0, 0},
    {LATER(k68020Up, CpState<"cpsave">), 0xF1C0, 0xF100, 0x2F8},
    {LATER(k68020Up, CpState<"cprestore">), 0xF1C0, 0xF140, 0x37F},
    {LATER(k68040Only, CacheOp<"cinv">), 0xFF20, 0xF400, 0},
    {LATER(k68040Only, CacheOp<"cpush">), 0xFF20, 0xF420, 0},
    {LATER(k68040Only, Move16<0>), 0xFFF8, 0xF600, 0},
    {LATER(k68040Only, Move16<1>), 0xFFF8, 0xF608, 0},
    {LATER(k68040Only, Move16<2>), 0xFFF8, 0xF610, 0},
    {LATER(k68040Only, Move16<3>), 0xFFF8, 0xF618, 0},
    {LATER(k68040Only, Move16<4>), 0xFFF8, 0xF620, 0},

    {nullptr, 0, 0, 0},
};
