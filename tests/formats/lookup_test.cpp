// A game copied from a system whose names ignore case and whose folders are
// separated by '\': the names its game file holds find their files.
#include <QDir>

#include "formats_fixture.h"
#include "audiodevice.h"
#include "descramble.h"
#include "gamefile.h"
#include "ramfile.h"
#include "romfiles.h"

TEST_F(AppFiles, NamesFromAnotherSystemFindTheirFiles) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("Roms"));
  std::vector<uint8_t> rom(64, 0);
  Descramble(rom);
  WriteFile("Roms/Game.p1", rom);
  WriteFile("Roms/Game.Snd", "");
  WriteFile("game.RAM", std::string(16, 'r'));
  WriteFile("Game.qor", "PROG1=ROMS\\GAME.P1\r\nSOUND=roms\\game.snd\r\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));

  TGameFileNames names;
  ASSERT_TRUE(LoadGameFile("GAME.QOR", names));
  EXPECT_TRUE(LoadProgramROMs({names.Prog1}));
  EXPECT_EQ(RomImage[10], 0);
  SoundInit(TAudioDevice::OpenFakeClock());
  EXPECT_NO_THROW(LoadSoundRom(names.Sound.toStdString()));
  EXPECT_EQ(SoundFileName, "ROMS\\GAME.SND");
  LoadRAMFile("GAME.QOR");
  EXPECT_EQ(RamImage[15], 'r');
  // Written back to the files that were read, not beside them.
  SaveRAMFile("GAME.QOR");
  SaveGameFile("GAME.QOR");
  EXPECT_EQ(Entries(), (QStringList{"Game.qor", "Roms", "game.RAM"}));
  // The names as the game file held them, folder and all.
  const std::string rewritten = "PROG1=ROMS\\GAME.P1\r\nPROG2=\r\nSOUND=ROMS\\GAME.SND\r\n";
  EXPECT_EQ(FileStart("Game.qor", rewritten), rewritten);
  EXPECT_TRUE(shown.empty());

  QDir::setCurrent(previous);
  SoundInit(TAudioDevice::OpenFakeClock());
  ProgramLoaded = false;
}
