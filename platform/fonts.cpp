#include "fonts.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPixelsPerInch = 96;

struct Substitution {
  const char* face;
  const char* liberation;
};

constexpr Substitution kSubstitutions[] = {
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},        {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},   {"Courier", "Liberation Mono"},
};

}  // namespace

int TFont::Size() const {
  // -Height * 72 / 96, rounded as the class library's MulDiv does.
  const int64_t num = -int64_t(Height) * 72;
  return int((num + (num < 0 ? -kPixelsPerInch / 2 : kPixelsPerInch / 2)) / kPixelsPerInch);
}

void TFont::SetSize(int points) {
  const int64_t num = int64_t(points) * kPixelsPerInch;
  Height = -int((num + (num < 0 ? -36 : 36)) / 72);
}

QFont TFont::ToQFont() const {
  QFont f(Name);
  // The character height in pixels; a cell height counts as the same height
  // less a typical internal leading of a fifth.
  const int px = Height < 0 ? -Height : (Height > 0 ? std::max(1, Height * 4 / 5) : 11);
  f.setPixelSize(px);
  f.setBold(Style & fsBold);
  f.setItalic(Style & fsItalic);
  f.setUnderline(Style & fsUnderline);
  f.setStrikeOut(Style & fsStrikeOut);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void InstallFontSubstitutions() {
  for (const Substitution& s : kSubstitutions) QFont::insertSubstitution(s.face, s.liberation);
}
