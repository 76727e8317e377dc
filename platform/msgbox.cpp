#include "msgbox.h"

#include "exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <vector>

namespace {

TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

// The messages of the active holds, and how many holds are active.
struct THeld {
  int holds = 0;
  std::vector<TMessageBoxRequest> messages;
};

THeld& Held() {
  static THeld held;
  return held;
}

QString& Title() {
  static QString title;
  return title;
}

QMessageBox::Icon QtIcon(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Exclamation: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QString Punctuated(QString text) {
  if (!text.isEmpty() && text.back() > QChar('.')) text += QChar('.');
  return text;
}

}  // namespace

void MessageBox(const QString& text, const QString& caption, TMsgIcon icon) {
  if (Held().holds > 0) {
    Held().messages.push_back({text, caption, icon});
    return;
  }
  if (Hook()) {
    Hook()({text, caption, icon});
    return;
  }
  ShowRealMessageBox({text, caption, icon});
}

void ShowRealMessageBox(const TMessageBoxRequest& request) {
  QMessageBox box(QtIcon(request.icon), request.caption, request.text, QMessageBox::Ok, QApplication::activeWindow());
  // Messages quote names and texts read from files: shown as they are, never
  // as markup (plaintext.h). The program's own messages hold none.
  box.setTextFormat(Qt::PlainText);
  // Above every window, the I/O monitor (which stays on top) included.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

TMessageBoxHold::TMessageBoxHold(bool active) : active_(active) {
  if (active_) ++Held().holds;
}

TMessageBoxHold::~TMessageBoxHold() {
  if (!active_ || --Held().holds > 0) return;
  std::vector<TMessageBoxRequest> messages = std::exchange(Held().messages, {});
  try {
    for (const TMessageBoxRequest& m : messages) MessageBox(m.text, m.caption, m.icon);
  } catch (...) {
    // Showing failed (out of memory): the rest cannot be shown either.
  }
}

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title(); }

void ShowException(const std::exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return;
  const auto* ours = dynamic_cast<const Exception*>(&e);
  const QString message = ours ? ours->Message() : QString::fromUtf8(e.what());
  MessageBox(Punctuated(message), ApplicationTitle(), TMsgIcon::Error);
}

void ShowFileError(const Exception& e) {
  MessageBox(QString::fromLatin1(e.ClassName()) + e.Message(), ApplicationTitle(), TMsgIcon::None);
}

void HandleException() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      ShowException(e);
    } catch (...) {
      MessageBox(QStringLiteral("Unknown exception."), ApplicationTitle(), TMsgIcon::Error);
    }
  } catch (...) {
    // Showing the message failed as well (out of memory): nothing more can be done.
  }
}
