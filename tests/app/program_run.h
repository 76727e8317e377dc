// Runs the korv program itself with its test hooks (app/testhooks.h) on a Qt
// platform: offscreen, or the real xcb platform under Xvfb through xvfb-run.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>

struct TProgramRun {
  bool finished = false;
  int exitCode = -1;
  QStringList report;  // the lines of the test report
  QString output;      // standard output

  bool Has(const QString& line) const { return report.contains(line); }
  // The lines that start with prefix.
  QStringList Lines(const QString& prefix) const {
    QStringList out;
    for (const QString& l : report)
      if (l.startsWith(prefix)) out << l;
    return out;
  }
};

// The test process's environment (its own settings folders included) with
// the platform, the silent sound driver, the report file and the extra
// variables given.
inline QProcessEnvironment ProgramEnvironment(const QString& platform, const QString& report,
                                              const std::map<QString, QString>& env) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  e.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  e.insert(QStringLiteral("KORV_TEST_REPORT"), report);
  e.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" KORV_APP_TESTS_DIR "/lsan.supp"));
  for (const auto& [k, v] : env) e.insert(k, v);
  return e;
}

inline bool XvfbAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty(); }

// Runs korv until it quits (at most timeoutMs) on "offscreen" or "xcb" (under
// xvfb-run -a), in workDir, with the extra environment given.
inline TProgramRun RunProgram(const QString& platform, const QString& workDir,
                              const std::map<QString, QString>& env, int timeoutMs = 60000) {
  TProgramRun run;
  const QString report = workDir + QStringLiteral("/report.txt");
  QFile::remove(report);
  QProcess p;
  p.setProcessEnvironment(ProgramEnvironment(platform, report, env));
  p.setWorkingDirectory(workDir);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  if (platform == QStringLiteral("xcb")) {
    // Parallel tests each start their own server: begin the search for a free
    // display number at one of our own, so two runs never race for :99.
    const QString serverNum = QString::number(100 + QCoreApplication::applicationPid() % 5000);
    p.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-n"), serverNum, QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), QStringLiteral(KORV_PROGRAM)});
  } else {
    p.start(QStringLiteral(KORV_PROGRAM), {});
  }
  if (!p.waitForStarted(10000)) return run;
  run.finished = p.waitForFinished(timeoutMs);
  if (!run.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  run.exitCode = p.exitCode();
  run.output = QString::fromLocal8Bit(p.readAllStandardOutput());
  QFile f(report);
  if (f.open(QIODevice::ReadOnly)) run.report = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  return run;
}

// The platforms the program runs on in these tests.
inline std::vector<std::string> ProgramPlatforms() { return {"offscreen", "xcb"}; }

inline void SkipWithoutXvfb(const std::string& platform) {
  if (platform == "xcb" && !XvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
}
