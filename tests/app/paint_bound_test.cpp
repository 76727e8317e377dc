// What painting a layout costs through the whole program: it follows what
// the window shows, however large the layout's components are.
#include "program_run.h"

#include "layoutwriter.h"
#include "testgame.h"

#include <QTemporaryDir>
#include <algorithm>
#include <string>

namespace {

class PaintBoundTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SkipWithoutXvfb(GetParam());
    ASSERT_TRUE(dir_.isValid());
  }
  QTemporaryDir dir_;
};

// The display at the side limit with 3,900 child displays of its size, each
// a pixel right of and below the last: about a million points of segment
// lines each, of which the window shows a few thousand. The program loads
// it, grows its window to full HD and paints it; the points its lines step
// stay within two per pixel of the window (stepping them whole took
// 2,800 million, and over a minute).
TEST_P(PaintBoundTest, StaircasedDisplaysStepOnlyTheLinesShown) {
  const std::filesystem::path dir = dir_.path().toStdString();
  const auto layouts = HostileLayouts();
  const auto staircase = std::find_if(layouts.begin(), layouts.end(),
                                      [](const THostileLayout& l) { return std::string(l.name) == "staircase-displays"; });
  ASSERT_NE(staircase, layouts.end());
  std::vector<uint8_t> bytes = staircase->stored();
  ScrambleBytes(bytes);
  WriteBytes(dir / "STAIR.LAY", bytes);
  const auto game = WriteTestGame(dir, ReadBytes(KORV_FIXTURE_DIR "/board_lamps.bin"), {"LAYOUT=STAIR.LAY"});
  const TProgramRun run = RunProgram(QString::fromStdString(GetParam()), dir_.path(),
                                     {{"KORV_TEST_GAME", QString::fromStdString(game.string())},
                                      {"KORV_TEST_RESIZE", "1920x1080"},
                                      {"KORV_TEST_QUIT_MS", "500"}},
                                     180000);
  ASSERT_TRUE(run.finished);
  const QString report = run.report.join('\n');
  EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 1"))) << report.toStdString();
  EXPECT_TRUE(run.Lines(QStringLiteral("message ")).isEmpty()) << report.toStdString();
  const QStringList points = run.Lines(QStringLiteral("line_points "));
  ASSERT_EQ(points.size(), 1) << report.toStdString();
  EXPECT_LE(points[0].section(' ', 1).toLongLong(), 2LL * 1920 * 1080) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, PaintBoundTest, ::testing::ValuesIn(ProgramPlatforms()));

}  // namespace
