#include "keytimes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kKey = 38;

// One step of a case: an event from the server, as the X half has it, or a
// key event Qt delivers with the verdict it must get.
struct TStep {
  enum TWhat {
    Press,       // the server's press (a repeat too, where it repeats with presses)
    Release,     // the server's real release
    Down,        // the keyboard report: the key is down
    Up,          // the keyboard report: the key is up
    QtPress,     // Qt delivers a press: `verdict` repeat?
    QtRelease,   // Qt delivers a release: `verdict` half of a repeat?
  } what;
  uint32_t time = 0;  // for a report: the latest time known (none where `noTime`)
  bool verdict = false;
  char hold = 0;  // Qt's press: the hold it belongs to; steps of one letter share one ('-': none, 0: any)
  bool marked = false;  // Qt's own repeat mark
  bool noTime = false;
  uint32_t code = kKey;
};

TStep Srv(TStep::TWhat what, uint32_t time) { return {what, time}; }
TStep Report(TStep::TWhat what, std::optional<uint32_t> latest) { return {what, latest.value_or(0), false, 0, false, !latest}; }
TStep Qp(uint32_t time, bool repeat, char hold, bool marked = false) { return {TStep::QtPress, time, repeat, hold, marked}; }
TStep Qr(uint32_t time, bool half, bool marked = false) { return {TStep::QtRelease, time, half, 0, marked}; }

// `count` taps from `time`, 50 ms each, 100 ms apart: the server's events,
// then, with `delivered`, what Qt makes of them, each in a hold of its own
// (named from `first` on).
std::vector<TStep> Taps(int count, uint32_t time, bool delivered, char first = 'a') {
  std::vector<TStep> steps;
  for (int n = 0; n < count; ++n) {
    const uint32_t t = time + uint32_t(n) * 100;
    if (delivered) {
      steps.push_back(Qp(t, false, char(first + n)));
      steps.push_back(Qr(t + 50, false));
    } else {
      steps.push_back(Srv(TStep::Press, t));
      steps.push_back(Srv(TStep::Release, t + 50));
    }
  }
  return steps;
}

// A key held from `from` to `to`, repeated every 40 ms from 660 ms on, as the
// server sends it; with `delivered`, what Qt makes of it, in hold `hold`.
std::vector<TStep> Hold(uint32_t from, uint32_t to, bool delivered, char hold) {
  std::vector<TStep> steps{delivered ? Qp(from, false, hold) : Srv(TStep::Press, from)};
  for (uint32_t t = from + 660; t - from < to - from; t += 40)
    steps.push_back(delivered ? Qp(t, true, hold) : Srv(TStep::Press, t));
  steps.push_back(delivered ? Qr(to, false) : Srv(TStep::Release, to));
  return steps;
}

std::vector<TStep> Join(std::initializer_list<std::vector<TStep>> parts) {
  std::vector<TStep> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct TCase {
  const char* what;
  std::vector<TStep> steps;
};

TEST(KeyTimes, EveryVerdictByTheKeysTimes) {
  const TCase cases[] = {
      {"a report before any event; presses from 0x90000000 repeat the key it found down",
       {Report(TStep::Down, std::nullopt), Srv(TStep::Press, 0x90000000), Qp(0x90000000, true, 'r'),
        Srv(TStep::Press, 0x90000028), Qp(0x90000028, true, 'r'), Srv(TStep::Release, 0x90000040),
        Qr(0x90000040, false), Srv(TStep::Press, 0x90000100), Qp(0x90000100, false, 'p')}},
      {"a report at a time of the server's: repeats after it; the key's release before it stays real",
       {Srv(TStep::Press, 0x9FFFFF00), Srv(TStep::Release, 0x9FFFFF50), Report(TStep::Down, 0x9FFFFF50),
        Srv(TStep::Press, 0x9FFFFFF0), Qp(0x9FFFFF00, false, 'a'), Qr(0x9FFFFF50, false),
        Qp(0x9FFFFFF0, true, 'r'), Srv(TStep::Release, 0xA0000000), Qr(0xA0000000, false)}},
      {"a report before any event, the key then reported up: its next press presses",
       {Report(TStep::Down, std::nullopt), Report(TStep::Up, std::nullopt), Srv(TStep::Press, 5),
        Qp(5, false, 'a')}},
      {"a hold across the wrap of the server's clock",
       {Srv(TStep::Press, 0xFFFFFE00), Srv(TStep::Press, 0xFFFFFFF0), Srv(TStep::Press, 0x00000018),
        Srv(TStep::Release, 0x00000030), Srv(TStep::Press, 0x00000100), Qp(0xFFFFFE00, false, 'a'),
        Qp(0xFFFFFFF0, true, 'a'), Qp(0x00000018, true, 'a'), Qr(0x00000030, false), Qp(0x00000100, false, 'b')}},
      {"a repeat pair across the wrap: its release is half",
       {Srv(TStep::Press, 0xFFFFFF00), Qp(0xFFFFFF00, false, 'a'), Qr(0x00000010, true), Qp(0x00000010, true, 'a')}},
      {"taps of equal times (a client's current time, 0) each press and let go",
       {Srv(TStep::Press, 0), Srv(TStep::Release, 0), Srv(TStep::Press, 0), Srv(TStep::Release, 0), Qp(0, false, 0),
        Qr(0, false), Qp(0, false, 0), Qr(0, false)}},
      {"a press and its real release of one time",
       {Srv(TStep::Press, 700), Srv(TStep::Release, 700), Qp(700, false, 'a'), Qr(700, false)}},
      {"a hold, then 8 presses, all waiting at once", Join({Hold(1000, 2000, false, 0), Taps(8, 2100, false),
                                                             Hold(1000, 2000, true, 'H'), Taps(8, 2100, true)})},
      {"a hold, then 20 presses, all waiting at once", Join({Hold(1000, 2000, false, 0), Taps(20, 2100, false),
                                                              Hold(1000, 2000, true, 'H'), Taps(20, 2100, true)})},
      {"a report's hold is none of the key's earlier holds",
       {Srv(TStep::Press, 100), Srv(TStep::Release, 200), Report(TStep::Down, 300), Srv(TStep::Press, 960),
        Qp(100, false, 'a'), Qr(200, false), Qp(960, true, 'r')}},
      {"the hold after a release is a new one, whatever Qt marks",
       {Srv(TStep::Press, 100), Qp(100, false, 'a'), Srv(TStep::Press, 760), Qp(760, true, 'a', true),
        Report(TStep::Up, 800), Srv(TStep::Press, 900), Qp(900, false, 'b', true), Srv(TStep::Release, 950),
        Qr(950, false, true)}},
      {"a key known by no scan code goes by Qt's mark",
       {{TStep::QtPress, 10, false, '-', false, false, 0}, {TStep::QtPress, 20, true, '-', true, false, 0},
        {TStep::QtRelease, 30, true, 0, true, false, 0}, {TStep::QtRelease, 40, false, 0, false, false, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TKeyTimes times;
    std::map<char, uint64_t> holds;
    int n = 0;
    for (const TStep& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      switch (s.what) {
        case TStep::Press: times.Pressed(kKey, s.time); break;
        case TStep::Release: times.Released(kKey, s.time); break;
        case TStep::Down:
        case TStep::Up:
          times.Reported(kKey, s.what == TStep::Down, s.noTime ? std::nullopt : std::optional<uint32_t>(s.time));
          break;
        case TStep::QtPress: {
          const TKeyTimes::TPress p = times.Press(s.code, s.time, s.marked);
          EXPECT_EQ(p.repeat, s.verdict);
          if (s.hold == '-') {
            EXPECT_EQ(p.hold, 0u);
          } else if (s.hold) {
            EXPECT_NE(p.hold, 0u);
            const auto [at, added] = holds.emplace(s.hold, p.hold);
            EXPECT_EQ(at->second, p.hold) << "hold " << s.hold;
            for (const auto& [name, id] : holds)
              if (name != s.hold) EXPECT_NE(id, p.hold) << "holds " << name << " and " << s.hold;
          }
          break;
        }
        case TStep::QtRelease: EXPECT_EQ(times.ReleaseIsHalf(s.code, s.time, s.marked), s.verdict); break;
      }
    }
    // What Qt has delivered is let go: the hold of the latest event stays.
    EXPECT_LE(times.Kept(kKey), 1u);
  }
}

TEST(KeyTimes, ReleasePairs) {
  struct TCase {
    const char* what;
    bool keyPress;
    uint8_t key;
    uint32_t time;
    bool real;
  };
  const TCase cases[] = {
      {"the same key pressed at the same time: half of a repeat", true, kKey, 500, false},
      {"the same key pressed later", true, kKey, 540, true},
      {"another key pressed at the same time", true, kKey + 1, 500, true},
      {"any other event (a click, the keyboard report, our mark)", false, 0, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TReleasePairs pairs;
    EXPECT_EQ(pairs.Next(false), std::nullopt);
    pairs.Released(kKey, 500);
    EXPECT_TRUE(pairs.IsPending(kKey, 500));
    EXPECT_FALSE(pairs.IsPending(kKey, 501));
    EXPECT_EQ(pairs.Next(c.keyPress, c.key, c.time), (TReleasePairs::TRelease{kKey, 500, c.real}));
    EXPECT_FALSE(pairs.Any());
    EXPECT_EQ(pairs.Next(false), std::nullopt);
  }
}

}  // namespace
