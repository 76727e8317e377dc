#include "layoutfile.h"

#include "bmpread.h"
#include "colorlamp.h"
#include "compstream.h"
#include "descramble.h"
#include "dsfancybutton.h"
#include "exceptions.h"
#include "formbounds.h"
#include "fruitalpha.h"
#include "fruitlamp.h"
#include "fruitled.h"
#include "fruitworkspace.h"
#include "gamestate.h"
#include "layouttables.h"
#include "membudget.h"
#include "msgbox.h"
#include "published.h"
#include "qorreel.h"
#include "stdctrls.h"
#include "stream.h"

#include <QFile>
#include <algorithm>
#include <memory>

#if __has_include("powerarc.h")
#include "powerarc.h"
#define KORV_HAVE_POWERARC 1
#endif

QImage ReelImages[6][24];

namespace {

[[noreturn]] void NotALayout() { throw EReadError("Invalid stream format"); }

int32_t ReadInt(TStream& s) {
  uint8_t b[4];
  s.ReadBuffer(b, 4);
  return int32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24);
}

// A header count, checked against its table: a layout that holds more
// components of a kind than the tables keep is not a valid layout.
int32_t Count(int32_t stored, int capacity) {
  if (stored > capacity) NotALayout();
  return stored > 0 ? stored : 0;
}

class TLayoutReader {
 public:
  explicit TLayoutReader(const TLayoutTarget& t) : t_(t) {}
  void Read(const QString& fileName);
  // After a failure the counts say how many components were filed.
  void KeepCountsToWhatWasFiled();

 private:
  void Status(const char* text) {
    if (t_.Progress.SetStatus) t_.Progress.SetStatus(QString::fromLatin1(text));
  }
  void Position(int percent) {
    if (t_.Progress.SetPosition) t_.Progress.SetPosition(percent);
  }
  void Progress() {
    const int64_t size = layout_->Size();
    Position(size > 0 ? int(layout_->Position() * 100 / size) : 0);
  }
  // Reads count components of a kind into its table; each one is switched
  // off (when its kind has a state) as soon as its own stream is read, so a
  // failed read leaves none of them lit.
  template <class T, size_t N>
  void ReadSection(T* (&table)[N], int32_t count, int32_t& filed, void (*off)(T&) = nullptr);
  // Reads a component's stream, its pictures charged to the budget in its
  // name. What it draws through is kept by the drawn controls within their
  // own ceiling (kSurfaceMemory), at whatever size the window grows to.
  void ReadComponent(QWidget* component, const QString& place);

  // Lets go of the layout's bytes already read: each component and picture
  // starts after the last one ends, and nothing is read twice.
  void LetGoOfWhatWasRead() { layout_->LetGoBefore(layout_->Position()); }

  const TLayoutTarget& t_;
  // Everything the read holds counts against the budget: the file's bytes,
  // the unpacked layout, and every picture made from them. The
  // budget outlives the streams it was charged for.
  TMemoryBudget budget_{kLayoutMemoryBudget, "layout"};
  std::unique_ptr<TBudgetedMemoryStream> layout_;
  int32_t filed_[8] = {};  // reels, labels, check boxes, colour lamps, images, LEDs, buttons, image lamps
  bool headerRead_ = false;
};

// What each section's components are called in a refusal while they have no name.
template <class T> const char* KindName();
template <> const char* KindName<TLabel>() { return "label"; }
template <> const char* KindName<TCheckBox>() { return "check box"; }
template <> const char* KindName<TColorLamp>() { return "colour lamp"; }
template <> const char* KindName<TImage>() { return "image"; }
template <> const char* KindName<TFruitLED>() { return "LED digit"; }
template <> const char* KindName<TDsFancyButton>() { return "push button"; }
template <> const char* KindName<TFruitLamp>() { return "image lamp"; }

void TLayoutReader::ReadComponent(QWidget* component, const QString& place) {
  LetGoOfWhatWasRead();
  budget_.At(component, place);
  ReadComponentStream(*layout_, component);
}

template <class T, size_t N>
void TLayoutReader::ReadSection(T* (&table)[N], int32_t count, int32_t& filed, void (*off)(T&)) {
  for (int32_t i = 0; i < count; ++i) {
    Progress();
    T* c = new T(t_.Workspace);
    table[i] = c;
    filed = i + 1;
    try {
      ReadComponent(c, QString("%1 %2").arg(KindName<T>()).arg(i + 1));
    } catch (...) {
      if (off) off(*c);  // nor the one whose stream failed
      throw;
    }
    if (off) off(*c);
  }
}

void TLayoutReader::Read(const QString& fileName) {
  TLayoutTables& tables = LayoutTables;
  // No layout is larger than a container may unpack to: a larger file is
  // refused before it is read.
  budget_.At("the layout file");
  auto file = std::make_unique<TBudgetedMemoryStream>(kMaxLayoutSize);
  file->LoadFromFile(fileName, kMaxLayoutSize, "Layout file");
  uint32_t scramble = kDescrambleSeed;
  for (std::span<uint8_t> block : file->Blocks()) Descramble(block, scramble);

  // The container test: a plain layout's first reserved header integer is 0.
  if (file->Size() < kContainerTestOffset + 4) throw EReadError("Stream read error");
  file->SetPosition(kContainerTestOffset);
  const bool plain = ReadInt(*file) == 0;
  if (!plain) {
    Status("Uncompressing Layout File");
    budget_.At("the unpacked layout");
    [[maybe_unused]] const int64_t packedSize = file->Size();
    auto unpacked = std::make_unique<TBudgetedMemoryStream>(kMaxLayoutSize);
    file->SetPosition(0);
    bool unpackedWhole = false, overCap = false;
#ifdef KORV_HAVE_POWERARC
    unpackedWhole = PowerArcDecompress(
        *file, *unpacked,
        [this, packedSize](int32_t current) { Position(packedSize > 0 ? int(int64_t(current) * 100 / packedSize) : 0); },
        &overCap);
#endif
    file.reset();  // the packed bytes are let go once unpacked
    // A container that no module reads, or that fails to unpack, is reported
    // rather than read on from whatever it gave.
    if (!unpackedWhole && unpacked->Refusal()) std::rethrow_exception(unpacked->Refusal());
    if (!unpackedWhole && overCap)
      throw EReadError(QString("The layout unpacks to more than its limit of %1 bytes").arg(kMaxLayoutSize));
    if (!unpackedWhole) NotALayout();
    layout_ = std::move(unpacked);
  } else {
    layout_ = std::move(file);
  }
  if (layout_->Size() < kLayoutHeaderSize) throw EReadError("Stream read error");

  layout_->SetPosition(0);
  Status("Reading Layout File");
  Position(0);

  const int32_t hasDisplay = ReadInt(*layout_);
  const int32_t hasBackdrop = ReadInt(*layout_);
  int32_t counts[9];
  for (int32_t& c : counts) c = ReadInt(*layout_);
  const int32_t reels = Count(counts[0], kMaxReels), labels = Count(counts[1], kMaxLabels),
                checkBoxes = Count(counts[2], kMaxCheckBoxes), colorLamps = Count(counts[3], kMaxColorLamps),
                fruitLamps = Count(counts[4], kMaxFruitLamps), buttons = Count(counts[5], kMaxFancyButtons),
                images = Count(counts[6], kMaxImages), leds = Count(counts[8], kMaxLeds);
  tables.ReelCount = counts[0];
  tables.LabelCount = counts[1];
  tables.CheckBoxCount = counts[2];
  tables.ColorLampCount = counts[3];
  tables.FruitLampCount = counts[4];
  tables.FancyButtonCount = counts[5];
  tables.ImageCount = counts[6];
  tables.ReservedCount = counts[7];
  tables.LedCount = counts[8];
  headerRead_ = true;
  Progress();

  int32_t flags[6][24];
  for (auto& reel : flags)
    for (int32_t& f : reel) f = ReadInt(*layout_);
  int32_t bounds[4];  // Width, Height, Top, Left
  for (int32_t& b : bounds) b = ReadInt(*layout_);
  // A window larger than any screen is no layout's; refused before it is made.
  if (bounds[0] > kMaxControlSide || bounds[1] > kMaxControlSide) {
    throw EReadError(QString("A window of %1 x %2 pixels is larger than the limit of %3 x %3")
                         .arg(bounds[0])
                         .arg(bounds[1])
                         .arg(kMaxControlSide));
  }
  if (t_.Window) {
    // The window's outer bounds, each applied in the order it is stored.
    SetFormWidth(t_.Window, bounds[0]);
    SetFormHeight(t_.Window, bounds[1]);
    SetFormTop(t_.Window, bounds[2]);
    SetFormLeft(t_.Window, bounds[3]);
  }
  layout_->Seek(32, soFromCurrent);  // reserved

  RegisterComponentClass(*FindPublishedClass("TFruitAlpha"));
  Progress();

  if (hasBackdrop) {
    LetGoOfWhatWasRead();
    budget_.At("the backdrop");
    LoadBitmapFromStream(*layout_, t_.Workspace->Background());
    t_.Workspace->Invalidate();
  }
  Progress();

  if (hasDisplay) {
    auto* alpha = new TFruitAlpha(t_.Workspace);
    tables.Alpha = alpha;
    ReadComponent(alpha, "the display");
  }

  for (int32_t i = 0; i < reels; ++i) {
    Progress();
    auto* reel = new TQORReel(t_.Workspace);
    tables.Reels[i] = reel;
    filed_[0] = i + 1;
    ReadComponent(reel, QString("reel %1").arg(i + 1));
    if (plain) {
      // A plain layout's reels take the settings of the program's own reels.
      reel->SetLamped(true);
      reel->SetLamps(0);
      reel->SetSmooth(true);
      reel->SetDarkLevel(120);
      reel->Winlines() = 0;
      reel->SetWlThickness(0);
      reel->SetBordWidth(0);
      reel->SetOffset(0);
      if (t_.ReelMask) {
        TMemoryBudget::Charge(t_.ReelMask->sizeInBytes());
        reel->LampMask() = t_.ReelMask->copy();
      }
    }
  }

  for (int32_t r = 0; r < reels; ++r) {
    TQORReel* reel = tables.Reels[r];
    const QString name = reel->objectName().isEmpty() ? QString("reel %1").arg(r + 1) : reel->objectName();
    for (int i = 0; i < 24; ++i) {
      if (!flags[r][i]) continue;
      Progress();
      LetGoOfWhatWasRead();
      budget_.At(QString("symbol %1 of %2").arg(i + 1).arg(name));
      QImage bitmap;
      LoadBitmapFromStream(*layout_, bitmap);
      ReelImages[r][i] = bitmap;
      reel->SetReelImage(i + 1, &bitmap);
    }
    budget_.At(name);
    reel->ComposeImages();
    reel->Repaint();
  }

  ReadSection(tables.Labels, labels, filed_[1]);
  ReadSection(tables.CheckBoxes, checkBoxes, filed_[2]);
  ReadSection(tables.ColorLamps, colorLamps, filed_[3], +[](TColorLamp& c) { c.SetState(slOff); });
  ReadSection(tables.Images, images, filed_[4]);
  ReadSection(tables.Leds, leds, filed_[5], +[](TFruitLED& c) { c.SetValue(0); });
  ReadSection(tables.FancyButtons, buttons, filed_[6]);
  ReadSection(tables.FruitLamps, fruitLamps, filed_[7], +[](TFruitLamp& c) { c.SetState(slOff); });
  layout_.reset();
}

void TLayoutReader::KeepCountsToWhatWasFiled() {
  if (!headerRead_) return;  // the counts keep what they held
  TLayoutTables& t = LayoutTables;
  int32_t* counts[8] = {&t.ReelCount, &t.LabelCount, &t.CheckBoxCount, &t.ColorLampCount,
                        &t.ImageCount, &t.LedCount, &t.FancyButtonCount, &t.FruitLampCount};
  const int capacity[8] = {kMaxReels, kMaxLabels, kMaxCheckBoxes, kMaxColorLamps, kMaxImages, kMaxLeds,
                           kMaxFancyButtons, kMaxFruitLamps};
  for (int k = 0; k < 8; ++k) *counts[k] = std::clamp(std::min(*counts[k], filed_[k]), 0, capacity[k]);
}

}  // namespace

bool LoadLayoutFile(const QString& fileName, const TLayoutTarget& target) {
  TLayoutReader reader(target);
  try {
    reader.Read(fileName);
  } catch (const Exception& e) {
    reader.KeepCountsToWhatWasFiled();
    MessageBox(QString(e.ClassName()) + e.Message(), ApplicationTitle());
    return false;
  } catch (const std::bad_alloc&) {
    reader.KeepCountsToWhatWasFiled();
    MessageBox("EOutOfMemoryOut of memory", ApplicationTitle());
    return false;
  }
  if (QFile::exists("layout.$$$")) QFile::remove("layout.$$$");
  if (target.WireForPlay) target.WireForPlay();
  LayoutFileName = fileName;
  return true;
}
