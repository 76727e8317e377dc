// What instruction handlers share: operand routines, addressing modes as
// templates, flag helpers and the pieces for building pattern lists.
// Handlers include this; nothing outside cpu/ should.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "board_bus.h"
#include "cpu.h"
#include "opcode_table.h"

#define REG_D(n) (CpuState.REGS[(n)])
#define REG_A(n) (CpuState.REGS[8 + (n)])

// ---- sizes -----------------------------------------------------------------

template <int SZ> inline constexpr uint32_t kSizeMask = SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <int SZ> inline constexpr uint32_t kSizeMsb = SZ == 1 ? 0x80u : SZ == 2 ? 0x8000u : 0x80000000u;
// Right shift that brings the size's sign bit to bit 7 (the N and V position).
template <int SZ> inline constexpr int kToBit7 = SZ * 8 - 8;

// Operand and flag helpers are forced inline: they sit in every handler, and
// whether a handler's copies are inlined must not decide their cost.
#define KORV_ALWAYS_INLINE [[gnu::always_inline]] inline

KORV_ALWAYS_INLINE uint32_t SignExtend8(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v & 0xFF))); }
KORV_ALWAYS_INLINE uint32_t SignExtend16(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v & 0xFFFF))); }

// ---- bus -------------------------------------------------------------------

// The bus wrappers sit in every handler; a call to one of them would cost as
// much as the access itself.
// PC is read once and stepped before the read: the compiler then forms the
// new PC and the bus address from one load, without a copy.
KORV_ALWAYS_INLINE uint32_t CpuFetchWord() {
  const uint32_t pc = CpuState.PC;
  CpuState.PC = pc + 2;
  return BoardCpuReadWord(pc) & 0xFFFF;
}
KORV_ALWAYS_INLINE uint32_t CpuFetchLong() {
  const uint32_t pc = CpuState.PC;
  CpuState.PC = pc + 4;
  return BoardCpuReadLong(pc);
}
KORV_ALWAYS_INLINE uint32_t CpuReadByte(uint32_t a) { return BoardReadByte(a & kAddrMask) & 0xFF; }
KORV_ALWAYS_INLINE uint32_t CpuReadWord(uint32_t a) { return BoardCpuReadWord(a) & 0xFFFF; }
KORV_ALWAYS_INLINE uint32_t CpuReadLong(uint32_t a) { return BoardCpuReadLong(a); }
KORV_ALWAYS_INLINE void CpuWriteByte(uint32_t a, uint32_t v) { BoardWriteByte(a & kAddrMask, v & 0xFF); }
KORV_ALWAYS_INLINE void CpuWriteWord(uint32_t a, uint32_t v) { BoardWriteWord(a & kAddrMask, v & 0xFFFF); }
KORV_ALWAYS_INLINE void CpuWriteLong(uint32_t a, uint32_t v) { BoardWriteLong(a & kAddrMask, v); }

template <int SZ> KORV_ALWAYS_INLINE uint32_t CpuRead(uint32_t a) {
  if constexpr (SZ == 1) return CpuReadByte(a);
  else if constexpr (SZ == 2) return CpuReadWord(a);
  else return CpuReadLong(a);
}
template <int SZ> KORV_ALWAYS_INLINE void CpuWrite(uint32_t a, uint32_t v) {
  if constexpr (SZ == 1) CpuWriteByte(a, v);
  else if constexpr (SZ == 2) CpuWriteWord(a, v);
  else CpuWriteLong(a, v);
}

KORV_ALWAYS_INLINE void CpuPushWord(uint32_t v) { REG_A(7) -= 2; CpuWriteWord(REG_A(7), v); }
KORV_ALWAYS_INLINE void CpuPushLong(uint32_t v) { REG_A(7) -= 4; CpuWriteLong(REG_A(7), v); }
KORV_ALWAYS_INLINE uint32_t CpuPullWord() { REG_A(7) += 2; return CpuReadWord(REG_A(7) - 2); }
KORV_ALWAYS_INLINE uint32_t CpuPullLong() { REG_A(7) += 4; return CpuReadLong(REG_A(7) - 4); }

// Brief index extension word: register in bits 15-12, long index in bit 11,
// bits 10-8 ignored, signed displacement in bits 7-0. Forced inline: with a
// real board's fetch inlined into it, the compiler would otherwise call it
// from every indexed-mode handler.
KORV_ALWAYS_INLINE uint32_t CpuDecodeIndexWord(uint32_t base) {
  uint32_t ext = CpuFetchWord();
  uint32_t index = CpuState.REGS[ext >> 12];
  if (!(ext & 0x800)) index = SignExtend16(index);
  return base + index + SignExtend8(ext);
}

// The register fields of an opcode word: bits 2-0 and bits 11-9.
KORV_ALWAYS_INLINE uint32_t OpRegLow(uint32_t op) { return op & 7; }
KORV_ALWAYS_INLINE uint32_t OpRegHigh(uint32_t op) { return (op >> 9) & 7; }

// Writes the low SZ bytes of v into a data register, keeping the rest.
template <int SZ> KORV_ALWAYS_INLINE void CpuWriteDn(uint32_t r, uint32_t v) {
  if constexpr (SZ == 4) REG_D(r) = v;
  else REG_D(r) = (REG_D(r) & ~kSizeMask<SZ>) | (v & kSizeMask<SZ>);
}

// ---- addressing modes ------------------------------------------------------

// The twelve 68000 modes, plus the byte forms on A7 that step by 2.
enum class Ea : uint8_t { Dn, An, Ai, Api, Apd, Di, Ix, Aw, Al, Pcd, Pcx, Im, Api7, Apd7 };

// Mask and match of a mode in the 6-bit effective-address field (mode << 3 | reg).
struct EaFieldBits { uint32_t mask, match; };
constexpr EaFieldBits EaField(Ea m) {
  switch (m) {
    case Ea::Dn: return {0x38, 0x00};
    case Ea::An: return {0x38, 0x08};
    case Ea::Ai: return {0x38, 0x10};
    case Ea::Api: return {0x38, 0x18};
    case Ea::Apd: return {0x38, 0x20};
    case Ea::Di: return {0x38, 0x28};
    case Ea::Ix: return {0x38, 0x30};
    case Ea::Aw: return {0x3F, 0x38};
    case Ea::Al: return {0x3F, 0x39};
    case Ea::Pcd: return {0x3F, 0x3A};
    case Ea::Pcx: return {0x3F, 0x3B};
    case Ea::Im: return {0x3F, 0x3C};
    case Ea::Api7: return {0x3F, 0x1F};
    case Ea::Apd7: return {0x3F, 0x27};
  }
  return {0, 0};
}
// The same field moved to the MOVE destination position (register in 11-9, mode in 8-6).
constexpr uint32_t EaFieldToDest(uint32_t bits6) { return ((bits6 & 7) << 9) | (((bits6 >> 3) & 7) << 6); }

// Published effective-address calculation times (byte/word, long).
constexpr int EaTime(Ea m, int size) {
  const bool l = size == 4;
  switch (m) {
    case Ea::Dn: case Ea::An: return 0;
    case Ea::Ai: case Ea::Api: case Ea::Api7: return l ? 8 : 4;
    case Ea::Apd: case Ea::Apd7: return l ? 10 : 6;
    case Ea::Di: case Ea::Aw: case Ea::Pcd: return l ? 12 : 8;
    case Ea::Ix: case Ea::Pcx: return l ? 14 : 10;
    case Ea::Al: return l ? 16 : 12;
    case Ea::Im: return l ? 8 : 4;
  }
  return 0;
}
constexpr bool EaIsMemory(Ea m) { return m != Ea::Dn && m != Ea::An && m != Ea::Im; }

// One operand of one instruction. Constructing it does the mode's work in
// the 68000's order (register step, extension words); Read and Write then
// access the operand. Register numbers come from the opcode field; the A7
// forms ignore theirs.
template <Ea M, int SZ> struct Operand {
  uint32_t r;
  uint32_t a;  // effective address, or the immediate value

  static constexpr uint32_t kStep = (M == Ea::Api7 || M == Ea::Apd7) && SZ == 1 ? 2 : SZ;

  KORV_ALWAYS_INLINE explicit Operand(uint32_t reg) : r(M == Ea::Api7 || M == Ea::Apd7 ? 7 : reg), a(0) {
    if constexpr (M == Ea::Ai) a = REG_A(r);
    else if constexpr (M == Ea::Api || M == Ea::Api7) { a = REG_A(r); REG_A(r) += kStep; }
    else if constexpr (M == Ea::Apd || M == Ea::Apd7) { REG_A(r) -= kStep; a = REG_A(r); }
    else if constexpr (M == Ea::Di) { uint32_t base = REG_A(r); a = base + SignExtend16(CpuFetchWord()); }
    else if constexpr (M == Ea::Ix) a = CpuDecodeIndexWord(REG_A(r));
    else if constexpr (M == Ea::Aw) a = SignExtend16(CpuFetchWord());
    else if constexpr (M == Ea::Al) a = CpuFetchLong();
    else if constexpr (M == Ea::Pcd) { uint32_t base = CpuState.PC; a = base + SignExtend16(CpuFetchWord()); }
    else if constexpr (M == Ea::Pcx) a = CpuDecodeIndexWord(CpuState.PC);
    else if constexpr (M == Ea::Im) {
      if constexpr (SZ == 4) a = CpuFetchLong();
      else a = CpuFetchWord() & kSizeMask<SZ>;
    }
  }

  KORV_ALWAYS_INLINE uint32_t Read() const {
    if constexpr (M == Ea::Dn) return REG_D(r) & kSizeMask<SZ>;
    else if constexpr (M == Ea::An) return REG_A(r) & kSizeMask<SZ>;
    else if constexpr (M == Ea::Im) return a;
    else return CpuRead<SZ>(a);
  }

  // Dn keeps the bits above the size; An always takes all 32 bits (callers
  // sign-extend word sources first).
  KORV_ALWAYS_INLINE void Write(uint32_t v) const {
    if constexpr (M == Ea::Dn) CpuWriteDn<SZ>(r, v);
    else if constexpr (M == Ea::An) REG_A(r) = v;
    else {
      static_assert(M != Ea::Im && M != Ea::Pcd && M != Ea::Pcx, "not a writable mode");
      CpuWrite<SZ>(a, v);
    }
  }
};

// ---- flags -----------------------------------------------------------------

// N and Z from a result already cut to the size; V and C cleared; X kept.
template <int SZ> KORV_ALWAYS_INLINE void CpuFlagsLogic(uint32_t res) {
  CpuState.SR_N = res >> kToBit7<SZ>;
  CpuState.SR_NOT_Z = res;
  CpuState.SR_V = 0;
  CpuState.SR_C = 0;
}

// ---- threaded dispatch -------------------------------------------------------

// CyclesLeft -= cycles; true while cycles remain. On x86-64 this is one
// subtract into memory whose flags decide, where the compiler would load,
// subtract, store and test again.
KORV_ALWAYS_INLINE bool ChargeCycles(int32_t cycles) {
#if defined(__GNUC__) && defined(__x86_64__)
  bool more;
  asm("subl %2, %0" : "+m"(CyclesLeft), "=@ccg"(more) : "r"(cycles));
  return more;
#else
  CyclesLeft -= cycles;
  return CyclesLeft > 0;
#endif
}

// The hand-over from one instruction to the next must be a tail call, or
// the stack would grow by a frame per instruction: clang guarantees it (and
// refuses to build where it cannot), so only a clang build runs threaded.
#if defined(__clang__) && __has_cpp_attribute(clang::musttail)
#define KORV_THREADED 1
#define KORV_MUSTTAIL [[clang::musttail]]
#else
#define KORV_THREADED 0
#define KORV_MUSTTAIL
#endif

// Handler H in the threaded run loop (CpuRunThreaded): runs it, charges the
// opcode's cycles, counts down the instructions to the board's next tick in
// toTick, fetches the next opcode and hands over to its threaded handler.
// It returns when the count or the cycles before the tick run out, with
// InstrToTick, CyclesLeft and OPCODE as the per-instruction loop
// (CpuRunToTick) leaves them.
template <OpcodeHandler H> [[gnu::flatten]] void Threaded(uint32_t opcode, int32_t toTick) {
  // The board reads the count inside an instruction (the DUART's make-up);
  // it finds it as the per-instruction loop has it there.
  InstrToTick = toTick;
  H(opcode);
  const bool more = ChargeCycles(OpcodeCycles[opcode]);
  if (--toTick == 0 || !more) [[unlikely]] {
    // The board sets the count inside an instruction only together with
    // ending the run to the tick (CpuTickBeforeNextInstruction), so the
    // count in memory is the one to go on here, and toTick is exact on the
    // way on.
    --InstrToTick;
    CpuState.OPCODE = opcode;
    return;
  }
  const uint32_t next = CpuFetchWord();
  KORV_MUSTTAIL return OpcodeThreadTable[next](next, toTick);
}

// A pattern list with the threaded form of each entry's handler filled in.
template <const auto& Entries> inline constexpr auto kThreadedEntries =
    []<size_t... I>(std::index_sequence<I...>) {
      const ThreadedHandler threaded[] = {Threaded<Entries[I].handler>...};
      auto out = Entries;
      for (size_t i = 0; i < std::size(Entries); ++i) out[i].threaded = threaded[i];
      return out;
    }(std::make_index_sequence<std::size(Entries)>{});

// ---- exceptions --------------------------------------------------------------

uint32_t CpuExceptionBegin();
void CpuPushFrame(uint32_t pc, uint32_t sr);
void CpuJumpVector(uint32_t vector);
// These take the opcode word of the instruction that raises them.
void CpuExceptionIllegal(uint32_t opcode);
void CpuExceptionPrivilege(uint32_t opcode);
void CpuException1010(uint32_t opcode);
void CpuException1111(uint32_t opcode);
void CpuExceptionTrap(uint32_t vector);

// ---- pattern lists -------------------------------------------------------------

// Joins constexpr arrays of entries into one.
template <size_t... N>
constexpr auto JoinEntries(const std::array<OpcodeMatchEntry, N>&... parts) {
  std::array<OpcodeMatchEntry, (N + ... + 0)> out{};
  size_t i = 0;
  ((void)[&] { for (const auto& e : parts) out[i++] = e; }(), ...);
  return out;
}

// Mode lists for building entries over template parameter packs.
template <Ea... Ms> struct EaList {};
// Every source mode of a read (data and address registers, memory, PC-relative, immediate).
using EaAll = EaList<Ea::Dn, Ea::An, Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx, Ea::Im>;
// Data modes: all but An.
using EaData = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx, Ea::Im>;
// Data alterable: Dn and writable memory.
using EaDataAlt = EaList<Ea::Dn, Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
// Memory alterable.
using EaMemAlt = EaList<Ea::Ai, Ea::Api, Ea::Apd, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al>;
// Control modes (no step, no register, no immediate).
using EaControl = EaList<Ea::Ai, Ea::Di, Ea::Ix, Ea::Aw, Ea::Al, Ea::Pcd, Ea::Pcx>;

// Entry for a pattern whose effective-address field (bits 5-0) holds mode m;
// `fixed` is the mask of the other bits the pattern pins to `match`.
constexpr OpcodeMatchEntry EaEntry(OpcodeHandler h, uint32_t fixed, uint32_t match, Ea m, int cycles,
                                   const char* family) {
  const EaFieldBits f = EaField(m);
  return {h, fixed | f.mask, match | f.match, static_cast<uint8_t>(cycles), family};
}

// ---- register-field variants -----------------------------------------------

// Copy number r of a handler has these bits set in its register fields
// (r < 64 for both fields, where r is high << 3 | low; r < 8 for one).
constexpr uint32_t RegFieldBits(RegFields f, uint32_t r) {
  switch (f) {
    case RegFields::Both: return (r & 7) | (r >> 3) << 9;
    case RegFields::Low: return r;
    case RegFields::High: return r << 9;
  }
  return 0;
}
constexpr uint32_t RegCopyCount(RegFields f) { return f == RegFields::Both ? 64 : 8; }

// A handler with its register fields fixed: the word it passes on has the
// fields set to constants, so the inlined handler indexes the registers
// directly instead of taking the fields out of the word. The table build
// installs a copy for every word of the form it replaces.
template <OpcodeHandler H, RegFields F, uint32_t R> [[gnu::flatten]] void WithRegFields(uint32_t op) {
  H((op & ~RegFieldBits(F, RegCopyCount(F) - 1)) | RegFieldBits(F, R));
}

template <OpcodeHandler H, RegFields F> inline constexpr auto kRegFieldCopies =
    []<uint32_t... R>(std::integer_sequence<uint32_t, R...>) {
      return std::array<OpcodeHandler, sizeof...(R)>{WithRegFields<H, F, R>...};
    }(std::make_integer_sequence<uint32_t, RegCopyCount(F)>{});

template <OpcodeHandler H, RegFields F> inline constexpr auto kThreadedRegFieldCopies =
    []<uint32_t... R>(std::integer_sequence<uint32_t, R...>) {
      return std::array<ThreadedHandler, sizeof...(R)>{Threaded<WithRegFields<H, F, R>>...};
    }(std::make_integer_sequence<uint32_t, RegCopyCount(F)>{});

template <OpcodeHandler H, RegFields F> constexpr RegFieldVariants RegCopies() {
  return {H, kRegFieldCopies<H, F>.data(), kThreadedRegFieldCopies<H, F>.data(), F};
}
template <OpcodeHandler H> constexpr RegFieldVariants BothRegs() { return RegCopies<H, RegFields::Both>(); }
template <OpcodeHandler H> constexpr RegFieldVariants LowReg() { return RegCopies<H, RegFields::Low>(); }
template <OpcodeHandler H> constexpr RegFieldVariants HighReg() { return RegCopies<H, RegFields::High>(); }
