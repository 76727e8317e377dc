// Binding a layout to the board: after every layout read the main window
// rebuilds LayoutTables from the workspace's children, shows each component's
// binding as its tool-tip, copies the reels' opto inversion to the board,
// applies the check boxes to the input bits and attaches the alphanumeric
// display. The run is paused meanwhile.
#pragma once

#include <cstdint>

class QWidget;
class TFruitWorkspace;

// The layout component classes. A component is one of them by its exact
// class: a class derived from one is none of them.
enum class TLayoutClass : uint8_t { Alpha, Reel, Image, CheckBox, Label, ColorLamp, Led, FruitLamp, FancyButton, None };
TLayoutClass LayoutClassOf(const QWidget* control);

// Rebuilds LayoutTables from the workspace's children, in the order it visits
// them. A component beyond its table's capacity is left unbound.
void BindLayout(TFruitWorkspace* workspace);

// The input bit of a push button or check box Tag (cell TagInputPort, bit
// TagInputBit), active low: Close clears it, which also clears bits 8-31 of
// the cell; Open sets it. A change the program has not had a slice to see
// makes the next one wait (BoardSetInputBit).
void CloseInputBit(int32_t tag);
void OpenInputBit(int32_t tag);
