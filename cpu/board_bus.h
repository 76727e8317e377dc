// The board operations the 68000 core calls. The program's board and the
// core's test board each define them; the core never sees which one it got.
#pragma once
#include <cstdint>

// The bus is 24 bits wide on the only model we emulate; the core's state
// record keeps the same value in ADDR_MASK for the register view.
inline constexpr uint32_t kAddrMask = 0x00FFFFFF;

// Addresses arrive as the caller gives them; the core masks them to 24 bits.
// Reads may return values wider than the access size; the core keeps only
// the bits it asked for.
uint32_t BoardReadByte(uint32_t address);
uint32_t BoardReadWord(uint32_t address);
uint32_t BoardReadLong(uint32_t address);
// The core's word and long reads, which carry every opcode and extension
// word: BoardReadWord and BoardReadLong of the address's low 24 bits, given
// the address unmasked, so that a board whose fast path lies low in the map
// tests it once.
uint32_t BoardCpuReadWord(uint32_t address);
uint32_t BoardCpuReadLong(uint32_t address);
void BoardWriteByte(uint32_t address, uint32_t value);
void BoardWriteWord(uint32_t address, uint32_t value);
void BoardWriteLong(uint32_t address, uint32_t value);

// Called before the first instruction of a slice (never while stopped) and
// then where the board asked for it with CpuTickAfter (cpu.h).
void BoardTick();
// Acknowledge of an interrupt level: drops the input level and returns a
// vector number (0-255) or -1 for the autovector.
int32_t BoardIntAck(int32_t level);
// The RESET instruction.
void BoardResetDevices();
