// What the X server said of each key, and what a key event means by it.
//
// TKeyTimes keeps, for each key (by X keycode), the times it was down: a hold
// from its press to its real release, in X server time. The server's events
// are given to it in the server's order as they come in; the key events Qt
// delivers, however long after, are judged by them. A press is a repeat where
// its key's times say the key was down before it; a release is half of a
// repeat where they say the key stayed down after it. A key's times stay until
// Qt has delivered the events they judge, so any number of presses and
// repeats waiting at once is judged as if each came alone.
//
// X time is a 32-bit count of milliseconds that wraps (every 49.7 days): two
// times compare by their difference, so a hold compares with its own events
// across the wrap.
//
// TReleasePairs is the bookkeeping of a server that repeats a held key with a
// release and a press of the same time (one without detectable auto-repeat):
// a release is known for what it is by the event that comes after it, since
// the server sends such a pair whole. The press of the same key at the same
// time makes it half of a repeat; any other event makes it a real release.
//
// Neither knows anything of X connections or Qt events.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TKeyTimes {
 public:
  static constexpr uint32_t kKeys = 256;

  // ---- as the server sends them, in its order

  // A key press; a press of a key already down is a repeat and changes nothing.
  void Pressed(uint8_t key, uint32_t time);
  // A real release (never half of a repeat pair).
  void Released(uint8_t key, uint32_t time);
  // The keyboard report (sent as one of our windows gets the keyboard): `key`
  // is down now, or up. `latest` is the time of the latest event the server
  // has sent, where one is known. A key found down that was up begins a hold
  // at that time, or, with no time known, one that counts as begun before any
  // event; one found up that was down ends there.
  void Reported(uint8_t key, bool down, std::optional<uint32_t> latest);

  // ---- as Qt delivers them

  // A press: whether it repeats a held key, and the hold it belongs to, which
  // is the same for the press that began a hold and all its repeats, and new
  // for every hold (0: none, such as a key known by no keycode). `code` is
  // the event's scan code (0 where the platform names no key): only where the
  // times do not cover the key does Qt's own mark (`marked`) count.
  struct TPress {
    bool repeat = false;
    uint64_t hold = 0;
    bool operator==(const TPress&) const = default;
  };
  TPress Press(uint32_t code, uint32_t time, bool marked);
  // A release: whether it is half of a repeat (the key stayed down).
  bool ReleaseIsHalf(uint32_t code, uint32_t time, bool marked);

  // How many holds a key has kept (for tests: what is kept stays bounded by
  // what Qt has not delivered yet).
  size_t Kept(uint8_t key) const { return keys_[key].size(); }

 private:
  struct THold {
    uint32_t from = 0, to = 0;
    bool open = true;
    bool reported = false;   // begun by the report: a press at `from` repeats too
    bool sinceEver = false;  // begun by a report with no time known (reported too)
    uint64_t id = 0;
  };
  // The hold of `key` a delivered event at `time` belongs to (the newest
  // begun at or before it), after dropping every older one: Qt delivers a
  // key's events in the server's order, so none later needs them. Null when
  // none.
  const THold* Judge(uint8_t key, uint32_t time);
  static bool DownBefore(const THold& h, uint32_t time);
  void Begin(uint8_t key, const THold& hold);

  std::array<std::vector<THold>, kKeys> keys_{};  // oldest first
  uint64_t serial_ = 0;
};

class TReleasePairs {
 public:
  struct TRelease {
    uint8_t key = 0;
    uint32_t time = 0;
    bool real = false;  // once decided
    bool operator==(const TRelease&) const = default;
  };
  // A release from the server: pending until the next event.
  void Released(uint8_t key, uint32_t time) { pending_ = TRelease{key, time, false}; }
  // The server's next event, a key press (of `key` at `time`) or anything
  // else: the pending release it decides, if any.
  std::optional<TRelease> Next(bool keyPress, uint8_t key = 0, uint32_t time = 0);
  // Whether the release of `code` at `time` is still undecided.
  bool IsPending(uint32_t code, uint32_t time) const {
    return pending_ && code == pending_->key && time == pending_->time;
  }
  bool Any() const { return pending_.has_value(); }

 private:
  std::optional<TRelease> pending_;
};
