// Program ROM files, descrambling and the RAM file, on real files.
#include <QFileInfo>
#include <sys/stat.h>
#include <cstring>
#include <numeric>
#include <random>

#include "formats_fixture.h"
#include "cpu.h"
#include "descramble.h"
#include "file_size_limit.h"
#include "open_fifo.h"
#include "ramfile.h"
#include "romfiles.h"

namespace {

// Descramble undoes itself, so applying it to plain bytes gives the file contents that a loader
// turns back into those bytes.
std::vector<uint8_t> Scrambled(std::vector<uint8_t> plain) {
  Descramble(plain);
  return plain;
}

// Bytes that vary with their position, with the reset vectors at the start.
std::vector<uint8_t> Program(size_t size, uint32_t seed) {
  // Seeded, so each seed always gives the same bytes. The first 8 bytes double as the reset
  // vectors.
  std::vector<uint8_t> bytes(size);
  std::mt19937 rng(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

// Big-endian: the bytes 12 34 56 78 give 0x12345678.
uint32_t Long(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

class RomFiles : public AppFiles {
 protected:
  void SetUp() override {
    AppFiles::SetUp();
    BoardCreateImages();
    ProgramLoaded = false;
    // 0xEE in every ROM byte and 0xDEAD in PC are markers, so a test can tell which bytes a load
    // wrote and whether the processor was reset.
    BoardFillRom(0, kRomImageSize, 0xEE);
    CpuState.PC = 0xDEAD;
  }
  void TearDown() override {
    ProgramLoaded = false;
    AppFiles::TearDown();
  }
  // The image bytes past n kept what they held.
  void ExpectUntouchedFrom(size_t n) const {
    const uint8_t* const end = RomImage + kRomImageSize;
    // Finds the first byte from n on that lost the 0xEE marker. Only an untouched tail leaves the
    // search at end.
    EXPECT_EQ(std::find_if(RomImage + n, end, [](uint8_t b) { return b != 0xEE; }), end) << "from " << n;
  }
  void ExpectNotLoaded() const {
    // A refused load leaves the flag, PC, file name and the whole image as SetUp left them.
    EXPECT_FALSE(ProgramLoaded);
    EXPECT_EQ(CpuState.PC, 0xDEADu);
    EXPECT_EQ(Prog1FileName, "");
    ExpectUntouchedFrom(0);
  }
};

using RamFile = AppFiles;

}  // namespace

TEST(Descramble, FollowsTheKeystreamAndUndoesItself) {
  // Bits 16-23 of the generator, one step after the seed for the first byte.
  const std::vector<uint8_t> keystream = {0x69, 0x77, 0x9B, 0x64, 0xF0, 0x39, 0xA0, 0x66,
                                          0x33, 0x43, 0x01, 0xFE, 0xCA, 0xB6, 0xA7, 0x5E};
  // Zero bytes come out as the keystream itself, so this table fixes the generator's output for
  // the first 16 positions.
  EXPECT_EQ(Scrambled(std::vector<uint8_t>(16, 0)), keystream);
  const std::vector<uint8_t> plain = Program(100000, 1);
  EXPECT_NE(Scrambled(plain), plain);
  EXPECT_EQ(Scrambled(Scrambled(plain)), plain);
  // Every file starts again from the seed.
  const std::vector<uint8_t> whole = Scrambled(plain);
  // The first 16 bytes come out the same whether scrambled alone or as the start of 100000. The
  // keystream depends only on the position from the start of the file.
  EXPECT_EQ(std::vector<uint8_t>(whole.begin(), whole.begin() + 16),
            Scrambled(std::vector<uint8_t>(plain.begin(), plain.begin() + 16)));
  std::vector<uint8_t> empty;
  // Empty input stays empty.
  Descramble(empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(RomFiles, OneFileIsTheImageFromAddressZero) {
  const std::vector<uint8_t> plain = Program(512 * 1024, 2);
  WriteFile("GAME.P1", Scrambled(plain));
  ASSERT_TRUE(LoadProgramROMs({Path("GAME.P1")}));
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), RomImage));
  ExpectUntouchedFrom(plain.size());
  EXPECT_EQ(Prog1FileName, Path("GAME.P1"));
  EXPECT_EQ(Prog2FileName, "");
  EXPECT_TRUE(ProgramLoaded);
  // The processor was reset from the image's vectors.
  EXPECT_EQ(CpuState.REGS[15], Long(&plain[0]));
  // The first long goes to REGS[15] and the second to PC.
  EXPECT_EQ(CpuState.PC, Long(&plain[4]));
  EXPECT_TRUE(shown.empty());
}

TEST_F(RomFiles, APairGivesTheEvenBytesFromTheFirstName) {
  const std::vector<uint8_t> even = Program(256 * 1024, 3), odd = Program(256 * 1024, 4);
  WriteFile("GAME.P1", Scrambled(even));
  WriteFile("GAME.P2", Scrambled(odd));
  ASSERT_TRUE(LoadProgramROMs({Path("GAME.P1"), Path("GAME.P2")}));
  for (size_t k = 0; k < even.size(); ++k) {
    // Two files interleave byte by byte, the first file giving the even addresses. Two 256K files
    // fill 512K.
    ASSERT_EQ(RomImage[2 * k], even[k]) << k;
    ASSERT_EQ(RomImage[2 * k + 1], odd[k]) << k;
  }
  ExpectUntouchedFrom(512 * 1024);
  EXPECT_EQ(Prog1FileName, Path("GAME.P1"));
  EXPECT_EQ(Prog2FileName, Path("GAME.P2"));
  // The vector at image bytes 4 to 7 is built from even[2], odd[2], even[3] and odd[3] once
  // interleaved.
  EXPECT_EQ(CpuState.PC, uint32_t(even[2]) << 24 | uint32_t(odd[2]) << 16 | uint32_t(even[3]) << 8 | odd[3]);
}

TEST_F(RomFiles, OneFileNamedTwiceStandsTwiceInARow) {
  const std::vector<uint8_t> plain = Program(1000, 5);
  WriteFile("GAME.P1", Scrambled(plain));
  ASSERT_TRUE(LoadProgramROMs({Path("GAME.P1"), Path("GAME.P1")}));
  // Naming the same file twice doubles each byte: plain[k] stands at both 2k and 2k+1.
  for (size_t k = 0; k < plain.size(); ++k) ASSERT_TRUE(RomImage[2 * k] == plain[k] && RomImage[2 * k + 1] == plain[k]);
}

TEST_F(RomFiles, TheLargestImagesFit) {
  // Each half is exactly half the image, so the pair fills it to its last byte. The single file
  // after it is exactly the image size.
  const std::vector<uint8_t> half = Program(kRomImageSize / 2, 6);
  WriteFile("A.P1", Scrambled(half));
  WriteFile("A.P2", Scrambled(half));
  ASSERT_TRUE(LoadProgramROMs({Path("A.P1"), Path("A.P2")}));
  EXPECT_EQ(RomImage[kRomImageSize - 1], half.back());
  std::vector<uint8_t> whole = Program(kRomImageSize, 7);
  WriteFile("A.ROM", Scrambled(whole));
  ASSERT_TRUE(LoadProgramROMs({Path("A.ROM")}));
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), RomImage));
  EXPECT_TRUE(shown.empty());
}

TEST_F(RomFiles, RefusalsAreShownAndLoadNothing) {
  WriteFile("A.P1", std::vector<uint8_t>(1000, 1));
  WriteFile("B.P2", std::vector<uint8_t>(1001, 2));
  for (const char* big : {"HUGE.ROM", "HALF.P1", "HALF.P2"}) {
    QFile f(Path(big));
    // resize makes each file one byte over its limit without writing its contents: the whole image
    // size for one file, half of it for each file of a pair.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(std::string_view(big) == "HUGE.ROM" ? kRomImageSize + 1 : kRomImageSize / 2 + 1));
  }
  const QString missing = Path("NONE.P2");
  const TOpenFifo pipe(Path("PIPE.P1"));
  ASSERT_TRUE(pipe.IsOpen());
  const TMsgIcon error = TMsgIcon::Error;
  struct {
    QStringList names;
    TMessageBoxRequest message;
  } const cases[] = {
      {{Path("A.P1"), Path("A.P1"), Path("A.P1")}, {kRomCountText, kRomCountCaption, error}},
      {{Path("A.P1"), Path("B.P2")}, {kRomSizeText, kRomSizeCaption, error}},
      {{Path("HUGE.ROM")}, {kRomTooLargeText, kRomSizeCaption, error}},
      {{Path("HALF.P1"), Path("HALF.P2")}, {kRomTooLargeText, kRomSizeCaption, error}},
      {{Path("A.P1"), missing}, {"EFOpenError" "Cannot open file " + missing, kTitle, TMsgIcon::None}},
      {{dir_.path()}, {"EFOpenError" "Cannot open file " + dir_.path(), kTitle, TMsgIcon::None}},
      {{Path("PIPE.P1")}, {"EFOpenError" "Cannot open file " + Path("PIPE.P1"), kTitle, TMsgIcon::None}},
  };
  // The text breaks its line with '\r'.
  EXPECT_EQ(QString(kRomCountText), "Sorry, don't know how to\rHandle that many ROMS");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.join(' ').toStdString());
    // shown collects every message box request, and it is cleared so that each case must show
    // exactly one.
    shown.clear();
    EXPECT_FALSE(LoadProgramROMs(c.names));
    EXPECT_EQ(shown, std::vector<TMessageBoxRequest>{c.message});
    ExpectNotLoaded();
  }
}

TEST_F(RomFiles, TooManyNamesCreateNoImages) {
  const uint8_t* const rom = RomImage;
  uint8_t* const ram = RamImage;
  // Images nulled so the check shows whether a load created them. Three names are refused before
  // any are created.
  RomImage = RamImage = nullptr;
  EXPECT_FALSE(LoadProgramROMs({"A", "B", "C"}));
  EXPECT_EQ(RomImage, nullptr);
  EXPECT_EQ(RamImage, nullptr);
  WriteFile("A.P1", std::vector<uint8_t>(8, 0));
  // With two names, the images are created before the missing second file is found.
  EXPECT_FALSE(LoadProgramROMs({Path("A.P1"), Path("NONE")}));  // created before the files are read
  EXPECT_NE(RomImage, nullptr);
  EXPECT_NE(RamImage, nullptr);
  // Put back so the fixture's teardown finds the images it had.
  RomImage = rom;
  RamImage = ram;
}

TEST(RamFileName, ReplacesOnlyTheExtensionOfTheFilesOwnName) {
  struct {
    const char* game;
    const char* ram;
  } const cases[] = {
      {"/games/GAME.QOR", "/games/GAME.ram"},
      {"GAME.qor", "GAME.ram"},
      {"/games.d/GAME", "/games.d/GAME.ram"},
      {"C:\\GAMES.D\\GAME", "C:\\GAMES.D\\GAME.ram"},
      {"/g/GAME.Q", "/g/GAME.ram"},
      {"/g/GAME.QORX", "/g/GAME.ram"},
      {"/g/GAME.", "/g/GAME.ram"},
      {"/g/A.B.QOR", "/g/A.B.ram"},
  };
  // Only the extension in the last part of the name is replaced, and '\' separates folders as '/'
  // does. "/games.d/GAME" gains ".ram", any extension length is replaced, a trailing dot is too,
  // and "A.B.QOR" keeps "A.B".
  for (const auto& c : cases) EXPECT_EQ(RamFileName(c.game), c.ram) << c.game;
}

TEST_F(RamFile, ReadFillsOnlyWhatTheFileHolds) {
  BoardCreateImages();
  struct {
    size_t fileSize;
    size_t filled;
  } const cases[] = {{100, 100}, {kRamImageSize, kRamImageSize}, {20000, kRamImageSize}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileSize);
    // The marker is set again before each case, so the count below sees only what this case
    // filled.
    std::memset(RamImage, 0xEE, kRamImageSize);
    std::vector<uint8_t> bytes(c.fileSize);
    std::iota(bytes.begin(), bytes.end(), 0);
    WriteFile("GAME.ram", bytes);
    LoadRAMFile(Path("GAME.QOR"));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + c.filled, RamImage));
    EXPECT_EQ(std::count(RamImage + c.filled, RamImage + kRamImageSize, 0xEE), kRamImageSize - c.filled);
  }
  // No RAM file: RAM keeps what it holds.
  std::memset(RamImage, 0xEE, kRamImageSize);
  // OTHER.ram does not exist, so the load leaves RAM as it was and shows no message.
  LoadRAMFile(Path("OTHER.QOR"));
  EXPECT_EQ(std::count(RamImage, RamImage + kRamImageSize, 0xEE), kRamImageSize);
  EXPECT_TRUE(shown.empty());
}

TEST_F(RamFile, WrittenWholeOnlyWhenTheRamImageExists) {
  BoardCreateImages();
  std::vector<uint8_t> ram(kRamImageSize);
  std::iota(ram.begin(), ram.end(), 7);
  std::copy(ram.begin(), ram.end(), RamImage);
  SaveRAMFile(Path("GAME.QOR"));
  const std::string written = ReadFile("GAME.ram");
  EXPECT_EQ(written, std::string(ram.begin(), ram.end()));
  // Written and read back, RAM is as it was.
  std::memset(RamImage, 0, kRamImageSize);
  LoadRAMFile(Path("GAME.QOR"));
  EXPECT_TRUE(std::equal(ram.begin(), ram.end(), RamImage));

  uint8_t* const image = RamImage;
  RamImage = nullptr;  // the game load never reached the program ROMs
  // With no RAM image, the save writes no file and the load does nothing, as the entries checked
  // below confirm.
  SaveRAMFile(Path("OTHER.QOR"));
  LoadRAMFile(Path("GAME.QOR"));
  RamImage = image;
  EXPECT_FALSE(QFileInfo::exists(Path("OTHER.ram")));
  EXPECT_EQ(Entries(), (QStringList{"GAME.ram"}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(RamFile, AFailedWriteIsShownAndLeavesTheOldFileWhole) {
  BoardCreateImages();
  const std::string old(kRamImageSize, 'o');
  WriteFile("GAME.ram", old);
  LoadRAMFile(Path("GAME.QOR"));
  std::memset(RamImage, 'n', kRamImageSize);
  {
    const TFileSizeLimit fullDisk(1000);
    // The write fails past 1000 bytes, yet GAME.ram keeps its old contents and no other file is
    // left in the folder.
    SaveRAMFile(Path("GAME.QOR"));
  }
  EXPECT_EQ(ReadFile("GAME.ram"), old);
  EXPECT_EQ(Entries(), QStringList{"GAME.ram"});
  const QString lost = Path("no folder/GAME.QOR");
  // The folder does not exist, so creating the file fails and a second message follows the write
  // error.
  SaveRAMFile(lost);
  EXPECT_EQ(shown, (std::vector<TMessageBoxRequest>{
                       {"EWriteError" "Cannot write file " + Path("GAME.ram"), kTitle, TMsgIcon::None},
                       {"EFCreateError" "Cannot create file " + RamFileName(lost), kTitle, TMsgIcon::None}}));
  // Where no RAM file stood, the empty file that claimed the name is gone
  // before the message is shown.
  QStringList atMessage;
  // The hook lists the folder at the moment the message is shown, before the save returns.
  SetMessageBoxHook([&](const TMessageBoxRequest&) { atMessage = Entries(); });
  {
    const TFileSizeLimit fullDisk(1000);
    SaveRAMFile(Path("NEW.QOR"));
  }
  EXPECT_EQ(atMessage, QStringList{"GAME.ram"});
}

TEST_F(RamFile, ARamFileThisRunDidNotReadIsNotRewritten) {
  BoardCreateImages();
  std::memset(RamImage, 'n', kRamImageSize);
  // Never read: the load ended before it came to the RAM file.
  WriteFile("GAME.ram", std::string(100, 'o'));
  // The file exists but was not loaded this run, so it is kept and the reason is shown instead.
  SaveRAMFile(Path("GAME.QOR"));
  EXPECT_EQ(ReadFile("GAME.ram"), std::string(100, 'o'));
  EXPECT_EQ(shown, (std::vector<TMessageBoxRequest>{
                       {"The RAM was not saved: " + Path("GAME.ram") + " was not read when the game was loaded", kTitle,
                        TMsgIcon::None}}));
  // Once read, it is the game's RAM file and written back.
  shown.clear();
  LoadRAMFile(Path("GAME.QOR"));
  SaveRAMFile(Path("GAME.QOR"));
  // The load filled the first 100 bytes with 'o' and the rest stayed 'n'. The save then writes the
  // whole image.
  EXPECT_EQ(ReadFile("GAME.ram"), std::string(100, 'o') + std::string(kRamImageSize - 100, 'n'));
  EXPECT_TRUE(shown.empty());
}

TEST_F(RamFile, ARamNameThatHoldsNoFileIsReportedAndNeverWrittenThrough) {
  BoardCreateImages();
  std::memset(RamImage, 'n', kRamImageSize);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("FOLDER.ram"));
  const TOpenFifo pipe(Path("PIPE.ram"));
  ASSERT_TRUE(pipe.IsOpen());
  ASSERT_TRUE(QFile::link(Path("nowhere"), Path("DANGLING.ram")));
  ASSERT_TRUE(QFile::link("/dev/null", Path("DEVICE.ram")));
  const QStringList before = Entries();
  // A folder, a pipe, a link that leads nowhere and a link to a device: each is reported on load
  // and on save, and RAM keeps its 'n' bytes.
  for (const char* game : {"FOLDER", "PIPE", "DANGLING", "DEVICE"}) {
    SCOPED_TRACE(game);
    shown.clear();
    const QString ram = Path(QString(game) + ".ram");
    LoadRAMFile(Path(QString(game) + ".QOR"));
    EXPECT_EQ(std::count(RamImage, RamImage + kRamImageSize, 'n'), kRamImageSize);
    SaveRAMFile(Path(QString(game) + ".QOR"));
    EXPECT_EQ(shown, (std::vector<TMessageBoxRequest>{
                         {ram + " is not a file", kTitle, TMsgIcon::None},
                         {"The RAM was not saved: " + ram + " is not a file", kTitle, TMsgIcon::None}}));
  }
  // Nothing was created, removed or written through: the folder is still empty, the dangling link
  // is still a link, and the pipe is still a pipe.
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(QFileInfo(Path("FOLDER.ram")).isDir());
  EXPECT_TRUE(QDir(Path("FOLDER.ram")).isEmpty());
  EXPECT_TRUE(QFileInfo(Path("DANGLING.ram")).isSymLink());
  struct stat st{};
  // lstat looks at PIPE.ram itself and does not follow it, so this confirms it is still a pipe.
  ASSERT_EQ(::lstat(Path("PIPE.ram").toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
