#include "colorlamp.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "published.h"
#include "qorreel.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>
#include <cctype>
#include <set>
#include <string>

namespace {

const TPublishedProperty* Find(const char* cls, std::string_view name) {
  const TPublishedClass* c = FindPublishedClass(cls);
  return c ? FindProperty(*c, name) : nullptr;
}

std::string Str(const char* s) { return s ? s : "(none)"; }

}  // namespace

// The properties whose declared default differs from the constructor's value
// read back differently from what a layout saved: the table must say both,
// and the component must start with the constructor's value.
TEST(PublishedComponents, DeclaredDefaultsAndConstructorValuesDiffer) {
  struct Case {
    const char* cls;
    const char* property;
    const char* declared;
    const char* constructed;
  };
  const Case cases[] = {
      {"TQORReel", "Winlines", "[]", "[vwhOne]"},     {"TQORReel", "WinlineThickness", "1", "0"},
      {"TQORReel", "DarkLevel", "100", "0"},          {"TColorLamp", "Lamp2Color", "clBlue", "clRed"},
      {"TFruitLED", "Value", "1", "0"},
  };
  for (const Case& c : cases) {
    const TPublishedProperty* p = Find(c.cls, c.property);
    ASSERT_NE(p, nullptr) << c.cls << "." << c.property;
    EXPECT_EQ(Str(p->declaredDefault), c.declared) << c.cls << "." << c.property;
    EXPECT_EQ(Str(p->constructorValue), c.constructed) << c.cls << "." << c.property;
  }
  TQORReel reel;
  EXPECT_EQ(reel.Winlines(), WinlineSet(vwhOne));
  EXPECT_EQ(reel.WinlineThickness(), 0);
  EXPECT_EQ(reel.DarkLevel(), 0);
  EXPECT_EQ(TColorLamp().Lamp2Color(), clRed);
  EXPECT_EQ(TFruitLED().Value(), 0);
}

TEST(PublishedComponents, EveryClassListsItsOwnPropertiesFirstAndItsSize) {
  struct Case {
    const char* cls;
    const char* first;
    QSize size;
    QSize constructed;
  };
  const Case cases[] = {
      {"TQORReel", "Position", {105, 105}, TQORReel().size()},
      {"TColorLamp", "Font", {65, 65}, TColorLamp().size()},
      {"TFruitLamp", "OnChange", {105, 105}, TFruitLamp().size()},
      {"TFruitLED", "BackColor", {19, 33}, TFruitLED().size()},
      {"TFruitAlpha", "LitColor", {276, 28}, TFruitAlpha().size()},
  };
  for (const Case& c : cases) {
    const TPublishedClass* cls = FindPublishedClass(c.cls);
    ASSERT_NE(cls, nullptr) << c.cls;
    EXPECT_STREQ(cls->properties.front().name, c.first);
    EXPECT_EQ(c.constructed, c.size) << c.cls;
    EXPECT_NE(Find(c.cls, "Width"), nullptr) << c.cls;
    EXPECT_NE(Find(c.cls, "Height"), nullptr) << c.cls;
    EXPECT_NE(Find(c.cls, "Tag"), nullptr) << c.cls;
  }
  EXPECT_EQ(FindPublishedClass("TNoSuchLamp"), nullptr);
}

// Each class lists a property once: its own rows and those it inherits never
// name the same property twice, so the reader and the writer see one row.
TEST(PublishedComponents, NoClassListsAPropertyTwice) {
  for (const TPublishedClass* cls : PublishedClasses()) {
    std::set<std::string> seen;
    ForEachProperty(*cls, [&](const TPublishedClass&, const TPublishedProperty& p) {
      std::string name = p.name;
      for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(seen.insert(name).second) << cls->className << "." << p.name;
    });
    EXPECT_NE(cls->hooks.create, nullptr) << cls->className;
  }
}
