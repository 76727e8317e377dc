// What a layout component's Tag says about its binding to the board. Each
// component class reads the bits of its 32-bit Tag in its own way; the fields
// are kept in one table of (first bit, width) and read through it.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>

enum class TTagField : uint8_t {
  Reel,          // reel window: board reel 0-15 (only 0-5 name a reel)
  OptoInvert,    // reel window: the reel's opto bit reads inverted
  Lamp1,         // colour or image lamp: lamp number shown as slLamp1
  Lamp2,         // colour or image lamp: second lamp number, shown as slLamp2
  TwoLamps,      // colour or image lamp: Lamp2 is used
  InputBit,      // push button or check box: bit 0-7 of the input byte
  InputPort,     // push button or check box: InputPorts cell 0-15
  Coin,          // push button: a coin button, bits 0-6 are the coin index
  CoinIndex,     // push button with Coin: the coin index 0-127
  ButtonLamp,    // push button: lamp number of the button's own lamp
  Key,           // push button: key number 0-63, 0 = none
  DisableUnlit,  // push button: disabled when its lamp goes dark
  Lamped,        // push button: the lamp ButtonLamp drives it and enables it
  Digit,         // LED digit: strobe 0-15 whose segment byte it shows
  Count
};

struct TTagFieldBits {
  uint8_t first;
  uint8_t width;
};

inline constexpr TTagFieldBits kTagFieldBits[static_cast<int>(TTagField::Count)] = {
    {0, 4},   // Reel
    {4, 1},   // OptoInvert
    {0, 8},   // Lamp1
    {8, 8},   // Lamp2
    {17, 1},  // TwoLamps
    {0, 3},   // InputBit
    {3, 4},   // InputPort
    {7, 1},   // Coin
    {0, 7},   // CoinIndex
    {8, 8},   // ButtonLamp
    {16, 6},  // Key
    {22, 1},  // DisableUnlit
    {23, 1},  // Lamped
    {0, 4},   // Digit
};

constexpr int32_t TagField(int32_t tag, TTagField field) {
  const TTagFieldBits f = kTagFieldBits[static_cast<int>(field)];
  return static_cast<int32_t>((static_cast<uint32_t>(tag) >> f.first) & ((1u << f.width) - 1));
}

constexpr int32_t TagReel(int32_t tag) { return TagField(tag, TTagField::Reel); }
constexpr bool TagOptoInvert(int32_t tag) { return TagField(tag, TTagField::OptoInvert) != 0; }
constexpr int32_t TagLamp1(int32_t tag) { return TagField(tag, TTagField::Lamp1); }
constexpr int32_t TagLamp2(int32_t tag) { return TagField(tag, TTagField::Lamp2); }
constexpr bool TagTwoLamps(int32_t tag) { return TagField(tag, TTagField::TwoLamps) != 0; }
constexpr int32_t TagInputBit(int32_t tag) { return TagField(tag, TTagField::InputBit); }
constexpr int32_t TagInputPort(int32_t tag) { return TagField(tag, TTagField::InputPort); }
constexpr bool TagCoin(int32_t tag) { return TagField(tag, TTagField::Coin) != 0; }
constexpr int32_t TagCoinIndex(int32_t tag) { return TagField(tag, TTagField::CoinIndex); }
constexpr int32_t TagButtonLamp(int32_t tag) { return TagField(tag, TTagField::ButtonLamp); }
constexpr int32_t TagKey(int32_t tag) { return TagField(tag, TTagField::Key); }
constexpr bool TagDisableUnlit(int32_t tag) { return TagField(tag, TTagField::DisableUnlit) != 0; }
constexpr bool TagLamped(int32_t tag) { return TagField(tag, TTagField::Lamped) != 0; }
constexpr int32_t TagDigit(int32_t tag) { return TagField(tag, TTagField::Digit); }

// The board has six reels; a reel window whose TagReel is 6-15 names none of
// them and is only drawn.
inline constexpr int32_t kBoardReels = 6;
constexpr bool TagNamesReel(int32_t tag) { return TagReel(tag) < kBoardReels; }

// The coin code a coin button writes into the coin cell, by coin index;
// -1 for an index that has no coin (7 and above).
inline constexpr int32_t kCoinCodes[] = {0xD7, 0xC3, 0xD4, 0xD1, 0xD2, 0xC5, 0xC0};
constexpr int32_t TagCoinCode(int32_t tag) {
  const int32_t index = TagCoinIndex(tag);
  return index < static_cast<int32_t>(std::size(kCoinCodes)) ? kCoinCodes[index] : -1;
}

// The virtual-key code of a key number (TagKey): 1 Space, 2 Enter, 3 0xDF,
// 4-13 the digits 0-9, 14-42 the codes 0x41-0x5D; 0 for every other number.
constexpr int32_t TagKeyVirtualKey(int32_t key) {
  if (key == 1) return 0x20;
  if (key == 2) return 0x0D;
  if (key == 3) return 0xDF;
  if (key >= 4 && key <= 13) return 0x30 + key - 4;
  if (key >= 14 && key <= 42) return 0x41 + key - 14;
  return 0;
}

// The layout component classes whose Tag the board reads (and those whose
// Tag it does not), for the hint texts.
enum class TTagClass : uint8_t { Reel, ColorLamp, FruitLamp, FancyButton, Led, CheckBox, Alpha, Image, Label };

// The tool-tip text that shows a component's binding: decimal numbers, with
// " - " between the two lamps of a two-lamp lamp and between a lamped
// button's input (or coin) field and its lamp.
std::string TagHint(TTagClass cls, int32_t tag);
