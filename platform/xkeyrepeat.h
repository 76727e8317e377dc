// A physical key is one press from its press to its release, in every window
// of the program: a held key's auto-repeat never reaches anything as a new
// press, a click or a shortcut, yet goes on typing and moving where the key
// was pressed, as in any program.
//
// TKeyRepeats is one filter on the whole application, in two halves.
//
// The X half judges every key event of the program's connection as it comes
// in, in the order the server sent it, and keeps what it learnt of each key:
// when it went down, when it came up (keytimes.h). A press of a key already
// down is a repeat. The server is asked to repeat a held key with presses
// alone (detectable auto-repeat); where it cannot or will not, it repeats
// with a release and a press of the same time, sent whole, and a release is
// known to be a real one by the next event from the server, or by a mark sent
// to ourselves through the server that comes back with nothing before it.
// The keys the server reports down whenever one of the program's windows gets
// the keyboard count as well: a key pressed elsewhere and held is down, one
// let go elsewhere is up.
//
// The Qt half acts when Qt delivers the key events, however long after the
// X half saw them: each is judged by its key's times, so a backlog never
// turns a press into a repeat, nor a repeat into a press. A repeat goes on
// marked as one, never as a shortcut: to the window, whose own filters (the
// main window's panel) may take it, and from there, only in the window where
// the press that began its hold was delivered (with the popups open over it,
// such as a completion list or a menu), to the widget Qt hands it to. Keys
// that only move (Tab, the arrows, Home, End, Page Up, Page Down) repeat in
// every such widget; other keys in none that a key acts on (a button, a menu,
// the menu bar); Return, Enter, Escape, Space and Select repeat in no widget.
// A release that is half of a repeat goes nowhere, and one whose kind is not
// known yet waits until it is, and then goes before any later input.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include "keytimes.h"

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
  // X half.
  void Decided(const TReleasePairs::TRelease& release);
  void SendMark();
  std::optional<uint32_t> LatestTime() const;

  // Qt half.
  bool AtWindow(QWindow* window, QKeyEvent* k);
  bool AtWidget(QObject* receiver, QKeyEvent* k);
  void SendInPlace(QWindow* window, QKeyEvent* k, bool autoRepeat, const QKeyEvent*& slot);
  void DeliverHeldRelease();
  void ReportKeymapOf(QWindow* window);

  TKeyTimes times_;
  // Where the server repeats with pairs, the latest release, until the event
  // after it tells what it is.
  TReleasePairs pairs_;
  bool onX_ = false;
  bool pressesAlone_ = false;  // the server repeats without releases
  uint32_t markAtom_ = 0;
  uint32_t markWindow_ = 0;  // an input-only window of our own, never mapped
  // The latest time the server sent, and when it came (steady clock, ms).
  std::optional<uint32_t> latest_;
  int64_t latestAt_ = 0;

  // The window where each key's press was delivered, and the hold that press
  // began: its repeats reach that window's widgets.
  struct TOwner {
    uint64_t hold = 0;
    QPointer<QWindow> window;
  };
  std::array<TOwner, TKeyTimes::kKeys> owners_;
  // The marked copy of a repeat on its way to its window and widget, and
  // whether the press of its hold was delivered in that window.
  const QKeyEvent* repeating_ = nullptr;
  bool pressedHere_ = false;
  // A release delivered by Qt before its kind was known, kept back while it
  // is pending; once found real, given to its window (`passing_` on its way).
  std::unique_ptr<QKeyEvent> held_;
  QPointer<QWindow> heldFor_;
  const QKeyEvent* passing_ = nullptr;
};
