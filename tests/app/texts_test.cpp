// The texts a layout stores are shown as the characters they hold, never as
// markup: the program itself loads layouts of the layout writer whose
// caption, hint or property name looks like markup, and reports what its
// labels, tool tips and message boxes show (KORV_TEST_TEXTS).
#include "layoutwriter.h"
#include "program_run.h"
#include "testgame.h"

#include <QTemporaryDir>

namespace {

std::vector<uint8_t> LampsProgram() { return ReadBytes(KORV_FIXTURE_DIR "/board_lamps.bin"); }

// Far above what the program takes with any of these layouts (sanitizer
// build included); a picture read from /dev/zero goes past it within seconds.
constexpr int64_t kMemoryLimit = int64_t(1) << 30;

struct TTextCase {
  const char* layout;  // one of HostileLayouts()
  std::vector<QString> lines;  // report lines expected
};

QString Quoted(const char* prefix, const QString& text) { return QString::fromLatin1(prefix) + " \"" + text + "\""; }

class ProgramTextsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SkipWithoutXvfb(GetParam());
    ASSERT_TRUE(dir_.isValid());
  }
  // The program opens a game with the layout, reports its texts and quits;
  // a program that hangs (a minute) or goes over the memory limit fails.
  TProgramRun Run(const char* layout) {
    const std::filesystem::path dir = dir_.path().toStdString();
    for (const THostileLayout& l : HostileLayouts())
      if (std::string_view(l.name) == layout) EXPECT_TRUE(SaveLayoutBytes(dir_.filePath("GAME.LAY"), l.stored(), false));
    const auto game = WriteTestGame(dir, LampsProgram(), {"LAYOUT=GAME.LAY"});
    const TProgramRun run = RunProgram(QString::fromStdString(GetParam()), dir_.path(),
                                       {{"KORV_TEST_GAME", QString::fromStdString(game.string())},
                                        {"KORV_TEST_QUIT_MS", "300"},
                                        {"KORV_TEST_TEXTS", "1"}},
                                       60000, kMemoryLimit);
    EXPECT_FALSE(run.overMemory) << "peak " << (run.peakBytes >> 20) << " MiB";
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.Has(QStringLiteral("exit"))) << run.report.join('\n').toStdString();
    return run;
  }
  QTemporaryDir dir_;
};

// Captions and a child's stored hint: the labels and the hovered tool tip
// show them as stored; a picture tag reads nothing, nested tables are not
// laid out.
TEST_P(ProgramTextsTest, CaptionsAndHintsShowAsStored) {
  const QString markup = QString::fromLatin1(kMarkupText);
  const TTextCase cases[] = {
      {"caption-image", {Quoted("shown label Label1", QStringLiteral("<img src=\"/dev/zero\">"))}},
      {"caption-tables", {Quoted("shown label Label1", QString::fromStdString(NestedTables()))}},
      {"markup-texts", {Quoted("shown label Label1", markup), Quoted("shown tip Tip", markup)}},
  };
  for (const TTextCase& c : cases) {
    SCOPED_TRACE(c.layout);
    const TProgramRun run = Run(c.layout);
    EXPECT_TRUE(run.Has(QStringLiteral("program_loaded 1"))) << run.report.join('\n').toStdString();
    EXPECT_TRUE(run.Lines(QStringLiteral("message")).isEmpty()) << run.report.join('\n').toStdString();
    for (const QString& line : c.lines) EXPECT_TRUE(run.Has(line)) << line.left(120).toStdString() << "\n" << run.report.join('\n').toStdString();
  }
}

// A property name that looks like markup is quoted in the refusal as stored,
// and the message box shows it so.
TEST_P(ProgramTextsTest, RefusalQuotesAPropertyNameAsStored) {
  const TProgramRun run = Run("markup-property");
  const QStringList messages = run.Lines(QStringLiteral("message "));
  ASSERT_EQ(messages.size(), 1) << run.report.join('\n').toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Label1.%1: Property does not exist").arg(kMarkupProperty)))
      << messages[0].toStdString();
  // message "caption" "text" icon: the text is what the box shows.
  const QString text = messages[0].section('"', 3, -2);
  EXPECT_EQ(run.Lines(QStringLiteral("message_shown ")), QStringList{Quoted("message_shown", text)});
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProgramTextsTest, ::testing::ValuesIn(ProgramPlatforms()));

}  // namespace
