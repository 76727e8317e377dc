// Published properties of the component classes: what a layout file's
// component stream may set, how each one is read from a component and applied
// to it, with the declared default (a property equal to it is not written to
// a stream) and the value the constructor gives (what an absent property
// keeps). A class's table holds only its own rows and points at the table of
// the rows it inherits; the component reader and the layout writer walk the
// chain. Object-valued properties (a font, a pen, a button's effects) point at
// the table of the object they hold.
#pragma once
#include "ansitext.h"
#include "controls.h"

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class QObject;
class QWidget;


enum class TPropertyKind {
  Integer,    // plain integer: numbers only
  Color,      // TColor: numbers or colour identifiers
  Cursor,     // TCursor: numbers or cursor identifiers
  Charset,    // TFontCharset: numbers or character-set identifiers
  Boolean,
  Enum,       // one of names
  Set,        // bits of names
  String,
  Float,
  Object,     // holds an object whose properties objectClass lists
  Bitmap,     // holds a bitmap, stored as <name>.Data
  Picture,    // holds a picture, stored as <name>.Data with its graphic class
  Component,  // a reference to another component, by name
  Event,      // a handler; the components publish no methods
};

// A value on its way between a stream and a component.
struct TPropValue {
  int64_t Int = 0;  // integers, identifiers' numbers, ordinals, Booleans, set bits
  double Float = 0;
  std::string Bytes;            // strings as stored (8-bit text)
  const QImage* Image = nullptr;  // bitmaps and pictures; none gives an empty one
  QObject* Component = nullptr;   // references

  QString Text() const;
};

struct TPublishedClass;

using TPropSetter = void (*)(void* object, const TPropValue& value);
using TPropGetter = TPropValue (*)(const void* object);
using TPropObject = void* (*)(void* object);

struct TPublishedProperty {
  const char* name;
  TPropertyKind kind;
  const char* declaredDefault;   // as the stream would spell it; nullptr when none is declared
  const char* constructorValue;  // the value a new component holds; nullptr: set by the constructor
  TPropSetter set = nullptr;     // nullptr: the property is read-only
  TPropGetter get = nullptr;     // nullptr: the component does not keep the value
  const char* const* names = nullptr;          // Enum and Set: member names, ended by nullptr
  const TPublishedClass* objectClass = nullptr;  // Object: what the held object publishes
  TPropObject object = nullptr;                  // Object: the held object
};

// Hooks a component class may give the reader.
struct TClassHooks {
  QWidget* (*create)(QWidget* parent) = nullptr;  // a new instance, for child records
  // The control's caption, which naming a new control sets (both start empty).
  QString (*caption)(const void* object) = nullptr;
  void (*setCaption)(void* object, const QString& text) = nullptr;
  void (*beginLoading)(void* object) = nullptr;  // before its record is read
  void (*loaded)(void* object) = nullptr;        // the loaded notification
};

struct TPublishedClass {
  const char* className;
  const TPublishedClass* parent;                 // the inherited rows; nullptr for none
  std::span<const TPublishedProperty> properties;  // own rows, in stream order
  // From a component to the object this table's rows take; nullptr for the
  // held objects (fonts, pens), whose pointer is passed as it is.
  void* (*cast)(QObject* component) = nullptr;
  TClassHooks hooks{};
};

// Finds a property by name (letter case ignored) in the class and the classes
// it inherits; owner receives the table that holds the row.
const TPublishedProperty* FindProperty(const TPublishedClass& cls, std::string_view name,
                                       const TPublishedClass** owner = nullptr);
// Calls f(table, row) for every row of the class, its own first, then those it inherits.
template <class F>
void ForEachProperty(const TPublishedClass& cls, F&& f) {
  for (const TPublishedClass* c = &cls; c; c = c->parent)
    for (const TPublishedProperty& p : c->properties) f(*c, p);
}
// The object a table's rows take, for a component of that class.
void* TargetOf(const TPublishedClass& table, void* object, QObject* component);

// Case-insensitive comparison of identifiers (ASCII letters).
bool SameText(std::string_view a, std::string_view b);
// The number an identifier stands for in an integer kind that has identifiers
// (colours, cursors, character sets); the first match wins.
std::optional<int64_t> IdentValue(TPropertyKind kind, std::string_view name);
// The ordinal of a member name in a null-ended name list.
std::optional<int64_t> MemberIndex(const char* const* names, std::string_view name);

// ---- building the tables ------------------------------------------------------

namespace published_detail {
template <class T>
struct Member;
template <class C, class R, class A>
struct Member<R (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};
template <class C, class R>
struct Member<R (C::*)() const> {
  using Class = C;
  using Result = std::remove_cvref_t<R>;
};

template <class A>
auto ValueAs(const TPropValue& v) {
  if constexpr (std::is_same_v<A, QString>) return v.Text();
  else if constexpr (std::is_same_v<A, std::string_view>) return std::string_view(v.Bytes);
  else if constexpr (std::is_same_v<A, const QImage*>) return v.Image;
  else if constexpr (std::is_same_v<A, QImage>) return v.Image ? *v.Image : QImage();
  else if constexpr (std::is_same_v<A, bool>) return v.Int != 0;
  else return static_cast<A>(v.Int);
}

template <class R>
TPropValue ValueOf(const R& r) {
  TPropValue v;
  if constexpr (std::is_same_v<R, QString>) v.Bytes = ToAnsi(r);
  else if constexpr (std::is_same_v<R, QImage>) v.Image = &r;
  else v.Int = static_cast<int64_t>(r);
  return v;
}
}  // namespace published_detail

// The setter of a component: Set<&TColorLamp::SetColor1>.
template <auto Setter>
void Set(void* o, const TPropValue& v) {
  using M = published_detail::Member<decltype(Setter)>;
  (static_cast<typename M::Class*>(o)->*Setter)(published_detail::ValueAs<typename M::Arg>(v));
}
// The getter of a component: Get<&TColorLamp::Lamp1Color>.
template <auto Getter>
TPropValue Get(const void* o) {
  using M = published_detail::Member<decltype(Getter)>;
  return published_detail::ValueOf<typename M::Result>((static_cast<const typename M::Class*>(o)->*Getter)());
}

// A row read and applied through a component's getter and setter.
template <auto Getter, auto Setter>
constexpr TPublishedProperty Prop(const char* name, TPropertyKind kind, const char* declared, const char* constructed,
                                  const char* const* names = nullptr) {
  return {name, kind, declared, constructed, &Set<Setter>, &Get<Getter>, names};
}
// A row the component accepts and does not keep (kept only so that stored
// layouts read).
void AcceptValue(void*, const TPropValue&);
constexpr TPublishedProperty Accepted(const char* name, TPropertyKind kind, const char* declared,
                                      const char* constructed, const char* const* names = nullptr) {
  return {name, kind, declared, constructed, &AcceptValue, nullptr, names};
}
constexpr TPublishedProperty EventProp(const char* name) {
  return {name, TPropertyKind::Event, nullptr, "", &AcceptValue};
}
constexpr TPublishedProperty ObjectProp(const char* name, const TPublishedClass& cls, TPropObject object) {
  return {name, TPropertyKind::Object, nullptr, nullptr, nullptr, nullptr, nullptr, &cls, object};
}
// A bitmap property (stored as name.Data): setter takes const QImage*, getter returns the bitmap.
template <auto Getter, auto Setter>
constexpr TPublishedProperty BitmapProp(const char* name) {
  return {name, TPropertyKind::Bitmap, nullptr, "", &Set<Setter>, &Get<Getter>};
}

// ---- shared tables --------------------------------------------------------------

// Member names of the enumerations and sets the components share.
extern const char* const kBooleanNames[];
extern const char* const kAlignNames[];
extern const char* const kDragModeNames[];
extern const char* const kFontStyleNames[];
extern const char* const kFontPitchNames[];
extern const char* const kAnchorNames[];

// Objects held by published properties.
extern const TPublishedClass kFontClass;             // TFont
extern const TPublishedClass kPenClass;              // TPen
extern const TPublishedClass kBrushClass;            // TBrush
extern const TPublishedClass kSizeConstraintsClass;  // a control's Constraints

// Rows every control publishes (Name, Tag, position, size, cursor, hint), and
// the groups the component classes publish on top of them, each group
// inheriting the one before it:
//   kControlClass        Name, Tag, Left, Top, Width, Height, Cursor, Hint
//   kMouseControlClass   + Visible and the mouse events
//   kDragControlClass    + enabling, hints and dragging
//   kPopupControlClass   + pop-up menu, clicks
//   kCustomControlClass  + Align, Color, Font, parent colour and font, OnPaint
extern const TPublishedClass kComponentClass;
extern const TPublishedClass kControlClass;
extern const TPublishedClass kMouseControlClass;
extern const TPublishedClass kDragControlClass;
extern const TPublishedClass kPopupControlClass;
extern const TPublishedClass kCustomControlClass;
// The Align row, which several classes publish in their own place.
extern const TPublishedProperty kAlignProperty;

// The font of a control that keeps none: a scratch font nobody reads.
void* ScratchFont(void*);
// The cast of the shared groups: any widget.
void* AsWidget(QObject* component);

// Every component class's table (each unit contributes its own through the
// list in published.cpp).
std::span<const TPublishedClass* const> PublishedClasses();
const TPublishedClass* FindPublishedClass(std::string_view className);
