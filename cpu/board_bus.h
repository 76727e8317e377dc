// The board operations the 68000 core calls. The program's board and the
// core's test board each define them; the core never sees which one it got.
#pragma once
#include <cstdint>

// Addresses arrive already masked to 24 bits. Reads may return values wider
// than the access size; the core keeps only the bits it asked for.
uint32_t BoardReadByte(uint32_t address);
uint32_t BoardReadWord(uint32_t address);
uint32_t BoardReadLong(uint32_t address);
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
