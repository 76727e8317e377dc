// How host failures reach the user: one message-box function (OK button
// only, waits for it), a hook that tests put in its place, and the guard that
// every slot and event override runs inside, so no exception crosses a Qt
// frame.
#pragma once

#include <QString>
#include <functional>
#include <utility>

enum class TMsgIcon { None, Error, Exclamation, Information };

struct TMessageBoxRequest {
  QString text;
  QString caption;
  TMsgIcon icon;
};

using TMessageBoxHook = std::function<void(const TMessageBoxRequest&)>;

// Shows a modal message box with an OK button and returns once it is closed.
// The text is plain text: whatever it quotes is shown as it is.
void MessageBox(const QString& text, const QString& caption, TMsgIcon icon = TMsgIcon::None);

// Replaces the message box (an empty hook restores the real one); returns the
// hook that was in place.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);

// The real message box, which waits for its OK: what MessageBox shows when
// no hook is in place, for a hook that shows it too.
void ShowRealMessageBox(const TMessageBoxRequest& request);

// While one of these is active, MessageBox keeps its messages instead of
// waiting on them; the outermost one shows them in their order when it ends.
// For work that must be finished before anyone is asked to click (the files
// written when the program is ended from outside). An inactive one does
// nothing.
class TMessageBoxHold {
 public:
  explicit TMessageBoxHold(bool active = true);
  ~TMessageBoxHold();
  TMessageBoxHold(const TMessageBoxHold&) = delete;
  TMessageBoxHold& operator=(const TMessageBoxHold&) = delete;

 private:
  bool active_;
};

// The application title: caption of the boxes that report escaping exceptions.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Shows an exception that escaped an event handler: its message with a "."
// appended when the last character sorts after ".", the application title as
// caption and the error icon. EAbort shows nothing.
void ShowException(const std::exception& e);

// Shows an exception that a file or stream operation caught: its class name
// followed directly by its message ("EFOpenError" "Cannot open file x"), in a
// plain message box (application title as caption, no icon).
class Exception;
void ShowFileError(const Exception& e);

// Shows the exception being handled; call it from a catch (...) block.
void HandleException() noexcept;

// Runs f and shows whatever it throws as ShowException does. Use around the
// body of every event override, and wrap slots with Guarded().
template <class F>
void Guard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (...) {
    HandleException();
  }
}

// A slot wrapper: connect(button, &QPushButton::clicked, this, Guarded([this] { BtnRunClick(); }));
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) mutable noexcept {
    Guard([&] { f(std::forward<decltype(args)>(args)...); });
  };
}
