/*
 * Sorts a workspace's child widgets into the global LayoutTables by their exact dynamic class,
 * looked up in a fixed table. BindLayout resets every count, visits the children in order, files
 * each recognised one into its slot or array, sets its tool-tip from its tag and, for a check box,
 * drives the board input bit from its checked state. BoardBindTables then runs over the filled
 * tables, and the alphanumeric display is attached. A TRunPause stays alive for the whole pass.
 */
#include "binding.h"

#include "colorlamp.h"
#include "controls.h"
#include "debfrm.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "fruitworkspace.h"
#include "hrdware.h"
#include "layouttables.h"
#include "qor.h"
#include "qorreel.h"
#include "stdctrls.h"
#include "tags.h"

#include <typeindex>
#include <typeinfo>

namespace {

// Pairs an exact widget type with the table it goes to and the hint class used for its tool-tip.
struct TClassEntry {
  std::type_index type;
  TLayoutClass cls;
  TTagClass hint;
};

const TClassEntry kLayoutClasses[] = {
    {typeid(TFruitAlpha), TLayoutClass::Alpha, TTagClass::Alpha},
    {typeid(TQORReel), TLayoutClass::Reel, TTagClass::Reel},
    {typeid(TImage), TLayoutClass::Image, TTagClass::Image},
    {typeid(TCheckBox), TLayoutClass::CheckBox, TTagClass::CheckBox},
    {typeid(TLabel), TLayoutClass::Label, TTagClass::Label},
    {typeid(TColorLamp), TLayoutClass::ColorLamp, TTagClass::ColorLamp},
    {typeid(TFruitLED), TLayoutClass::Led, TTagClass::Led},
    {typeid(TFruitLamp), TLayoutClass::FruitLamp, TTagClass::FruitLamp},
    {typeid(TDsFancyButton), TLayoutClass::FancyButton, TTagClass::FancyButton},
};

const TClassEntry* EntryOf(const QWidget* control) {
  // typeid on the dereferenced pointer yields the dynamic type, compared for equality, so a
  // subclass of a listed class matches nothing. control must not be null.
  const std::type_index type(typeid(*control));
  for (const TClassEntry& e : kLayoutClasses)
    if (e.type == type) return &e;
  return nullptr;
}

// Files a component at its table's count; false when the table is full.
template <class T, size_t N>
bool Append(T* (&table)[N], int32_t& count, QWidget* control) {
  // A full table refuses without touching count. With N of 4 and count 4 the component is not
  // filed.
  if (count >= static_cast<int32_t>(N)) return false;
  // The cast holds because EntryOf matched the exact type for this table.
  table[count++] = static_cast<T*>(control);
  return true;
}

bool File(TLayoutClass cls, QWidget* c) {
  TLayoutTables& t = LayoutTables;
  switch (cls) {
    // A single slot: a later alpha display replaces an earlier one, and filing it never fails.
    case TLayoutClass::Alpha: t.Alpha = static_cast<TFruitAlpha*>(c); return true;
    case TLayoutClass::Reel: return Append(t.Reels, t.ReelCount, c);
    case TLayoutClass::Image: return Append(t.Images, t.ImageCount, c);
    case TLayoutClass::CheckBox: return Append(t.CheckBoxes, t.CheckBoxCount, c);
    case TLayoutClass::Label: return Append(t.Labels, t.LabelCount, c);
    case TLayoutClass::ColorLamp: return Append(t.ColorLamps, t.ColorLampCount, c);
    case TLayoutClass::Led: return Append(t.Leds, t.LedCount, c);
    case TLayoutClass::FruitLamp: return Append(t.FruitLamps, t.FruitLampCount, c);
    case TLayoutClass::FancyButton: return Append(t.FancyButtons, t.FancyButtonCount, c);
    case TLayoutClass::None: break;
  }
  return false;
}

}  // namespace

TLayoutClass LayoutClassOf(const QWidget* control) {
  const TClassEntry* e = EntryOf(control);
  return e ? e->cls : TLayoutClass::None;
}

void CloseInputBit(int32_t tag) { BoardSetInputBit(TagInputPort(tag), TagInputBit(tag), true); }

void OpenInputBit(int32_t tag) { BoardSetInputBit(TagInputPort(tag), TagInputBit(tag), false); }

void BindLayout(TFruitWorkspace* workspace) {
  TRunPause pause;
  TLayoutTables& t = LayoutTables;
  t.Alpha = nullptr;
  // Only counts are reset; array entries past a count keep old pointers and must not be read.
  t.ReelCount = t.LabelCount = t.CheckBoxCount = t.ImageCount = t.ColorLampCount = 0;
  t.FancyButtonCount = t.LedCount = t.FruitLampCount = t.ReservedCount = 0;
  const QList<QWidget*> children = ChildControls(workspace);
  for (QWidget* c : children) {
    const TClassEntry* e = EntryOf(c);
    // An unrecognised or unfiled component gets no tool-tip and sets no input bit.
    if (!e || !File(e->cls, c)) continue;
    const int32_t tag = TagOf(c);
    c->setToolTip(QString::fromStdString(TagHint(e->hint, tag)));
    if (e->cls == TLayoutClass::CheckBox) {
      // A checked box is a closed switch.
      if (static_cast<TCheckBox*>(c)->Checked())
        CloseInputBit(tag);
      else
        OpenInputBit(tag);
    }
  }
  // The reels' opto inversion and the board's own indexes over the tables.
  BoardBindTables();
  // With no children t.Alpha stays null from the reset and Attach is skipped. With children but no
  // alpha display, Attach receives null.
  if (!children.isEmpty()) Alpha.Attach(t.Alpha);
}
