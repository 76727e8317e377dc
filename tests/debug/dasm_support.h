// Helpers for the disassembler's tests: words in the test board's memory and
// one call of Disassemble.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "disassembler.h"
#include "test_board.h"

struct DasmLine {
  std::string text;
  uint32_t length;
};

inline DasmLine DasmAt(uint32_t address, uint32_t model = 1) {
  char text[kDasmTextSize];
  const uint32_t length = Disassemble(text, address, model);
  return {text, length};
}

// Places the words at `address` on a fresh board and disassembles them.
inline DasmLine DasmWords(std::initializer_list<uint16_t> words, uint32_t address = 0x1000, uint32_t model = 1) {
  testboard::Reset();
  testboard::Board().logging = false;
  testboard::Board().PokeWords(address & 0xFFFFFF, words);
  return DasmAt(address, model);
}

// Points the operand routines at `address` as if an instruction's opcode had
// just been read there.
inline void DasmOperandsAt(uint32_t address) {
  char text[kDasmTextSize];
  Disassemble(text, 0, 1);  // builds the tables and sets model 1
  DasmState.pc = address;
  DasmState.commentText[0] = '\0';
}
