// Runs the korv program itself with its test hooks (app/testhooks.h) on a Qt
// platform: offscreen, or the real xcb platform under Xvfb through xvfb-run.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "peak_memory.h"

#include <algorithm>
#include <csignal>
#include <map>

struct TProgramRun {
  bool finished = false;
  bool overMemory = false;  // ended for going over the memory limit given
  int64_t peakBytes = 0;    // the most resident memory seen (with a limit given)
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

// The resident memory of a process and all its descendants (a program under
// xvfb-run is the script's grandchild).
inline std::vector<qint64> ChildProcesses(qint64 pid) {
  std::vector<qint64> out;
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
  if (children.open(QIODevice::ReadOnly))
    for (const QByteArray& child : children.readAll().split(' '))
      if (!child.trimmed().isEmpty()) out.push_back(child.trimmed().toLongLong());
  return out;
}

inline int64_t TreeResidentBytes(qint64 pid) {
  int64_t bytes = ProcessStatusBytes("VmRSS:", std::to_string(pid));
  for (qint64 child : ChildProcesses(pid)) bytes += TreeResidentBytes(child);
  return bytes;
}

// Ends a process started here and every process it started in turn.
inline void KillTree(qint64 pid) {
  ::kill(pid_t(pid), SIGSTOP);  // starts no more while its children are ended
  for (qint64 child : ChildProcesses(pid)) KillTree(child);
  ::kill(pid_t(pid), SIGKILL);
}

inline bool XvfbAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty(); }

// Runs korv until it quits (at most timeoutMs) on "offscreen" or "xcb" (under
// xvfb-run -a), in workDir, with the extra environment given. With a memory
// limit, the program is watched and ended once it (with the X server, under
// xvfb-run) holds more than that.
inline TProgramRun RunProgram(const QString& platform, const QString& workDir,
                              const std::map<QString, QString>& env, int timeoutMs = 60000,
                              int64_t memoryLimit = 0) {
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
  if (memoryLimit > 0) {
    QElapsedTimer waited;
    waited.start();
    while (!run.finished && waited.elapsed() < timeoutMs) {
      run.peakBytes = std::max(run.peakBytes, TreeResidentBytes(p.processId()));
      if (run.peakBytes > memoryLimit) {
        run.overMemory = true;
        break;
      }
      run.finished = p.waitForFinished(20);
    }
  } else {
    run.finished = p.waitForFinished(timeoutMs);
  }
  if (!run.finished) {
    KillTree(p.processId());
    p.waitForFinished(5000);
  }
  run.exitCode = p.exitCode();
  run.output = QString::fromLocal8Bit(p.readAllStandardOutput());
  QFile f(report);
  if (f.open(QIODevice::ReadOnly)) run.report = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  return run;
}

// Starts korv offscreen in workDir with the report and the extra environment
// given (through launcher, when one is given), and waits until started(),
// asked every 20 ms, says it has come. Returns false, the process ended,
// when it has not within timeoutMs.
template <typename Started>
inline bool StartProgramUntil(QProcess& p, const QString& workDir, const QString& report,
                              const std::map<QString, QString>& env, Started started, int timeoutMs,
                              const QStringList& launcher = {}) {
  p.setProcessEnvironment(ProgramEnvironment(QStringLiteral("offscreen"), report, env));
  p.setWorkingDirectory(workDir);
  if (launcher.isEmpty())
    p.start(QStringLiteral(KORV_PROGRAM), {});
  else
    p.start(launcher.first(), launcher.mid(1) << QStringLiteral(KORV_PROGRAM));
  if (!p.waitForStarted(10000)) return false;
  QElapsedTimer waited;
  waited.start();
  while (!started() && p.state() == QProcess::Running && waited.elapsed() < timeoutMs) p.waitForFinished(20);
  if (started()) return true;
  p.kill();
  p.waitForFinished(5000);
  return false;
}

// Starts korv offscreen in workDir, with the ready hook (app/testhooks.h) and
// the extra environment given, and waits until it is ready: its main window
// shown and the game given loaded. Returns false, the process ended, when it
// did not get there within timeoutMs. An empty report shows real message
// boxes, which wait for a click. A launcher (nohup, a shell) starts the
// program when given: it is the launcher's command with the program's path
// appended.
inline bool StartProgramReady(QProcess& p, const QString& workDir, const QString& report,
                              std::map<QString, QString> env, int timeoutMs = 60000,
                              const QStringList& launcher = {}) {
  const QString ready = QDir(workDir).filePath(QStringLiteral("ready.%1").arg(reinterpret_cast<quintptr>(&p)));
  QFile::remove(ready);
  env[QStringLiteral("KORV_TEST_READY")] = ready;
  return StartProgramUntil(p, workDir, report, env, [&] { return QFileInfo::exists(ready); }, timeoutMs, launcher);
}

// Starts korv offscreen in workDir on the game given, with the report and
// message boxes that wait for their OK (KORV_TEST_MESSAGES_WAIT), and waits
// until the first message is up: the program is then held in that message.
// Returns false, the process ended, when no message came within timeoutMs.
inline bool StartProgramAtMessage(QProcess& p, const QString& workDir, const QString& report, const QString& game,
                                  int timeoutMs = 60000) {
  QFile::remove(report);
  const auto messageUp = [&] {
    QFile f(report);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nmessage ");
  };
  return StartProgramUntil(p, workDir, report,
                           {{QStringLiteral("KORV_TEST_GAME"), game},
                            {QStringLiteral("KORV_TEST_MESSAGES_WAIT"), QStringLiteral("1")}},
                           messageUp, timeoutMs);
}

// The message lines of a report file.
inline QStringList ReportMessages(const QString& report) {
  QFile f(report);
  QStringList lines;
  if (!f.open(QIODevice::ReadOnly)) return lines;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
    if (line.startsWith(QStringLiteral("message "))) lines << line;
  return lines;
}

// Waits for a started program to end; ends it and returns false when it has
// not within timeoutMs.
inline bool ProgramEnds(QProcess& p, int timeoutMs) {
  if (p.waitForFinished(timeoutMs)) return true;
  p.kill();
  p.waitForFinished(5000);
  return false;
}

// The platforms the program runs on in these tests.
inline std::vector<std::string> ProgramPlatforms() { return {"offscreen", "xcb"}; }

inline void SkipWithoutXvfb(const std::string& platform) {
  if (platform == "xcb" && !XvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs it)";
}
