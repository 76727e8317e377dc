// A physical key is one press from its press to its release, in every window
// of the program: a held key's auto-repeat never reaches anything as a new
// press, a click or a shortcut, yet goes on typing and moving where the key
// was pressed, as in any program.
//
// TKeyRepeats is one filter on the whole application, in two halves.
//
// The X half judges every key event of the program's connection as it comes
// in, in the order the server sent it, and keeps what it learnt of each key:
// when it went down, when it came up. A press of a key already down is a
// repeat. The server is asked to repeat a held key with presses alone
// (detectable auto-repeat); where it cannot or will not, it repeats with a
// release and a press of the same time, and a release is known to be a real
// one only once the next key event has come, or a mark sent to ourselves
// through the server is back with nothing before it. The keys the server
// reports down whenever one of the program's windows gets the keyboard count
// as well: a key pressed elsewhere and held is down, one let go elsewhere is
// up.
//
// The Qt half acts when Qt delivers the key events, however long after the
// X half saw them: each is judged by what was known of its key at its time,
// so a backlog never turns a press into a repeat. A repeat goes on marked as
// one, never as a shortcut: to the window, whose own filters (the main
// window's panel) may take it, and from there, only in the window that had
// the key's press (with the popups open over it, such as a completion list),
// to the widget Qt hands it to, unless that is a button or a menu; Return,
// Enter, Escape, Space and Select repeat in no widget. A release that is half
// of a repeat goes nowhere, and one whose kind is not known yet waits until
// it is.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QKeyEvent;
class QWindow;

class TKeyRepeats : public QObject, public QAbstractNativeEventFilter {
 public:
  // Filters the application's events from now on; on X, asks the server for
  // detectable auto-repeat, unless the environment variable
  // KORV_TEST_REPEAT_PAIRS is set (for tests of servers that repeat with
  // pairs).
  TKeyRepeats();
  ~TKeyRepeats() override;
  TKeyRepeats(const TKeyRepeats&) = delete;
  TKeyRepeats& operator=(const TKeyRepeats&) = delete;

  bool eventFilter(QObject* receiver, QEvent* e) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  void customEvent(QEvent* e) override;

 private:
  // One time a key was down, in X server time: from its press (or from when
  // the server reported it down) to its real release.
  struct THeld {
    uint32_t from = 0, to = 0;
    bool open = false;         // not released yet
    bool fromReport = false;   // down when reported: presses at `from` repeat too
  };
  // The latest times each key was down, newest last.
  struct TKeyTimes {
    std::array<THeld, 8> held{};
    uint8_t count = 0, next = 0;
    THeld* Open();
    const THeld* At(uint32_t time) const;  // the newest begun at or before `time`
    void Begin(uint32_t from, bool fromReport);
    void End(uint32_t to);  // of the open time, if any
  };
  enum class TRelease { Real, Half, Undecided };

  // X half.
  void Pressed(uint8_t keycode, uint32_t time);
  void Released(uint8_t keycode, uint32_t time);
  void Reported(const uint8_t (&keys)[32]);
  void Decide(bool real);
  void SendMark(uint32_t window);
  // Judgements by a key's times.
  bool IsRepeat(const QKeyEvent& k) const;
  TRelease ReleaseKind(const QKeyEvent& k) const;

  // Qt half.
  bool AtWindow(QWindow* window, QKeyEvent* k);
  bool AtWidget(QObject* receiver, QKeyEvent* k);
  void HoldRelease(QWindow* window, const QKeyEvent& k);
  void DeliverHeldRelease();
  void ReportKeymapOf(QWindow* window);

  std::array<TKeyTimes, 256> keys_{};  // by scan code (X keycode)
  uint32_t lastTime_ = 0;              // of the latest key event from the server
  bool onX_ = false;
  bool pressesAlone_ = false;          // the server repeats without releases
  uint32_t markAtom_ = 0;
  // The latest release, until the events after it tell what it is (only
  // where the server repeats with pairs).
  struct TPending {
    uint8_t keycode = 0;
    uint32_t time = 0;
  };
  std::optional<TPending> pending_;
  bool IsPending(quint32 keycode, uint32_t time) const;

  // The window that had each key's press.
  std::array<QPointer<QWindow>, 256> pressedIn_;
  // The marked copy of a repeat on its way to its window and widget, and
  // whether the key was pressed in that window.
  const QKeyEvent* repeating_ = nullptr;
  bool pressedHere_ = false;
  // A release delivered by Qt before its kind was known, kept back while it
  // is pending; once found real, given to its window (`passing_` on its way).
  std::unique_ptr<QKeyEvent> held_;
  QPointer<QWindow> heldFor_;
  const QKeyEvent* passing_ = nullptr;
};
