// Published properties of the front-panel component classes: what a layout
// file's component stream may set, with the declared default (a property
// equal to it is not written to a stream) and the value the constructor
// gives (what an absent property keeps). The layout reader finds a class's
// table by its class name.
#pragma once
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

// Every component class's table (each unit contributes its own through
// PublishedClasses' list in published.cpp).
std::span<const TPublishedClass> PublishedClasses();
const TPublishedClass* FindPublishedClass(std::string_view className);
