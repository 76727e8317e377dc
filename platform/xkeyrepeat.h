// A physical key is one press from its press to its release, in every window
// of the program: a held key's auto-repeat never reaches anything as a new
// press or a click.
//
// TKeyRepeats is one filter on the whole application. It knows which keys
// are down by their scan codes, and a press of a key already down is a
// repeat: it goes on, marked as one, only to the window (whose own filters,
// such as the main window's panel, may take it) and from there to the
// focused widget when that had the key's press and takes text, never to a
// button, a menu or the window behind the widget, and never as a shortcut. A
// release of a key marked as a repeat is half of a repeat and goes nowhere.
//
// On X the server is asked to repeat a held key with presses alone and one
// release (detectable auto-repeat), so no window sees a release and a press
// for a key still held. The program's X key events are watched in the order
// the server sent them, with the keys the server reports down whenever one of
// the program's windows gets the keyboard: a key held in another program, or
// held while the keyboard was elsewhere, is down from then on, and one let go
// elsewhere is up. Qt delivers the key events later; each is judged by what
// had happened by then.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>

class QKeyEvent;
class QWindow;

class TKeyRepeats : public QObject, public QAbstractNativeEventFilter {
 public:
  // Filters the application's events from now on; on X, asks the server for
  // detectable auto-repeat.
  TKeyRepeats();
  ~TKeyRepeats() override;
  TKeyRepeats(const TKeyRepeats&) = delete;
  TKeyRepeats& operator=(const TKeyRepeats&) = delete;

  bool eventFilter(QObject* receiver, QEvent* e) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // A key event or a keymap report from the X server, kept until Qt
  // delivers the key event it belongs to or one after it.
  struct TXKeyEvent {
    enum TKind : uint8_t { Press, Release, Keymap } kind;
    uint8_t keycode = 0;
    uint32_t time = 0;
    std::array<uint8_t, 32> keys{};  // Keymap: bit n is keycode n down
  };

  bool AtWindow(QWindow* window, QKeyEvent* k);
  bool AtWidget(QObject* receiver, QKeyEvent* k);
  // Whether the press `k` is a repeat, with what the X server sent up to it
  // taken into account; `take` counts the press itself as well.
  bool IsRepeat(const QKeyEvent& k, bool take);
  // Takes what the server sent up to the X event of `k` into the keys down,
  // and `k` itself too when `take`; returns whether k's key was down before.
  bool CatchUp(const QKeyEvent& k, bool take);
  void Apply(const TXKeyEvent& x);
  void ReportKeymapOf(QWindow* window);

  std::bitset<256> down_;  // by scan code (X keycode)
  std::deque<TXKeyEvent> sent_;  // from the X server, not yet delivered by Qt
  bool onX_ = false;
  // The press on its way to its window's focused widget, and the widget
  // that had each key's press, by scan code.
  const QKeyEvent* pressing_ = nullptr;
  std::map<quint32, QPointer<QObject>> pressedAt_;
  // The marked copy of a repeat on its way to the window and its focused
  // widget, and whether a widget has had it yet.
  const QKeyEvent* delivering_ = nullptr;
  bool widgetHadIt_ = false;
};
