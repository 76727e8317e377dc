// The 68000-family disassembler behind the debugger's listing: one line of
// assembler text for the instruction at an address, and its length in bytes.
//
// A table of instruction patterns (mask, match, allowed addressing modes,
// formatting routine) is turned once into a decoder table with one routine
// per 16-bit opcode word. Memory is read only through BoardReadWord and
// BoardReadLong. All texts live in fixed global buffers: not reentrant, GUI
// thread only, and the caller copies the text before the next call.
#pragma once
#include <cstddef>
#include <cstdint>

using DasmHandler = void (*)();

struct DasmPatternRow {
  DasmHandler handler;  // null ends the table
  uint32_t mask;
  uint32_t match;
  uint32_t allowed;  // allowed effective-address modes in bits 5-0; 0: any value
};

// Longest text Disassemble writes: main text plus comment plus terminator.
constexpr size_t kDasmTextSize = 199;
constexpr size_t kDasmMainSize = 100;
constexpr size_t kDasmCommentSize = 100;

struct TDasmState {
  bool tableBuilt = false;
  uint32_t addressMask = 0x00FFFFFF;
  uint8_t modelFlag = 1;
  uint32_t pc = 0;       // next byte of the instruction; never masked itself
  uint32_t opcode = 0;   // the instruction's first word
  char mainText[kDasmMainSize] = {};
  char commentText[kDasmCommentSize] = {};
};
extern TDasmState DasmState;

// The pattern rows (terminated by a row with a null handler) and the decoder
// table built from them on the first call of Disassemble.
extern DasmPatternRow DasmPatternTable[];
extern DasmHandler DasmDecoderTable[65536];

// Writes the text of the instruction at `address` for processor `model`
// (1 68000, 2 68010, 3 68EC020, 4 68020, 5 68030, 6 68040) into `text`, which
// must hold kDasmTextSize characters, and returns its length in bytes. For any
// other model returns 0 and leaves `text` alone.
uint32_t Disassemble(char* text, uint32_t address, uint32_t model);

void DasmBuildTable();
// Fills `decoder` (65536 slots) from `count` rows, sorting the rows in place.
void DasmBuildDecoder(DasmPatternRow* rows, size_t count, DasmHandler* decoder);
int DasmMaskOrder(const DasmPatternRow& a, const DasmPatternRow& b);
int DasmEaAllowed(uint32_t field, uint32_t allowed);

// Routines the engine and the tests name.
void DasmIllegal();
void DasmLineA();
void DasmLineF();
void DasmMove8();
void DasmMove16();
void DasmMove32();

// Operand texts. Each returns its own buffer, which its next call overwrites
// (DasmEaText alternates between two). Sizes: 0 byte, 1 word, 2 long.
int32_t DasmSignExtend8(uint32_t v);
int32_t DasmSignExtend16(uint32_t v);
const char* DasmSignedHex8(uint32_t v);
const char* DasmSignedHex16(uint32_t v);
const char* DasmSignedHex32(uint32_t v);
const char* DasmImmSigned(int size);
const char* DasmImmUnsigned(int size);
const char* DasmEaText(uint32_t field, int size);
enum class DasmListOrder { Normal, Predecrement };
constexpr size_t kDasmRegisterListSize = 40;
void DasmRegisterList(char (&out)[kDasmRegisterListSize], uint32_t mask, DasmListOrder order);

extern const int DasmQuickValues[8];
extern const char* const DasmCcNames[16];
