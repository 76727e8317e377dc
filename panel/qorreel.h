// One mechanical reel seen through its window: a strip of up to 24 symbol
// pictures on a drum of 48 steps, shown as one row or as three rows with the
// outer ones squeezed to half height. Each row has a lamp behind it: a lit row
// is multiplied by the lamp mask, an unlit one darkened. All 96 window
// pictures (48 positions, lamps off and on) are composed in advance, so a
// step costs one stretch (one row) or three copies (three rows).
#pragma once

#include "controls.h"

#include <QImage>
#include <array>
#include <cstdint>

enum TWinlineOption : uint8_t { vwhNone, vwhOne, vwhTwo, vwhThree, vwdLeft, vwdCenter, vwdRight };
// A set of TWinlineOption: bit n for value n.
using TWinlineOptions = uint8_t;
constexpr TWinlineOptions WinlineSet(TWinlineOption o) { return TWinlineOptions(1u << o); }

inline constexpr int ReelSteps = 48;  // drum positions
inline constexpr int MaxReelSymbols = 24;
// The composed pictures stay within a fixed budget: a reel of more pixels than
// this composes its 96 pictures at a smaller scale and paints them stretched.
inline constexpr int64_t MaxComposedPixels = int64_t(1) << 17;

// Per-pixel shading of a picture: each channel times the mask's channel / 255.
void ShadedMask(QImage& picture, const QImage& mask);
// Each channel becomes the low 8 bits of channel x level / 255.
void Darkness(QImage& picture, int level);

class TQORReel : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TQORReel(QWidget* parent = nullptr);

  // Position is 0-47: other values wrap round the drum.
  int Position() const { return position_; }
  void SetPosition(int value);
  bool Lamped() const { return lamped_; }
  void SetLamped(bool value);
  // 12, 16 or 24 symbols; any other count is taken as 24.
  int NumStops() const { return numStops_; }
  void SetNumStops(int value);
  int VisStops() const { return visStops_; }
  void SetVisStops(int value);
  TWinlineOptions Winlines() const { return winlines_; }
  TWinlineOptions& Winlines() { return winlines_; }  // changed in place without a repaint
  void SetWinlines(TWinlineOptions value);
  int BorderWidth() const { return borderWidth_; }
  void SetBordWidth(int value);
  int WinlineThickness() const { return winlineThickness_; }
  void SetWlThickness(int value);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value);
  const QImage& LampMask() const { return lampMask_; }
  QImage& LampMask() { return lampMask_; }  // loaded in place without a repaint
  void SetLampMask(const QImage* bitmap);
  const QImage& Overlay() const { return overlay_; }
  void SetOverlay(const QImage* bitmap);
  // Row lamp bits: 1 top, 2 middle, 4 bottom (a one-row reel uses bit 2).
  int Lamps() const { return lamps_; }
  void SetLamps(int value);
  int Offset() const { return offset_; }
  void SetOffset(int value);  // negative values are stored as 0
  int DarkLevel() const { return darkLevel_; }
  void SetDarkLevel(int value);

  bool CanToggle = true;
  bool Draggable = true;

  int StepsPerStop() const { return stepsPerStop_; }
  // The position shown: (Position + Offset) mod 48.
  int GetPosition() const;

  // Symbol k at index k + 1 (1-24); other indexes are ignored. The reel keeps a
  // copy; call ComposeImages after changing them.
  void SetReelImage(int index, const QImage* bitmap);
  const QImage& GetReelImage(int index) const;

  // Rebuilds the 96 window pictures from the symbols, the lamp mask, the dark
  // level and the size; setters of these only repaint. Each picture is
  // charged to the memory budget in force (membudget.h) before it is drawn.
  void ComposeImages();
  // Composes the window picture of a position index (0-47) with the lamps off
  // (lampSet 0) or on (1), at ComposeSize.
  void DrawReel(int positionIndex, int lampSet, QImage& dest) const;
  // The reel's size, or its shape scaled down to MaxComposedPixels.
  QSize ComposeSize() const;
  const QImage& ComposedImage(int lampSet, int positionIndex) const;

 protected:
  void Paint() override;

 private:
  void Changed() { Invalidate(); }
  // Steps per stop of the composition: 4, 3 and 2 for 12, 16 and 24 stops.
  int CompositionSteps() const;
  void Shade(QImage& picture, int lampSet) const;

  int numStops_ = 24;
  int visStops_ = 3;
  bool lamped_ = true;
  int lamps_ = 0;
  int position_ = 0;
  TWinlineOptions winlines_ = WinlineSet(vwhOne);
  int borderWidth_ = 0;
  int offset_ = 0;
  int winlineThickness_ = 0;
  bool smooth_ = true;
  std::array<QImage, MaxReelSymbols> reelImages_;
  std::array<std::array<QImage, ReelSteps>, 2> composed_;
  QImage lampMask_;
  QImage overlay_;
  int stepsPerStop_ = 2;
  int darkLevel_ = 0;
  bool composedScaled_ = false;  // the pictures were composed below the reel's size
};
