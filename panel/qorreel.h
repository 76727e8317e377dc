// One mechanical reel seen through its window: a strip of up to 24 symbol
// pictures on a drum of 48 steps, shown as one row or as three rows with the
// outer ones squeezed to half height. Each row has a lamp behind it: a lit row
// is multiplied by the lamp mask, an unlit one darkened. The window picture of
// a position is composed when it is painted, and only that picture and the
// lamp mask stretched over the rows are kept: a step costs a few stretches of
// the symbols and one pass over the reel's pixels, whatever the reel's size
// and symbols, and no reel keeps more than three pictures of its composition
// size.
#pragma once

#include "controls.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

enum TWinlineOption : uint8_t { vwhNone, vwhOne, vwhTwo, vwhThree, vwdLeft, vwdCenter, vwdRight };
// A set of TWinlineOption: bit n for value n.
using TWinlineOptions = uint8_t;
constexpr TWinlineOptions WinlineSet(TWinlineOption o) { return TWinlineOptions(1u << o); }

inline constexpr int ReelSteps = 48;  // drum positions
inline constexpr int MaxReelSymbols = 24;
// The composed pictures stay within a fixed size: a reel of more pixels than
// this composes its pictures at a smaller scale and paints them stretched.
inline constexpr int64_t MaxComposedPixels = int64_t(1) << 17;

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

  // Fixes what the window pictures are composed from: the symbols, the lamp
  // mask, the dark level, the stops, the rows shown and the size; setters of
  // these only repaint until the next call. The pictures the reel keeps for
  // painting (the mask stretched over the rows, the picture of the position
  // shown and one shaded row) are charged to the memory budget in force
  // (membudget.h) before they are made.
  void ComposeImages();
  // Composes the window picture of a position index (0-47) with the lamps off
  // (lampSet 0) or on (1), at ComposeSize, from the reel's settings as they
  // are now.
  void DrawReel(int positionIndex, int lampSet, QImage& dest) const;
  // The reel's size, or its shape scaled down to MaxComposedPixels.
  QSize ComposeSize() const;
  // The picture the reel keeps for a position: the unshaded window picture of
  // the position last painted (both lamp sets are shaded from it as they are
  // painted); a null picture for any other position.
  const QImage& ComposedImage(int lampSet, int positionIndex) const;
  // Bytes of every picture the reel keeps for painting, beside its symbols,
  // lamp mask and overlay.
  int64_t ComposedBytes() const;

 protected:
  void Paint() override;

 private:
  // What the window pictures are composed from, as ComposeImages found it.
  struct TComposition {
    QSize size;  // empty: nothing to paint
    int numStops = 24, visStops = 3;
    bool lamped = true;
    bool scaled = false;  // composed below the reel's size, painted stretched
    std::array<QImage, MaxReelSymbols> symbols;
    std::array<uint8_t, 256> dark{};  // a channel darkened by the dark level
    // The lamp mask stretched over each row of three, or over the one row.
    std::array<QImage, 3> masks;
    // For each pixel row of the middle of three rows, when it is shaded at
    // another height than its own: the picture's row it shows and the row
    // of its mask.
    std::vector<std::pair<int, int>> middle;
  };
  // The reel's settings as they are now.
  TComposition Composition() const;
  // The unshaded window picture of a position index.
  static QImage Compose(const TComposition& c, int position);
  // Row `row` of the window picture (0-2 of three, 0 of one), shaded as lit
  // (lampSet 1) or unlit (0) from the unshaded picture into `to`.
  static void ShadeRow(const TComposition& c, const QImage& unshaded, QImage& to, int row, int lampSet);
  void Changed() { Invalidate(); }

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
  QImage lampMask_;
  QImage overlay_;
  int stepsPerStop_ = 2;
  int darkLevel_ = 0;
  TComposition composition_;
  QImage shown_;  // the unshaded picture of shownPosition_
  int shownPosition_ = -1;
  int lastStop_ = -1;  // the whole stop painted last without Smooth; -1: none yet
  QImage row_;  // the shaded rows, kept for the next paint
  std::array<int, 3> rowLamps_{-1, -1, -1};  // the lamp set each row of row_ is shaded for; -1: none
};
