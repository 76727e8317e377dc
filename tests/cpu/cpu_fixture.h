// Shared set-up for the core's tests: a fresh test board and a processor
// reset into supervisor mode with the stack at the top of a RAM-like area.
#pragma once
#include <gtest/gtest.h>

#include "cpu.h"
#include "opcode_table.h"
#include "test_board.h"

class CpuTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStack = 0x404000;
  static constexpr uint32_t kCode = 0x1000;

  void SetUp() override {
    testboard::Reset();
    testboard::ResetCpu(kStack, kCode);
  }
  testboard::TestBoard& board() { return testboard::Board(); }
  // Places words at the code address and clears the log.
  void Code(std::initializer_list<uint16_t> words, uint32_t at = kCode) {
    board().PokeWords(at, words);
    CpuState.PC = at;
    board().log.clear();
  }
  // Runs one instruction and returns the cycles it took.
  int32_t Step() { return testboard::Step(); }
  // The bus log without the opcode fetch at the start.
  std::vector<testboard::BusCall> LogAfterOpcode() {
    auto l = board().log;
    if (!l.empty()) l.erase(l.begin());
    return l;
  }
  uint32_t& D(int n) { return CpuState.REGS[n]; }
  uint32_t& A(int n) { return CpuState.REGS[8 + n]; }
};

using testboard::BusCall;
using testboard::Kind;
inline BusCall R(int size, uint32_t a, uint32_t v) { return {Kind::Read, size, a, v}; }
inline BusCall W(int size, uint32_t a, uint32_t v) { return {Kind::Write, size, a, v}; }
