// X repeats a held key as a release and a press with the same timestamp. Qt
// marks such a pair as an auto-repeat only when the press has already reached
// it as it takes the release, which on a busy machine it often has not: the
// release then looks like a real one.
//
// TXKeyReleases watches the key events of the program's X connection in the
// order the server sent them, before Qt makes key events of them, and tells
// a release for what it is once the next key event has come in. Where none
// has come yet, it asks the server for a mark behind everything the server
// has sent so far: the press of a repeat is sent with its release, so it
// comes before the mark, and a release still undecided when the mark is back
// is a real one.
#pragma once

#include <QAbstractNativeEventFilter>
#include <array>
#include <cstdint>
#include <functional>

class QWindow;

class TXKeyReleases : public QAbstractNativeEventFilter {
 public:
  enum class TKind {
    NotSeen,    // no such release came from the X server (Qt or a test made it)
    Undecided,  // nothing has come after it yet
    Real,
    Repeat,     // the first half of an auto-repeat
  };

  // Watches the application's X connection; off X it sees nothing.
  TXKeyReleases();
  ~TXKeyReleases() override;
  TXKeyReleases(const TXKeyReleases&) = delete;
  TXKeyReleases& operator=(const TXKeyReleases&) = delete;

  // The release of the key with X keycode `keycode` stamped with X time
  // `time`, as far as the events after it tell.
  TKind Kind(uint32_t keycode, uint32_t time) const;
  // For the undecided release: asks the server for the mark through
  // `window`, a window of the program's, and calls decided(real) once the
  // release is decided. That happens inside the handling of the X event that
  // decides it, before Qt delivers the key event made of that one. A second
  // call replaces the function of the first.
  void WhenDecided(QWindow* window, std::function<void(bool real)> decided);
  // Drops the function given to WhenDecided.
  void Forget() { decided_ = nullptr; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct TRelease {
    uint32_t keycode = 0, time = 0;
    TKind kind = TKind::NotSeen;
  };
  TRelease& Last() { return releases_[(next_ + releases_.size() - 1) % releases_.size()]; }
  void Decide(bool repeat);

  // The latest releases, oldest overwritten first: enough for the key events
  // that Qt has taken from the connection and not yet delivered.
  std::array<TRelease, 256> releases_{};
  size_t next_ = 0;
  uint32_t markAtom_ = 0;  // 0 off X
  std::function<void(bool)> decided_;
};
