// The demo's build rules (examples/demo/demofiles.cmake) run in a build of
// their own in a temporary folder, with the real maker behind a script that
// stands for it: a played game file and its RAM file survive the build's
// making the demo's files again, a clean included, and a deleted game file is
// made afresh.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
}

// Dates a file an hour back, or just now.
void Age(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1)); }
void Touch(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now()); }

class DemoRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root = tmp_.path().toStdString();
    fs::create_directories(root / "src");
    fs::create_directories(root / "tools");
    fs::copy_file(KORV_DEMO_SOURCE_DIR "/demo.s", root / "src" / "demo.s");
    maker = root / "tools" / "make_demo";
    Write(maker, "#!/bin/sh\nexec '" KORV_MAKE_DEMO "' \"$@\"\n");
    fs::permissions(maker, fs::perms::owner_all);
    Write(root / "src" / "CMakeLists.txt",
          "cmake_minimum_required(VERSION 3.25)\n"
          "project(demo_rebuild NONE)\n"
          "add_executable(korv_make_demo IMPORTED)\n"
          "set_target_properties(korv_make_demo PROPERTIES IMPORTED_LOCATION \"" +
              maker.string() +
              "\")\n"
              "include(\"" KORV_DEMO_SOURCE_DIR "/demofiles.cmake\")\n"
              "korv_demo_files(\"${CMAKE_CURRENT_SOURCE_DIR}/demo.s\" korv_make_demo)\n");
    ASSERT_TRUE(Cmake({"-S", QString::fromStdString((root / "src").string()), "-B", Build(), "-G",
                       QStringLiteral(KORV_CMAKE_GENERATOR), "-DCMAKE_MAKE_PROGRAM=" KORV_CMAKE_MAKE_PROGRAM}));
  }
  QString Build() const { return QString::fromStdString((root / "build").string()); }
  fs::path Out(const char* name) const { return root / "build" / name; }
  bool Cmake(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORV_CMAKE_COMMAND), args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    log = QString::fromLocal8Bit(p.readAll()).toStdString();
    EXPECT_TRUE(ok) << log;
    return ok;
  }
  bool MakeDemo(const QStringList& extra = {}) {
    return Cmake(QStringList{"--build", Build(), "--target", "korv_demo_game"} + extra);
  }

  QTemporaryDir tmp_;
  fs::path root, maker;
  std::string log;
};

TEST_F(DemoRebuild, PlayedGameFileSurvivesAndADeletedOneIsMadeAfresh) {
  ASSERT_TRUE(MakeDemo());
  const std::string fresh = Read(Out("DEMO.QOR"));
  EXPECT_NE(fresh.find("LAYOUT=DEMO.LAY\r\n"), std::string::npos) << fresh;
  for (const char* name : {"DEMO.P1", "DEMO.SND", "DEMO.LAY"}) EXPECT_GT(fs::file_size(Out(name)), 0u) << name;

  // What the program writes at exit after a game was played, dated before
  // the sources as it is after a pull of newer ones.
  const std::string played =
      "PROG1=DEMO.P1\r\nPROG2=\r\nSOUND=DEMO.SND\r\nLAYOUT=DEMO.LAY\r\nCOIN=PARALLEL\r\nSPEED=250\r\n"
      "DIP1=MARKED BY THE PLAYER\r\nMTRCI=4321\r\n";
  Write(Out("DEMO.QOR"), played);
  Age(Out("DEMO.QOR"));
  // The credit the program keeps beside it, which no rule knows.
  const std::string credit = std::string(0x100, '\0') + "\x05" + std::string(0x3EFF, '\0');
  Write(Out("DEMO.ram"), credit);

  struct {
    const char* name;
    std::function<void()> change;
    QStringList buildOptions;
  } const rebuilds[] = {
      {"nothing changed", [] {}, {}},
      {"the maker relinked", [&] { Touch(maker); }, {}},
      {"demo.s changed", [&] { std::ofstream(root / "src" / "demo.s", std::ios::app) << "\t.byte 0x5A\n"; }, {}},
      {"--target clean first", [&] { ASSERT_TRUE(Cmake({"--build", Build(), "--target", "clean"})); }, {}},
      {"--clean-first", [] {}, {QStringLiteral("--clean-first")}},
  };
  for (const auto& rebuild : rebuilds) {
    SCOPED_TRACE(rebuild.name);
    const bool remakes = std::string(rebuild.name) != "nothing changed";
    for (const char* name : {"DEMO.P1", "DEMO.LAY"}) Age(Out(name));
    const auto layoutBefore = fs::last_write_time(Out("DEMO.LAY"));
    const std::string programBefore = Read(Out("DEMO.P1"));
    rebuild.change();
    ASSERT_TRUE(MakeDemo(rebuild.buildOptions));
    EXPECT_EQ(Read(Out("DEMO.QOR")), played);
    EXPECT_EQ(Read(Out("DEMO.ram")), credit);
    // The other files are remade as before, and only when something changed.
    EXPECT_EQ(fs::last_write_time(Out("DEMO.LAY")) != layoutBefore, remakes) << log;
    if (rebuild.name == std::string("demo.s changed")) EXPECT_NE(Read(Out("DEMO.P1")), programBefore);
  }

  // Starting afresh: the game file deleted, the build makes it anew.
  fs::remove(Out("DEMO.QOR"));
  ASSERT_TRUE(MakeDemo());
  EXPECT_EQ(Read(Out("DEMO.QOR")), fresh);
}

}  // namespace
