#include "plaintext.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

QString PlainToolTipText(const QString& text) {
  // Qt shows a tool tip as rich text when Qt::mightBeRichText says it may be
  // (a tag, an entity such as "&lt;" or a document type near its start), and
  // as plain text otherwise: wrapped only where it is wider than the screen,
  // white space and tabs drawn as typed. A word joiner after '<' and '&'
  // leaves no tag or entity to find, and changes neither what is drawn nor
  // where a line may break.
  QString plain;
  plain.reserve(text.size() + text.count(u'<') + text.count(u'&'));
  for (const QChar c : text) {
    plain += c;
    if (c == u'<' || c == u'&') plain += QChar(kWordJoiner);
  }
  // Should Qt ever find markup in that all the same, the text is given as
  // rich text that holds none of its own.
  if (Qt::mightBeRichText(plain)) return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
  return plain;
}

QString ShownText(const QLabel& label) {
  const Qt::TextFormat format = label.textFormat();
  if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label.text())))
    return QString(label.text()).remove(QChar(kWordJoiner));
  QTextDocument document;
  document.setHtml(label.text());
  return document.toPlainText();
}

bool TPlainToolTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  const QString tip = widget->toolTip();
  if (tip.isEmpty()) return false;  // the widget ignores it, and its parent is asked
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), PlainToolTipText(tip), widget, QRect(), widget->toolTipDuration());
  return true;
}
