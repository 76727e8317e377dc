// What the disassembler's operand and instruction routines share.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "disassembler.h"

// Instruction-stream reads: the pc advances first, the read is made at the
// old pc under the address mask. Only the low 16 bits of a word count, as for
// the processor, whatever the board answers.
uint32_t DasmNextWord();
uint32_t DasmNextLong();

// Writes the main text: the mnemonic left-justified in 8 columns (at least
// one blank after it), then the operands from a printf format.
void DasmPut(const char* mnemonic, const char* operands, ...) __attribute__((format(printf, 2, 3)));
// Writes the main text from a printf format alone.
void DasmPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
