// A board for the core's own tests: 16 MB of flat memory, an ordered log of
// every bus call, scriptable tick and interrupt acknowledge, and a counter of
// device resets.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testboard {

enum class Kind : uint8_t { Read, Write };

struct BusCall {
  Kind kind;
  int size;  // 1, 2 or 4
  uint32_t address;
  uint32_t value;
  bool operator==(const BusCall&) const = default;
};
std::string ToString(const BusCall& c);
std::string ToString(const std::vector<BusCall>& calls);

struct TestBoard {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x1000000, 0);
  std::vector<BusCall> log;
  bool logging = true;
  int resetDevicesCount = 0;
  int tickCount = 0;
  // Called by BoardTick when set.
  std::function<void()> onTick;
  // Called by BoardIntAck after the level is dropped; the default answers -1 (autovector).
  std::function<int32_t(int32_t level)> onIntAck;
  // Replaces the value of a read when it returns a value (device registers
  // that read back wider than the access, say).
  std::function<std::optional<uint32_t>(int size, uint32_t address)> readOverride;

  uint8_t Peek8(uint32_t a) const { return memory[a & 0xFFFFFF]; }
  uint16_t Peek16(uint32_t a) const;
  uint32_t Peek32(uint32_t a) const;
  void Poke8(uint32_t a, uint8_t v) { memory[a & 0xFFFFFF] = v; }
  void Poke16(uint32_t a, uint16_t v);
  void Poke32(uint32_t a, uint32_t v);
  // Writes big-endian 16-bit words from address a on.
  void PokeWords(uint32_t a, std::initializer_list<uint16_t> words);
  // Loads a raw image at address a; false when the file cannot be read.
  bool LoadImage(const std::string& path, uint32_t a = 0);
};

// The one board the Board* functions use. Reset() gives a fresh one.
TestBoard& Board();
void Reset();

// Resets the processor state record to program start (all zero) apart from
// the built tables, then sets the reset vectors and calls CpuReset.
void ResetCpu(uint32_t ssp, uint32_t pc);

// Runs one instruction at PC (budget 1) and returns its cycles.
int32_t Step();

}  // namespace testboard
