/*
 * Resolves stored colour codes to RGB, converts them for drawing, and maps colour identifiers to
 * codes. ColorToRGB is the only place that looks system colours up in the fixed table. ToQRgb and
 * ToQColor build on it, so every drawing conversion sees the same resolved value.
 */
#include "tcolor.h"

#include <array>
#include <strings.h>

namespace {

// The classic desktop scheme, by system colour index 0-24.
constexpr std::array<TColor, 25> kSystemColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3D dark shadow
    RGB(192, 192, 192),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

// One identifier and the colour code it stands for, as read from a layout.
struct ColorIdent {
  std::string_view name;
  TColor value;
};

// ColorFromIdent searches this in order. The names are distinct even when case is ignored, so the
// order never changes a result.
constexpr ColorIdent kColorIdents[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
};

}  // namespace

TColor ColorToRGB(TColor c) {
  // Bit 31 marks a system colour, and its low byte indexes the table: clBtnFace (index 15) gives
  // RGB(192, 192, 192), while index 30 is past the 25 entries and gives black.
  if (c & clSystemColor) {
    const uint32_t index = c & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  // Other codes keep only their 24 colour bits, so clNone (0x1FFFFFFF) resolves to 0xFFFFFF, which
  // is white.
  return c & 0x00FFFFFF;
}

QRgb ToQRgb(TColor c) {
  const TColor rgb = ColorToRGB(c);
  // The low byte is red, so clRed (0x0000FF) becomes qRgb(255, 0, 0), fully opaque.
  return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QColor ToQColor(TColor c) { return QColor::fromRgb(ToQRgb(c)); }

std::optional<TColor> ColorFromIdent(std::string_view name) {
  for (const ColorIdent& e : kColorIdents) {
    // The lengths are compared first so that strncasecmp over name.size() never matches a prefix,
    // such as "clGray" against "clGrayText".
    if (e.name.size() == name.size() && strncasecmp(e.name.data(), name.data(), name.size()) == 0) return e.value;
  }
  return std::nullopt;
}
