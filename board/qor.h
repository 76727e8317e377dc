// The board around the 68000: program ROM and RAM, the address decoder, the
// input bytes, the board tick and the interrupt acknowledge. The Board* bus
// routines the core calls are defined in qor.cpp (declared in board_bus.h).
#pragma once
#include <cstdint>
#include <span>

#include "board_bus.h"

// ---- program ROM and board RAM ---------------------------------------------

inline constexpr uint32_t kRomImageSize = 0x800000;  // 8 MB program ROM buffer
inline constexpr uint32_t kRamBase = 0x400000;
inline constexpr uint32_t kRamImageSize = 0x4000;  // 16 KB at 0x400000-0x403FFF

// Both are null until BoardCreateImages; from then on they live until exit.
// The ROM image is written only through BoardWriteRom and BoardFillRom: the
// board reads ROM words from a host-order copy that they keep level with it.
extern const uint8_t* RomImage;
extern uint8_t* RamImage;
// Creates both images, zero-filled. Does nothing when they already exist.
void BoardCreateImages();
// Writes bytes into the ROM image from address on, and the words that hold
// them into the board's copy. False, with nothing written, when the images
// do not exist yet or the bytes do not all fit in the image.
bool BoardWriteRom(uint32_t address, std::span<const uint8_t> bytes);
// The same for count bytes of one value.
bool BoardFillRom(uint32_t address, uint32_t count, uint8_t value);
// Set once the program ROM loader has built the program image and reset the
// processor; never cleared. The run loop, Step, Walk and the interrupt
// buttons touch the processor only while it is set. RomImage alone does not
// say so: the loader creates it before reading the files.
extern bool ProgramLoaded;

// ---- inputs ----------------------------------------------------------------

// Cells 0-10 are the active-low input bytes at 0x480020-0x480035, two
// addresses per cell; cell 9 is the coin byte. Cells 11-15 hold settings:
// 11 stake/prize key, 12 percentage key, 13 DIP switches, 14 coin mechanism
// (1 parallel, 2 binary), 15 speed.
inline constexpr int kInputCells = 16;
extern int32_t InputPorts[kInputCells];
// The coin cell: the coin mechanism's byte.
inline constexpr int kCoinCell = 9;
// Main-window switches: bit 0 "Test", 1 "Back Door", 2 "Cash Door",
// 3 "Refill", 4 "Dump", 5 "Top Up".
extern int32_t PanelSwitches;
// Input numbers (cell * 8 + bit) driven by PanelSwitches bits 1-4.
extern int32_t SystemSwitchInputs[4];
// How many more reads of the coin cell return the coin code it holds.
extern int32_t CoinReleaseCount;
// Set when the coin cell takes a new value (the user's coin entry or the
// return to idle after the seventh read), cleared when the program reads it.
extern bool CoinCellUnread;
// The user's changes the program has not read yet. Bit n of a cell's entry:
// bit n of the cell changed; the program's read of the cell clears them all.
extern int32_t InputCellsUnread[kInputCells];
// Bit n: PanelSwitches bit n changed. Bits 1-4 are read with the cells of
// SystemSwitchInputs, bit 0 ("Test") with the DUART's input port, bit 5
// ("Top Up") with the 8255's port C.
extern int32_t SwitchesUnread;

// ---- the user's changes to the inputs -------------------------------------------
//
// Presses and releases from the panel, the keys and the tool bar. The program
// polls the inputs, so each change of an input stays until a run-loop slice
// has ended and the program has read the input since, before that input
// changes again: a change that comes sooner (a tap whose release arrives with
// its press, or any release while the run is stopped) waits, in order, and is
// made after the slices that follow. An input the program leaves unread for
// kMaxSlicesUnread slices takes its next change anyway; the coin cell waits
// for its read however long it takes. While no program is loaded, changes
// are made at once.
inline constexpr uint32_t kMaxSlicesUnread = 50;

// An input bit of cells 0-15, active low: closing it clears it, which also
// clears bits 8-31 of the cell; opening it sets it.
void BoardSetInputBit(int32_t cell, int32_t bit, bool closed);
// The coin cell (cell 9): a coin code, or the idle code on a release.
void BoardSetCoinCell(int32_t value);
// A PanelSwitches bit (mask 1 << bit); off clears it with bits 8-31.
void BoardSetPanelSwitch(int32_t mask, bool on);
// Called by the run loop after every slice: makes the changes that waited.
void BoardSliceEnded();
// Makes every change that still waits, in order: the inputs as the user left
// them, for the settings saved at exit.
void BoardMakeWaitingChanges();

// ---- breakpoints -------------------------------------------------------------

// -1 is disarmed and matches nothing. The memory breakpoint is compared by
// every byte read and byte write; the PC breakpoint before every instruction
// (the run loop watches for it while it is armed). A hit ends the slice
// after the instruction under way.
extern int32_t MemBreakAddress;
extern int32_t MemBreakHit;
extern int32_t PcBreakAddress;
extern int32_t PcBreakHit;

// ---- the board's tick ------------------------------------------------------------

// The run loop calls BoardTick (board_bus.h) only where something can happen;
// the ticks it skips are made up when their state is needed. This brings the
// DUART timer up to date at once, for a look at the board between
// instructions; it changes nothing else.
void BoardMakeUpTicks();
// The DUART timer calls owed now, for a look that changes nothing.
uint32_t BoardTimerCallsOwed();
// The tick as it is made before every instruction, asking for the next one
// before the next instruction: in place of BoardTick, it has the run loop
// tick the board before every instruction.
void BoardTickEveryInstruction();

// ---- tick-driven state -------------------------------------------------------

// Hold timers of the 16 x 16 lamp matrix (lamp = strobe * 16 + source bit):
// 0 dark, 1-49 lit; aged by the tick every 2048 cycles. Aligned so that a
// strobe's sixteen timers can be worked on in vector registers.
inline constexpr int kLampCount = 256;
inline constexpr int32_t kLampHoldSteps = 49;
alignas(64) extern int32_t LampTimers[kLampCount];
// Coin-out pulse counters of hoppers 1 and 2 (0-255); bit 5 is the opto wave.
extern int32_t HopperPulse[2];

// ---- output registers ----------------------------------------------------------
// The lamp, LED, reel and meter registers drive the panel components that the
// layout put in LayoutTables (layouttables.h).

extern int32_t LampData;  // source word, word write to 0x4800A8
extern int32_t LedData;   // segment byte, byte write to 0x4800AB
extern int32_t LedDigits[16];  // the segment byte last sent on each strobe
void LampStrobe(uint32_t value);  // byte write to 0x4800AF
void LampOn(int32_t lamp);
void LampOff(int32_t lamp);
void SetLedDigits(int32_t strobe, int32_t segments);

inline constexpr int kReelCount = 6;
// Row-lamp bits each reel shows: 4 bottom, 2 middle, 1 top.
extern int32_t ReelLamps[kReelCount];
extern int32_t ReelPosition[kReelCount];  // 0-47, 0 is the opto's index position
extern int32_t ReelPhase[kReelCount];     // last valid phase pattern, 0 before the first
extern int32_t OptoInvert[kReelCount];
void StepReel(int32_t reel, uint32_t pattern);  // nibbles of 0x4800A2/0x4800A4
uint32_t OptoByte();                            // byte read of 0x480041

// Meters 0-4, counted on the odometers of the accounting roles cash in, cash
// out, tokens in, tokens out and refill; MeterNumbers says which meter each
// role counts.
inline constexpr int kMeterCount = 5;
extern int32_t MeterActive[kMeterCount];  // driven since the last all-off write
extern int32_t MeterNumbers[kMeterCount];
// The I/O monitor's odometers of the five roles (MtrCIN, MtrCOUT, MtrTIN,
// MtrTOUT, MtrRefill), which hold the meter readings; the monitor attaches
// them. A role without an odometer counts nothing.
class TOdometer;
extern TOdometer* MeterOdometers[kMeterCount];
// Payout slide (or casino hopper): 0 idle, 1 pending, 2 driven. The 8255's
// payout lines set it pending and read it back.
extern int32_t SlideState;
void MeterSlideWrite(uint32_t word);  // word write to 0x4800A6

extern int32_t SampleNumberWritten;  // last byte written to 0x480081
extern int32_t SoundControlWritten;  // last byte written to 0x480083
void SampleNumberWrite(uint32_t value);
void SoundControlWrite(uint32_t value);
int32_t SoundReady();  // byte read of 0x480085: 1 ready, 0 busy

// ---- I/O monitor indicators --------------------------------------------------

// What the I/O monitor shows of the board, kept as plain values while the
// slice runs; the window paints them after it. true = lit.
struct TIoIndicators {
  bool PorLed;             // "Rst": bit 8 of the status LED word clear
  bool StsLed;             // "Sts": bit 9 clear
  uint16_t Source;         // SO0-SO15, bit n lit
  uint16_t Sink;           // SI0-SI15, bit n lit
  int32_t Opto;            // last opto byte read
  uint8_t ReelPhase[kReelCount];  // RL_x0-RL_x3: last pattern written per reel
  // ReelA-ReelF: the stepper count that pattern left; a Reset that zeroes the
  // steppers leaves it.
  int32_t ReelPosition[kReelCount];
  // Bit n: reel n was written since start; bit 6: the opto byte was read.
  // Until then the position and opto labels show their start text.
  uint8_t Written;
  // 8255: the value each port drives on its pins (PIA_x0-PIA_x7, bit n lit),
  // and the payout lines (PY_*).
  uint8_t PiaA, PiaB, PiaC;
  bool PayEn, PayOpto, PayH0, PayH1, PaySld, PayFlg0, PayFlg1;
};
extern TIoIndicators IoIndicators;
