/*
 * Tests the component stream reader, its writer and the bitmap reader, each fed byte streams built
 * with TStreamBuilder and read into real components made under a throwaway parent widget. A root
 * record is Begin, property records, End, then child records, then a closing End; each child
 * record is its class and name, properties, End, its own children, End. Outcomes are compared by
 * exception class and exact message, and an empty message means the read succeeded. Tests with
 * child records of TFruitAlpha need that class registered first, and some read while a
 * TMemoryBudget is in force or while PeakGrowth watches allocation.
 */
#include "bmpread.h"
#include "colorlamp.h"
#include "compstream.h"
#include "dsfancybutton.h"
#include "exceptions.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "layoutfile.h"
#include "layoutwriter.h"
#include "membudget.h"
#include "odometer.h"
#include "peak_memory.h"
#include "qorreel.h"
#include "qt_test_app.h"
#include "stdctrls.h"
#include "stream.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Builds a w by h RGB32 gradient, so neighbouring pixels differ and a shifted or flipped read
// shows up in a comparison.
QImage Picture(int w, int h, QRgb first) {
  QImage p(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.setPixel(x, y, qRgb(x * 20, y * 30, (x + y) * 10));
  // The caller's colour at (0,0) marks each picture; for example, the size test expects qRgb(9, 8,
  // 7) at that pixel after reading.
  p.setPixel(0, 0, first);
  return p;
}

// Both strings stay empty when nothing was raised, which is why tests check message against "".
struct Outcome {
  QString errorClass, message;
};

// Reads the whole of `bytes` into `component` and turns any Exception into its class name and
// message instead of letting it end the test.
Outcome ReadInto(const std::vector<uint8_t>& bytes, QWidget* component) {
  TMemoryStream s(bytes);
  try {
    ReadComponentStream(s, component);
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message()};
  }
  return {};
}

// Lays out the value of a Picture.Data property as used here: the graphic class name, then the
// bytes BitmapData gives for the picture.
std::vector<uint8_t> WithPicture(const char* graphicClass, const QImage& p) {
  TStreamBuilder data;
  data.Str(graphicClass);
  std::vector<uint8_t> bmp = BitmapData(p);
  data.bytes.insert(data.bytes.end(), bmp.begin(), bmp.end());
  return data.bytes;
}

}  // namespace

// Every value type the components' properties take, read into a real component.
TEST(ComponentStream, ReadsEachKindOfValue) {
  // what labels the trace, make creates the component under the case's parent, props writes the
  // property records and check asserts on the result.
  struct Case {
    const char* what;
    std::function<QWidget*(QWidget*)> make;
    std::function<void(TStreamBuilder&)> props;
    std::function<void(QWidget*)> check;
  };
  auto lamp = [](QWidget* p) { return new TColorLamp(p); };
  auto L = [](QWidget* w) { return static_cast<TColorLamp*>(w); };
  // A 3 by 2 picture whose first pixel is qRgb(200, 10, 20), compared whole after the bitmap cases
  // read it back.
  const QImage pic = Picture(3, 2, qRgb(200, 10, 20));
  const Case cases[] = {
      {"colour identifier in any case", lamp, [](TStreamBuilder& b) { b.Prop("Color").Ident("clbtnface"); },
       [&](QWidget* w) { EXPECT_EQ(L(w)->Color(), 0x8000000Fu); }},
      {"16-bit integer", lamp, [](TStreamBuilder& b) { b.Prop("Left").Byte(3).Byte(0xFE).Byte(0xFF); },
       [](QWidget* w) { EXPECT_EQ(w->x(), -2); }},
      {"32-bit colour", lamp, [](TStreamBuilder& b) { b.Prop("Lamp1Color").Byte(4).Int32(0x123456); },
       [&](QWidget* w) { EXPECT_EQ(L(w)->Lamp1Color(), 0x123456u); }},
      {"False hides", lamp, [](TStreamBuilder& b) { b.Prop("Visible").Bool(false); },
       [](QWidget* w) { EXPECT_TRUE(w->isHidden()); }},
      {"identifier TRUE shows", lamp, [](TStreamBuilder& b) { b.Prop("Visible").Ident("TRUE"); },
       [](QWidget* w) { EXPECT_FALSE(w->isHidden()); }},
      {"set of one", lamp, [](TStreamBuilder& b) { b.Prop("Font.Style").Set({"fsBold"}); },
       [&](QWidget* w) { EXPECT_EQ(L(w)->Font().Style, unsigned(fsBold)); }},
      {"empty set clears", lamp,
       [](TStreamBuilder& b) { b.Prop("Font.Style").Set({"fsItalic", "fsUnderline"}).Prop("Font.Style").Set({}); },
       [&](QWidget* w) { EXPECT_EQ(L(w)->Font().Style, 0u); }},
      {"short and long strings, each as long as its limit", lamp,
       [](TStreamBuilder& b) {
         // The caption is exactly 4096 bytes and the font name below is exactly 255, the limits
         // that the error test shows are refused at one byte more.
         b.Prop("Hint").String("Hold").Prop("Caption").String(std::string(4096, 'x'));
         b.Prop("Font.Name").String(std::string(255, 'f'));
       },
       [&](QWidget* w) {
         EXPECT_EQ(w->toolTip(), "Hold");
         // The full length arrives, so a long string is read past any short-string size.
         EXPECT_EQ(L(w)->Caption().size(), 4096);
         EXPECT_EQ(L(w)->Font().Name.size(), 255);
       }},
      {"enumeration and nested objects", lamp,
       [](TStreamBuilder& b) { b.Prop("State").Ident("slLamp2").Prop("Pen.Width").Int(3).Prop("Brush.Color").Int(5); },
       [&](QWidget* w) {
         // Dotted paths reach into the nested Pen and Brush objects, while the enumeration member
         // is matched by name.
         EXPECT_EQ(L(w)->State(), slLamp2);
         EXPECT_EQ(L(w)->Pen.Width, 3);
         EXPECT_EQ(L(w)->Brush.Color, 5u);
       }},
      {"cursor and character-set identifiers", lamp,
       [](TStreamBuilder& b) { b.Prop("Cursor").Ident("crHandPoint").Prop("Font.Charset").Ident("oem_charset"); },
       [&](QWidget* w) {
         EXPECT_EQ(ControlCursor(w), crHandPoint);
         // "oem_charset" is given in lower case and still resolves; the character set is stored as
         // 255.
         EXPECT_EQ(L(w)->Font().Charset, 255);
       }},
      {"nil handler, owner reference", [](QWidget* p) { return new TFruitLED(p); },
       [](TStreamBuilder& b) { b.Prop("OnMouseDown").Nil().Prop("PopupMenu").Ident("Owner").Prop("Tag").Int(-5); },
       [](QWidget* w) { EXPECT_EQ(TagOf(w), -5); }},
      {"bitmap data", [](QWidget* p) { return new TFruitLamp(p); },
       [&](TStreamBuilder& b) { b.Prop("OffImage.Data").Binary(BitmapData(pic)); },
       [&](QWidget* w) { EXPECT_EQ(static_cast<TFruitLamp*>(w)->OffImage(), pic); }},
      {"empty bitmap data", [](QWidget* p) { return new TFruitLamp(p); },
       [&](TStreamBuilder& b) { b.Prop("OnImage1.Data").Binary(BitmapData(QImage())).Prop("Tag").Int(9); },
       [&](QWidget* w) {
         // An empty bitmap gives a null image, and the Tag after it is still read, so nothing of
         // the following record was swallowed.
         EXPECT_TRUE(static_cast<TFruitLamp*>(w)->OnImage1().isNull());
         EXPECT_EQ(TagOf(w), 9);
       }},
      {"picture of a bitmap", [](QWidget* p) { return new TImage(p); },
       [&](TStreamBuilder& b) { b.Prop("Picture.Data").Binary(WithPicture("TBitmap", pic)); },
       [&](QWidget* w) { EXPECT_EQ(static_cast<TImage*>(w)->Picture(), pic); }},
      {"picture of another class is empty, reading goes on", [](QWidget* p) { return new TImage(p); },
       [&](TStreamBuilder& b) { b.Prop("Picture.Data").Binary(WithPicture("TGIFImage", pic)).Prop("Tag").Int(7); },
       [&](QWidget* w) {
         // A graphic class that is not drawn leaves the picture null, yet Tag is read, so the
         // reader stepped over that value's bytes.
         EXPECT_TRUE(static_cast<TImage*>(w)->Picture().isNull());
         EXPECT_EQ(TagOf(w), 7);
       }},
      {"button effects", [](QWidget* p) { return new TDsFancyButton(p); },
       [](TStreamBuilder& b) { b.Prop("FancyEffects.LampState").Bool(true).Prop("Glyphs.Number").Int(3); },
       [](QWidget* w) {
         EXPECT_TRUE(static_cast<TDsFancyButton*>(w)->FancyEffects().LampState());
         EXPECT_EQ(static_cast<TDsFancyButton*>(w)->Glyphs().Number(), 3);
       }},
      {"reel win lines", [](QWidget* p) { return new TQORReel(p); },
       [](TStreamBuilder& b) { b.Prop("Winlines").Set({"vwhTwo", "vwdLeft"}).Prop("DarkLevel").Int(77); },
       [](QWidget* w) {
         // The two stored win-line identifiers combine as the OR of their single-member sets.
         EXPECT_EQ(static_cast<TQORReel*>(w)->Winlines(), WinlineSet(vwhTwo) | WinlineSet(vwdLeft));
         EXPECT_EQ(static_cast<TQORReel*>(w)->DarkLevel(), 77);
       }},
  };
  // Each case has its own parent on the stack, so the component it makes is deleted when the
  // iteration ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    QWidget* w = c.make(&parent);
    TStreamBuilder b;
    // The class named in the record ("TWhatever") differs from the component's class, and the read
    // still succeeds, because the stream is read into a component that already exists.
    b.Begin("TWhatever", "Comp1");
    c.props(b);
    // The first End closes the property list and the second closes the list of child records,
    // which is empty here.
    b.End().End();
    const Outcome o = ReadInto(b.bytes, w);
    EXPECT_EQ(o.message, "");
    // The record's name becomes the component's objectName.
    EXPECT_EQ(w->objectName(), "Comp1");
    c.check(w);
  }
}

// Every error the reader raises, with its class and exact text.
TEST(ComponentStream, ErrorsCarryTheSystemTexts) {
  // component names the published class to create and defaults to TColorLamp, so only cases for
  // other classes give it.
  struct Case {
    const char* what;
    std::function<void(TStreamBuilder&)> build;
    const char* errorClass;
    const char* message;
    const char* component = "TColorLamp";
  };
  // Fourteen bytes that start "XM" in place of the "BM" signature.
  const std::vector<uint8_t> notBm = {'X', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> twoPlanes = EncodeBmp(Picture(2, 2, 0));
  // In a BMP with a 40-byte info header, byte 26 is the planes field, and 2 planes make the bitmap
  // invalid.
  twoPlanes[26] = 2;
  // Prefixes a BMP with its 32-bit length, which is how these bitmap Data values are laid out.
  auto data = [](std::vector<uint8_t> bmp) {
    TStreamBuilder d;
    d.Int32(int32_t(bmp.size()));
    d.bytes.insert(d.bytes.end(), bmp.begin(), bmp.end());
    return d.bytes;
  };
  // Message paths read "Error reading <name>.<property>: ..." only while a property is being read;
  // failures outside a property, such as the signature, a missing End or too many records, carry
  // no prefix.
  const Case cases[] = {
      {"signature", [](TStreamBuilder& b) { b.Raw("TPF1").Str("TColorLamp").Str("A").End().End(); }, "EReadError",
       "Invalid stream format"},
      {"cut short", [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Tag").Byte(4).Byte(1); },
       "EReadError", "Error reading Lamp1.Tag: Stream read error"},
      {"record cut short", [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1"); }, "EReadError",
       "Stream read error"},
      {"no such property", [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Foo").Int(1).End().End(); },
       "EReadError", "Error reading Lamp1.Foo: Property does not exist"},
      {"no name: class name",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "").Prop("Pen.Foo").Int(1).End().End(); }, "EReadError",
       "Error reading TColorLamp.Pen.Foo: Property does not exist"},
      {"path through a plain value",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Caption.X").Int(1).End().End(); }, "EReadError",
       "Error reading Lamp1.Caption.X: Invalid property path"},
      {"read-only", [](TStreamBuilder& b) { b.Begin("TOdometer", "M1").Prop("Limit").Int(5).End().End(); },
       "EReadError", "Error reading M1.Limit: Property is read-only", "TOdometer"},
      {"identifier on a plain integer",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Tag").Ident("clRed").End().End(); },
       "EReadError", "Error reading Lamp1.Tag: Invalid property value"},
      {"handler name",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("OnMouseDown").Ident("Lamp1Down").End().End(); },
       "EReadError", "Error reading Lamp1.OnMouseDown: Invalid property value"},
      {"unknown set element",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Font.Style").Set({"fsHuge"}).End().End(); },
       "EReadError", "Error reading Lamp1.Font.Style: Invalid property value"},
      {"unknown enumeration member",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("State").Ident("slLamp9").End().End(); },
       "EReadError", "Error reading Lamp1.State: Invalid property value"},
      {"wrong value type",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Caption").Int(3).End().End(); }, "EReadError",
       "Error reading Lamp1.Caption: Invalid property value"},
      {"unknown value type",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Font.Name").Byte(99).End().End(); },
       "EReadError", "Error reading Lamp1.Font.Name: Invalid property value"},
      {"long string longer than the stream",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Caption").Byte(12).Int32(4000); },
       "EReadError", "Error reading Lamp1.Caption: Stream read error"},
      // Each text is refused past its limit, from its length alone.
      {"caption past its limit",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Caption").Byte(12).Int32(4097); },
       "EReadError", "Error reading Lamp1.Caption: Caption is 4097 bytes long, more than its limit of 4096 bytes"},
      {"hint past its limit",
       [](TStreamBuilder& b) { b.Begin("TLabel", "L1").Prop("Hint").String(std::string(5000, 'h')).End().End(); },
       "EReadError", "Error reading L1.Hint: Hint is 5000 bytes long, more than its limit of 4096 bytes", "TLabel"},
      {"font name past its limit",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Font.Name").Byte(12).Int32(1 << 30); },
       "EReadError", "Error reading Lamp1.Font.Name: Name is 1073741824 bytes long, more than its limit of 255 bytes"},
      {"more property records than any component stores",
       [](TStreamBuilder& b) {
         // 1025 Tag records are one more than the 1024 allowed; the limit counts records, even
         // when they repeat one property.
         b.Begin("TColorLamp", "Lamp1");
         for (int i = 0; i < 1025; ++i) b.Prop("Tag").Int(i);
         b.End().End();
       },
       "EReadError", "Lamp1 has more than 1024 property records"},
      {"decimal points past their limit",
       [](TStreamBuilder& b) { b.Begin("TFruitAlpha", "A1").Prop("Decimals").Byte(12).Int32(60 << 20); },
       "EReadError", "Error reading A1.Decimals: Decimals is 62914560 bytes long, more than its limit of 1024 bytes",
       "TFruitAlpha"},
      {"wider than any screen",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "Lamp1").Prop("Width").Int(kMaxControlSide + 1).End().End(); },
       "EReadError", "Error reading Lamp1.Width: A side of 8193 pixels is larger than the limit of 8192"},
      {"taller than any screen",
       [](TStreamBuilder& b) { b.Begin("TQORReel", "Reel1").Prop("Height").Int(30000).End().End(); },
       "EReadError", "Error reading Reel1.Height: A side of 30000 pixels is larger than the limit of 8192", "TQORReel"},
      {"smallest size larger than any screen",
       [](TStreamBuilder& b) {
         // Constraints.MinWidth is checked against the same 8192-pixel side limit as Width and
         // Height.
         b.Begin("TDsFancyButton", "B1").Prop("Constraints.MinWidth").Int(30000).End().End();
       },
       "EReadError", "Error reading B1.Constraints.MinWidth: A side of 30000 pixels is larger than the limit of 8192", "TDsFancyButton"},
      {"bitmap data not binary",
       [](TStreamBuilder& b) { b.Begin("TFruitLamp", "Lamp1").Prop("OffImage.Data").String("BM").End().End(); },
       "EReadError", "Error reading Lamp1.OffImage.Data: Invalid property value", "TFruitLamp"},
      {"bitmap data longer than the stream",
       [](TStreamBuilder& b) { b.Begin("TFruitLamp", "Lamp1").Prop("OffImage.Data").Byte(10).Int32(1 << 30); },
       "EReadError", "Error reading Lamp1.OffImage.Data: Stream read error", "TFruitLamp"},
      {"invalid name", [](TStreamBuilder& b) { b.Begin("TColorLamp", "1Lamp").End().End(); }, "EComponentError",
       "''1Lamp'' is not a valid component name"},
      {"child class", [](TStreamBuilder& b) { b.Begin("TColorLamp", "L").End().Str("TNoSuch").Str("C").End().End(); },
       "EClassNotFound", "Class TNoSuch not found"},
      {"inherited child",
       [](TStreamBuilder& b) { b.Begin("TColorLamp", "L").End().Byte(0xF1).Str("TFruitAlpha").Str("Gone").End(); },
       "EReadError", "Ancestor for 'Gone' not found"},
      // Nesting past the limit names the depth and the limit, for child
      // records and for lists within a value.
      {"33 nested child records",
       [](TStreamBuilder& b) {
         // Each child record here closes its properties but never its children, so every one nests
         // inside the one before it; 33 deep is one past the limit.
         b.Begin("TColorLamp", "L").End();
         for (int i = 0; i < 33; ++i) b.Str("TFruitAlpha").Str("").End();
         // 34 Ends close the 33 open child lists and the root's.
         for (int i = 0; i < 34; ++i) b.End();
       },
       "EReadError", "L has child records nested 33 deep, more than the limit of 32"},
      {"33 nested lists",
       [](TStreamBuilder& b) {
         // The message is about nesting, not about the unknown Foo, so the depth of lists inside
         // the value is checked while the value is read, before the missing property is reported.
         b.Begin("TColorLamp", "L").Prop("Foo");
         for (int i = 0; i < 33; ++i) b.Byte(vaList);
         for (int i = 0; i < 34; ++i) b.End();
       },
       "EReadError", "Error reading L.Foo: Lists are nested 33 deep, more than the limit of 32"},
      {"child name taken",
       [](TStreamBuilder& b) {
         // "A" and then "a" clash: child names are compared without regard to letter case.
         b.Begin("TColorLamp", "L").End();
         b.Str("TFruitAlpha").Str("A").End().End();
         b.Str("TFruitAlpha").Str("a").End().End().End();
       },
       "EComponentError", "A component named a already exists"},
  };
  // Registered once before the loop, so the child-record cases can create TFruitAlpha.
  RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    // The component comes from its published class's create hook, so the class chosen by each
    // case's name is the one read into.
    QWidget* w = FindPublishedClass(c.component)->hooks.create(&parent);
    TStreamBuilder b;
    c.build(b);
    const Outcome o = ReadInto(b.bytes, w);
    EXPECT_EQ(o.errorClass, c.errorClass);
    EXPECT_EQ(o.message, c.message);
  }
  // Bitmap errors reach the caller wrapped like any property's.
  for (const auto& bmp : {notBm, twoPlanes}) {
    // Both bad bitmaps, the wrong signature and the two planes, go through a real OffImage.Data
    // property.
    QWidget parent;
    auto* lamp = new TFruitLamp(&parent);
    TStreamBuilder b;
    b.Begin("TFruitLamp", "Lamp1").Prop("OffImage.Data").Binary(data(bmp)).End().End();
    const Outcome o = ReadInto(b.bytes, lamp);
    // The bitmap reader's own text comes back with the usual property prefix around it.
    EXPECT_EQ(o.message, "Error reading Lamp1.OffImage.Data: Bitmap image is not valid");
  }
}

TEST(ComponentStream, ChildRecordsAndRegistration) {
  RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));
  // Registering the same class record twice is accepted.
  RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));  // again: nothing
  // A different class record under a name already taken is refused with EFilerError, so
  // registration does not go by name alone.
  static const TPublishedClass impostor{"TFruitAlpha", nullptr, {}};
  try {
    RegisterComponentClass(impostor);
    ADD_FAILURE() << "no error";
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), "A class named TFruitAlpha already exists");
  }
  QWidget parent;
  auto* lamp = new TColorLamp(&parent);
  TStreamBuilder b;
  b.Begin("TColorLamp", "L").End();
  b.Str("TFruitAlpha").Str("Shown").Prop("Tag").Int(4).End().End();
  b.End();
  EXPECT_EQ(ReadInto(b.bytes, lamp).message, "");
  // The child is made as a QObject child of the root component and takes its stored name.
  auto* child = lamp->findChild<TFruitAlpha*>("Shown");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(TagOf(child), 4);

  // Child records nest as deep as the limit.
  TStreamBuilder nested;
  // 32 nested child records, exactly the limit, read without error, while 33 fail in the error
  // test.
  nested.Begin("TColorLamp", "N").End();
  for (int i = 0; i < 32; ++i) nested.Str("TFruitAlpha").Str("").End();
  // 33 Ends close the 32 open child lists and the root's.
  for (int i = 0; i < 33; ++i) nested.End();
  EXPECT_EQ(ReadInto(nested.bytes, new TColorLamp(&parent)).message, "");

  // Each child made is charged to the memory budget in force: a stream of
  // millions of child records runs out of it, not of memory.
  TStreamBuilder many;
  many.Begin("TColorLamp", "M").End();
  for (int i = 0; i < 10000; ++i) many.Str("TFruitAlpha").Str("").End().End();
  many.End();
  // The budget is not passed to ReadInto; the reader charges whichever budget is in force while
  // this object lives.
  TMemoryBudget budget(kLayoutMemoryBudget / 64, "layout");
  // Sets the place named in the out-of-budget message ("ran out at M").
  budget.At("M");
  const Outcome o = ReadInto(many.bytes, new TColorLamp(&parent));
  EXPECT_EQ(o.message, "The layout needs more memory than its budget of 4 MB: it ran out at M, asking for 65536 bytes");
  // Each record costs 65536 bytes, so the root and 63 children fill the 4 MB budget exactly (64
  // times 65536), the 64th child is refused, and the refused request is not charged.
  EXPECT_EQ(budget.Used(), kLayoutMemoryBudget / 64);

  // A child named again by inherited records (its name in any letter case)
  // is read again, not made again, and each record is charged like any
  // other: a million of them run out of the budget, not of memory.
  struct Again {
    const char* what;
    int records;
    const char* message;
    // With three records this is 2 + 3 = 5 charges of 64 KiB each.
    int64_t used;  // records charged: the root, the child, those named again
    // In the million case the root, the child and records 0 to 61 make 64 charges, which fill the
    // budget, so record 62 is refused before its Tag and the last Tag read is 61.
    int tag;       // the child's last Tag read
  };
  const Again cases[] = {
      {"three records", 3, "", 5 * (int64_t(64) << 10), 2},
      {"a million records", 1000000,
       "The layout needs more memory than its budget of 4 MB: it ran out at R, asking for 65536 bytes",
       kLayoutMemoryBudget / 64, 61},
  };
  for (const Again& c : cases) {
    SCOPED_TRACE(c.what);
    TStreamBuilder again;
    again.Begin("TColorLamp", "R").End();
    again.Str("TFruitAlpha").Str("A").End().End();
    // 0xF1 marks an inherited record, as in the "Ancestor for ... not found" error case; it has an
    // empty class name and names the existing child as "a".
    for (int i = 0; i < c.records; ++i) again.Byte(0xF1).Str("").Str("a").Prop("Tag").Int(i).End().End();
    again.End();
    TMemoryBudget charged(kLayoutMemoryBudget / 64, "layout");
    charged.At("R");
    auto* root = new TColorLamp(&parent);
    EXPECT_EQ(ReadInto(again.bytes, root).message, c.message);
    EXPECT_EQ(charged.Used(), c.used);
    // However many records name it again, exactly one TFruitAlpha exists.
    const auto made = root->findChildren<TFruitAlpha*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(TagOf(made[0]), c.tag);
  }
}

// The stored name is made unique among the windows' names, and a new control
// takes it as its caption.
TEST(ComponentStream, NamesAreUniqueAmongTheWindows) {
  // main and other are top-level windows; other has no name until the last check.
  QWidget main, other;
  main.setObjectName("MainForm");
  // Each read makes a fresh unnamed holder window, deleted when the lambda returns, so earlier
  // reads leave no names behind.
  auto read = [](const char* name) {
    auto lamp = std::make_unique<QWidget>();
    auto* l = new TColorLamp(lamp.get());
    TStreamBuilder b;
    b.Begin("TColorLamp", name).End().End();
    EXPECT_EQ(ReadInto(b.bytes, l).message, "");
    return std::make_pair(l->objectName(), l->Caption());
  };
  // A name that clashes with nothing is kept and also becomes the caption.
  EXPECT_EQ(read("Lamp7"), std::make_pair(QString("Lamp7"), QString("Lamp7")));
  // "mainform" clashes with "MainForm" regardless of case and gets the suffix "_1", keeping its
  // own letter case.
  EXPECT_EQ(read("mainform").first, "mainform_1");
  other.setObjectName("MainForm_1");
  // Once "MainForm_1" is taken as well, the next free suffix is "_2".
  EXPECT_EQ(read("MainForm").first, "MainForm_2");
}

// A picture's value is decoded where it stands in the stream: a value of
// 64 MiB holding a small picture whose header claims the rest as pixels
// takes no copy of the value nor of those pixels, whether the picture is
// kept, of a class that is not drawn, or a bitmap's.
TEST(ComponentStream, PictureValuesAreReadInPlace) {
  const QImage pic = Picture(8, 8, qRgb(1, 2, 3));
  // 64 MiB, large enough that copying the value or allocating the claimed pixels would exceed the
  // 8 MiB growth allowed below.
  const size_t length = size_t(64) << 20;
  // Offset 34 of the BMP is the image-size field; it is set to size - 54, claiming every byte
  // after the 54-byte headers as pixels, and zero padding then makes the bytes real.
  auto claiming = [&](size_t size) {  // a BMP of pic, claiming pixel bytes up to size
    std::vector<uint8_t> bmp = EncodeBmp(pic);
    const uint32_t claimed = uint32_t(size - 54);
    for (int i = 0; i < 4; ++i) bmp[size_t(34 + i)] = uint8_t(claimed >> (8 * i));
    bmp.resize(size, 0);
    return bmp;
  };
  struct Case {
    const char* what;
    const char* className;
    const char* path;
    std::vector<uint8_t> value;
    bool drawn;
  };
  // The name, the 32-bit length and the padded BMP are sized so the whole value is `length` bytes,
  // which is asserted before each case reads.
  auto named = [&](const char* graphic) {
    TStreamBuilder b;
    b.Str(graphic).Int32(int32_t(length - 1 - strlen(graphic) - 4));
    std::vector<uint8_t> bmp = claiming(length - 1 - strlen(graphic) - 4);
    b.bytes.insert(b.bytes.end(), bmp.begin(), bmp.end());
    return b.bytes;
  };
  Case cases[] = {
      {"bitmap", "TFruitLamp", "OffImage.Data", BmpData(claiming(length - 4)), true},
      {"picture of a bitmap", "TImage", "Picture.Data", named("TBitmap"), true},
      {"picture of a class not drawn", "TImage", "Picture.Data", named("TGIFImage"), false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.value.size(), length);
    QWidget parent;
    QWidget* w = FindPublishedClass(c.className)->hooks.create(&parent);
    TStreamBuilder b;
    b.Begin(c.className, "P1").Prop(c.path).Binary(c.value).Prop("Tag").Int(7).End().End();
    // The case's own copy is freed and the builder's bytes are moved into the stream, so the
    // stream holds the only 64 MiB copy while growth is measured.
    c.value = {};
    TMemoryStream s(std::move(b.bytes));
    Outcome o;
    // PeakGrowth reports how far peak memory rose while the read ran; staying under 8 MiB shows
    // neither the value nor the claimed pixels were copied.
    const int64_t grew = PeakGrowth([&] {
      try {
        ReadComponentStream(s, w);
      } catch (const Exception& e) {
        o = {e.ClassName(), e.Message()};
      }
    });
    EXPECT_EQ(o.message, "");
    EXPECT_EQ(TagOf(w), 7);  // the property after the value is read
    // Only the bitmap case's path starts with 'O' (OffImage.Data); the others read Picture.Data.
    const QImage read = c.path[0] == 'O' ? static_cast<TFruitLamp*>(w)->OffImage() : static_cast<TImage*>(w)->Picture();
    EXPECT_EQ(read.isNull(), !c.drawn);
    if (c.drawn) EXPECT_EQ(read, pic);
    EXPECT_LT(grew, int64_t(8) << 20);
  }
}

// After the record the stream stands on the first byte after it, although the
// reader read ahead.
TEST(ComponentStream, LeavesTheStreamRightAfterTheRecord) {
  QWidget parent;
  auto* led = new TFruitLED(&parent);
  TStreamBuilder b;
  b.Begin("TFruitLED", "D1").Prop("Value").Int(3).End().End();
  const size_t end = b.bytes.size();
  // 5000 trailing bytes give the reader room to read ahead past the record.
  b.Raw(std::string(5000, 'z'));
  TMemoryStream s(b.bytes);
  ReadComponentStream(s, led);
  // The reader must put the stream back to the first byte after the record, whatever it read
  // ahead.
  EXPECT_EQ(s.Position(), int64_t(end));
  EXPECT_EQ(led->Value(), 3);
}

// What the writer stores reads back to the same values, row for row, for
// every class a layout holds.
TEST(ComponentStream, WriterAndReaderAgreeOnEveryProperty) {
  QWidget parent;
  std::vector<QWidget*> made;
  auto* lamp = new TColorLamp(&parent);
  lamp->SetCaption("Nudge");
  lamp->SetColor1(0x102030);
  lamp->SetColor2(clBlue);  // the declared default: not stored, reads back as the constructor's red
  lamp->SetShape(stCircle);
  lamp->EditFont().Style = fsItalic | fsBold;
  lamp->Pen.Width = 2;
  made.push_back(lamp);
  auto* reel = new TQORReel(&parent);
  reel->SetWinlines(WinlineSet(vwhThree));
  reel->SetDarkLevel(33);
  reel->SetNumStops(16);
  const QImage overlay = Picture(4, 5, qRgb(1, 2, 3));
  // The reel and the fruit lamp take the image by pointer; overlay lives until the end of the
  // test.
  reel->SetOverlay(&overlay);
  made.push_back(reel);
  auto* fl = new TFruitLamp(&parent);
  fl->SetOn2Image(&overlay);
  fl->SetTransp(true);
  made.push_back(fl);
  auto* led = new TFruitLED(&parent);
  led->SetValue(9);
  led->SetBorderStyle(bsSingle);
  made.push_back(led);
  auto* alpha = new TFruitAlpha(&parent);
  alpha->SetText("WIN");
  alpha->SetDecimals("..");
  alpha->SetUnLitColor(0x404040);
  made.push_back(alpha);
  auto* button = new TDsFancyButton(&parent);
  button->SetCaption("&Start");
  button->FancyEffects().SetBtnShape(TBtnShape::btnOval);
  button->Glyphs().SetBmpGlyph(overlay);
  button->setMaximumWidth(90);
  made.push_back(button);
  auto* label = new TLabel(&parent);
  label->SetCaption("Credits");
  made.push_back(label);
  auto* box = new TCheckBox(&parent);
  box->SetChecked(true);
  box->SetCaption("Door");
  made.push_back(box);
  auto* image = new TImage(&parent);
  image->SetPicture(overlay);
  image->SetStretch(true);
  made.push_back(image);
  // Position, size, tag, tooltip and a per-class name are set on every component, so the common
  // properties hold values other than their defaults.
  for (QWidget* w : made) {
    w->move(12, 34);
    w->resize(50, 60);
    SetTagOf(w, 0x1234);
    w->setToolTip("tip");
    w->setObjectName(QString("N") + w->metaObject()->className());
  }
  // Each original is written, read into a fresh component of the same published class, and
  // compared property by property.
  for (QWidget* original : made) {
    const TPublishedClass* cls = PublishedClassOf(original);
    ASSERT_NE(cls, nullptr);
    SCOPED_TRACE(cls->className);
    QWidget* copy = cls->hooks.create(&parent);
    const std::vector<uint8_t> bytes = WriteComponentStream(original);
    EXPECT_EQ(ReadInto(bytes, copy).message, "");
    int compared = 0;
    // Walks every property row of a class; object rows recurse into the sub-object with "Name."
    // added to the path, and rows lacking a getter or setter, plus Name itself, are not compared.
    std::function<void(const TPublishedClass&, void*, void*, QObject*, QObject*, std::string)> compare =
        [&](const TPublishedClass& c, void* a, void* b, QObject* ca, QObject* cb, std::string prefix) {
          ForEachProperty(c, [&](const TPublishedClass& table, const TPublishedProperty& row) {
            void* ta = TargetOf(table, a, ca);
            void* tb = TargetOf(table, b, cb);
            if (row.kind == TPropertyKind::Object) {
              if (row.object) compare(*row.objectClass, row.object(ta), row.object(tb), nullptr, nullptr, prefix + row.name + ".");
              return;
            }
            if (!row.get || !row.set || std::string_view(row.name) == "Name") return;
            const TPropValue va = row.get(ta), vb = row.get(tb);
            ++compared;
            const std::string path = prefix + row.name;
            // Only the copy's value is checked here, because the original's declared default was
            // never stored.
            if (path == "Lamp2Color") {
              EXPECT_EQ(vb.Int, clRed);
            } else if (va.Image || vb.Image) {
              ASSERT_TRUE(va.Image && vb.Image) << path;
              EXPECT_EQ(va.Image->convertToFormat(QImage::Format_RGB32), vb.Image->convertToFormat(QImage::Format_RGB32))
                  << path;
            } else {
              EXPECT_EQ(va.Int, vb.Int) << path;
              EXPECT_EQ(va.Bytes, vb.Bytes) << path;
            }
          });
        };
    compare(*cls, TargetOf(*cls, original, original), TargetOf(*cls, copy, copy), original, copy, "");
    // More than 8 compared rows per class shows the walk really reached the properties.
    EXPECT_GT(compared, 8);
  }
}

// Bitmaps: row sizes, core headers, budgets and the checks on every size.
TEST(BitmapReader, SizesHeadersAndBudgets) {
  {  // image size 0, 24 bits, width 10: rows of 32 bytes; the next item follows directly
    // A zero image-size field makes the reader work out the row size: 10 pixels times 3 bytes is
    // 30, padded to 32, times 2 rows is 64 bytes.
    std::vector<uint8_t> bmp = EncodeBmp(Picture(10, 2, qRgb(9, 8, 7)));
    for (int i = 34; i < 38; ++i) bmp[size_t(i)] = 0;
    ASSERT_EQ(bmp.size(), 54u + 64u);
    bmp.push_back('N');
    TMemoryStream s(bmp);
    const QImage image = ReadBitmap(s, int64_t(bmp.size()));
    EXPECT_EQ(s.Position(), 54 + 64);
    EXPECT_EQ(image.pixel(0, 0), qRgb(9, 8, 7));
  }
  {  // core header, 8 bits: 256 colour entries of 3 bytes
    // File header with every field zero, then a 12-byte core header: width 2 and height 1 as
    // 16-bit values, 1 plane, 8 bits.
    TStreamBuilder b;
    b.Raw("BM").Int32(0).Int32(0).Int32(0).Int32(12);
    b.Byte(2).Byte(0).Byte(1).Byte(0).Byte(1).Byte(0).Byte(8).Byte(0);
    // Entry i holds blue i, green 0, red 255 - i, each 3 bytes with no reserved byte.
    for (int i = 0; i < 256; ++i) b.Byte(uint8_t(i)).Byte(0).Byte(uint8_t(255 - i));
    // Indices 5 and 200 plus two pad bytes make the 4-byte row; index 5 reads as qRgb(250, 0, 5)
    // and index 200 as qRgb(55, 0, 200).
    b.Byte(5).Byte(200).Byte(0).Byte(0);
    b.Byte('N');
    TMemoryStream s(b.bytes);
    const QImage image = ReadBitmap(s, int64_t(b.bytes.size()));
    // The pixel offset field is 0, yet the pixels are found right after the table and the trailing
    // 'N' stays unread.
    EXPECT_EQ(s.Position(), int64_t(b.bytes.size()) - 1);
    EXPECT_EQ(image.pixel(0, 0), qRgb(250, 0, 5));
    EXPECT_EQ(image.pixel(1, 0), qRgb(55, 0, 200));
  }
  {  // the budget cuts the pixels; the picture keeps its size
    std::vector<uint8_t> bmp = EncodeBmp(Picture(4, 4, qRgb(1, 1, 1)));
    TMemoryStream s(bmp);
    // A size limit of 54 + 20 leaves 20 of the 48 pixel bytes, 4 rows of 12; the image keeps its 4
    // by 4 size and reading stops at that limit.
    const QImage image = ReadBitmap(s, 54 + 20);
    EXPECT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(s.Position(), 54 + 20);
  }
  {  // a header that claims a huge picture or colour table is refused before anything is allocated
    std::vector<uint8_t> bmp = EncodeBmp(Picture(2, 2, 0));
    // Width becomes 16777215 and height 65535, since byte 25 keeps its zero; the product is far
    // over the 16777216-pixel limit, so the header is refused before any allocation.
    bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x00;
    bmp[22] = 0xFF, bmp[23] = 0xFF, bmp[24] = 0x00;
    TMemoryStream s(bmp);
    try {
      ReadBitmap(s, int64_t(bmp.size()));
      ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap of 16777215 x 65535 pixels is larger than the limit of 16777216 pixels");
    }
    std::vector<uint8_t> table = EncodeBmp(Picture(2, 2, 0));
    // Offset 46 is the colours-used field, set to 0x7FFFFFFF entries.
    table[46] = 0xFF, table[47] = 0xFF, table[48] = 0xFF, table[49] = 0x7F;
    TMemoryStream t(table);
    EXPECT_THROW(ReadBitmap(t, int64_t(table.size())), EReadError);
  }
  {  // a memory budget in force takes each picture's pixels, and refuses the one that does not fit
    const std::vector<uint8_t> bmp = EncodeBmp(Picture(16, 16, 0));
    TMemoryBudget budget(2000, "test");
    TMemoryStream first(bmp), second(bmp);
    EXPECT_EQ(ReadBitmap(first, int64_t(bmp.size())).size(), QSize(16, 16));
    // 16 by 16 pixels at 4 bytes each charge 1024 bytes.
    EXPECT_EQ(budget.Used(), 16 * 16 * 4);
    // A second 1024 bytes would make 2048, over the 2000 budget, so it is refused and nothing more
    // is charged.
    EXPECT_THROW(ReadBitmap(second, int64_t(bmp.size())), EOutOfResources);
    EXPECT_EQ(budget.Used(), 16 * 16 * 4);
  }
  TMemoryStream empty;
  // A zero-byte limit gives a null image instead of an error.
  EXPECT_TRUE(ReadBitmap(empty, 0).isNull());
}

// Pictures in every stored form: each header size with each bit count and
// compression it may carry, against the colours the picture was made of.
namespace {

// Index 0 is black, the colour that run-length gaps and early ends must leave.
const QRgb kColours[8] = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                          qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255)};

// The header is 0 in the form table and is filled in for each header size the loop tries.
struct TStoredForm {
  int header;       // 12: core header; 40 or longer: info header
  int bits;         // bits per pixel
  int compression;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
};

// The colour index of pixel (x, y), y counted from the top.
int IndexAt(int x, int y, int bits) { return (x * 3 + y * 5 + 1) % (bits == 1 ? 2 : 8); }

// A 5 x 3 picture of the colours above, stored bottom-up in the given form.
// 16-bit pixels use 5-5-5 without bit fields and 5-6-5 with them, 32-bit
// ones carry red in the low byte with bit fields, so masks that go unread
// show as wrong colours.
std::vector<uint8_t> StoredBmp(const TStoredForm& f) {
  constexpr int W = 5, H = 3;
  const bool core = f.header == 12, bitFields = f.compression == 3;
  // A core header's table always has 2^bits entries (256 at 8 bits), while an info header stores
  // only the 2 or 8 colours used and gives that count.
  const int entries = f.bits <= 8 ? (core ? 1 << f.bits : f.bits == 1 ? 2 : 8) : 0;
  // 16-bit pixels default to 5-5-5; 32-bit pixels without bit fields use red in the third byte,
  // and with bit fields the red and blue masks swap, so a reader that ignores the masks gets the
  // colours wrong.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (f.bits == 16 && bitFields) masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
  if (f.bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (f.bits == 32 && bitFields) masks[0] = 0xFF, masks[1] = 0xFF00, masks[2] = 0xFF0000;

  TStreamBuilder px;
  // Rows go bottom-up: the first stored row is y = 2.
  for (int y = H - 1; y >= 0; --y) {
    int at[W];
    for (int x = 0; x < W; ++x) at[x] = IndexAt(x, y, f.bits);
    // RLE8: two runs of count 1, then the absolute escape 0, 3 with three indices and one pad byte
    // to keep the run word-aligned.
    if (f.compression == 1) {  // two runs of one, then three pixels stored as they are, padded to a word
      px.Byte(1).Byte(uint8_t(at[0])).Byte(1).Byte(uint8_t(at[1]));
      px.Byte(0).Byte(3).Byte(uint8_t(at[2])).Byte(uint8_t(at[3])).Byte(uint8_t(at[4])).Byte(0);
    } else if (f.compression == 2) {  // a run of two alternating colours, then three stored
      // RLE4: a run of 2 alternates the high and low nibble colours; the absolute run packs three
      // nibbles into two bytes, already even.
      px.Byte(2).Byte(uint8_t(at[0] << 4 | at[1]));
      px.Byte(0).Byte(3).Byte(uint8_t(at[2] << 4 | at[3])).Byte(uint8_t(at[4] << 4));
    } else {
      const size_t start = px.bytes.size();
      uint32_t acc = 0;
      int filled = 0;
      for (int x = 0; x < W; ++x) {
        if (f.bits <= 8) {
          // Indices are packed high bits first; at 1 bit, 5 pixels leave 5 bits that are flushed
          // below, and at 4 bits the fifth pixel fills half a byte.
          acc = acc << f.bits | uint32_t(at[x]);
          filled += f.bits;
          if (filled == 8) px.Byte(uint8_t(acc)), acc = 0, filled = 0;
          continue;
        }
        const QRgb c = kColours[at[x]];
        if (f.bits == 24) {
          px.Byte(uint8_t(qBlue(c))).Byte(uint8_t(qGreen(c))).Byte(uint8_t(qRed(c)));
          continue;
        }
        // Every channel in kColours is either 0 or 255, so each present channel sets its whole
        // mask; the value is stored little-endian in 2 or 4 bytes.
        const uint32_t v = (qRed(c) ? masks[0] : 0) | (qGreen(c) ? masks[1] : 0) | (qBlue(c) ? masks[2] : 0);
        for (int i = 0; i < f.bits / 8; ++i) px.Byte(uint8_t(v >> (8 * i)));
      }
      // The leftover bits are shifted up to the top of the last byte, where the first pixel's bits
      // belong.
      if (filled) px.Byte(uint8_t(acc << (8 - filled)));
      while ((px.bytes.size() - start) % 4) px.Byte(0);
    }
    // Each run-length row ends with 0, 0, and the last row stored (y = 0) ends the picture with 0,
    // 1.
    if (f.compression == 1 || f.compression == 2) px.Byte(0).Byte(y == 0 ? 1 : 0);  // end of row, of picture
  }

  TStreamBuilder b;
  b.Raw("BM").Int32(0).Int32(0).Int32(0).Int32(f.header);
  if (core) {
    // A core header holds 16-bit width and height, then planes and bit count.
    b.Byte(W).Byte(0).Byte(H).Byte(0).Byte(1).Byte(0).Byte(uint8_t(f.bits)).Byte(0);
  } else {
    b.Int32(W).Int32(H).Byte(1).Byte(0).Byte(uint8_t(f.bits)).Byte(0);
    // After compression come the pixel byte count, two resolutions, the colours-used count and a
    // zero colours-important field.
    b.Int32(f.compression).Int32(int32_t(px.bytes.size())).Int32(3780).Int32(3780).Int32(entries).Int32(0);
    // Longer info headers hold the masks in the 12 bytes after the first 40 and zeros for the
    // rest, so the header is exactly its stated size.
    if (f.header > 40) {
      TStreamBuilder extra;
      if (bitFields) extra.Int32(int32_t(masks[0])).Int32(int32_t(masks[1])).Int32(int32_t(masks[2]));
      extra.bytes.resize(size_t(f.header - 40));
      b.bytes.insert(b.bytes.end(), extra.bytes.begin(), extra.bytes.end());
    } else if (bitFields) {
      b.Int32(int32_t(masks[0])).Int32(int32_t(masks[1])).Int32(int32_t(masks[2]));
    }
  }
  for (int i = 0; i < entries; ++i) {
    const QRgb c = kColours[i % 8];
    b.Byte(uint8_t(qBlue(c))).Byte(uint8_t(qGreen(c))).Byte(uint8_t(qRed(c)));
    // Info-header entries carry a fourth, reserved byte; core entries have only blue, green and
    // red.
    if (!core) b.Byte(0);
  }
  b.bytes.insert(b.bytes.end(), px.bytes.begin(), px.bytes.end());
  return b.bytes;
}

}  // namespace

TEST(BitmapReader, EveryStoredFormGivesThePicturesColours) {
  const TStoredForm depths[] = {{0, 1, 0}, {0, 4, 0},  {0, 8, 0}, {0, 16, 0}, {0, 24, 0},
                                {0, 32, 0}, {0, 8, 1}, {0, 4, 2}, {0, 16, 3}, {0, 32, 3}};
  int read = 0;
  for (int header : {12, 40, 52, 56, 108, 124}) {
    for (TStoredForm f : depths) {
      f.header = header;
      // Core headers take no compression and no 16 or 32 bits, leaving 4 of the 10 forms, so 4 + 5
      // * 10 forms are read in all.
      if (header == 12 && (f.compression != 0 || f.bits == 16 || f.bits == 32)) continue;
      SCOPED_TRACE(testing::Message() << "header " << f.header << ", " << f.bits << " bits, compression "
                                      << f.compression);
      std::vector<uint8_t> bmp = StoredBmp(f);
      // A byte after the picture checks that the reader stops exactly at its end.
      bmp.push_back('N');  // the next item
      TMemoryStream s(bmp);
      const QImage image = ReadBitmap(s, int64_t(bmp.size()));
      EXPECT_EQ(s.Position(), int64_t(bmp.size()) - 1);
      ASSERT_EQ(image.size(), QSize(5, 3));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(image.pixel(x, y), kColours[IndexAt(x, y, f.bits)]) << "pixel " << x << ", " << y;
      ++read;
    }
  }
  EXPECT_EQ(read, 4 + 5 * 10);
}

// Run-length escapes: a jump leaves the pixels it passes black, and the end of
// the picture leaves the rest so.
TEST(BitmapReader, RunLengthJumpsAndEndsLeaveTheRestBlack) {
  TStreamBuilder b;
  b.Raw("BM").Int32(0).Int32(0).Int32(0).Int32(40);
  // A 4 by 4, 8-bit RLE8 picture with 10 bytes of pixel data and 3 colours in its table.
  b.Int32(4).Int32(4).Byte(1).Byte(0).Byte(8).Byte(0).Int32(1).Int32(10).Int32(0).Int32(0).Int32(3).Int32(0);
  for (int i = 0; i < 3; ++i) b.Byte(uint8_t(qBlue(kColours[i]))).Byte(uint8_t(qGreen(kColours[i]))).Byte(uint8_t(qRed(kColours[i]))).Byte(0);
  // Two red on the bottom row, jump 1 right and 1 up, one green, end.
  b.Byte(2).Byte(1).Byte(0).Byte(2).Byte(1).Byte(1).Byte(1).Byte(2).Byte(0).Byte(1);
  TMemoryStream s(b.bytes);
  const QImage image = ReadBitmap(s, int64_t(b.bytes.size()));
  ASSERT_EQ(image.size(), QSize(4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Two reds fill the bottom row's first two pixels; the jump moves from x = 2 to x = 3 and
      // one row up, so green lands at (3, 2) counted from the top, and everything else stays
      // black.
      const QRgb want = y == 3 && x < 2 ? kColours[1] : y == 2 && x == 3 ? kColours[2] : kColours[0];
      EXPECT_EQ(image.pixel(x, y), want) << x << ", " << y;
    }
}
