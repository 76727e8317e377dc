// The layout's components by kind, as the board and the input handling reach
// them. The tables only point at the components; the workspace owns them.
// Whoever fills the tables calls BoardBindTables afterwards, so the board's
// own indexes over them match what they hold.
#pragma once
#include <cstdint>

class TFruitAlpha;
class TQORReel;
class TLabel;
class TCheckBox;
class TImage;
class TColorLamp;
class TDsFancyButton;
class TFruitLED;
class TFruitLamp;

inline constexpr int kMaxReels = 6;
inline constexpr int kMaxLabels = 255;
inline constexpr int kMaxCheckBoxes = 255;
inline constexpr int kMaxImages = 255;
inline constexpr int kMaxColorLamps = 300;
inline constexpr int kMaxFancyButtons = 80;
inline constexpr int kMaxLeds = 32;
inline constexpr int kMaxFruitLamps = 300;

// Entries 0 .. count - 1 of each table are valid.
struct TLayoutTables {
  TFruitAlpha* Alpha;
  TQORReel* Reels[kMaxReels];
  int32_t ReelCount;
  TLabel* Labels[kMaxLabels];
  int32_t LabelCount;
  TCheckBox* CheckBoxes[kMaxCheckBoxes];
  int32_t CheckBoxCount;
  TImage* Images[kMaxImages];
  int32_t ImageCount;
  TColorLamp* ColorLamps[kMaxColorLamps];
  int32_t ColorLampCount;
  TDsFancyButton* FancyButtons[kMaxFancyButtons];
  int32_t FancyButtonCount;
  TFruitLED* Leds[kMaxLeds];
  int32_t LedCount;
  TFruitLamp* FruitLamps[kMaxFruitLamps];
  int32_t FruitLampCount;
  int32_t ReservedCount;  // from the layout header; read by nothing
};
extern TLayoutTables LayoutTables;

// Takes the layout in the tables onto the board: indexes the lamp components
// and buttons by lamp number and the reels by reel number, and copies each
// reel's opto inversion into OptoInvert. Counts above a table's capacity are
// taken as the capacity. Call it between slices, after every change of the
// tables.
void BoardBindTables();
