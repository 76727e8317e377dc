/*
 * Three standard panel controls and the published tables that stream them: a label and an image
 * that paint themselves on the canvas of a graphic control, and a check box that is a Qt check box
 * styled through its font and palette. Most setters go through Change, so a repaint happens only
 * when a value actually differs; SetPicture, SetColor of the check box and any setters declared
 * elsewhere are the exceptions. Paint reads only the stored fields, so setters can run in any
 * order before a repaint. The property tables and class records at the end tie each stream name to
 * these getters and setters and give each class a factory.
 */
#include "stdctrls.h"

#include "fruitlamp.h"
#include "published.h"

// ---- TLabel -----------------------------------------------------------------

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) { resize(32, 13); }

// Assigns and reports true only when the value differs by operator==, so a setter called again
// with the same value causes no repaint.
template <class T>
static bool Change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

void TLabel::SetCaption(const QString& value) {
  if (Change(caption_, value)) Invalidate();
}
void TLabel::SetColor(TColor value) {
  if (Change(color_, value)) Invalidate();
}
void TLabel::SetAlignment(TAlignment value) {
  if (Change(alignment_, value)) Invalidate();
}
void TLabel::SetLayout(TTextLayout value) {
  if (Change(layout_, value)) Invalidate();
}
void TLabel::SetTransparent(bool value) {
  if (Change(transparent_, value)) Invalidate();
}
void TLabel::SetWordWrap(bool value) {
  if (Change(wordWrap_, value)) Invalidate();
}
void TLabel::SetShowAccelChar(bool value) {
  if (Change(showAccelChar_, value)) Invalidate();
}

// '&' marks the accelerator letter and "&&" stands for '&'.
static QString WithoutAccelerators(const QString& text) {
  QString out;
  // An '&' with a character after it is dropped and that character kept whatever it is: "a&&b"
  // skips the first '&' and keeps the second, giving "a&b", and "&File" gives "File"; a trailing
  // '&' has nothing after it and is kept.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

void TLabel::Paint() {
  TCanvas& c = Canvas();
  if (!transparent_) {
    c.Brush = {color_, TBrushStyle::bsSolid};
    c.FillRect(ClientRect());
  }
  c.Font = font_;
  // The background, if any, is already filled, so text is drawn without a box of its own.
  c.Brush.Style = TBrushStyle::bsClear;
  // Ampersands are stripped only when ShowAccelChar is on; otherwise they reach DrawText as
  // written and DT_NOPREFIX keeps them literal.
  const QString text = showAccelChar_ ? WithoutAccelerators(caption_) : caption_;
  const unsigned wrap = wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  TRect measure = ClientRect();
  // DT_CALCRECT only measures, writing into a separate rectangle, so the height h can place the
  // box without disturbing the client rectangle used for drawing.
  const int h = c.DrawText(text, measure, DT_CALCRECT | wrap | DT_NOPREFIX);
  TRect box = ClientRect();
  // Vertical layout moves only the top edge: a 13-pixel label with 9 pixels of text centres at top
  // (13 - 9) / 2 = 2; text taller than the label gives a negative top.
  if (layout_ == tlCenter) box.Top = (Height() - h) / 2;
  if (layout_ == tlBottom) box.Top = Height() - h;
  // Any alignment other than centre or right falls back to DT_LEFT.
  const unsigned align = alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
  c.DrawText(text, box, wrap | align | DT_NOPREFIX);
}

// ---- TCheckBox ----------------------------------------------------------------

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
  resize(97, 17);
  SetTagOf(this, 0);
}

// Unlike the label setters there is no equality check: the look is applied again on every call.
void TCheckBox::SetColor(TColor value) {
  color_ = value;
  ApplyLook();
}

// Background colour goes to the Window role and the font colour to WindowText; the check box class
// record also holds this method as a callback.
void TCheckBox::ApplyLook() {
  setFont(font_.ToQFont());
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color_));
  p.setColor(QPalette::WindowText, ToQColor(font_.Color));
  setPalette(p);
}

// ---- TImage -------------------------------------------------------------------

TImage::TImage(QWidget* parent) : TGraphicControl(parent) { resize(105, 105); }

// The picture is copied, and a null pointer clears it; it repaints even when nothing changed.
void TImage::SetPicture(const QImage* picture) {
  picture_ = picture ? *picture : QImage();
  Invalidate();
}
void TImage::SetStretch(bool value) {
  if (Change(stretch_, value)) Invalidate();
}
void TImage::SetCenter(bool value) {
  if (Change(center_, value)) Invalidate();
}
void TImage::SetTransparent(bool value) {
  if (Change(transparent_, value)) Invalidate();
}

void TImage::Paint() {
  // An empty picture paints nothing, not even a background.
  if (picture_.isNull()) return;
  TCanvas& c = Canvas();
  // Stretch takes precedence: Center and Transparent are ignored while it is on.
  if (stretch_) {
    c.StretchDraw(ClientRect(), picture_);
    return;
  }
  // Centring a picture larger than the control gives a negative offset: 145 pixels wide in a
  // 105-pixel control puts x at -20, clipping both sides equally.
  const int x = center_ ? (Width() - picture_.width()) / 2 : 0;
  const int y = center_ ? (Height() - picture_.height()) / 2 : 0;
  // The colour of the bottom-left pixel is the one treated as transparent.
  if (transparent_)
    TransparentBlt(c, picture_, x, y, PixelOf(picture_, 0, picture_.height() - 1));
  else
    c.Draw(x, y, picture_);
}

// ---- published properties ---------------------------------------------------------

namespace {

// Each name list is ended by nullptr.
const char* const kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter", nullptr};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom", nullptr};
const char* const kCheckStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed", nullptr};
const char* const kDragKindNames[] = {"dkDrag", "dkDock", nullptr};

template <class T>
T& Of(void* o) {
  return *static_cast<T*>(o);
}

const TPublishedProperty kLabelProperties[] = {
    kAlignProperty,
    Prop<&TLabel::Alignment, &TLabel::SetAlignment>("Alignment", TPropertyKind::Enum, "taLeftJustify", "taLeftJustify",
                                                    kAlignmentNames),
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Prop<&TLabel::AutoSize, &TLabel::SetAutoSize>("AutoSize", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Prop<&TLabel::Caption, &TLabel::SetCaption>("Caption", TPropertyKind::String, nullptr, ""),
    Prop<&TLabel::Color, &TLabel::SetColor>("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    ObjectProp("Constraints", kSizeConstraintsClass, [](void* o) -> void* { return static_cast<QWidget*>(&Of<TLabel>(o)); }),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    {"FocusControl", TPropertyKind::Component, nullptr, "", &AcceptValue},
    ObjectProp("Font", kFontClass, [](void* o) -> void* { return &Of<TLabel>(o).EditFont(); }),
    Accepted("ParentColor", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Accepted("ParentFont", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Prop<&TLabel::ShowAccelChar, &TLabel::SetShowAccelChar>("ShowAccelChar", TPropertyKind::Boolean, "True", "True",
                                                            kBooleanNames),
    Prop<&TLabel::Transparent, &TLabel::SetTransparent>("Transparent", TPropertyKind::Boolean, "False", "False",
                                                        kBooleanNames),
    Prop<&TLabel::Layout, &TLabel::SetLayout>("Layout", TPropertyKind::Enum, "tlTop", "tlTop", kLayoutNames),
    Prop<&TLabel::WordWrap, &TLabel::SetWordWrap>("WordWrap", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    EventProp("OnStartDrag"),
};

// The State entry has no getter, and only the value 1 checks the box, so a grayed state (2) loads
// as unchecked.
const TPublishedProperty kCheckBoxProperties[] = {
    Accepted("Alignment", TPropertyKind::Enum, "taRightJustify", "taRightJustify", kAlignmentNames),
    Accepted("AllowGrayed", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Prop<&TCheckBox::Caption, &TCheckBox::SetCaption>("Caption", TPropertyKind::String, nullptr, ""),
    Prop<&TCheckBox::Checked, &TCheckBox::SetChecked>("Checked", TPropertyKind::Boolean, "False", "False",
                                                      kBooleanNames),
    Prop<&TCheckBox::Color, &TCheckBox::SetColor>("Color", TPropertyKind::Color, "clBtnFace", "clBtnFace"),
    ObjectProp("Constraints", kSizeConstraintsClass,
               [](void* o) -> void* { return static_cast<QWidget*>(&Of<TCheckBox>(o)); }),
    Accepted("Ctl3D", TPropertyKind::Boolean, nullptr, "True", kBooleanNames),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    ObjectProp("Font", kFontClass, [](void* o) -> void* { return &Of<TCheckBox>(o).EditFont(); }),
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

const TPublishedProperty kImageProperties[] = {
    kAlignProperty,
    Accepted("Anchors", TPropertyKind::Set, "[akLeft,akTop]", "[akLeft,akTop]", kAnchorNames),
    Prop<&TImage::AutoSize, &TImage::SetAutoSize>("AutoSize", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Prop<&TImage::Center, &TImage::SetCenter>("Center", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    ObjectProp("Constraints", kSizeConstraintsClass, [](void* o) -> void* { return static_cast<QWidget*>(&Of<TImage>(o)); }),
    Accepted("DragKind", TPropertyKind::Enum, "dkDrag", "dkDrag", kDragKindNames),
    Accepted("IncrementalDisplay", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    {"Picture", TPropertyKind::Picture, nullptr, "", [](void* o, const TPropValue& v) { Of<TImage>(o).SetPicture(v.Image); },
     &Get<&TImage::Picture>},
    Prop<&TImage::Stretch, &TImage::SetStretch>("Stretch", TPropertyKind::Boolean, "False", "False", kBooleanNames),
    Prop<&TImage::Transparent, &TImage::SetTransparent>("Transparent", TPropertyKind::Boolean, "False", "False",
                                                        kBooleanNames),
    EventProp("OnStartDrag"),
};

}  // namespace

// Const objects at namespace scope have internal linkage unless declared extern, so this
// declaration is what lets other files refer to these three records.
extern const TPublishedClass kLabelClass, kCheckBoxClass, kImageClass;
// Each record gives the class name, the parent record, the property table, a cast that yields null
// for a QObject of another type, and a factory; labels and check boxes also supply caption getter
// and setter callbacks.
const TPublishedClass kLabelClass{"TLabel", &kPopupControlClass, kLabelProperties,
                                  [](QObject* c) -> void* { return qobject_cast<TLabel*>(c); },
                                  {[](QWidget* parent) -> QWidget* { return new TLabel(parent); },
                                   [](const void* o) { return static_cast<const TLabel*>(o)->Caption(); },
                                   [](void* o, const QString& s) { Of<TLabel>(o).SetCaption(s); }}};
// After a nullptr slot, the check box record passes ApplyLook, so its font and colour can be
// pushed into the Qt palette from the record.
const TPublishedClass kCheckBoxClass{"TCheckBox", &kPopupControlClass, kCheckBoxProperties,
                                     [](QObject* c) -> void* { return qobject_cast<TCheckBox*>(c); },
                                     {[](QWidget* parent) -> QWidget* { return new TCheckBox(parent); },
                                      [](const void* o) { return static_cast<const TCheckBox*>(o)->Caption(); },
                                      [](void* o, const QString& s) { Of<TCheckBox>(o).SetCaption(s); }, nullptr,
                                      [](void* o) { Of<TCheckBox>(o).ApplyLook(); }}};
const TPublishedClass kImageClass{"TImage", &kPopupControlClass, kImageProperties,
                                  [](QObject* c) -> void* { return qobject_cast<TImage*>(c); },
                                  {[](QWidget* parent) -> QWidget* { return new TImage(parent); }}};
