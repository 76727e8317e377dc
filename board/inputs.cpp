// The user's changes to the inputs, held so that the program sees each one.
//
// The program samples the inputs once in a while, a game often once a frame,
// which can be longer than a slice; a press and a release that both arrive
// between two of its reads would otherwise never be seen. Every input (each
// bit of the sixteen cells, the coin cell, each panel switch) remembers the
// slice count at its last change, and the board marks it unread until the
// program reads the byte that shows it. A change of an input whose last
// change is not seen yet (no slice has ended since, or the program has not
// read it and has had fewer than kMaxSlicesUnread slices to) waits in a short
// queue, and after each slice the first waiting change of every input whose
// last change is seen is made.
#include <bit>

#include "qor.h"

bool CoinCellUnread = false;

namespace {

// Inputs by number: the bits of the cells (cell * 8 + bit), the coin cell,
// the bits of PanelSwitches.
constexpr int kBitInputs = kInputCells * 8;
constexpr int kCoinInput = kBitInputs;
constexpr int kSwitchInputs = kCoinInput + 1;
constexpr int kInputCount = kSwitchInputs + 8;

struct TChange {
  int32_t input;
  int32_t value;  // 1 open / 0 closed for a bit, on / off for a switch, the coin cell's value
};

// More than a burst of taps can fill between two slices. When it is full the
// newest change of an input takes the place of its last waiting one, or is
// made at once when none of that input waits, so every input still ends as
// the user left it.
constexpr int kMaxWaiting = 256;
TChange Waiting[kMaxWaiting];
int WaitingCount = 0;

uint32_t SlicesEnded = 0;
// SlicesEnded + 1 at an input's last change; equal to SlicesEnded + 1 while
// no slice has ended since.
uint32_t ChangedBefore[kInputCount] = {};

int32_t ValueOf(int32_t input) {
  if (input < kBitInputs) return InputPorts[input >> 3] >> (input & 7) & 1;
  if (input == kCoinInput) return InputPorts[kCoinCell];
  return PanelSwitches >> (input - kSwitchInputs) & 1;
}

// Makes the change; one that alters the input's value leaves it unseen.
void Make(const TChange& c) {
  const bool changed = ValueOf(c.input) != c.value;
  const int32_t unread = changed ? -1 : 0;
  if (c.input < kBitInputs) {
    int32_t& cell = InputPorts[c.input >> 3];
    const int32_t mask = 1 << (c.input & 7);
    cell = c.value ? cell | mask : cell & (0xFF - mask);
    InputCellsUnread[c.input >> 3] |= mask & unread;
  } else if (c.input == kCoinInput) {
    InputPorts[kCoinCell] = c.value;
    if (changed) CoinCellUnread = true;
  } else {
    const int32_t mask = 1 << (c.input - kSwitchInputs);
    PanelSwitches = c.value ? PanelSwitches | mask : PanelSwitches & (0xFF - mask);
    SwitchesUnread |= mask & unread;
  }
  if (changed) ChangedBefore[c.input] = SlicesEnded + 1;
}

bool Unread(int32_t input) {
  if (input < kBitInputs) return InputCellsUnread[input >> 3] >> (input & 7) & 1;
  if (input == kCoinInput) return CoinCellUnread;
  return SwitchesUnread >> (input - kSwitchInputs) & 1;
}

// The program has not had its look at the input's last change yet. The coin
// cell waits for its read however long it takes: a coin code that went
// unread would be a coin lost.
bool Unseen(int32_t input) {
  const uint32_t slicesSince = SlicesEnded + 1 - ChangedBefore[input];
  if (slicesSince == 0) return true;
  return Unread(input) && (slicesSince < kMaxSlicesUnread || input == kCoinInput);
}

TChange* LastWaiting(int32_t input) {
  for (int i = WaitingCount; i-- > 0;)
    if (Waiting[i].input == input) return &Waiting[i];
  return nullptr;
}

void Change(int32_t input, int32_t value) {
  const TChange c{input, value};
  if (!ProgramLoaded) {
    Make(c);
    return;
  }
  if (TChange* last = LastWaiting(input)) {
    if (last->value == value) return;
    if (WaitingCount < kMaxWaiting)
      Waiting[WaitingCount++] = c;
    else
      last->value = value;
    return;
  }
  // A change to the value the input has is made at once: there is nothing
  // new to see (closing a closed bit still clears bits 8-31 of its cell).
  if (ValueOf(input) == value || !Unseen(input) || WaitingCount == kMaxWaiting) {
    Make(c);
    return;
  }
  Waiting[WaitingCount++] = c;
}

}  // namespace

void BoardSetInputBit(int32_t cell, int32_t bit, bool closed) {
  Change((cell & (kInputCells - 1)) * 8 + (bit & 7), closed ? 0 : 1);
}

void BoardSetCoinCell(int32_t value) { Change(kCoinInput, value); }

void BoardSetPanelSwitch(int32_t mask, bool on) {
  Change(kSwitchInputs + (std::countr_zero(static_cast<uint32_t>(mask)) & 7), on ? 1 : 0);
}

void BoardMakeWaitingChanges() {
  for (int i = 0; i < WaitingCount; ++i) Make(Waiting[i]);
  WaitingCount = 0;
}

void BoardSliceEnded() {
  ++SlicesEnded;
  if (WaitingCount == 0) return;
  // At most one change per input and slice, in the order they came: a change
  // made here leaves its input unseen until a later slice has ended with the
  // input read, which holds back the input's later changes; one that changes
  // nothing does not.
  int kept = 0;
  for (int i = 0; i < WaitingCount; ++i) {
    const TChange c = Waiting[i];
    if (Unseen(c.input))
      Waiting[kept++] = c;
    else
      Make(c);
  }
  WaitingCount = kept;
}
