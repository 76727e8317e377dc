// Texts read from files (captions, hints, names quoted in messages) are shown
// as the characters they hold, never as markup. Qt takes a text that looks
// like markup for rich text, and rich text reads pictures from any path, lays
// out tables and styles: every label or message box that may show such a
// text is set to Qt::PlainText, and the program's tool tips, which Qt gives
// no such setting, all go through TPlainToolTips.
#pragma once

#include <QObject>
#include <QString>

class QLabel;

// U+2060 WORD JOINER: drawn as nothing, and no line is broken beside it.
inline constexpr char16_t kWordJoiner = 0x2060;

// The text of a tool tip that Qt shows as plain text, as it shows any tool
// tip it does not take for markup: the text itself, with a word joiner after
// each '<' and '&', so that nothing in it reads as a tag or an entity.
QString PlainToolTipText(const QString& text);

// The characters a label shows: its text (without the word joiners of
// PlainToolTipText), or what its text shows as markup when Qt takes it for
// rich text.
QString ShownText(const QLabel& label);

// Installed as an application event filter, shows every widget's tool tip
// as plain text (through PlainToolTipText) instead of letting Qt guess its
// format: laid out as Qt lays out any plain tool tip, on one line unless
// wider than the screen, wrapped then. A widget without one passes the
// request on to its parent, as Qt does.
class TPlainToolTips : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
