/*
 * Implements the lookup helpers and shared tables of published.h. Names compare case-insensitively
 * through SameText, both when a row is found by walking a class's parent chain and when an
 * identifier or member name is turned into a number. The held-object tables (font, pen, brush,
 * size constraints) have no cast, so their setters and getters get the object pointer as it is
 * passed. The control groups cast with AsWidget, so their rows act on the QWidget. The component
 * classes' tables are declared extern and gathered into one list that FindPublishedClass searches
 * by exact name.
 */
#include "published.h"

#include "controls.h"
#include "exceptions.h"
#include "fonts.h"

#include <QWidget>
#include <array>
#include <climits>

// Pairs with TextValue here and ValueOf in published.h, which fill Bytes with ToAnsi.
QString TPropValue::Text() const { return FromAnsi(Bytes); }

// The setter of rows built by Accepted and EventProp; being non-null, it marks the row writable
// while the value is dropped.
void AcceptValue(void*, const TPropValue&) {}

// Only ASCII a-z are upper-cased; every other byte must match exactly, and strings of different
// length never match. "crArrow" equals "CRARROW", and two empty strings are equal.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

namespace {
struct Ident {
  const char* name;
  int value;
};
// Cursor numbers by name; crSize and crSizeAll both give -22.
constexpr Ident kCursorIdents[] = {
    {"crDefault", 0},       {"crArrow", -2},      {"crCross", -3},      {"crIBeam", -4},     {"crSizeNESW", -6},
    {"crSizeNS", -7},       {"crSizeNWSE", -8},   {"crSizeWE", -9},     {"crUpArrow", -10},  {"crHourGlass", -11},
    {"crDrag", -12},        {"crNoDrop", -13},    {"crHSplit", -14},    {"crVSplit", -15},   {"crMultiDrag", -16},
    {"crSQLWait", -17},     {"crNo", -18},        {"crAppStart", -19},  {"crHelp", -20},     {"crHandPoint", -21},
    {"crSizeAll", -22},     {"crSize", -22},
};
constexpr Ident kCharsetIdents[] = {
    {"ANSI_CHARSET", 0},       {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},     {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},  {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},    {"RUSSIAN_CHARSET", 204},  {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};
// Linear search through the table; the first case-insensitive match wins, and no match gives
// nullopt.
template <size_t N>
std::optional<int64_t> Lookup(const Ident (&table)[N], std::string_view name) {
  for (const Ident& i : table)
    if (SameText(i.name, name)) return i.value;
  return std::nullopt;
}
}  // namespace

std::optional<int64_t> IdentValue(TPropertyKind kind, std::string_view name) {
  switch (kind) {
    case TPropertyKind::Color:
      // The colour passes through int32_t before widening, so it comes out as a signed 32-bit
      // number: 0xFF000000 gives -16777216.
      if (auto c = ColorFromIdent(name)) return int64_t(int32_t(*c));
      return std::nullopt;
    case TPropertyKind::Cursor: return Lookup(kCursorIdents, name);
    case TPropertyKind::Charset: return Lookup(kCharsetIdents, name);
    // The other kinds have no identifiers here, so any name gives nullopt.
    default: return std::nullopt;
  }
}

// The ordinal is the name's position: "TRUE" in kBooleanNames gives 1. A null list, or a name not
// in it, gives nullopt.
std::optional<int64_t> MemberIndex(const char* const* names, std::string_view name) {
  for (int64_t i = 0; names && names[i]; ++i)
    if (SameText(names[i], name)) return i;
  return std::nullopt;
}

// A class's own rows are searched before its parent's, so its own row shadows an inherited one of
// the same name. owner is written only when a row is found.
const TPublishedProperty* FindProperty(const TPublishedClass& cls, std::string_view name,
                                       const TPublishedClass** owner) {
  for (const TPublishedClass* c = &cls; c; c = c->parent)
    for (const TPublishedProperty& p : c->properties)
      if (SameText(p.name, name)) {
        if (owner) *owner = c;
        return &p;
      }
  return nullptr;
}

// A table with a cast gets the component converted, which is null when the cast does not match.
// Held-object tables, or a null component, get object unchanged.
void* TargetOf(const TPublishedClass& table, void* object, QObject* component) {
  return table.cast && component ? table.cast(component) : object;
}

// qobject_cast gives null for a QObject that is not a widget.
void* AsWidget(QObject* component) { return qobject_cast<QWidget*>(component); }

// ---- member names -------------------------------------------------------------

const char* const kBooleanNames[] = {"False", "True", nullptr};
// MemberIndex turns a name into its position in these lists, so alClient is 5 and moving a name
// changes its number. Each list ends with nullptr, where MemberIndex stops.
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", nullptr};
const char* const kDragModeNames[] = {"dmManual", "dmAutomatic", nullptr};
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut", nullptr};
const char* const kFontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed", nullptr};
const char* const kAnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom", nullptr};
// These lists have internal linkage; only this file's tables use them.
static const char* const kPenStyleNames[] = {"psSolid", "psDash",  "psDot",         "psDashDot",
                                             "psDashDotDot", "psClear", "psInsideFrame", nullptr};
static const char* const kPenModeNames[] = {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmXor", nullptr};
static const char* const kBrushStyleNames[] = {"bsSolid", "bsClear", nullptr};

// ---- held objects -----------------------------------------------------------------

namespace {
// The caller must pass a pointer to a real T; nothing checks the type.
template <class T>
T& As(void* o) {
  return *static_cast<T*>(o);
}
template <class T>
const T& As(const void* o) {
  return *static_cast<const T*>(o);
}
TPropValue IntValue(int64_t i) {
  TPropValue v;
  v.Int = i;
  return v;
}
// Strings travel as 8-bit bytes through ToAnsi, the counterpart of TPropValue::Text.
TPropValue TextValue(const QString& s) {
  TPropValue v;
  v.Bytes = ToAnsi(s);
  return v;
}
// The control-group rows treat their target as a QWidget, which AsWidget supplies.
QWidget& W(void* o) { return As<QWidget>(o); }
const QWidget& W(const void* o) { return As<QWidget>(o); }
}  // namespace

// Font rows write TFont's fields directly; Pitch is read and dropped, and Style carries the bits
// named by kFontStyleNames.
static const TPublishedProperty kFontProperties[] = {
    {"Charset", TPropertyKind::Charset, nullptr, "DEFAULT_CHARSET",
     [](void* o, const TPropValue& v) { As<TFont>(o).Charset = int(v.Int); },
     [](const void* o) { return IntValue(As<TFont>(o).Charset); }},
    {"Color", TPropertyKind::Color, nullptr, "clWindowText",
     [](void* o, const TPropValue& v) { As<TFont>(o).Color = TColor(v.Int); },
     [](const void* o) { return IntValue(As<TFont>(o).Color); }},
    {"Height", TPropertyKind::Integer, nullptr, "-11",
     [](void* o, const TPropValue& v) { As<TFont>(o).Height = int(v.Int); },
     [](const void* o) { return IntValue(As<TFont>(o).Height); }},
    {"Name", TPropertyKind::String, nullptr, "MS Sans Serif",
     [](void* o, const TPropValue& v) { As<TFont>(o).Name = v.Text(); },
     [](const void* o) { return TextValue(As<TFont>(o).Name); }},
    Accepted("Pitch", TPropertyKind::Enum, "fpDefault", "fpDefault", kFontPitchNames),
    {"Style", TPropertyKind::Set, nullptr, "[]",
     [](void* o, const TPropValue& v) { As<TFont>(o).Style = TFontStyles(v.Int); },
     [](const void* o) { return IntValue(As<TFont>(o).Style); }, kFontStyleNames},
};
// No parent and no cast: the object pointer passed in is the TFont itself.
const TPublishedClass kFontClass{"TFont", nullptr, kFontProperties};

// Enum rows carry ordinals: pmCopy is position 4 in kPenModeNames, and the setter casts that
// number straight to TPenMode.
static const TPublishedProperty kPenProperties[] = {
    {"Color", TPropertyKind::Color, "clBlack", "clBlack",
     [](void* o, const TPropValue& v) { As<TPen>(o).Color = TColor(v.Int); },
     [](const void* o) { return IntValue(As<TPen>(o).Color); }},
    {"Mode", TPropertyKind::Enum, "pmCopy", "pmCopy",
     [](void* o, const TPropValue& v) { As<TPen>(o).Mode = TPenMode(v.Int); },
     [](const void* o) { return IntValue(int(As<TPen>(o).Mode)); }, kPenModeNames},
    {"Style", TPropertyKind::Enum, "psSolid", "psSolid",
     [](void* o, const TPropValue& v) { As<TPen>(o).Style = TPenStyle(v.Int); },
     [](const void* o) { return IntValue(int(As<TPen>(o).Style)); }, kPenStyleNames},
    {"Width", TPropertyKind::Integer, "1", "1", [](void* o, const TPropValue& v) { As<TPen>(o).Width = int(v.Int); },
     [](const void* o) { return IntValue(As<TPen>(o).Width); }},
};
const TPublishedClass kPenClass{"TPen", nullptr, kPenProperties};

static const TPublishedProperty kBrushProperties[] = {
    {"Color", TPropertyKind::Color, "clWhite", "clWhite",
     [](void* o, const TPropValue& v) { As<TBrush>(o).Color = TColor(v.Int); },
     [](const void* o) { return IntValue(As<TBrush>(o).Color); }},
    {"Style", TPropertyKind::Enum, "bsSolid", "bsSolid",
     [](void* o, const TPropValue& v) { As<TBrush>(o).Style = TBrushStyle(v.Int); },
     [](const void* o) { return IntValue(int(As<TBrush>(o).Style)); }, kBrushStyleNames},
};
const TPublishedClass kBrushClass{"TBrush", nullptr, kBrushProperties};

// A control's side as a layout stores it. No screen shows a larger one, so
// it is not a valid value (and every picture drawn for it would be huge).
static int Side(int64_t v) {
  // A side above kMaxControlSide stops the read with EReadError.
  if (v > kMaxControlSide)
    throw EReadError(QString("A side of %1 pixels is larger than the limit of %2").arg(v).arg(kMaxControlSide));
  // Negative sides become 0, so -5 gives 0.
  return int(std::max<int64_t>(v, 0));
}

// A control's size limits: 0 is no limit. A smallest size is a size the
// control takes; a largest one only bounds it. The held object is the control.
static int Limit(int64_t v, int none) { return v > 0 ? int(v) : none; }
// Zero or negative means no smallest size; a positive one passes through Side, so an oversized
// minimum throws while an oversized maximum is kept.
static int AtLeast(int64_t v) { return v > 0 ? Side(v) : 0; }
// A stored 0 maximum becomes QWIDGETSIZE_MAX, and the getter turns it back into 0, so 0 survives a
// read followed by a write.
static const TPublishedProperty kSizeConstraintsProperties[] = {
    {"MaxHeight", TPropertyKind::Integer, "0", "0",
     [](void* o, const TPropValue& v) { W(o).setMaximumHeight(Limit(v.Int, QWIDGETSIZE_MAX)); },
     [](const void* o) { return IntValue(W(o).maximumHeight() == QWIDGETSIZE_MAX ? 0 : W(o).maximumHeight()); }},
    {"MaxWidth", TPropertyKind::Integer, "0", "0",
     [](void* o, const TPropValue& v) { W(o).setMaximumWidth(Limit(v.Int, QWIDGETSIZE_MAX)); },
     [](const void* o) { return IntValue(W(o).maximumWidth() == QWIDGETSIZE_MAX ? 0 : W(o).maximumWidth()); }},
    {"MinHeight", TPropertyKind::Integer, "0", "0",
     [](void* o, const TPropValue& v) { W(o).setMinimumHeight(AtLeast(v.Int)); },
     [](const void* o) { return IntValue(W(o).minimumHeight()); }},
    {"MinWidth", TPropertyKind::Integer, "0", "0",
     [](void* o, const TPropValue& v) { W(o).setMinimumWidth(AtLeast(v.Int)); },
     [](const void* o) { return IntValue(W(o).minimumWidth()); }},
};
const TPublishedClass kSizeConstraintsClass{"TSizeConstraints", nullptr, kSizeConstraintsProperties};

// ---- the control groups ---------------------------------------------------------

static const TPublishedProperty kComponentProperties[] = {
    {"Name", TPropertyKind::String, "", "",
     [](void* o, const TPropValue& v) { W(o).setObjectName(v.Text()); },
     [](const void* o) { return TextValue(W(o).objectName()); }},
    {"Tag", TPropertyKind::Integer, "0", "0", [](void* o, const TPropValue& v) { SetTagOf(&W(o), int32_t(v.Int)); },
     [](const void* o) { return IntValue(TagOf(&W(o))); }},
};
// Root of the control chain: Name sets the widget's objectName, and Tag is truncated to 32 bits.
const TPublishedClass kComponentClass{"TComponent", nullptr, kComponentProperties, AsWidget};

// Left and Top each move one coordinate and keep the other. Width and Height have neither a
// declared default nor a constructor value, and they go through Side.
static const TPublishedProperty kControlProperties[] = {
    {"Left", TPropertyKind::Integer, nullptr, "0",
     [](void* o, const TPropValue& v) { W(o).move(int(v.Int), W(o).y()); },
     [](const void* o) { return IntValue(W(o).x()); }},
    {"Top", TPropertyKind::Integer, nullptr, "0",
     [](void* o, const TPropValue& v) { W(o).move(W(o).x(), int(v.Int)); },
     [](const void* o) { return IntValue(W(o).y()); }},
    {"Width", TPropertyKind::Integer, nullptr, nullptr,
     [](void* o, const TPropValue& v) { W(o).resize(Side(v.Int), W(o).height()); },
     [](const void* o) { return IntValue(W(o).width()); }},
    {"Height", TPropertyKind::Integer, nullptr, nullptr,
     [](void* o, const TPropValue& v) { W(o).resize(W(o).width(), Side(v.Int)); },
     [](const void* o) { return IntValue(W(o).height()); }},
    {"Cursor", TPropertyKind::Cursor, "crDefault", "crDefault",
     [](void* o, const TPropValue& v) { SetControlCursor(&W(o), TCursor(v.Int)); },
     [](const void* o) { return IntValue(ControlCursor(&W(o))); }},
    {"Hint", TPropertyKind::String, "", "", [](void* o, const TPropValue& v) { W(o).setToolTip(v.Text()); },
     [](const void* o) { return TextValue(W(o).toolTip()); }},
};
const TPublishedClass kControlClass{"TControl", &kComponentClass, kControlProperties, AsWidget};

// Visible is the control's own wish: a control not hidden on purpose shows
// with its parent.
static const TPublishedProperty kMouseControlProperties[] = {
    {"Visible", TPropertyKind::Boolean, "True", "True", [](void* o, const TPropValue& v) { W(o).setVisible(v.Int != 0); },
     [](const void* o) {
       // isHidden alone is also true for a child that was never shown; requiring
       // WA_WState_ExplicitShowHide reports False only after the control was hidden with hide() or
       // setVisible(false).
       return IntValue(!(W(o).isHidden() && W(o).testAttribute(Qt::WA_WState_ExplicitShowHide)));
     },
     kBooleanNames},
    EventProp("OnMouseDown"),
    EventProp("OnMouseMove"),
    EventProp("OnMouseUp"),
};
const TPublishedClass kMouseControlClass{"TMouseControl", &kControlClass, kMouseControlProperties, AsWidget};

// The dragging and hint rows are accepted and dropped; Enabled is the only row here that is kept,
// through setEnabled.
static const TPublishedProperty kDragControlProperties[] = {
    Accepted("DragCursor", TPropertyKind::Cursor, "crDrag", "crDrag"),
    Accepted("DragMode", TPropertyKind::Enum, "dmManual", "dmManual", kDragModeNames),
    {"Enabled", TPropertyKind::Boolean, "True", "True", [](void* o, const TPropValue& v) { W(o).setEnabled(v.Int != 0); },
     [](const void* o) { return IntValue(W(o).isEnabled()); }, kBooleanNames},
    Accepted("ParentShowHint", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ShowHint", TPropertyKind::Boolean, nullptr, "False", kBooleanNames),
    EventProp("OnDragDrop"),
    EventProp("OnDragOver"),
    EventProp("OnEndDrag"),
};
const TPublishedClass kDragControlClass{"TDragControl", &kMouseControlClass, kDragControlProperties, AsWidget};

// PopupMenu takes a component reference and drops it; it has no getter.
static const TPublishedProperty kPopupControlProperties[] = {
    {"PopupMenu", TPropertyKind::Component, nullptr, "", &AcceptValue},
    EventProp("OnClick"),
    EventProp("OnDblClick"),
};
const TPublishedClass kPopupControlClass{"TPopupControl", &kDragControlClass, kPopupControlProperties, AsWidget};

// One shared row, so each class that publishes Align places it at its own point in its table.
const TPublishedProperty kAlignProperty =
    Accepted("Align", TPropertyKind::Enum, "alNone", "alNone", kAlignNames);

// The colour and font of a drawn control with its own window are accepted for
// the stored layouts and not kept: the reel and the image lamp draw pictures
// only, so a stored font goes into a scratch font nobody reads.
void* ScratchFont(void*) {
  // One static font serves every call, and the argument is ignored; resetting it to a default
  // TFont keeps one control's stored font from becoming the next one's starting values.
  static TFont scratch;
  scratch = TFont();
  return &scratch;
}
// Only Font holds an object here; its rows write to the scratch font through ScratchFont.
static const TPublishedProperty kCustomControlProperties[] = {
    kAlignProperty,
    Accepted("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    ObjectProp("Font", kFontClass, ScratchFont),
    Accepted("ParentColor", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ParentFont", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    EventProp("OnPaint"),
};
const TPublishedClass kCustomControlClass{"TCustomControl", &kPopupControlClass, kCustomControlProperties, AsWidget};

// ---- the component classes ------------------------------------------------------

// Component units add their tables here as they are written.
extern const TPublishedClass kQORReelClass, kColorLampClass, kFruitLampClass, kFruitLEDClass, kFruitAlphaClass;
extern const TPublishedClass kDsFancyButtonClass, kOdometerClass, kLabelClass, kCheckBoxClass, kImageClass;
// Order here is the order PublishedClasses reports. The group tables such as kControlClass and the
// held-object tables are not listed, so FindPublishedClass finds only these ten classes.
static const std::array kClasses{
    &kQORReelClass, &kColorLampClass, &kFruitLampClass, &kFruitLEDClass,  &kFruitAlphaClass,
    &kDsFancyButtonClass, &kOdometerClass, &kLabelClass, &kCheckBoxClass, &kImageClass,
};

// The span views the static array, so it stays valid for the whole program.
std::span<const TPublishedClass* const> PublishedClasses() { return kClasses; }

const TPublishedClass* FindPublishedClass(std::string_view className) {
  for (const TPublishedClass* c : kClasses)
    if (className == c->className) return c;
  return nullptr;
}
