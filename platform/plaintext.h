// Texts read from files (captions, hints, names quoted in messages) are shown
// as the characters they hold, never as markup. Qt takes a text that looks
// like markup for rich text, and rich text reads pictures from any path, lays
// out tables and styles: every label or message box that may show such a
// text is set to Qt::PlainText, and the program's tool tips, which Qt gives
// no such setting, all go through TPlainToolTips.
#pragma once

#include <QObject>
#include <QString>

// The rich text that shows text exactly as it is: every character escaped,
// white space and line breaks kept. Empty for an empty text.
QString PlainRichText(const QString& text);

// Installed as an application event filter, shows every widget's tool tip
// as plain text (through PlainRichText) instead of letting Qt guess its
// format. A widget without one passes the request on to its parent, as Qt
// does.
class TPlainToolTips : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
