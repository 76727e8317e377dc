// Opcode dispatch: one handler and one base-cycle count per opcode word,
// filled once from the patterns that each instruction group contributes.
#pragma once
#include <array>
#include <cstdint>
#include <span>

// A handler gets the opcode word it was dispatched on; its own address is
// PC - 2 when it starts. (CpuState.OPCODE and PPC are set when a slice ends.)
using OpcodeHandler = void (*)(uint32_t opcode);

// The run loop's threaded form of a handler (cpu_ops.h): runs the handler,
// charges the opcode's cycles, counts down the instructions to the board's
// next tick (toTick, which the caller counts from InstrToTick) and hands
// over to the next instruction's threaded handler by a tail call.
using ThreadedHandler = void (*)(uint32_t opcode, int32_t toTick);

// A word w belongs to the pattern when (w & mask) == match.
struct OpcodeMatchEntry {
  OpcodeHandler handler;
  uint32_t mask;
  uint32_t match;
  uint8_t cycles;
  const char* family;  // instruction family, for the opcode map ("MOVE.B", "TRAP", ...)
  // The threaded form of the handler, filled in by ThreadedEntries (cpu_ops.h).
  ThreadedHandler threaded = nullptr;
};

extern OpcodeHandler OpcodeJumpTable[65536];
extern uint8_t OpcodeCycles[65536];
// The threaded handler of every word, beside OpcodeJumpTable.
extern ThreadedHandler OpcodeThreadTable[65536];
extern const std::array<uint8_t, 256> ExceptionCycles;

void BuildOpcodeTable();

// The patterns of each instruction group, in any order within a group: the
// build installs them by mask class, least specific first, so special forms
// (A7 byte steps, both operands on A7, ...) overwrite their general forms.
std::span<const OpcodeMatchEntry> OpcodesException();  // illegal, line A/F, TRAP, TRAPV, CHK
std::span<const OpcodeMatchEntry> OpcodesFlow();       // Bcc, BRA, BSR, DBcc, JMP, JSR, RTS, RTR, NOP, Scc
std::span<const OpcodeMatchEntry> OpcodesSystem();     // SR/CCR/USP instructions, RTE, STOP, RESET
std::span<const OpcodeMatchEntry> OpcodesMove();       // data movement
std::span<const OpcodeMatchEntry> OpcodesArith();      // ADD/SUB/CMP families, NEG, NEGX, TST
std::span<const OpcodeMatchEntry> OpcodesMulDivBcd();  // MULU/MULS, DIVU/DIVS, ABCD/SBCD/NBCD
std::span<const OpcodeMatchEntry> OpcodesLogic();      // AND/OR/EOR/NOT, shifts, rotates, bit instructions
std::span<const OpcodeMatchEntry> OpcodesLaterModel(); // 68010/68020-only patterns

// Handlers of the commonest forms on registers and (An), (An)+, each with copies
// that have its register fields fixed (cpu_ops.h). Which fields: both (bits
// 2-0 and 11-9, 64 copies), the low or the high one (8 copies).
enum class RegFields : uint8_t { Both, Low, High };
struct RegFieldVariants {
  OpcodeHandler generic;
  const OpcodeHandler* variants;
  const ThreadedHandler* threaded;  // the copies' threaded forms
  RegFields fields;
};
std::span<const RegFieldVariants> RegVariantsArith();
std::span<const RegFieldVariants> RegVariantsMove();
std::span<const RegFieldVariants> RegVariantsLogic();
std::span<const RegFieldVariants> RegVariantsShift();
std::span<const RegFieldVariants> RegVariantsFlow();
// The handler the table holds for word w of a pattern whose handler is
// `handler`: its register-field copy where it has them, else itself.
OpcodeHandler RegVariantFor(OpcodeHandler handler, uint32_t w);
// The same for the threaded table: the copy's threaded form, else `threaded`.
ThreadedHandler RegVariantThreadedFor(OpcodeHandler handler, ThreadedHandler threaded, uint32_t w);

// What a word dispatches to, for tests and tools: the entry that claims it
// (nullptr when none does) and its base cycles.
struct OpcodeMapRow {
  const OpcodeMatchEntry* entry;
  uint8_t cycles;
};
// Walks the same patterns as the build into rows[65536]; the later-model
// patterns can be left out to see what they change.
void OpcodeMap(OpcodeMapRow* rows, bool withLaterModel = true);
// Family name of a row: the entry's family, or "unclaimed".
const char* OpcodeFamily(const OpcodeMapRow& row);

// Handlers every group may install or call.
void OpIllegal(uint32_t opcode);
