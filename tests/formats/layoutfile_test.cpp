#include "colorlamp.h"
#include "descramble.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "formbounds.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "fruitworkspace.h"
#include "gamestate.h"
#include "layoutfile.h"
#include "layouttables.h"
#include "layoutwriter.h"
#include "powerarc.h"
#include "msgbox.h"
#include "qorreel.h"
#include "peak_memory.h"
#include "qt_test_app.h"
#include "sparse_file.h"
#include "stdctrls.h"

#include <QDir>
#include <QScreen>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// Hostile layouts of this table's own, stored compressed (each a few hundred
// bytes on disk):
//   "caption-label", "caption-colour-lamp", "caption-button": one component
//     whose caption is 60 MiB;
//   "unpacked-255-mb": a container that unpacks to 255 MiB, a backdrop of
//     256 x 256 whose header claims the rest of it as pixel bytes.
std::vector<TOversizedLayout> HostileReads() {
  std::vector<TOversizedLayout> out;
  const std::string caption(size_t(60) << 20, 'A');
  const std::tuple<const char*, int, const char*, const char*> captions[] = {
      {"caption-label", 1, "TLabel", "Label1"},
      {"caption-colour-lamp", 3, "TColorLamp", "Lamp1"},
      {"caption-button", 5, "TDsFancyButton", "Button1"},
  };
  for (const auto& [name, count, className, component] : captions) {
    TLayoutHeader h;
    h.counts[size_t(count)] = 1;
    TStreamBuilder b;
    b.bytes = h.Bytes();
    b.Begin(className, component).Prop("Caption").String(caption).End().End();
    out.push_back({name, CompressLayout(b.bytes), false});
  }
  {
    TLayoutHeader h;
    h.backdrop = 1;
    TStreamBuilder b;
    b.bytes = h.Bytes();
    const int64_t total = int64_t(255) << 20, pixels = total - int64_t(b.bytes.size()) - 54;
    b.Raw("BM").Int32(0).Int32(0).Int32(54).Int32(40).Int32(256).Int32(256).Byte(1).Byte(0).Byte(24).Byte(0);
    b.Int32(0).Int32(int32_t(pixels)).Int32(0).Int32(0).Int32(0).Int32(0);
    b.bytes.resize(size_t(total), 0x40);
    out.push_back({"unpacked-255-mb", CompressLayout(b.bytes), false});
  }
  return out;
}

// A main window stand-in, a temporary folder as the current directory, and
// the message boxes and progress the read shows.
class LayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    old_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    hook_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) { messages.push_back(r.text); });
    window.resize(100, 100);
    workspace = new TFruitWorkspace(&window);
    mask = QImage(120, 108, QImage::Format_RGB32);
    mask.fill(qRgb(240, 240, 240));
    target.Workspace = workspace;
    target.Window = &window;
    target.ReelMask = &mask;
    target.Progress.SetStatus = [this](const QString& s) { statuses.push_back(s); };
    target.Progress.SetPosition = [this](int p) { positions.push_back(p); };
    target.WireForPlay = [this] { ++wired; };
    LayoutTables = {};
    LayoutFileName.clear();
    window.show();
  }
  void TearDown() override {
    SetMessageBoxHook(hook_);
    QDir::setCurrent(old_);
  }
  QString Save(const TLayoutDescription& l, const char* name = "panel.lay") {
    EXPECT_TRUE(SaveLayoutFile(dir_.filePath(name), l, false));
    return dir_.filePath(name);
  }
  static void ClearReelImages() {
    for (auto& reel : ReelImages)
      for (QImage& p : reel) p = QImage();
  }
  QString SaveCompressed(const std::vector<uint8_t>& layout, const char* name) {
    return SaveBytes(CompressLayout(layout), name);
  }
  QString SaveBytes(std::vector<uint8_t> bytes, const char* name = "raw.lay") {
    Descramble(bytes);
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return dir_.filePath(name);
  }

  QTemporaryDir dir_;
  QString old_;
  TMessageBoxHook hook_;

 public:
  QWidget window;
  TFruitWorkspace* workspace = nullptr;
  QImage mask;
  TLayoutTarget target;
  std::vector<QString> messages, statuses;
  std::vector<int> positions;
  int wired = 0;
};

}  // namespace

TEST_F(LayoutFile, PlainLayoutBecomesComponentsOnTheWorkspace) {
  QWidget source;
  TLayoutDescription l;
  l.hasBackdrop = true;
  l.backdrop = QImage(40, 30, QImage::Format_RGB32);
  l.backdrop.fill(qRgb(10, 20, 30));
  l.width = 640, l.height = 480, l.top = 7, l.left = 9;
  auto* alpha = new TFruitAlpha(&source);
  alpha->SetText("HELLO");
  l.alpha = alpha;
  auto* reel = new TQORReel(&source);
  reel->SetDarkLevel(50);
  reel->SetLamped(false);
  reel->SetSmooth(false);
  reel->SetOffset(3);
  reel->SetWlThickness(4);
  l.reels = {reel};
  QImage symbol(20, 10, QImage::Format_RGB32);
  symbol.fill(qRgb(255, 0, 0));
  l.reelImages[0][2] = symbol;
  l.reelImages[3][0] = symbol;  // a reel the layout does not have: no picture stored
  auto* lamp = new TColorLamp(&source);
  lamp->SetState(slLamp1);
  lamp->SetCaption("Hold");
  auto* led = new TFruitLED(&source);
  led->SetValue(0x3F);
  auto* label = new TLabel(&source);
  label->SetCaption("Credit");
  auto* box = new TCheckBox(&source);
  box->SetChecked(true);
  l.colorLamps = {lamp, new TColorLamp(&source)};
  l.leds = {led};
  l.labels = {label};
  l.checkBoxes = {box};
  QFile("layout.$$$").open(QIODevice::WriteOnly);
  const QString file = Save(l);

  const auto windowsBefore = QApplication::topLevelWidgets();
  ASSERT_TRUE(LoadLayoutFile(file, target)) << (messages.empty() ? QString() : messages[0]).toStdString();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window.size(), QSize(640 - 2 * 4, 480 - 19 - 2 * 4));  // the outer size, frame and title bar taken off
  EXPECT_EQ(window.pos(), QPoint(9, 7));
  EXPECT_EQ(workspace->Background().pixel(0, 0), qRgb(10, 20, 30));
  ASSERT_NE(LayoutTables.Alpha, nullptr);
  EXPECT_EQ(LayoutTables.Alpha->Caption().Text(), "HELLO");
  ASSERT_EQ(LayoutTables.ReelCount, 1);
  const TQORReel* r = LayoutTables.Reels[0];
  EXPECT_TRUE(r->Lamped());
  EXPECT_TRUE(r->Smooth());
  EXPECT_EQ(r->DarkLevel(), 120);
  EXPECT_EQ(r->Offset(), 0);
  EXPECT_EQ(r->WinlineThickness(), 0);
  EXPECT_EQ(r->Winlines(), 0);
  EXPECT_EQ(r->LampMask().pixel(5, 5), mask.pixel(5, 5));
  EXPECT_EQ(ReelImages[0][2].pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(LayoutTables.ColorLampCount, 2);
  EXPECT_EQ(LayoutTables.ColorLamps[0]->State(), slOff);
  EXPECT_EQ(LayoutTables.ColorLamps[0]->Caption(), "Hold");
  EXPECT_EQ(LayoutTables.Leds[0]->Value(), 0);
  EXPECT_EQ(LayoutTables.LabelCount, 1);
  EXPECT_EQ(LayoutTables.CheckBoxCount, 1);
  EXPECT_TRUE(LayoutTables.CheckBoxes[0]->isChecked());
  for (QWidget* w : ChildControls(workspace)) EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
  EXPECT_EQ(ChildControls(workspace).size(), 7);
  // Nothing the read made is a window of its own.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore.size());
  EXPECT_FALSE(QFile::exists("layout.$$$"));
  EXPECT_EQ(wired, 1);
  EXPECT_EQ(LayoutFileName, file);
  EXPECT_EQ(statuses, std::vector<QString>{"Reading Layout File"});
  ASSERT_FALSE(positions.empty());
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_LE(positions.back(), 100);
}

// Bad files end the read with the exception's class and message, keep what
// was read, never write past a table, and leave the tables' counts matching
// what they hold.
// A stored window larger than the screen is made as large as the screen's
// available area, no larger: the window system keeps a picture of the whole
// window, and what lies beyond the screen is never seen.
TEST_F(LayoutFile, WindowIsNoLargerThanTheScreen) {
  const QSize space = window.screen()->availableGeometry().size();
  const struct {
    QSize stored, made;
  } cases[] = {
      {{kMaxControlSide, kMaxControlSide}, space},
      {{kMaxControlSide, 300}, {space.width(), FormClientSize({0, 300}, false).height()}},
      {{400, 300}, FormClientSize({400, 300}, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.width() << " x " << c.stored.height());
    LayoutTables = {};
    TLayoutDescription l;
    l.width = c.stored.width(), l.height = c.stored.height();
    ASSERT_TRUE(LoadLayoutFile(Save(l), target)) << (messages.empty() ? QString() : messages[0]).toStdString();
    EXPECT_EQ(window.size(), c.made);
  }
}

TEST_F(LayoutFile, FaultsAreReportedAndNothingOverrunsATable) {
  QWidget source;
  TLayoutDescription good;
  good.colorLamps = {new TColorLamp(&source), new TColorLamp(&source), new TColorLamp(&source)};
  std::vector<uint8_t> cut = WriteLayout(good);
  cut.resize(cut.size() - 20);  // the last lamp's stream ends early
  std::vector<uint8_t> tooMany = WriteLayout(TLayoutDescription{});
  tooMany[20] = 0x2D, tooMany[21] = 0x01;  // 301 colour lamps
  std::vector<uint8_t> container = WriteLayout(TLayoutDescription{});
  container[636] = 1;  // says it is a container, of no known module
  std::vector<uint8_t> huge = WriteLayout(TLayoutDescription{});
  huge.resize(size_t(kMaxLayoutSize) + 1);  // a layout one byte past what a container may unpack to
  const std::vector<uint8_t> bomb = CompressLayout(huge);
  huge = {};

  struct Case {
    const char* what;
    QString file;
    const char* message;
    int lamps;
  };
  const Case cases[] = {
      {"missing file", dir_.filePath("none.lay"), nullptr, 0},
      {"empty file", SaveBytes({}, "empty.lay"), "EReadErrorStream read error", 0},
      {"shorter than the container test", SaveBytes(std::vector<uint8_t>(100, 0), "short.lay"),
       "EReadErrorStream read error", 0},
      {"counts past a table", SaveBytes(tooMany, "many.lay"), "EReadErrorInvalid stream format", 0},
      {"unknown container", SaveBytes(container, "box.lay"), "EReadErrorInvalid stream format", 0},
      // What a container unpacks to counts against the layout's budget, with
      // the packed bytes while it unpacks: it runs out before the cap.
      {"container past its cap", SaveBytes(bomb, "bomb.lay"),
       "EOutOfResourcesThe layout needs more memory than its budget of 256 MB: it ran out at the unpacked layout, "
       "asking for 1048576 bytes",
       0},
      {"component stream cut short", SaveBytes(cut, "cut.lay"), nullptr, 3},
  };
  QFile("layout.$$$").open(QIODevice::WriteOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    EXPECT_FALSE(LoadLayoutFile(c.file, target));
    ASSERT_EQ(messages.size(), 1u);
    if (c.message) {
      EXPECT_EQ(messages[0], c.message);
    }
    EXPECT_EQ(LayoutTables.ColorLampCount, c.lamps);
  }
  EXPECT_TRUE(messages[0].startsWith("EReadError"));
  EXPECT_TRUE(QFile::exists("layout.$$$"));
  EXPECT_EQ(wired, 0);
  EXPECT_TRUE(LayoutFileName.isEmpty());
  EXPECT_EQ(ChildControls(workspace).size(), 3);  // the cut layout's lamps stay
}

// A container unpacks to the same layout; its reels keep what their streams
// set, where a plain layout's reels take the program's settings.
TEST_F(LayoutFile, ContainerKeepsTheReelsStoredSettings) {
  PowerArcStartup(dir_.path());
  QWidget source;
  TLayoutCounts n;
  n.reels = 2, n.reelSymbols = 3, n.colorLamps = 40, n.buttons = 2;
  TGeneratedLayout g(n);
  for (QWidget* w : g.layout.reels) {
    auto* reel = static_cast<TQORReel*>(w);
    reel->SetDarkLevel(50);
    reel->SetSmooth(false);
    reel->SetOffset(5);
  }
  ASSERT_TRUE(SaveLayoutFile(dir_.filePath("packed.lay"), g.layout, true));
  ASSERT_TRUE(LoadLayoutFile(dir_.filePath("packed.lay"), target)) << (messages.empty() ? "" : messages[0].toStdString());
  EXPECT_EQ(statuses, (std::vector<QString>{"Uncompressing Layout File", "Reading Layout File"}));
  ASSERT_EQ(LayoutTables.ReelCount, 2);
  EXPECT_EQ(LayoutTables.Reels[1]->DarkLevel(), 50);
  EXPECT_FALSE(LayoutTables.Reels[1]->Smooth());
  EXPECT_EQ(LayoutTables.Reels[1]->Offset(), 5);
  EXPECT_EQ(LayoutTables.ColorLampCount, 40);
  EXPECT_EQ(LayoutTables.FancyButtonCount, 2);
  EXPECT_FALSE(ReelImages[1][2].isNull());

  // The same layout plain: the reels take the program's settings.
  ASSERT_TRUE(SaveLayoutFile(dir_.filePath("plain.lay"), g.layout, false));
  ASSERT_TRUE(LoadLayoutFile(dir_.filePath("plain.lay"), target));
  EXPECT_EQ(LayoutTables.Reels[1]->DarkLevel(), 120);
  EXPECT_TRUE(LayoutTables.Reels[1]->Smooth());
  EXPECT_EQ(LayoutTables.Reels[1]->Offset(), 0);
}

// Layouts of a few hundred bytes that ask for huge pictures, reels or windows
// either load within the layout's memory budget or are refused with a message
// that says what was too large.
TEST_F(LayoutFile, HugeSizesStayWithinABudgetOrAreRefused) {
  PowerArcStartup(dir_.path());
  std::vector<TOversizedLayout> layouts = OversizedLayouts();
  for (TOversizedLayout& l : HostileReads()) layouts.push_back(std::move(l));
  auto save = [&](const TOversizedLayout& l) {
    return SaveBytes(l.compressed ? CompressLayout(l.bytes) : l.bytes, l.name);
  };
  const QString overBudget = "EOutOfResourcesThe layout needs more memory than its budget of 256 MB: it ran out at ";
  auto tooLong = [](const char* component) {
    return QString("EReadErrorError reading %1.Caption: Caption is 62914560 bytes long, more than its limit of 4096 bytes")
        .arg(component);
  };
  const std::map<std::string, QString> refusals = {  // empty: the layout loads
      {"pictures", "EInvalidGraphicBitmap image is not valid"},
      {"symbols", "EInvalidGraphicBitmap image is not valid"},
      {"reel", ""},
      {"window", "EReadErrorA window of 30000 x 30000 pixels is larger than the limit of 8192 x 8192"},
      {"rle-symbols", overBudget + "symbol 4 of reel 1, asking for 67108864 bytes"},
      {"onebit-symbols", overBudget + "symbol 4 of reel 1, asking for 67108864 bytes"},
      {"image-lamps", overBudget + "Lamp2, asking for 67108864 bytes"},
      {"lamps-at-limit", ""},
      {"lamps-at-limit-40", ""},
      {"leds-at-limit", ""},
      {"caption-label", tooLong("Label1")},
      {"caption-colour-lamp", tooLong("Lamp1")},
      {"caption-button", tooLong("Button1")},
      {"unpacked-255-mb", ""},
  };
  // "rle-reels" and "image-lamps-300" are refused as "rle-symbols" and
  // "image-lamps" are, from many times the bytes to pack here (half a minute):
  // the corpus replay and the program's benchmark take them.
  ASSERT_EQ(layouts.size(), refusals.size() + 2);
  // Not on the screen: the window's own pixels follow whatever size the
  // layout gives it.
  window.hide();
  const QSize screen = window.screen()->availableGeometry().size();
  for (const TOversizedLayout& layout : layouts) {
    if (!refusals.count(layout.name)) continue;
    SCOPED_TRACE(layout.name);
    const QString& refusal = refusals.at(layout.name);
    messages.clear();
    LayoutTables = {};
    ClearReelImages();
    window.resize(100, 100);
    auto* fresh = new TFruitWorkspace(&window);
    target.Workspace = fresh;
    const QString file = save(layout);
    // The memory and time of the read and the first paint: everything the
    // read takes, however it is taken, stays within the budget (and a little
    // for the program's own working memory).
    const auto start = std::chrono::steady_clock::now();
    const int64_t grew = PeakGrowth([&] {
      EXPECT_EQ(LoadLayoutFile(file, target), refusal.isEmpty());
      // Painted, as the window would be, into a picture of its own.
      QImage shot(320, 240, QImage::Format_RGB32);
      window.render(&shot);
    });
    if (!refusal.isEmpty()) {
      EXPECT_EQ(messages, std::vector<QString>{refusal});
    } else {
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
    }
    std::printf("%-22s %5lld MiB more at the peak, %.2f s\n", layout.name, (long long)(grew >> 20),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_LE(grew, kLayoutMemoryBudget + (int64_t(48) << 20));
    // Every picture the read keeps, every component's surface, and the
    // window as far as the screen shows it.
    std::set<qint64> seen;
    int64_t bytes = int64_t(std::min(window.width(), screen.width())) * std::min(window.height(), screen.height()) * 4;
    auto count = [&](const QImage& p) {
      if (!p.isNull() && seen.insert(p.cacheKey()).second) bytes += p.sizeInBytes();
    };
    count(fresh->Background());
    for (const auto& reel : ReelImages)
      for (const QImage& p : reel) count(p);
    for (int r = 0; r < std::min(LayoutTables.ReelCount, 6); ++r) {
      const TQORReel* reel = LayoutTables.Reels[r];
      for (int i = 1; i <= 24; ++i) count(reel->GetReelImage(i));
      for (int p = 0; p < 48; ++p) count(reel->ComposedImage(0, p)), count(reel->ComposedImage(1, p));
    }
    for (int i = 0; i < std::min(LayoutTables.FruitLampCount, kMaxFruitLamps); ++i) {
      const TFruitLamp* lamp = LayoutTables.FruitLamps[i];
      count(lamp->OffImage()), count(lamp->OnImage1()), count(lamp->OnImage2());
    }
    for (auto* drawn : fresh->findChildren<TGraphicControl*>()) {
      const QSize s = drawn->Canvas().Image().size();
      EXPECT_LE(s.width(), screen.width());
      EXPECT_LE(s.height(), screen.height());
      bytes += int64_t(s.width()) * s.height() * 4;
    }
    EXPECT_LE(bytes, kLayoutMemoryBudget);
    delete fresh;
  }
  window.show();
}

// A file larger than any layout can be is refused from its size alone,
// before anything is read: here a real layout followed by gigabytes of
// nothing, which a reader that took it in would load.
TEST_F(LayoutFile, FilesFarTooLargeAreRefusedUnread) {
  std::vector<uint8_t> layout = WriteLayout(TLayoutDescription{});
  Descramble(layout);
  const int64_t peak = PeakResidentBytes();
  const std::pair<const char*, int64_t> files[] = {{"over.lay", kMaxLayoutSize + 1}, {"huge.lay", int64_t(5) << 29}};
  for (const auto& [name, size] : files) {
    SCOPED_TRACE(name);
    const QString file = dir_.filePath(name);
    MakeSparseFile(file.toStdString(), size, layout);
    messages.clear();
    // Named as a game file names it, in capitals: the message keeps the
    // file's own spelling.
    EXPECT_FALSE(LoadLayoutFile(dir_.filePath(QString(name).toUpper()), target));
    EXPECT_EQ(messages, std::vector<QString>{QString("EFileTooLargeLayout file %1 is too large: %2 bytes (at most 268435456)")
                                                 .arg(file)
                                                 .arg(size)});
  }
  EXPECT_EQ(wired, 0);
  EXPECT_LT(PeakResidentBytes() - peak, int64_t(256) << 20);
}

// Layouts of each size class, written and read back, plain and compressed:
// the stored padding after a small compressed layout is no error.
TEST_F(LayoutFile, WrittenLayoutsReadBackPlainAndCompressed) {
  PowerArcStartup(dir_.path());
  TLayoutCounts none;
  none.backdrop = none.display = false;
  TLayoutCounts one;
  one.backdrop = false;
  one.reels = one.reelSymbols = one.colorLamps = one.fruitLamps = one.buttons = one.leds = 1;
  one.labels = one.checkBoxes = one.images = 1;
  TLayoutCounts full;
  full.reels = 6, full.reelSymbols = 24, full.colorLamps = 20, full.fruitLamps = 10, full.buttons = 5, full.leds = 8;
  full.labels = full.checkBoxes = full.images = 3;
  const std::pair<const char*, TLayoutCounts> sizes[] = {{"empty", none}, {"one of each", one}, {"full", full}};
  for (const auto& [what, n] : sizes) {
    TGeneratedLayout g(n);
    const TLayoutDescription& l = g.layout;
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(testing::Message() << what << (compressed ? ", compressed" : ", plain"));
      messages.clear();
      LayoutTables = {};
      ClearReelImages();
      auto* fresh = new TFruitWorkspace(&window);
      target.Workspace = fresh;
      const QString file = dir_.filePath("round.lay");
      ASSERT_TRUE(SaveLayoutFile(file, l, compressed));
      EXPECT_TRUE(LoadLayoutFile(file, target)) << (messages.empty() ? "" : messages[0].toStdString());
      EXPECT_EQ(LayoutFileName, file);
      EXPECT_EQ(window.size(), FormClientSize(QSize(l.width, l.height), false));  // the outer frame stored
      EXPECT_EQ(fresh->Background().isNull(), !l.hasBackdrop);
      EXPECT_EQ(LayoutTables.Alpha != nullptr, l.alpha != nullptr);
      auto names = [](auto* const* table, int32_t count) {
        std::vector<QString> v;
        for (int32_t i = 0; i < count; ++i) v.push_back(table[i]->objectName());
        return v;
      };
      auto sourceNames = [](const std::vector<QWidget*>& v) {
        std::vector<QString> out;
        for (QWidget* w : v) out.push_back(w->objectName());
        return out;
      };
      EXPECT_EQ(names(LayoutTables.Reels, LayoutTables.ReelCount), sourceNames(l.reels));
      EXPECT_EQ(names(LayoutTables.Labels, LayoutTables.LabelCount), sourceNames(l.labels));
      EXPECT_EQ(names(LayoutTables.CheckBoxes, LayoutTables.CheckBoxCount), sourceNames(l.checkBoxes));
      EXPECT_EQ(names(LayoutTables.ColorLamps, LayoutTables.ColorLampCount), sourceNames(l.colorLamps));
      EXPECT_EQ(names(LayoutTables.Images, LayoutTables.ImageCount), sourceNames(l.images));
      EXPECT_EQ(names(LayoutTables.Leds, LayoutTables.LedCount), sourceNames(l.leds));
      EXPECT_EQ(names(LayoutTables.FancyButtons, LayoutTables.FancyButtonCount), sourceNames(l.buttons));
      EXPECT_EQ(names(LayoutTables.FruitLamps, LayoutTables.FruitLampCount), sourceNames(l.fruitLamps));
      for (size_t r = 0; r < l.reels.size(); ++r)
        for (size_t i = 0; i < 24; ++i)
          EXPECT_EQ(ReelImages[r][i].convertToFormat(QImage::Format_RGB32),
                    l.reelImages[r][i].convertToFormat(QImage::Format_RGB32))
              << "reel " << r << " symbol " << i;
      delete fresh;
    }
  }
}

// A failed read leaves no colour lamp, image lamp or LED digit lit: each is
// switched off as soon as its own stream is read, the one whose stream failed
// included.
TEST_F(LayoutFile, FailedReadLeavesNothingLit) {
  struct Kind {
    const char* what;
    std::function<QWidget*(QWidget*)> makeLit;
    std::vector<QWidget*> TLayoutDescription::*section;
    std::function<bool(int)> isOff;  // of the component filed at this index
  } kinds[] = {
      {"colour lamps",
       [](QWidget* p) {
         auto* c = new TColorLamp(p);
         c->SetState(slLamp1);
         return c;
       },
       &TLayoutDescription::colorLamps, [](int i) { return LayoutTables.ColorLamps[i]->State() == slOff; }},
      {"image lamps",
       [](QWidget* p) {
         auto* c = new TFruitLamp(p);
         c->SetState(slLamp2);
         return c;
       },
       &TLayoutDescription::fruitLamps, [](int i) { return LayoutTables.FruitLamps[i]->State() == slOff; }},
      {"LED digits",
       [](QWidget* p) {
         auto* c = new TFruitLED(p);
         c->SetValue(0x7F);
         return c;
       },
       &TLayoutDescription::leds, [](int i) { return LayoutTables.Leds[i]->Value() == 0; }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    QWidget source;
    TLayoutDescription l;
    l.*k.section = {k.makeLit(&source), k.makeLit(&source)};
    std::vector<uint8_t> bytes = WriteLayout(l);
    bytes.resize(bytes.size() - 2);  // the second one's stream ends early
    messages.clear();
    LayoutTables = {};
    EXPECT_FALSE(LoadLayoutFile(SaveBytes(bytes, "cut.lay"), target));
    EXPECT_EQ(messages, std::vector<QString>{"EReadErrorStream read error"});
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(k.isOff(i)) << "component " << i;
  }
}

// A real full-HD panel, its six lamped reels exactly at the composition cap
// with photographic symbols (what once took 84% of the budget and refused
// the layout part-way), loads with no message and draws its reels.
TEST_F(LayoutFile, FullHdPanelWithSixReelsAtTheCompositionCapLoadsAndDraws) {
  ClearReelImages();
  EXPECT_TRUE(LoadLayoutFile(SaveBytes(FullHdLayout(), "fullhd.lay"), target));
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0].toStdString());
  const std::vector<int> counts{LayoutTables.ReelCount, LayoutTables.FruitLampCount, LayoutTables.ColorLampCount,
                                LayoutTables.LedCount, LayoutTables.FancyButtonCount};
  EXPECT_EQ(counts, (std::vector<int>{6, 100, 100, 32, 40}));
  ASSERT_EQ(workspace->findChildren<TQORReel*>().size(), 6u);
  // The workspace fills the window, as the main window's does; what the
  // screen shows of it is drawn.
  workspace->resize(window.size());
  QImage shot(workspace->size(), QImage::Format_RGB32);
  workspace->render(&shot);
  const QRect shown(QPoint(0, 0), window.screen()->availableGeometry().size());
  int checked = 0;
  for (int r = 0; r < 6; ++r) {
    const TQORReel* reel = LayoutTables.Reels[r];
    ASSERT_EQ(reel->size(), QSize(256, 512));
    ASSERT_EQ(int64_t(reel->width()) * reel->height(), MaxComposedPixels);
    QImage composed;  // lamps off: every row darkened
    reel->DrawReel(reel->GetPosition(), 0, composed);
    for (const QPoint at : {QPoint(20, 60), QPoint(128, 256), QPoint(250, 500)}) {
      if (!shown.contains(reel->pos() + at)) continue;
      EXPECT_EQ(shot.pixel(reel->pos() + at), composed.pixel(at)) << "reel " << r + 1 << " at " << at.x() << "," << at.y();
      ++checked;
    }
  }
  EXPECT_GE(checked, 6);
}
