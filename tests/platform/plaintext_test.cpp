// Tool tips through TPlainToolTips: a hint shows the characters it holds,
// markup included, laid out as Qt lays out any plain tool tip: on one line
// where it fits the screen, wrapped where it would not, never wider than the
// screen, its spaces, tabs and line breaks drawn as typed.
#include "plaintext.h"
#include "qt_test_app.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

namespace {

// The tool tip shown, once it is up.
QLabel* ShownTip() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel") && top->isVisible()) return qobject_cast<QLabel*>(top);
  return nullptr;
}

void HideTip() {
  QToolTip::hideText();
  QApplication::processEvents();
}

// A hint of 200 characters: words, two spaces in a row, a tab.
QString LongHint(const QString& start) {
  QString hint = start;
  while (hint.size() < 200) hint += QStringLiteral("reel 2 lamp 12 - 40  coin\tHOLD ");
  return hint.left(200);
}

TEST(PlainToolTips, HintsShowAsTypedAndAreLaidOutAsPlainTips) {
  TPlainToolTips filter;
  qApp->installEventFilter(&filter);
  QWidget widget;
  widget.resize(40, 40);
  widget.show();
  const int screenWidth = widget.screen()->geometry().width();
  const QString hints[] = {
      LongHint(QString()),
      QStringLiteral("35 - 32"),
      QStringLiteral("Reel 2\tinverted\nlamp 12 - 40   with three spaces"),
      LongHint(QStringLiteral("<b>HOLD</b> 1 &lt; <img src=\"/dev/zero\"> ")),
  };
  for (const QString& hint : hints) {
    SCOPED_TRACE(hint.toStdString());
    widget.setToolTip(hint);
    const QPoint at = widget.rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &hover);
    QLabel* tip = ShownTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(ShownText(*tip), hint);
    EXPECT_LE(tip->width(), screenWidth);
    const QImage shown = tip->grab().toImage();
    SaveTestImage(shown, QStringLiteral("plain_tip_%1").arg(&hint - hints));
    HideTip();
    if (hint.contains(u'<') || hint.contains(u'&')) continue;
    // Qt's own plain tool tip of the same text, as the program showed hints
    // before it escaped them: the same picture.
    QToolTip::showText(widget.mapToGlobal(at), hint, &widget);
    tip = ShownTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(shown.size(), tip->size());
    EXPECT_TRUE(tip->grab().toImage() == shown);
    HideTip();
  }
  qApp->removeEventFilter(&filter);
}

}  // namespace
