// Published properties of the front-panel component classes: what a layout
// file's component stream may set, with the declared default (a property
// equal to it is not written to a stream) and the value the constructor
// gives (what an absent property keeps). The layout reader finds a class's
// table by its class name.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

enum class TPropertyKind { Integer, Boolean, Color, Enum, String, Bitmap, Font, Set, Event };

struct TPublishedProperty {
  const char* name;
  TPropertyKind kind;
  const char* declaredDefault;   // as the stream would spell it; nullptr when none is declared
  const char* constructorValue;  // the value a new component holds
};

struct TPublishedClass {
  const char* className;
  std::span<const TPublishedProperty> properties;
};

// What a drawn control with its own window (the lamp and the reel) publishes
// after its own properties, in stream order.
inline constexpr std::array<TPublishedProperty, 29> kCustomControlProperties{{
    {"Align", TPropertyKind::Enum, "alNone", "alNone"},
    {"Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"},
    {"DragCursor", TPropertyKind::Integer, "crDrag", "crDrag"},
    {"DragMode", TPropertyKind::Enum, "dmManual", "dmManual"},
    {"Enabled", TPropertyKind::Boolean, "True", "True"},
    {"Font", TPropertyKind::Font, nullptr, ""},
    {"ParentColor", TPropertyKind::Boolean, "True", "True"},
    {"ParentFont", TPropertyKind::Boolean, "True", "True"},
    {"ParentShowHint", TPropertyKind::Boolean, "True", "True"},
    {"PopupMenu", TPropertyKind::String, nullptr, ""},
    {"ShowHint", TPropertyKind::Boolean, nullptr, "False"},
    {"Visible", TPropertyKind::Boolean, "True", "True"},
    {"OnClick", TPropertyKind::Event, nullptr, ""},
    {"OnDblClick", TPropertyKind::Event, nullptr, ""},
    {"OnDragDrop", TPropertyKind::Event, nullptr, ""},
    {"OnDragOver", TPropertyKind::Event, nullptr, ""},
    {"OnEndDrag", TPropertyKind::Event, nullptr, ""},
    {"OnMouseDown", TPropertyKind::Event, nullptr, ""},
    {"OnMouseMove", TPropertyKind::Event, nullptr, ""},
    {"OnMouseUp", TPropertyKind::Event, nullptr, ""},
    {"OnPaint", TPropertyKind::Event, nullptr, ""},
    {"Name", TPropertyKind::String, "", ""},
    {"Tag", TPropertyKind::Integer, "0", "0"},
    {"Left", TPropertyKind::Integer, nullptr, "0"},
    {"Top", TPropertyKind::Integer, nullptr, "0"},
    {"Width", TPropertyKind::Integer, nullptr, "105"},
    {"Height", TPropertyKind::Integer, nullptr, "105"},
    {"Cursor", TPropertyKind::Integer, "crDefault", "crDefault"},
    {"Hint", TPropertyKind::String, "", ""},
}};

// A class's table: its own properties followed by those it inherits.
template <size_t A, size_t B>
constexpr std::array<TPublishedProperty, A + B> JoinProperties(const std::array<TPublishedProperty, A>& own,
                                                                const std::array<TPublishedProperty, B>& inherited) {
  std::array<TPublishedProperty, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = own[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = inherited[i];
  return out;
}

// Every component class's table (each unit contributes its own through
// PublishedClasses' list in published.cpp).
std::span<const TPublishedClass> PublishedClasses();
const TPublishedClass* FindPublishedClass(std::string_view className);
