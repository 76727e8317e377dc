// Fonts as the layout files describe them (name, height in pixels, style,
// colour), and the substitution of the Windows faces they name by the
// Liberation faces of the same metrics.
#pragma once

#include "tcolor.h"

#include <QFont>
#include <QString>

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The stored description of a control's font. Height < 0 is the character
// height in pixels, > 0 the cell height; Size is in points at 96 pixels per inch.
struct TFont {
  QString Name = QStringLiteral("MS Sans Serif");
  int Height = -11;
  TFontStyles Style = 0;
  TColor Color = clWindowText;
  int Charset = 1;  // DEFAULT_CHARSET

  int Size() const;
  void SetSize(int points);
  QFont ToQFont() const;

  bool operator==(const TFont&) const = default;
};

// Maps "MS Sans Serif", "Tahoma", "Arial" and the rest of the Windows faces
// to Liberation Sans, Serif or Mono. Call once after the QApplication exists.
void InstallFontSubstitutions();
