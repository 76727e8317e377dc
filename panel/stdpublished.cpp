// Published properties of the class library's plain controls that layouts
// hold: the label, the check box and the image. What the controls do not
// keep (alignment, colours, fonts) is accepted so that stored layouts read.
#include "published.h"
#include "stdctrls.h"

// ---- published properties ---------------------------------------------------------

namespace {

// Each list ends in nullptr and names the enumerators in declaration order, so a name's index is
// its value: taCenter is 2, as in TAlignment.
const char* const kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter", nullptr};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom", nullptr};
// Index 1, cbChecked, is the only state that the State entry below turns into a checked box.
const char* const kCheckStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed", nullptr};
const char* const kDragKindNames[] = {"dkDrag", "dkDock", nullptr};

// Turns the untyped object pointer that the tables hand around back into T; nothing checks the
// type, so the caller must pass a T.
template <class T>
T& Of(void* o) {
  return *static_cast<T*>(o);
}

// Only Caption is wired to TLabel's accessors. Constraints hands on the label itself, cast to
// QWidget* before it becomes void*, so code that casts the pointer back to QWidget* gets the right
// address.
const TPublishedProperty kLabelProperties[] = {
    kAlignProperty,
    Accepted("Alignment", TPropertyKind::Enum, "taLeftJustify", "taLeftJustify", kAlignmentNames),
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Accepted("AutoSize", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Prop<&TLabel::Caption, &TLabel::SetCaption>("Caption", TPropertyKind::String, nullptr, ""),
    Accepted("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    ObjectProp("Constraints", kSizeConstraintsClass, [](void* o) -> void* { return static_cast<QWidget*>(&Of<TLabel>(o)); }),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    {"FocusControl", TPropertyKind::Component, nullptr, "", &AcceptValue},
    ObjectProp("Font", kFontClass, ScratchFont),
    Accepted("ParentColor", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ParentFont", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ShowAccelChar", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("Transparent", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("Layout", TPropertyKind::Enum, "tlTop", "tlTop", kLayoutNames),
    Accepted("WordWrap", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    EventProp("OnStartDrag"),
};

// Caption and Checked go through TCheckBox's accessors. State goes through its own setter, which
// treats only value 1 as checked, so a stored cbGrayed (2) leaves the box unchecked; State has no
// getter.
const TPublishedProperty kCheckBoxProperties[] = {
    Accepted("Alignment", TPropertyKind::Enum, "taRightJustify", "taRightJustify", kAlignmentNames),
    Accepted("AllowGrayed", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Prop<&TCheckBox::Caption, &TCheckBox::SetCaption>("Caption", TPropertyKind::String, nullptr, ""),
    Prop<&TCheckBox::Checked, &TCheckBox::SetChecked>("Checked", TPropertyKind::Boolean, "False", "False",
                                                      kBooleanNames),
    Accepted("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    ObjectProp("Constraints", kSizeConstraintsClass,
               [](void* o) -> void* { return static_cast<QWidget*>(&Of<TCheckBox>(o)); }),
    Accepted("Ctl3D", TPropertyKind::Boolean, nullptr, "True", kBooleanNames),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    ObjectProp("Font", kFontClass, ScratchFont),
    Accepted("ParentColor", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("ParentCtl3D", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ParentFont", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    {"State", TPropertyKind::Enum, "cbUnchecked", "cbUnchecked",
     [](void* o, const TPropValue& v) { Of<TCheckBox>(o).setChecked(v.Int == 1); }, nullptr, kCheckStateNames},
    Accepted("TabOrder", TPropertyKind::Integer, "-1", nullptr),
    Accepted("TabStop", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    EventProp("OnEnter"),
    EventProp("OnExit"),
    EventProp("OnKeyDown"),
    EventProp("OnKeyPress"),
    EventProp("OnKeyUp"),
    EventProp("OnStartDrag"),
};

// Picture binds TImage::SetPicture and TImage::Picture through the Set and Get templates, and
// Stretch binds through Prop. Center, Transparent and AutoSize are only accepted, though TImage
// has setters for them.
const TPublishedProperty kImageProperties[] = {
    kAlignProperty,
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Accepted("AutoSize", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("Center", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    ObjectProp("Constraints", kSizeConstraintsClass, [](void* o) -> void* { return static_cast<QWidget*>(&Of<TImage>(o)); }),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    Accepted("IncrementalDisplay", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    {"Picture", TPropertyKind::Picture, nullptr, "", &Set<&TImage::SetPicture>, &Get<&TImage::Picture>},
    Prop<&TImage::Stretch, &TImage::SetStretch>("Stretch", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("Transparent", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    EventProp("OnStartDrag"),
};

}  // namespace

// Declared extern first because a const object at namespace scope otherwise has internal linkage,
// and these class records must be reachable from other files.
extern const TPublishedClass kLabelClass, kCheckBoxClass, kImageClass;
// Each record gives the stored class name, kPopupControlClass as its parent, the property table,
// and a qobject_cast that yields null for any other class. It then gives a factory that creates
// the control under a parent, followed by a caption getter and setter.
const TPublishedClass kLabelClass{"TLabel", &kPopupControlClass, kLabelProperties,
                                  [](QObject* c) -> void* { return qobject_cast<TLabel*>(c); },
                                  {[](QWidget* parent) -> QWidget* { return new TLabel(parent); },
                                   [](const void* o) { return static_cast<const TLabel*>(o)->Caption(); },
                                   [](void* o, const QString& s) { Of<TLabel>(o).SetCaption(s); }}};
// Same shape as the label's record; the caption is read and written through the check box's
// text().
const TPublishedClass kCheckBoxClass{"TCheckBox", &kPopupControlClass, kCheckBoxProperties,
                                     [](QObject* c) -> void* { return qobject_cast<TCheckBox*>(c); },
                                     {[](QWidget* parent) -> QWidget* { return new TCheckBox(parent); },
                                      [](const void* o) { return static_cast<const TCheckBox*>(o)->Caption(); },
                                      [](void* o, const QString& s) { Of<TCheckBox>(o).SetCaption(s); }}};
// The image record gives only the factory, with no caption getter or setter.
const TPublishedClass kImageClass{"TImage", &kPopupControlClass, kImageProperties,
                                  [](QObject* c) -> void* { return qobject_cast<TImage*>(c); },
                                  {[](QWidget* parent) -> QWidget* { return new TImage(parent); }}};
