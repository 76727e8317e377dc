#include "plaintext.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

QString PlainRichText(const QString& text) {
  if (text.isEmpty()) return text;
  // The paragraph tag makes Qt take the whole for rich text, which then holds
  // no markup of the text's own.
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool TPlainToolTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  const QString tip = widget->toolTip();
  if (tip.isEmpty()) return false;  // the widget ignores it, and its parent is asked
  const auto* help = static_cast<QHelpEvent*>(event);
  QToolTip::showText(help->globalPos(), PlainRichText(tip), widget, QRect(), widget->toolTipDuration());
  return true;
}
