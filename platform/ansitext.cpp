/*
 * Converts between 8-bit text and QString one unit at a time: bytes 0x80–0x9F go through the
 * 32-entry kHigh table, and any other byte becomes the code point of the same number. ToAnsi
 * reverses this with a range check, then a search of the table, and writes '?' when neither
 * matches.
 */
#include "ansitext.h"

#include <array>

namespace {

// 0x80-0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t AnsiToUnicode(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b); }

int UnicodeToAnsi(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u) return int(0x80 + i);
  }
  return -1;
}

}  // namespace

QString FromAnsi(std::string_view bytes) {
  QString out(qsizetype(bytes.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (size_t i = 0; i < bytes.size(); ++i) d[i] = QChar(AnsiToUnicode(static_cast<unsigned char>(bytes[i])));
  return out;
}

std::string ToAnsi(const QString& text) {
  std::string out;
  out.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A character outside the basic plane is one character, so one '?'.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    // For a surrogate pair, c is the high surrogate, which neither the ranges nor the table hold,
    // so the pair yields -1 and one '?'.
    const int b = UnicodeToAnsi(c.unicode());
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}
