// A form's Left, Top, Width and Height as stored files give them: the bounds
// of a standard Windows window on the screen, title bar and frame included,
// and the menu bar of a main window as well. Our windows take the same
// client area inside: the frame, title bar and menu bar are taken at fixed
// sizes, and a main window's own menu bar is given back whatever its height
// here. Left and Top place the outer frame, as QWidget::move does.
#pragma once

#include <QSize>

class QWidget;

inline constexpr int kFormFrameWidth = 4;      // the sizable frame, on each side
inline constexpr int kFormCaptionHeight = 19;  // the title bar
inline constexpr int kFormMenuBarHeight = 20;  // a main window's menu bar

// The client area, menu bar left out, of a form whose stored size is `outer`.
QSize FormClientSize(QSize outer, bool hasMenuBar);
// The stored size of a form whose client area, menu bar left out, is `client`.
QSize FormOuterSize(QSize client, bool hasMenuBar);

// Each changes one of the form's bounds and keeps the others. A size below
// the frame's gives an empty client area; a form is made no larger than its
// screen's available area.
void SetFormLeft(QWidget* form, int left);
void SetFormTop(QWidget* form, int top);
void SetFormWidth(QWidget* form, int width);
void SetFormHeight(QWidget* form, int height);
void SetFormBounds(QWidget* form, int left, int top, int width, int height);
