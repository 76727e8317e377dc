/*
 * Serves one static board to the bus entry points below, so each access a processor test makes
 * lands in flat memory and, while logging is on, in the ordered log. Reads, ticks and interrupt
 * acknowledges consult the board's hooks on every call. Reset puts memory, counters and hooks back
 * between tests.
 */
#include "test_board.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "board_bus.h"
#include "cpu.h"

namespace testboard {

static TestBoard g_board;

TestBoard& Board() { return g_board; }
// Clears the board in place: allocating 16 MB afresh for every test costs
// far more than wiping the pages already mapped.
void Reset() {
  // Every field gets its start value back; a hook left set would run in the next test.
  TestBoard& b = g_board;
  std::fill(b.memory.begin(), b.memory.end(), 0);
  b.log.clear();
  b.logging = true;
  b.resetDevicesCount = 0;
  b.tickCount = 0;
  b.onTick = nullptr;
  b.onIntAck = nullptr;
  b.readOverride = nullptr;
}

std::string ToString(const BusCall& c) {
  char buf[64];
  // Kind, size, then address and value in hex: a word write of 0x1234 at 0x100 prints "W2
  // 000100=1234".
  std::snprintf(buf, sizeof buf, "%c%d %06x=%x", c.kind == Kind::Read ? 'R' : 'W', c.size, c.address, c.value);
  return buf;
}
std::string ToString(const std::vector<BusCall>& calls) {
  std::string s;
  for (const auto& c : calls) s += ToString(c) + " ";
  return s;
}

// Big-endian, high byte at the lower address; Peek8 masks to 24 bits, so a word read at 0xFFFFFF
// takes its low byte from 0.
uint16_t TestBoard::Peek16(uint32_t a) const { return static_cast<uint16_t>(Peek8(a) << 8 | Peek8(a + 1)); }
uint32_t TestBoard::Peek32(uint32_t a) const { return static_cast<uint32_t>(Peek16(a)) << 16 | Peek16(a + 2); }
void TestBoard::Poke16(uint32_t a, uint16_t v) {
  Poke8(a, static_cast<uint8_t>(v >> 8));
  Poke8(a + 1, static_cast<uint8_t>(v));
}
void TestBoard::Poke32(uint32_t a, uint32_t v) {
  Poke16(a, static_cast<uint16_t>(v >> 16));
  Poke16(a + 2, static_cast<uint16_t>(v));
}
void TestBoard::PokeWords(uint32_t a, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    Poke16(a, w);
    a += 2;
  }
}
bool TestBoard::LoadImage(const std::string& path, uint32_t a) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::vector<char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  for (char c : data) Poke8(a++, static_cast<uint8_t>(c));
  return true;
}

void ResetCpu(uint32_t ssp, uint32_t pc) {
  // The vectors go in through Poke, which logs nothing, and the log is cleared after CpuReset so a
  // test sees only its own steps' calls.
  std::memset(&CpuState, 0, sizeof CpuState);
  CyclesLeft = 0;
  CyclesHeld = 0;
  CyclesRequested = 0;
  TestBoard& b = Board();
  const bool was = b.logging;
  b.Poke32(0, ssp);
  b.Poke32(4, pc);
  CpuReset();
  b.log.clear();
  b.logging = was;
}

int32_t Step() {
  CpuRun(1);
  return CpuCyclesRun();
}

static uint32_t Read(int size, uint32_t a) {
  TestBoard& b = g_board;
  // When the override answers, its value, not memory's, is both returned and logged.
  uint32_t v = size == 1 ? b.Peek8(a) : size == 2 ? b.Peek16(a) : b.Peek32(a);
  if (b.readOverride)
    if (auto o = b.readOverride(size, a)) v = *o;
  if (b.logging) b.log.push_back({Kind::Read, size, a, v});
  return v;
}

static void Write(int size, uint32_t a, uint32_t v) {
  TestBoard& b = g_board;
  // Logged before the store with the value as given; the store keeps only the low 8 or 16 bits for
  // sizes 1 and 2.
  if (b.logging) b.log.push_back({Kind::Write, size, a, v});
  if (size == 1) b.Poke8(a, static_cast<uint8_t>(v));
  else if (size == 2) b.Poke16(a, static_cast<uint16_t>(v));
  else b.Poke32(a, v);
}

}  // namespace testboard

using namespace testboard;

uint32_t BoardReadByte(uint32_t a) { return Read(1, a); }
uint32_t BoardReadWord(uint32_t a) { return Read(2, a); }
uint32_t BoardReadLong(uint32_t a) { return Read(4, a); }
uint32_t BoardCpuReadWord(uint32_t a) { return Read(2, a & kAddrMask); }
uint32_t BoardCpuReadLong(uint32_t a) { return Read(4, a & kAddrMask); }
void BoardWriteByte(uint32_t a, uint32_t v) { Write(1, a, v); }
void BoardWriteWord(uint32_t a, uint32_t v) { Write(2, a, v); }
void BoardWriteLong(uint32_t a, uint32_t v) { Write(4, a, v); }

// Ticks before every instruction.
void BoardTick() {
  CpuTickAfter(1, INT32_MAX);
  TestBoard& b = Board();
  // Counted before the hook runs, so onTick sees the count including its own tick.
  ++b.tickCount;
  if (b.onTick) b.onTick();
}

int32_t BoardIntAck(int32_t level) {
  // The interrupt line is dropped before the hook runs, so the hook may raise it again.
  CpuSetIrq(0);
  TestBoard& b = Board();
  return b.onIntAck ? b.onIntAck(level) : -1;
}

void BoardResetDevices() { ++Board().resetDevicesCount; }
