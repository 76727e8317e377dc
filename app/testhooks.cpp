/*
 * Records one run of the program for tests, steered by environment variables read once in
 * TTestRun's constructor. The constructor lists the windows and title, hooks message boxes when
 * there is a report file, and filters the main window's paints. The first paint schedules
 * AfterShown, which loads the game, polls for the machine to move, creates the ready file and arms
 * the close. Lines gather in lines_ and go to the file at quit, or as far as they go before a
 * waiting message box.
 */
#include "testhooks.h"

#include "canvas.h"
#include "cpu.h"
#include "fruitworkspace.h"
#include "mainform.h"
#include "msgbox.h"
#include "plaintext.h"
#include "qor.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QToolTip>
#include <ctime>

namespace {

// "WxH" as a size; an invalid one otherwise.
QSize SizeFrom(const QString& text) {
  const QStringList parts = text.split('x');
  bool w = false, h = false;
  // E.g. "800x600" gives 800 by 600; "800" has one part and "800xabc" fails toInt, so both give an
  // invalid size.
  const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&w), parts[1].toInt(&h)) : QSize();
  return w && h ? size : QSize();
}

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The realtime clock, the one KORV_TEST_T0 is taken from, so the two can be subtracted.
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

const char* IconName(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Error: return "error";
    case TMsgIcon::Exclamation: return "exclamation";
    case TMsgIcon::Information: return "information";
    case TMsgIcon::None: break;
  }
  return "none";
}

// The characters a label shows, when there is one.
QString ShownText(const QLabel* label) { return label ? ::ShownText(*label) : QStringLiteral("(none)"); }

// What the report collects while the program runs.
class TTestRun : public QObject {
 public:
  TTestRun(const std::vector<QWidget*>& windows, QObject* parent) : QObject(parent) {
    reportFile_ = qEnvironmentVariable("KORV_TEST_REPORT");
    gameFile_ = qEnvironmentVariable("KORV_TEST_GAME");
    bool ok = false;
    t0_ = qEnvironmentVariable("KORV_TEST_T0").toLongLong(&ok);
    // A missing or unparsable start gives 0, which leaves the times out of the report.
    if (!ok) t0_ = 0;
    quitMs_ = qEnvironmentVariable("KORV_TEST_QUIT_MS").toInt(&ok);
    if (!ok) quitMs_ = -1;

    for (QWidget* w : windows) {
      lines_ << QStringLiteral("window %1 %2 visible=%3 \"%4\"")
                    .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                    .arg(w->isVisible() ? 1 : 0)
                    .arg(w->windowTitle());
    }
    lines_ << QStringLiteral("title \"%1\"").arg(ApplicationTitle());
    texts_ = !qEnvironmentVariableIsEmpty("KORV_TEST_TEXTS");
    wait_ = !qEnvironmentVariableIsEmpty("KORV_TEST_MESSAGES_WAIT");
    // Without a report file, message boxes are left alone, even with KORV_TEST_TEXTS or
    // KORV_TEST_MESSAGES_WAIT set.
    if (!reportFile_.isEmpty()) HookMessages();
    if (MainForm) MainForm->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { WriteReport(true); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // shownNs_ still 0 marks the first paint; AfterShown runs from a zero timer, after this paint,
    // not inside the filter.
    if (watched == MainForm && event->type() == QEvent::Paint && shownNs_ == 0) {
      shownNs_ = NowNs();
      QTimer::singleShot(0, this, [this] { AfterShown(); });
    }
    return false;
  }

 private:
  void AfterShown() {
    if (!gameFile_.isEmpty() && MainForm) {
      Guard([this] { MainForm->OpenGame(gameFile_); });
      lines_ << QStringLiteral("program_loaded %1").arg(ProgramLoaded ? 1 : 0);
      // The panel grabbed right after the load, before any resize, as the base for panel_changed.
      panelAtLoad_ = ShownPanel();
      // Grown as a user maximising the window would, before the program runs on.
      if (const QSize grown = SizeFrom(qEnvironmentVariable("KORV_TEST_RESIZE")); grown.isValid()) MainForm->resize(grown);
      if (ProgramLoaded) {
        startPc_ = CpuState.PC;
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
          // Running once CpuState.PC or REGS[15] differs from its value at load; both are set
          // before the first timeout can fire.
          if (CpuState.PC == startPc_ && CpuState.REGS[15] == stackAtLoad_) return;
          runningNs_ = NowNs();
          poll->stop();
        });
        stackAtLoad_ = CpuState.REGS[15];
        poll->start(1);
      }
    }
    if (const QString ready = qEnvironmentVariable("KORV_TEST_READY"); !ready.isEmpty()) {
      QFile file(ready);
      // Opening for writing creates the empty file; it comes after OpenGame, so the game is
      // already loaded.
      file.open(QIODevice::WriteOnly);
    }
    if (quitMs_ >= 0) {
      QTimer::singleShot(quitMs_, this, [this] {
        if (!MainForm) return;
        if (texts_) ReportShownTexts();
        if (!gameFile_.isEmpty()) {
          const QImage now = ShownPanel();
          // QImage compares size and pixels, so a grab of another size counts as changed.
          lines_ << QStringLiteral("panel_changed %1").arg(now != panelAtLoad_ ? 1 : 0);
          if (!reportFile_.isEmpty()) now.save(reportFile_ + QStringLiteral(".panel.png"));
        }
        MainForm->close();
      });
    }
  }

  void HookMessages() {
    SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      lines_ << QStringLiteral("message \"%1\" \"%2\" %3").arg(r.caption, r.text, QString::fromLatin1(IconName(r.icon)));
      if (wait_) {
        // The report so far, then the real box, which waits for its OK.
        WriteReport(false);
        ShowRealMessageBox(r);
        return;
      }
      // With neither option, the box is recorded and never shown, so nothing waits for a click.
      if (!texts_) return;
      // The real box, closed as soon as it is up.
      QTimer::singleShot(0, this, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        lines_ << QStringLiteral("message_shown \"%1\"")
                      .arg(box ? ShownText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) : QStringLiteral("(none)"));
        if (box) box->accept();
      });
      ShowRealMessageBox(r);
    });
  }

  // The labels of the panel, and the tool tip each component of it shows
  // when hovered.
  void ReportShownTexts() {
    for (QWidget* w : MainForm->FruitWorkspace()->findChildren<QWidget*>()) {
      if (auto* label = qobject_cast<QLabel*>(w))
        lines_ << QStringLiteral("shown label %1 \"%2\"").arg(w->objectName(), ShownText(label));
      if (w->toolTip().isEmpty()) continue;
      const QPoint at = w->rect().center();
      // A synthetic hover at the widget's centre, with the local and global positions the help
      // event needs.
      QHelpEvent hover(QEvent::ToolTip, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &hover);
      QLabel* tip = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) tip = qobject_cast<QLabel*>(top);
      lines_ << QStringLiteral("shown tip %1 \"%2\"").arg(w->objectName(), ShownText(tip));
      QToolTip::hideText();
    }
  }

  // The panel as far as the window shows it: a grab of the whole workspace
  // would be as large as the layout makes it, however small the window.
  static QImage ShownPanel() {
    QWidget* panel = MainForm->FruitWorkspace();
    // Only the visible rectangle, in the workspace's coordinates: 800 by 600 shown of a larger
    // workspace gives an 800 by 600 image.
    return panel->grab(panel->visibleRegion().boundingRect()).toImage();
  }

  // The report at the end (atExit), or as far as it goes.
  void WriteReport(bool atExit) {
    if (reportFile_.isEmpty()) return;
    if (atExit) {
      // E.g. 1234567890 ns after the start gives shown_ms 1234.6.
      if (t0_ != 0 && shownNs_ != 0) lines_ << QStringLiteral("shown_ms %1").arg(double(shownNs_ - t0_) / 1e6, 0, 'f', 1);
      if (t0_ != 0 && runningNs_ != 0)
        lines_ << QStringLiteral("running_ms %1").arg(double(runningNs_ - t0_) / 1e6, 0, 'f', 1);
      lines_ << QStringLiteral("line_points %1").arg(TCanvas::LinePointsStepped());
      lines_ << QStringLiteral("exit");
    }
    QFile file(reportFile_);
    // Truncated each time, so a later write replaces a partial report; if the file won't open,
    // there is no report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    for (const QString& line : lines_) out << line << '\n';
  }

  QString reportFile_, gameFile_;
  int64_t t0_ = 0, shownNs_ = 0, runningNs_ = 0;
  int quitMs_ = -1;
  bool texts_ = false;
  bool wait_ = false;
  uint32_t startPc_ = 0, stackAtLoad_ = 0;
  QImage panelAtLoad_;
  QStringList lines_;
};

}  // namespace

void InstallTestHooks(const std::vector<QWidget*>& windows) {
  // Only these five variables install the hooks; KORV_TEST_MESSAGES_WAIT, KORV_TEST_RESIZE or
  // KORV_TEST_T0 alone install nothing.
  if (qEnvironmentVariableIsEmpty("KORV_TEST_REPORT") && qEnvironmentVariableIsEmpty("KORV_TEST_GAME") &&
      qEnvironmentVariableIsEmpty("KORV_TEST_QUIT_MS") && qEnvironmentVariableIsEmpty("KORV_TEST_READY") &&
      qEnvironmentVariableIsEmpty("KORV_TEST_TEXTS"))
    return;
  new TTestRun(windows, qApp);
}
