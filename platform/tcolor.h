// Colours as the layout files store them: 0x00BBGGRR, or a system colour code
// (bit 31 set, the low byte the system colour index). System colours resolve
// through a fixed table of classic values, so a layout looks the same on every
// desktop theme. Convert to QColor only at the moment of drawing.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

using TColor = uint32_t;

inline constexpr TColor clSystemColor = 0x80000000u;

// The 16 basic colours.
inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;

// System colours, by Windows system colour index.
inline constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
                        clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
                        clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
                        clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8,
                        clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
                        clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12,
                        clHighlight = clSystemColor | 13, clHighlightText = clSystemColor | 14,
                        clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
                        clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
                        clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
                        cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22,
                        clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24;

inline constexpr TColor clNone = 0x1FFFFFFF;

// The RGB value (0x00BBGGRR) of a colour: system colours from the classic
// table (an index past the table gives black), anything else masked to 24 bits.
TColor ColorToRGB(TColor c);

inline constexpr uint32_t GetRValue(TColor rgb) { return rgb & 0xFF; }
inline constexpr uint32_t GetGValue(TColor rgb) { return (rgb >> 8) & 0xFF; }
inline constexpr uint32_t GetBValue(TColor rgb) { return (rgb >> 16) & 0xFF; }
inline constexpr TColor RGB(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16; }

// Drawing conversions: the resolved colour as an opaque QColor / QRgb, and back.
QColor ToQColor(TColor c);
QRgb ToQRgb(TColor c);
inline TColor FromQRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }

// The stored colour identifiers ("clBtnFace", in any letter case; first match wins).
std::optional<TColor> ColorFromIdent(std::string_view name);
