// The machine's 16-character alphanumeric display: 16 cells of 16 line
// segments and a decimal point each, lit segments in the shown colour (the
// brightness the board sets), unlit ones dim, on a background colour.
#pragma once

#include "controls.h"

#include <array>
#include <cstdint>
#include <string_view>

// Up to 16 characters with their length. A cell shows its character byte
// whatever the length, so the bytes past the text still count.
struct TFACaption {
  uint8_t Length = 0;
  std::array<uint8_t, 16> Chars{};

  std::string_view Text() const { return {reinterpret_cast<const char*>(Chars.data()), Length}; }
};

// Segment masks of character codes 0-127: bit n lights segment n. Codes
// 128-255 have no segments.
uint16_t SegmentMask(uint8_t code);

class TFruitAlpha : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TFruitAlpha(QWidget* parent = nullptr);

  TColor LitColor() const { return litColor_; }
  void SetLitColor(TColor value);  // also sets ShowColor
  TColor ShowColor() const { return showColor_; }
  void SetDispColor(TColor value);
  TColor UnLitColor() const { return unlitColor_; }
  void SetUnLitColor(TColor value);
  TColor BGColor() const { return bgColor_; }
  void SetBGColor(TColor value);
  const TFACaption& Caption() const { return caption_; }
  // The first 16 bytes of text, padded with blanks; an unchanged text draws nothing.
  void SetText(std::string_view text);
  const TFACaption& Decimals() const { return decimals_; }
  // A '.' at position i lights the decimal point of cell i + 1.
  void SetDecimals(std::string_view text);

  TNotifyEvent OnChange;
  void DoChange();

 protected:
  void Paint() override;

 private:
  bool Store(TFACaption& field, std::string_view text);
  void DrawChar(TCanvas& c, int cell);

  TColor litColor_ = clAqua;
  TColor unlitColor_ = clGray;
  TColor showColor_ = clAqua;
  TColor bgColor_ = clBlack;
  TFACaption caption_;
  TFACaption decimals_;
};
