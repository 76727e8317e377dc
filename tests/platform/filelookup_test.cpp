// Names as game files hold them: '\' folders and any case, found on a file
// system whose names are case-sensitive.
#include "exceptions.h"
#include "filelookup.h"
#include "stream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "open_fifo.h"
#include "qt_test_app.h"

namespace {

class FileLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath("Roms/Sub.Dir"));
    for (const char* name : {"Roms/Game.P1", "Roms/Sub.Dir/x.bin", "GAME.QOR", "game.qor", "Only.Lay"}) {
      QFile f(dir_.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(name);
    }
  }
  QString Path(const QString& name) const { return dir_.path() + '/' + name; }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(FileLookup, EachPartIsFoundWithCaseIgnored) {
  struct {
    const char* asked;
    const char* found;
  } const cases[] = {
      {"ROMS\\GAME.P1", "Roms/Game.P1"},
      {"roms/game.p1", "Roms/Game.P1"},
      {"ROMS\\SUB.DIR\\X.BIN", "Roms/Sub.Dir/x.bin"},
      {"Roms\\\\.\\Game.P1", "Roms/./Game.P1"},
      {"ONLY.LAY", "Only.Lay"},
      // An exact match first, whatever else matches with case ignored.
      {"GAME.QOR", "GAME.QOR"},
      {"game.qor", "game.qor"},
      // From the first part nothing matches, the rest stays as written.
      {"ROMS\\NONE\\GAME.P1", "Roms/NONE/GAME.P1"},
      {"ROMS\\NEW.RAM", "Roms/NEW.RAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(LookupFileName(Path(c.asked)), Path(c.found));
  }
  EXPECT_EQ(LookupFileName(Path("ROMS\\GAME.P1").toStdString()), Path("Roms/Game.P1").toStdString());
  EXPECT_EQ(LookupFileName(QString()), QString());
}

TEST_F(FileLookup, RelativeNamesAreFoundInTheCurrentFolder) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  EXPECT_EQ(LookupFileName(QString("roms\\game.p1")), "Roms/Game.P1");
  EXPECT_TRUE(FileExists("ONLY.lay"));
  EXPECT_FALSE(FileExists("ROMS"));  // a folder is not a file
  EXPECT_FALSE(FileExists("NONE.LAY"));
  EXPECT_FALSE(FileExists(""));
  // Every file the program opens goes through the lookup.
  TMemoryStream m;
  m.LoadFromFile("ROMS\\GAME.P1");
  EXPECT_EQ(std::string(m.Data().begin(), m.Data().end()), "Roms/Game.P1");
  QDir::setCurrent(previous);
}

TEST_F(FileLookup, ANameThatExistsAsItIsComesBackUnchanged) {
  // '\' is an ordinary character in a host name; such a file is taken as it is.
  QFile f(Path("odd\\name"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(LookupFileName(Path("odd\\name")), Path("odd\\name"));
}

TEST_F(FileLookup, OnlyRegularFilesExistAndTrailingBlanksAndDotsAreDropped) {
  const TOpenFifo fifo(Path("Pipe.P1"));
  ASSERT_TRUE(fifo.IsOpen());
  struct {
    const char* asked;
    bool exists;
    const char* found;  // nullptr: the name comes back as asked
  } const cases[] = {
      {"Only.Lay", true, nullptr},
      {"ONLY.LAY ", true, "Only.Lay"},
      {"only.lay.", true, "Only.Lay"},
      {"ROMS \\GAME.P1. .", true, "Roms/Game.P1"},
      {"Roms", false, nullptr},          // a folder
      {"Pipe.P1", false, nullptr},       // a pipe: opening it would wait for a writer
      {"PIPE.P1 ", false, "Pipe.P1"},
      {"/dev/null", false, nullptr},     // a device
      {"Only.Lay..x", false, "Only.Lay..x"},
      {"...", false, "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const QString asked = c.asked[0] == '/' ? QString(c.asked) : Path(c.asked);
    EXPECT_EQ(FileExists(asked), c.exists);
    EXPECT_EQ(LookupFileName(asked), c.found ? (c.asked[0] == '/' ? QString(c.found) : Path(c.found)) : asked);
  }
  // Streams take regular files only, and refuse the others at once.
  for (const char* name : {"Pipe.P1", "Roms"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(TFileStream(Path(name), TFileStream::fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(Path(name), TFileStream::fmCreate), EFCreateError);
  }
}
