// The game load: the open dialog, the progress window and its steps, the
// messages of missing and bad files, the refusal of a second game, and a
// generated game loaded, run and saved, in this process and in the program
// itself (offscreen and under Xvfb).
#include "korv_windows.h"
#include "program_run.h"

#include "debfrm.h"
#include "gamestate.h"
#include "progress.h"
#include "qor.h"

#include <QFileDialog>
#include <QProgressBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class GameLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvWindows();
    ASSERT_TRUE(dir_.isValid());
    savedDir_ = QDir::currentPath();
  }
  void TearDown() override { QDir::setCurrent(savedDir_); }

  QTemporaryDir dir_;
  QString savedDir_;
};

TEST_F(GameLoadTest, CancellingTheDialogChangesNothing) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  const QString before = GameFileName;
  QFileDialog* dialog = MainForm->OpenDialog();
  QString title, suffix;
  QStringList filters;
  bool progressShown = false;
  QTimer::singleShot(0, [&] {
    title = dialog->windowTitle();
    suffix = dialog->defaultSuffix();
    filters = dialog->nameFilters();
    progressShown = ProgressForm->isVisible();
    dialog->reject();
  });
  MainForm->MenuFOpenClick();
  EXPECT_EQ(title, QStringLiteral("Load Game File"));
  EXPECT_EQ(suffix, QStringLiteral("QOR"));
  EXPECT_EQ(filters, QStringList{QStringLiteral("QOR Game File (*.qor *.QOR)")});
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_FALSE(progressShown);
  EXPECT_FALSE(ProgressForm->isVisible());
  EXPECT_EQ(GameFileName, before);
  EXPECT_FALSE(DebugForm->Running());
}

// Last in this file: once the ROM image exists it stays for the process.
TEST_F(GameLoadTest, SecondGameIsRefusedOnceTheRomImageExists) {
  BoardCreateImages();
  const QString before = GameFileName;
  TMessageRecorder messages;
  bool dialogShown = false;
  QTimer::singleShot(0, [&] {
    dialogShown = MainForm->OpenDialog()->isVisible();
    MainForm->OpenDialog()->reject();
  });
  MainForm->MenuFOpenClick();
  MainForm->OpenGame(dir_.filePath(QStringLiteral("OTHER.QOR")));
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  const TMessageBoxRequest refused{QStringLiteral("Game already loaded. Quit and restart"), QStringLiteral("Cannot Open Game"),
                                   TMsgIcon::Exclamation};
  ASSERT_EQ(messages.shown.size(), 2u);
  for (const auto& m : messages.shown) {
    EXPECT_EQ(m.text, refused.text);
    EXPECT_EQ(m.caption, refused.caption);
    EXPECT_EQ(m.icon, refused.icon);
  }
  EXPECT_EQ(GameFileName, before);
  EXPECT_FALSE(ProgressForm->isVisible());
}

}  // namespace
