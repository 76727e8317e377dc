#include "keytimes.h"

#include <utility>

namespace {

// Whether X time a is before b, across the wrap of the server's clock.
bool Before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

}  // namespace

// Whether the key was down before an event at `time` of its hold h: a
// reported hold was down from its start (Judge gives it no event before).
bool TKeyTimes::DownBefore(const THold& h, uint32_t time) { return h.reported || Before(h.from, time); }

void TKeyTimes::Begin(uint8_t key, const THold& hold) {
  keys_[key].push_back(hold);
  keys_[key].back().id = ++serial_;
}

void TKeyTimes::Pressed(uint8_t key, uint32_t time) {
  std::vector<THold>& holds = keys_[key];
  if (holds.empty() || !holds.back().open) Begin(key, THold{.from = time});
}

void TKeyTimes::Released(uint8_t key, uint32_t time) {
  std::vector<THold>& holds = keys_[key];
  if (!holds.empty() && holds.back().open) {
    holds.back().to = time;
    holds.back().open = false;
  }
}

void TKeyTimes::Reported(uint8_t key, bool down, std::optional<uint32_t> latest) {
  std::vector<THold>& holds = keys_[key];
  const bool open = !holds.empty() && holds.back().open;
  if (down && !open) {
    Begin(key, THold{.from = latest.value_or(0), .reported = true, .sinceEver = !latest});
  } else if (!down && open) {
    if (latest) {
      Released(key, *latest);
    } else {
      // No event has come since the hold began (it was reported, with no
      // time known), so none of the key's is on its way to Qt either.
      holds.pop_back();
    }
  }
}

const TKeyTimes::THold* TKeyTimes::Judge(uint8_t key, uint32_t time) {
  std::vector<THold>& holds = keys_[key];
  for (size_t i = holds.size(); i-- > 0;) {
    const THold& h = holds[i];
    if (!h.sinceEver && Before(time, h.from)) continue;
    // A report's time is that of an event before it: an event of that same
    // time belongs to the hold before, where that one lasted until then.
    if (h.reported && !h.sinceEver && time == h.from && i > 0) {
      const THold& before = holds[i - 1];
      if (!Before(time, before.from) && (before.open || !Before(before.to, time))) --i;
    }
    holds.erase(holds.begin(), holds.begin() + ptrdiff_t(i));
    return &holds.front();
  }
  return nullptr;
}

TKeyTimes::TPress TKeyTimes::Press(uint32_t code, uint32_t time, bool marked) {
  if (code == 0 || code >= kKeys) return {marked, 0};
  const THold* h = Judge(uint8_t(code), time);
  if (!h) return {};
  return {DownBefore(*h, time) && (h->open || !Before(h->to, time)), h->id};
}

bool TKeyTimes::ReleaseIsHalf(uint32_t code, uint32_t time, bool marked) {
  if (code == 0 || code >= kKeys) return marked;
  const THold* h = Judge(uint8_t(code), time);
  return h && DownBefore(*h, time) && (h->open || Before(time, h->to));
}

std::optional<TReleasePairs::TRelease> TReleasePairs::Next(bool keyPress, uint8_t key, uint32_t time) {
  if (!pending_) return std::nullopt;
  TRelease r = *std::exchange(pending_, std::nullopt);
  r.real = !(keyPress && key == r.key && time == r.time);
  return r;
}
