// Files written whole or not at all.
#include "safefile.h"

#include "exceptions.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "open_fifo.h"
#include "qt_test_app.h"

namespace {

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QStringList Entries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(SafeFile, ReplacesTheOldFileAndKeepsItsPermissions) {
  SaveFileSafely(Path("a.ram"), "old contents", 12);
  ASSERT_EQ(::chmod(Path("a.ram").toLocal8Bit().constData(), 0640), 0);
  SaveFileSafely(Path("a.ram"), "new", 3);
  EXPECT_EQ(Read("a.ram"), "new");
  struct stat st{};
  ASSERT_EQ(::stat(Path("a.ram").toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), QStringList{"a.ram"});
  SaveFileSafely(Path("empty"), "", 0);
  EXPECT_EQ(Read("empty"), "");
}

TEST_F(SafeFile, AnExistingNameInAnotherCaseIsTheOneReplaced) {
  SaveFileSafely(Path("GAME.RAM"), "old", 3);
  SaveFileSafely(Path("game.ram"), "new", 3);
  EXPECT_EQ(Entries(), QStringList{"GAME.RAM"});
  EXPECT_EQ(Read("GAME.RAM"), "new");
}

TEST_F(SafeFile, ALinkIsFollowed) {
  SaveFileSafely(Path("target"), "old", 3);
  ASSERT_TRUE(QFile::link(Path("target"), Path("link")));
  SaveFileSafely(Path("link"), "new", 3);
  EXPECT_TRUE(QFileInfo(Path("link")).isSymLink());
  EXPECT_EQ(Read("target"), "new");
}

// Given the file it may replace, a save writes only while the name still
// holds that very file: one put in its place (by a rename, as another
// program's save does), and a name left empty, are left as they are, with
// no file of the save's behind. The file written is the one to give next.
TEST_F(SafeFile, OnlyTheFileGivenIsReplaced) {
  const std::optional<TFileId> first = SaveFileSafely(Path("a.ram"), "first", 5);
  ASSERT_TRUE(first);
  EXPECT_EQ(FileIdAt(Path("a.ram").toLocal8Bit()), first);
  const std::optional<TFileId> second = SaveFileSafely(Path("a.ram"), "second", 6, first);
  ASSERT_TRUE(second);
  EXPECT_EQ(Read("a.ram"), "second");
  EXPECT_EQ(FileIdAt(Path("a.ram").toLocal8Bit()), second);

  SaveFileSafely(Path("theirs"), "theirs", 6);
  ASSERT_EQ(::rename(Path("theirs").toLocal8Bit().constData(), Path("a.ram").toLocal8Bit().constData()), 0);
  EXPECT_FALSE(SaveFileSafely(Path("a.ram"), "mine", 4, second));
  EXPECT_EQ(Read("a.ram"), "theirs");
  ASSERT_TRUE(QFile::remove(Path("a.ram")));
  EXPECT_FALSE(SaveFileSafely(Path("a.ram"), "mine", 4, second));
  EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
}

TEST_F(SafeFile, AFailedWriteLeavesTheOldFileWhole) {
  const QByteArray old(5000, 'o');
  SaveFileSafely(Path("a.ram"), old.constData(), old.size());
  const QByteArray next(5000, 'n');
  try {
    const TFileSizeLimit fullDisk(1000);
    SaveFileSafely(Path("a.ram"), next.constData(), next.size());
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Cannot write file " + Path("a.ram"));
  }
  EXPECT_EQ(Read("a.ram"), old);
  EXPECT_EQ(Entries(), QStringList{"a.ram"});  // the temporary file is gone
}

TEST_F(SafeFile, AFileThatCannotBeMadeRaisesACreateError) {
  for (const QString& name : {Path("no folder/a.ram"), dir_.path()}) {
    SCOPED_TRACE(name.toStdString());
    try {
      SaveFileSafely(name, "x", 1);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file " + name);
    }
  }
}

TEST_F(SafeFile, AFileThatCannotBeWrittenInPlaceIsLeftAsItIs) {
  // A file the user made read-only keeps its bytes and its mode, also for a
  // user whom the system would let write it; a pipe stays a pipe.
  {
    QFile f(Path("game.qor"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  ASSERT_EQ(::chmod(Path("game.qor").toLocal8Bit().constData(), 0444), 0);
  const TOpenFifo fifo(Path("game.ram"));
  ASSERT_TRUE(fifo.IsOpen());
  for (const char* name : {"game.qor", "GAME.QOR", "game.ram"}) {
    SCOPED_TRACE(name);
    try {
      SaveFileSafely(Path(name), "new", 3);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file " + Path(name));
    }
  }
  EXPECT_EQ(Read("game.qor"), "old");
  struct stat st{};
  ASSERT_EQ(::stat(Path("game.qor").toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ASSERT_EQ(::stat(Path("game.ram").toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"game.qor", "game.ram"}));
}

TEST_F(SafeFile, TheLongestNamesAFolderTakesAreSaved) {
  // The temporary file's name must fit beside any name the folder takes.
  for (const int length : {248, 250, 255}) {
    SCOPED_TRACE(length);
    const QString name = QString(length - 4, 'g') + ".QOR";
    SaveFileSafely(Path(name), "old", 3);
    SaveFileSafely(Path(name), "new", 3);
    EXPECT_EQ(Read(name), "new");
  }
  EXPECT_EQ(Entries().size(), 3);
}
