#include "formbounds.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kHorizontal = 2 * kFormFrameWidth;
constexpr int kVertical = kFormCaptionHeight + 2 * kFormFrameWidth;

// A Qt main window's menu bar lies inside its widget: the height it takes
// there.
int OwnMenuBarHeight(const QWidget* form) {
  const auto* main = qobject_cast<const QMainWindow*>(form);
  const QWidget* bar = main ? main->menuWidget() : nullptr;
  return bar && !bar->isHidden() ? bar->sizeHint().height() : -1;
}

// Sizes from files may be anything a 32-bit integer holds.
int Clamp(long long v) { return int(std::clamp<long long>(v, 0, QWIDGETSIZE_MAX)); }

// No form is made larger than its screen's available area: what lies beyond
// is never seen, and the window system keeps a picture of the whole window.
QSize ScreenSpace(const QWidget* form) {
  const QScreen* screen = form->screen();
  return screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace

QSize FormClientSize(QSize outer, bool hasMenuBar) {
  return {Clamp(1LL * outer.width() - kHorizontal),
          Clamp(1LL * outer.height() - kVertical - (hasMenuBar ? kFormMenuBarHeight : 0))};
}

QSize FormOuterSize(QSize client, bool hasMenuBar) {
  return {client.width() + kHorizontal, client.height() + kVertical + (hasMenuBar ? kFormMenuBarHeight : 0)};
}

void SetFormLeft(QWidget* form, int left) { form->move(left, form->y()); }
void SetFormTop(QWidget* form, int top) { form->move(form->x(), top); }

void SetFormWidth(QWidget* form, int width) {
  form->resize(std::min(FormClientSize({width, 0}, false).width(), ScreenSpace(form).width()), form->height());
}

void SetFormHeight(QWidget* form, int height) {
  const int menuBar = OwnMenuBarHeight(form);
  const int client = FormClientSize({0, height}, menuBar >= 0).height();
  form->resize(form->width(), std::min(Clamp(1LL * client + std::max(menuBar, 0)), ScreenSpace(form).height()));
}

void SetFormBounds(QWidget* form, int left, int top, int width, int height) {
  SetFormWidth(form, width);
  SetFormHeight(form, height);
  form->move(left, top);
}
