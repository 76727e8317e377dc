// Layouts whose component records name one component again and again, or
// nest too deep, opened by the program itself: each is refused with a
// message that says why, within the layout's memory budget.
#include "layoutfile.h"
#include "layoutwriter.h"
#include "peak_memory.h"
#include "program_run.h"
#include "testgame.h"

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> LampsProgram() { return ReadBytes(KORV_FIXTURE_DIR "/board_lamps.bin"); }

struct TRecordsCase {
  const char* what;
  std::vector<uint8_t> (*stored)();  // as the layout file stores it, before scrambling
  bool compressed;                   // stored() is plain layout bytes, to be packed
  const char* refusal;               // the message's text, "" when the layout loads
};

TEST(ProgramLayoutRecords, RecordsNamedAgainOrNestedTooDeepAreRefusedWithinTheBudget) {
  const QString overBudget =
      "EOutOfResourcesThe layout needs more memory than its budget of 256 MB: it ran out at Label1, asking for 65536 bytes";
  const TRecordsCase cases[] = {
      // Each inherited record names the label's one child again.
      {"a million inherited child records", [] { return InheritedChildren(1, 1000000).Packed(); }, false,
       "EOutOfResourcesThe layout needs more memory than its budget of 256 MB: it ran out at Label1, asking for 65536 bytes"},
      // 80 MB of them, stored plain: the budget holds the file's bytes too.
      {"80 MB of inherited child records", [] { return InheritedChildren(1, 80000000 / 6).Plain(); }, false,
       "EOutOfResourcesThe layout needs more memory than its budget of 256 MB: it ran out at Label1, asking for 65536 bytes"},
      {"33 nested child records", [] { return NestedChildren(33); }, false,
       "EReadErrorLabel1 has child records nested 33 deep, more than the limit of 32"},
      {"32 nested child records", [] { return NestedChildren(32); }, true, ""},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path folder = dir.path().toStdString();
  const auto game = WriteTestGame(folder, LampsProgram(), {"LAYOUT=RECORDS.LAY"});
  const QString layout = dir.filePath("RECORDS.LAY");
  for (const TRecordsCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SaveLayoutBytes(layout, c.stored(), c.compressed));
    QProcess p;
    const QString report = dir.filePath("report.txt");
    ASSERT_TRUE(StartProgramReady(p, dir.path(), report,
                                  {{"KORV_TEST_GAME", QString::fromStdString(game.string())}, {"KORV_TEST_QUIT_MS", "1500"}}));
    // Read while the program still runs, the game's load behind it.
    const int64_t peak = PeakMemoryOf(p.processId());
    ASSERT_TRUE(ProgramEnds(p, 60000));
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList messages;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
      if (line.startsWith("message ")) messages << line;
    if (*c.refusal) {
      EXPECT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages.join('\n').contains(QString::fromLatin1(c.refusal))) << messages.join('\n').toStdString();
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    // The program's own start (about 60 MB) and the layout's budget, and what
    // the sanitizer build holds back besides.
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, kLayoutMemoryBudget + (int64_t(128) << 20) + 2 * kSanitizerHeldMemory) << (peak >> 20) << " MiB";
  }
}

}  // namespace
