#include "gamefile.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "ansitext.h"
#include "exceptions.h"
#include "hrdware.h"
#include "msgbox.h"
#include "odometer.h"
#include "qor.h"
#include "safefile.h"
#include "snd7759.h"
#include "stream.h"

namespace {

// What a key sets, and which entry of its target.
enum class TTarget { Name, Coin, Cell, Dip, MeterNumber, MeterReading, Hopper };

struct TKey {
  const char* key;
  TTarget target;
  int index;
};

enum { kProg1, kProg2, kSound, kLayout };

// In the order the writer writes them.
constexpr std::array<TKey, 30> kKeys = {{
    {"PROG1", TTarget::Name, kProg1},
    {"PROG2", TTarget::Name, kProg2},
    {"SOUND", TTarget::Name, kSound},
    {"LAYOUT", TTarget::Name, kLayout},
    {"COIN", TTarget::Coin, 14},
    {"SPEED", TTarget::Cell, 15},
    {"PCKEY", TTarget::Cell, 12},
    {"SPKEY", TTarget::Cell, 11},
    {"DIPS", TTarget::Cell, 13},
    {"DIP1", TTarget::Dip, 0},
    {"DIP2", TTarget::Dip, 1},
    {"DIP3", TTarget::Dip, 2},
    {"DIP4", TTarget::Dip, 3},
    {"DIP5", TTarget::Dip, 4},
    {"DIP6", TTarget::Dip, 5},
    {"DIP7", TTarget::Dip, 6},
    {"DIP8", TTarget::Dip, 7},
    {"MTR1", TTarget::MeterNumber, 0},
    {"MTR2", TTarget::MeterNumber, 1},
    {"MTR3", TTarget::MeterNumber, 2},
    {"MTR4", TTarget::MeterNumber, 3},
    {"MTR5", TTarget::MeterNumber, 4},
    {"MTRCI", TTarget::MeterReading, 0},
    {"MTRCO", TTarget::MeterReading, 1},
    {"MTRTI", TTarget::MeterReading, 2},
    {"MTRTO", TTarget::MeterReading, 3},
    {"MTRRF", TTarget::MeterReading, 4},
    {"HOPPER1", TTarget::Hopper, 0},
    {"HOPPER2", TTarget::Hopper, 1},
    {"HOPPER3", TTarget::Hopper, 2},
}};

constexpr int32_t kParallelCoin = 1;
constexpr int32_t kBinaryCoin = 2;

QString& NameOf(TGameFileNames& names, int index) {
  switch (index) {
    case kProg1: return names.Prog1;
    case kProg2: return names.Prog2;
    case kSound: return names.Sound;
    default: return names.Layout;
  }
}

// Leading white space, an optional sign, decimal digits up to the first other
// character; no digits give 0. Wraps modulo 2^32, so a meter reading written
// as a negative number reads back as the unsigned value it was.
int32_t ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10u + uint32_t(text[i] - '0');
  return static_cast<int32_t>(negative ? 0u - n : n);
}

void SetMeterReading(int meter, uint32_t value) {
  MeterReadings[meter] = value;
  if (MeterOdometers[meter]) MeterOdometers[meter]->SetValue(value);
}

uint32_t MeterReading(int meter) {
  return MeterOdometers[meter] ? MeterOdometers[meter]->Value() : MeterReadings[meter];
}

void Apply(const TKey& key, std::string_view value, TGameFileNames& names) {
  switch (key.target) {
    case TTarget::Name: NameOf(names, key.index) = FromAnsi(value); break;
    case TTarget::Coin: {
      const bool parallel = value == "PARALLEL";
      InputPorts[key.index] = parallel ? kParallelCoin : kBinaryCoin;
      InputPorts[kCoinCell] = parallel ? 0xFF : 0xDF;
      break;
    }
    case TTarget::Cell: InputPorts[key.index] = ParseNumber(value); break;
    case TTarget::Dip: DipLabels[key.index] = FromAnsi(value); break;
    case TTarget::MeterNumber: MeterNumbers[key.index] = ParseNumber(value); break;
    case TTarget::MeterReading: SetMeterReading(key.index, static_cast<uint32_t>(ParseNumber(value))); break;
    case TTarget::Hopper: HopperFitted[key.index] = ParseNumber(value); break;
  }
}

// The key a line sets, with its value, or no key for a line that sets
// nothing. A bare key (no '=') sets the empty value.
struct TSetting {
  const TKey* key = nullptr;
  std::string value;
  bool bare = false;
};

TSetting ParseLine(std::string line) {
  // A line is a C string to the format: nothing after a NUL byte counts.
  if (const size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // KEY=value, or a bare KEY with the empty value. A line that starts with
  // '=' has an empty key and sets nothing.
  const size_t equals = line.find('=');
  const std::string_view whole(line);
  const std::string_view key = whole.substr(0, equals);
  const std::string_view value = equals == std::string::npos ? std::string_view() : whole.substr(equals + 1);
  if (key.empty()) return {};
  for (const TKey& k : kKeys)
    if (key == k.key) return {&k, std::string(value), equals == std::string::npos};
  return {};
}

// Some editors start a UTF-8 file with this mark; it belongs to no key.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The next line of text, taken off its front: a line ends at CR LF, at LF, or
// at a CR alone (a file saved with old Macintosh line ends); the last line
// needs no end.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  if (end == std::string_view::npos) {
    text = {};
  } else {
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
  }
  return line;
}

// A text value never breaks its line: a CR or LF (a label pasted into the
// edit) would start a line of its own, which the next read takes as a key.
std::string OneLine(const QString& text) {
  std::string bytes = ToAnsi(text);
  for (char& c : bytes)
    if (c == '\r' || c == '\n') c = ' ';
  return bytes;
}

std::string ValueText(const TKey& key) {
  switch (key.target) {
    // Written back as the game file held them, folders and all: the rewrite
    // names the same files whatever this run loaded of them.
    case TTarget::Name: return OneLine(NameOf(GameFileNames, key.index));
    case TTarget::Coin: return InputPorts[key.index] == kParallelCoin ? "PARALLEL" : "BINARY";
    case TTarget::Cell: return std::to_string(InputPorts[key.index]);
    case TTarget::Dip: return OneLine(DipLabels[key.index]);
    case TTarget::MeterNumber: return std::to_string(MeterNumbers[key.index]);
    case TTarget::MeterReading: return std::to_string(static_cast<int32_t>(MeterReading(key.index)));
    case TTarget::Hopper: return std::to_string(HopperFitted[key.index]);
  }
  return {};
}

}  // namespace

bool ApplyGameFileText(std::string_view text, TGameFileNames& names) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<TSetting> settings;
  // A game file has a line KEY=value, or nothing but key lines: a note with
  // a line that is just a word the keys share ("Sound") is no game file.
  bool assigns = false, onlyKeys = true;
  // Lines of any length are read whole.
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    TSetting setting = ParseLine(std::string(line));
    if (!setting.key) {
      if (line.find_first_not_of(" \t\v\f") != std::string_view::npos) onlyKeys = false;
      continue;
    }
    assigns = assigns || !setting.bare;
    settings.push_back(std::move(setting));
  }
  if (!assigns && !onlyKeys) return false;
  names = {};
  // The labels belong to the game: those of a game file read before this one
  // in the same run are not this game's.
  std::fill(std::begin(DipLabels), std::end(DipLabels), QString());
  for (const TSetting& setting : settings) Apply(*setting.key, setting.value, names);
  return true;
}

bool LoadGameFile(const QString& path, TGameFileNames& names) {
  GameFileLoaded = false;
  std::string text;
  try {
    TFileStream file(path, TFileStream::fmOpenRead);
    const int64_t size = file.Size();
    if (size < 0) return false;
    // Checked before anything is read: a game file is a few hundred bytes.
    if (size > kMaxGameFileSize) {
      MessageBox(QStringLiteral("%1 is too large to be a game file").arg(QDir::toNativeSeparators(path)),
                 QString::fromLatin1(kNotAGameCaption), TMsgIcon::Error);
      return false;
    }
    text.resize(static_cast<size_t>(size));
    file.ReadBuffer(text.data(), static_cast<int32_t>(size));
  } catch (const EStreamError&) {
    return false;
  }
  TGameFileNames read;
  if (!ApplyGameFileText(text, read)) {
    MessageBox(QStringLiteral("%1 is not a game file: it holds none of the game file's settings")
                   .arg(QDir::toNativeSeparators(path)),
               QString::fromLatin1(kNotAGameCaption), TMsgIcon::Error);
    return false;
  }
  names = read;
  GameFileNames = names;
  GameFileLoaded = true;
  return true;
}

std::string GameFileText() {
  std::string text;
  for (const TKey& key : kKeys) text.append(key.key).append("=").append(ValueText(key)).append("\r\n");
  return text;
}

void SaveGameFile(const QString& path) {
  if (!GameFileLoaded) return;
  const std::string text = GameFileText();
  try {
    SaveFileSafely(path, text.data(), text.size());
  } catch (const Exception& e) {
    ShowFileError(e);
  }
}
