#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "board_fixture.h"

namespace {

// A recognisable, address-dependent byte for the ROM buffer.
uint8_t RomPattern(uint32_t a) { return static_cast<uint8_t>((a * 37u) ^ (a >> 8) ^ 0x5A); }

class MemoryMapTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    for (uint32_t a : {0x000010u, 0x3FFFFFu, 0x400000u, 0x404000u, 0x404001u, 0x404002u, 0x47FFFFu, 0x480036u,
                       0x480040u, 0x480042u, 0x48005Fu, 0x480068u, 0x480080u, 0x480081u, 0x480084u})
      ASSERT_TRUE(BoardFillRom(a, 1, RomPattern(a)));
  }

  // Two words of ROM at 0x100 and four bytes of RAM at 0x400010.
  static void PokeReadPatterns() {
    PokeRom(0x100, {0x1234, 0x5678});
    RamImage[0x10] = 0xDE;
    RamImage[0x11] = 0xAD;
    RamImage[0x12] = 0xBE;
    RamImage[0x13] = 0xEF;
  }
};

// What a first and a second BoardCreateImages leave in the images, checked in
// a process of its own; empty when all is right, else what is wrong.
std::string CheckFirstImageCreation() {
  if (RomImage || RamImage) return "images exist before the first creation";
  BoardWriteByte(0x400010, 0xAB);  // a memory edit before any game: writes nothing
  BoardCreateImages();
  if (!RomImage || !RamImage) return "images not created";
  for (uint32_t i = 0; i < kRamImageSize; ++i)
    if (RamImage[i] != 0) return "RAM byte " + std::to_string(i) + " not zero";
  for (uint32_t i = 0; i < kRomImageSize; i += 4093)
    if (RomImage[i] != 0) return "ROM byte " + std::to_string(i) + " not zero";
  RamImage[5] = 7;
  const uint8_t* rom = RomImage;
  BoardCreateImages();  // a second game load keeps the images
  if (RomImage != rom) return "second creation moved the ROM image";
  if (RamImage[5] != 7) return "second creation cleared RAM";
  return {};
}

// The images are created once per process, so the check runs in a fresh
// copy of this test binary, however the tests are started.
TEST(BoardImages, CreatedZeroFilledAndOnlyOnce) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the binary: no images yet
  EXPECT_EXIT(
      {
        const std::string fault = CheckFirstImageCreation();
        std::fputs(fault.c_str(), stderr);
        std::_Exit(fault.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(MemoryMapTest, ByteReads) {
  RamImage[0] = 0x12;
  RamImage[0x3FFF] = 0x34;
  const struct {
    uint32_t address;
    uint32_t value;
  } cases[] = {
      {0x000010, RomPattern(0x000010)},
      {0x3FFFFF, RomPattern(0x3FFFFF)},
      {0x400000, 0x12},
      {0x403FFF, 0x34},
      {0x404000, RomPattern(0x404000)},  // between RAM and the devices: ROM buffer
      {0x47FFFF, RomPattern(0x47FFFF)},
      {0x480036, RomPattern(0x480036)},
      {0x480040, RomPattern(0x480040)},  // the opto answers only at the odd address
      {0x480041, 0x3F},                  // all reels at the index position
      {0x480042, RomPattern(0x480042)},
      {0x48005F, RomPattern(0x48005F)},
      {0x480068, RomPattern(0x480068)},
      {0x480080, RomPattern(0x480080)},
      {0x480081, RomPattern(0x480081)},  // sample number is write-only
      {0x480084, RomPattern(0x480084)},
      {0x480085, 1},  // sound ready
      {0x480086, 1},
      {0x4800A8, 1},  // write-only word registers read as unmapped
      {0x4800AF, 1},
      {0x657600, 0},
      {0x657601, 1},
      {0xFFFFFF, 1},
      {0x1000000, 1},  // the debugger's full 32-bit address
  };
  for (const auto& c : cases) EXPECT_EQ(BoardReadByte(c.address), c.value) << std::hex << c.address;
}

TEST_F(MemoryMapTest, WordAndLongReads) {
  PokeReadPatterns();
  EXPECT_EQ(BoardReadWord(0x100), 0x1234u);
  EXPECT_EQ(BoardReadWord(0x101), 0x3456u);  // odd addresses pass unchanged
  EXPECT_EQ(BoardReadLong(0x100), 0x12345678u);
  EXPECT_EQ(BoardReadWord(0x400010), 0xDEADu);
  EXPECT_EQ(BoardReadLong(0x400010), 0xDEADBEEFu);
  EXPECT_EQ(BoardReadLong(0x400011), 0xADBEEF00u);

  // Nothing answers word and long reads above RAM: the bus gives the
  // address, cut to the access size for a word.
  EXPECT_EQ(BoardReadWord(0x480020), 0x0020u);
  EXPECT_EQ(BoardReadWord(0x4800A8), 0x00A8u);
  EXPECT_EQ(BoardReadLong(0x480020), 0x480020u);
  EXPECT_EQ(BoardReadLong(0x404000), 0x404000u);
  EXPECT_EQ(InputPorts[0], 0xFF);  // no input refresh happened
}

// The core's reads get the address unmasked and read its low 24 bits, where
// the others read the address as given.
TEST_F(MemoryMapTest, CoreReadsKeepTheLow24Bits) {
  PokeReadPatterns();
  for (const uint32_t a : {0x100u, 0x101u, 0x3FFFFEu, 0x400010u, 0x400011u, 0x403FFFu, 0x480020u, 0xFFFFFEu}) {
    for (const uint32_t high : {0u, 0x01000000u, 0xFF000000u}) {
      EXPECT_EQ(BoardCpuReadWord(a | high) & 0xFFFF, BoardReadWord(a) & 0xFFFF) << std::hex << (a | high);
      EXPECT_EQ(BoardCpuReadLong(a | high), BoardReadLong(a)) << std::hex << (a | high);
    }
  }
  EXPECT_EQ(BoardCpuReadWord(0xFF000100), 0x1234u);
  EXPECT_EQ(BoardCpuReadLong(0x80400010), 0xDEADBEEFu);
  EXPECT_EQ(BoardReadWord(0x01000100), 0x0100u);  // above RAM: the address
}

// Word reads of ROM come from a host-order copy of its words. Writing the
// image and bringing that copy up to date are one call, so no writer can
// leave the word reads behind the bytes: a write reaches every word that
// holds one of its bytes at once, and no other word.
TEST_F(MemoryMapTest, RomWordsFollowEveryWrite) {
  // Outside the board the image can only be read.
  EXPECT_TRUE(std::is_const_v<std::remove_pointer_t<decltype(RomImage)>>);

  PokeRom(0x200, {0x1122, 0x3344, 0x5566, 0x7788});
  const uint8_t bytes[] = {0xAB, 0xCD};
  ASSERT_TRUE(BoardWriteRom(0x203, bytes));  // the low byte of 0x202 .. the high byte of 0x204
  EXPECT_EQ(BoardReadWord(0x200), 0x1122u);
  EXPECT_EQ(BoardReadWord(0x202), 0x33ABu);
  EXPECT_EQ(BoardReadWord(0x203), 0xABCDu);
  EXPECT_EQ(BoardReadWord(0x204), 0xCD66u);
  EXPECT_EQ(BoardCpuReadLong(0x204), 0xCD667788u);

  // A fill across the start of RAM: the last ROM word holds the first byte past it.
  ASSERT_TRUE(BoardFillRom(0x3FFFFF, 2, 0x77));
  EXPECT_EQ(BoardCpuReadWord(0x3FFFFE), static_cast<uint32_t>(RomImage[0x3FFFFE]) << 8 | 0x77);
  EXPECT_EQ(BoardReadWord(0x3FFFFF), 0x7777u);

  // Bytes that do not all fit are refused, and nothing of them is written.
  const uint8_t two[] = {0x12, 0x34};
  EXPECT_FALSE(BoardWriteRom(kRomImageSize - 1, two));
  EXPECT_FALSE(BoardWriteRom(0xFFFFFFFF, two));
  EXPECT_FALSE(BoardFillRom(kRomImageSize - 4, 5, 0x12));
  EXPECT_FALSE(BoardFillRom(0x100, 0xFFFFFFFF, 0x12));
  EXPECT_EQ(RomImage[kRomImageSize - 1], 0);
  EXPECT_EQ(RomImage[0x100], 0);
  EXPECT_TRUE(BoardWriteRom(kRomImageSize - 2, two));
  EXPECT_EQ(RomImage[kRomImageSize - 1], 0x34);
}

TEST_F(MemoryMapTest, AccessesAtTheEndOfRamStayInsideTheImage) {
  RamImage[0x3FFC] = 0xA1;
  RamImage[0x3FFD] = 0xA2;
  RamImage[0x3FFE] = 0xA3;
  RamImage[0x3FFF] = 0xA4;
  const uint32_t past = static_cast<uint32_t>(RomPattern(0x404000)) << 16 |
                        static_cast<uint32_t>(RomPattern(0x404001)) << 8 | RomPattern(0x404002);
  // The bytes past RAM read as byte reads there would: the ROM buffer.
  EXPECT_EQ(BoardReadWord(0x403FFF), 0xA400u | RomPattern(0x404000));
  EXPECT_EQ(BoardReadLong(0x403FFC), 0xA1A2A3A4u);
  EXPECT_EQ(BoardReadLong(0x403FFD), 0xA2A3A400u | (past >> 16));
  EXPECT_EQ(BoardReadLong(0x403FFF), 0xA4000000u | past);

  // Writes keep the bytes that fall inside RAM and drop the rest.
  BoardWriteWord(0x403FFF, 0x1122);
  EXPECT_EQ(RamImage[0x3FFF], 0x11);
  BoardWriteLong(0x403FFD, 0x33445566);
  EXPECT_EQ(RamImage[0x3FFC], 0xA1);
  EXPECT_EQ(RamImage[0x3FFD], 0x33);
  EXPECT_EQ(RamImage[0x3FFE], 0x44);
  EXPECT_EQ(RamImage[0x3FFF], 0x55);
  EXPECT_EQ(RomImage[0x404000], RomPattern(0x404000));
  EXPECT_EQ(RamImage[0], 0);  // nothing wrapped round
}

TEST_F(MemoryMapTest, WritesReachOnlyTheirRegisters) {
  BoardWriteByte(0x400100, 0x1FF);
  BoardWriteWord(0x400102, 0xBEEF);
  BoardWriteLong(0x400104, 0x01020304);
  EXPECT_EQ(RamImage[0x100], 0xFF);
  EXPECT_EQ(BoardReadWord(0x400102), 0xBEEFu);
  EXPECT_EQ(BoardReadLong(0x400104), 0x01020304u);

  BoardWriteWord(0x4800A8, 0x8001);
  EXPECT_EQ(LampData, 0x8001);
  BoardWriteByte(0x4800AB, 0x7E);
  EXPECT_EQ(LedData, 0x7E);

  // Ignored: a byte write to a word register, word writes to byte registers,
  // long writes anywhere but RAM, and writes to ROM.
  BoardWriteByte(0x4800A8, 0x00);
  BoardWriteByte(0x4800A9, 0x00);
  BoardWriteLong(0x4800A8, 0);
  EXPECT_EQ(LampData, 0x8001);
  BoardWriteWord(0x4800AA, 0x0000);
  BoardWriteWord(0x4800AB, 0x0000);
  EXPECT_EQ(LedData, 0x7E);
  BoardWriteWord(0x4800AE, 0x0010);
  BoardWriteWord(0x4800AF, 0x0010);
  EXPECT_EQ(IoIndicators.Sink, 0);
  EXPECT_EQ(LampTimers[0], 0);
  BoardWriteWord(0x480018, 0x0042);  // DUART interrupt vector, by word
  BoardWriteWord(0x480019, 0x0042);
  EXPECT_EQ(DuartState.IVR, 0x0F);
  BoardWriteByte(0x000100, 0x55);
  BoardWriteWord(0x000100, 0x5555);
  BoardWriteLong(0x000100, 0x55555555);
  EXPECT_EQ(RomImage[0x100], 0);
  BoardWriteByte(0x1400100, 0x66);  // a 32-bit address beyond the bus reaches nothing
  EXPECT_EQ(RamImage[0x100], 0xFF);

  // Byte registers answer on both halves of their word only where the map says so.
  BoardWriteByte(0x480019, 0x40);  // DUART register 12 at the odd address
  EXPECT_EQ(DuartState.IVR, 0x40);
  BoardWriteByte(0x480018, 0x41);  // and at the even one
  EXPECT_EQ(DuartState.IVR, 0x41);
  EXPECT_EQ(BoardReadByte(0x480018), 0x41u);
}

TEST_F(MemoryMapTest, ByteWritesReachTheirRegistersOnly) {
  // Each address is written with 0x5A on a fresh board; exactly the named
  // register takes the value, every other one keeps its start value.
  struct Register {
    const char* name;
    int32_t (*value)();
  };
  const Register registers[] = {
      {"8255 port A", [] { return Ppi.LatchA; }},
      {"8255 port B", [] { return Ppi.LatchB; }},
      {"8255 port C", [] { return Ppi.LatchC; }},
      {"sample number", [] { return SampleNumberWritten; }},
      {"sound control", [] { return SoundControlWritten; }},
      {"LED data", [] { return LedData; }},
  };
  const struct {
    uint32_t address;
    const char* reaches;  // nullptr: ignored
  } cases[] = {
      {0x480060, "8255 port A"},   {0x480061, "8255 port A"},   {0x480062, "8255 port B"},
      {0x480065, "8255 port C"},   {0x480081, "sample number"}, {0x480080, nullptr},
      {0x480083, "sound control"}, {0x480082, nullptr},         {0x480085, nullptr},
      {0x4800AB, "LED data"},      {0x4800AA, nullptr},         {0x480041, nullptr},
      {0x480033, nullptr},         {0x4800A1, nullptr},         {0x657600, nullptr},
  };
  for (const auto& c : cases) {
    RestoreBoardStartState();
    BoardWriteByte(c.address, 0x5A);
    for (const auto& r : registers) {
      const bool reached = c.reaches && std::string(c.reaches) == r.name;
      EXPECT_EQ(r.value(), reached ? 0x5A : 0) << std::hex << c.address << " " << r.name;
    }
  }
  EXPECT_EQ(InputPorts[9], 0x00);  // input bytes are read-only
}

TEST_F(MemoryMapTest, StatusLedWord) {
  const struct {
    uint32_t word;
    bool por, sts;
  } cases[] = {{0x0000, true, true}, {0x0100, false, true}, {0x0200, true, false}, {0xFFFF, false, false}, {0xFCFF, true, true}};
  for (const auto& c : cases) {
    BoardWriteWord(0x4800A0, c.word);
    EXPECT_EQ(IoIndicators.PorLed, c.por) << std::hex << c.word;
    EXPECT_EQ(IoIndicators.StsLed, c.sts) << std::hex << c.word;
  }
}

TEST_F(MemoryMapTest, EightBitsFromEveryByteRead) {
  // Settings cells take game-file numbers unchecked; the processor still
  // receives one byte.
  InputPorts[13] = 0x1FE;
  InputPorts[12] = 0x300;
  InputPorts[11] = -1;
  EXPECT_EQ(BoardReadByte(0x480020), 0xFEu);
  EXPECT_EQ(BoardReadByte(0x480022), 0xFFu);  // 0x300 ^ 0xFF
  EXPECT_EQ(BoardReadByte(0x480024), 0x00u);  // -1 ^ 0xFF
  InputPorts[5] = 0x1234;
  EXPECT_EQ(BoardReadByte(0x48002B), 0x34u);
}

// ---- inputs ----

TEST_F(MemoryMapTest, InputCellsZeroToTwoShowTheSettingsCells) {
  InputPorts[13] = 0xA5;
  InputPorts[12] = 0x07;
  InputPorts[11] = 0x52;
  InputPorts[5] = 0x3C;
  // Each cell answers at an even and the following odd address.
  EXPECT_EQ(BoardReadByte(0x48002B), 0x3Cu);
  EXPECT_EQ(BoardReadByte(0x480020), 0xA5u);
  EXPECT_EQ(BoardReadByte(0x480021), 0xA5u);
  EXPECT_EQ(BoardReadByte(0x480023), 0xF8u);
  EXPECT_EQ(BoardReadByte(0x480024), 0xADu);
  InputPorts[13] = 0x11;  // DIP switches changed: the next read shows them
  InputPorts[11] = 0x00;
  EXPECT_EQ(BoardReadByte(0x480021), 0x11u);
  EXPECT_EQ(BoardReadByte(0x480025), 0xFFu);
}

TEST_F(MemoryMapTest, SystemSwitchesDriveTheirInputBits) {
  // Defaults: Back Door 32 (cell 4 bit 0), Cash Door 61 (cell 7 bit 5),
  // Refill 59 (cell 7 bit 3), Dump 58 (cell 7 bit 2).
  PanelSwitches = 0x02 | 0x08;
  EXPECT_EQ(BoardReadByte(0x480028), 0xFEu);
  EXPECT_EQ(BoardReadByte(0x48002E), 0xF7u);
  PanelSwitches = 0x04 | 0x10;
  EXPECT_EQ(BoardReadByte(0x480028), 0xFFu);
  EXPECT_EQ(BoardReadByte(0x48002F), 0xDBu);

  // A switch naming a bit of cells 0-2 is overwritten by the settings copies.
  SystemSwitchInputs[0] = 3;
  PanelSwitches = 0x02;
  EXPECT_EQ(BoardReadByte(0x480020), 0xFFu);

  // Input numbers that name no cell are skipped, not written out of bounds.
  SystemSwitchInputs[1] = -5;
  SystemSwitchInputs[2] = 4000;
  PanelSwitches = 0x1E;
  EXPECT_EQ(BoardReadByte(0x48002A), 0xFFu);
}

TEST_F(MemoryMapTest, CoinCodeIsReleasedAfterSevenReads) {
  const struct {
    int32_t mechanism;
    uint32_t idle;
  } cases[] = {{1, 0xFF}, {2, 0xDF}};
  for (const auto& c : cases) {
    InputPorts[14] = c.mechanism;
    InputPorts[9] = 0x7E;
    for (int read = 1; read <= 7; ++read)
      EXPECT_EQ(BoardReadByte(read % 2 ? 0x480032 : 0x480033), 0x7Eu) << "read " << read;
    EXPECT_EQ(BoardReadByte(0x480032), c.idle);
    EXPECT_EQ(BoardReadByte(0x480033), c.idle);
    EXPECT_EQ(CoinReleaseCount, 0);
  }
}

TEST_F(MemoryMapTest, CoinCellAtStartAndAfterAnEarlyRelease) {
  // The start value 0x00 counts as a coin code; the binary mechanism idles at 0xDF.
  for (int read = 1; read <= 7; ++read) EXPECT_EQ(BoardReadByte(0x480032), 0x00u);
  EXPECT_EQ(BoardReadByte(0x480032), 0xDFu);

  // A coin released early leaves the count: the next code lasts that many reads.
  InputPorts[9] = 0x3F;
  for (int read = 0; read < 4; ++read) BoardReadByte(0x480032);
  EXPECT_EQ(CoinReleaseCount, 3);
  InputPorts[9] = 0xDF;
  EXPECT_EQ(BoardReadByte(0x480032), 0xDFu);
  InputPorts[9] = 0x5F;
  for (int read = 0; read < 3; ++read) EXPECT_EQ(BoardReadByte(0x480032), 0x5Fu);
  EXPECT_EQ(BoardReadByte(0x480032), 0xDFu);
}

TEST_F(MemoryMapTest, SystemSwitchOnTheCoinCell) {
  SystemSwitchInputs[0] = 8 * 9 + 5;
  InputPorts[9] = 0xFF;
  PanelSwitches = 0x02;
  EXPECT_EQ(BoardReadByte(0x480032), 0xDFu);  // bit 5 pulled low: the idle byte, no release
  EXPECT_EQ(CoinReleaseCount, 0);
}

// ---- memory breakpoint ----

TEST_F(MemoryMapTest, MemoryBreakpointHitHoldsForTheInstruction) {
  MemBreakAddress = 0x400020;
  CyclesLeft = 500;
  BoardTickEveryInstruction();  // an instruction begins
  BoardReadByte(0x400020);
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(CyclesLeft, 0);  // the slice ends after this instruction
  BoardWriteByte(0x400030, 1);  // same instruction, elsewhere
  BoardReadByte(0x400031);
  EXPECT_EQ(MemBreakHit, 1);

  BoardTickEveryInstruction();  // the next instruction
  BoardReadWord(0x400030);  // word and long accesses neither compare nor clear
  BoardReadLong(0x400020);
  BoardWriteWord(0x400020, 0);
  EXPECT_EQ(MemBreakHit, 1);
  BoardReadByte(0x400031);
  EXPECT_EQ(MemBreakHit, 0);

  BoardWriteByte(0x400020, 9);  // writes compare too, and still take effect
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(RamImage[0x20], 9);

  // A device address: the access is carried out as well.
  BoardTickEveryInstruction();
  MemBreakAddress = 0x480019;
  BoardWriteByte(0x480019, 0x44);
  EXPECT_EQ(MemBreakHit, 1);
  EXPECT_EQ(DuartState.IVR, 0x44);
}

TEST_F(MemoryMapTest, DisarmedMemoryBreakpointNeverHits) {
  MemBreakAddress = -1;
  CyclesLeft = 500;
  for (uint32_t a : {0x000000u, 0x400000u, 0xFFFFFFu, 0xFFFFFFFFu}) {
    BoardTickEveryInstruction();
    BoardReadByte(a);
    BoardWriteByte(a, 0);
    EXPECT_EQ(MemBreakHit, 0) << std::hex << a;
  }
  EXPECT_EQ(CyclesLeft, 500);
}

}  // namespace
