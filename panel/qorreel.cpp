#include "qorreel.h"

#include "membudget.h"
#include "published.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Band heights of the three-row window in percent, by stops and sub-step: at
// rest the middle stop fills the middle half and its neighbours the quarters
// above and below; as the drum turns the next stop enters from below.
struct TBands {
  int pct[4];
};
TBands BandsOf(int numStops, int r) {
  switch (numStops) {
    case 12: return {{25 - 6 * r, 50 - 6 * r, 25 + 6 * r, 6 * r}};
    case 16:
      if (r == 2) return {{10, 35, 40, 15}};
      return {{25 - 10 * r, 50 - 10 * r, 25 + 10 * r, 10 * r}};
    case 24: return {{25 - 10 * r, 50 - 15 * r, 25 + 10 * r, 15 * r}};
    default: return {{0, 0, 0, 0}};
  }
}

bool Usable(int numStops) { return numStops == 12 || numStops == 16 || numStops == 24; }

// Steps per stop of the composition: 4, 3 and 2 for 12, 16 and 24 stops.
int CompositionSteps(int numStops) {
  const int s = (MaxReelSymbols - numStops) / 4 + 1;
  return s == 1 ? 2 : s;
}

// The three rows of a window of w x h: a quarter, the middle, a quarter.
std::array<TRect, 3> Rows(int w, int h) {
  const int quarter = h / 4;
  return {{{0, 0, w, quarter}, {0, quarter, w, h - quarter}, {0, h - quarter, w, h}}};
}

// The rows a window picture is shaded by, and the height each is shaded at:
// the whole picture when one row shows; else the three rows, the middle one
// at half the picture's height.
struct TRowBand {
  TRect rect;
  int height = 0;
};
std::array<TRowBand, 3> RowBands(QSize size, int visStops) {
  const int w = size.width(), h = size.height();
  if (visStops == 1) return {{{{0, 0, w, h}, h}, {}, {}}};
  const auto rows = Rows(w, h);
  return {{{rows[0], h / 4}, {rows[1], h / 2}, {rows[2], h / 4}}};
}

}  // namespace

TQORReel::TQORReel(QWidget* parent) : TGraphicControl(parent) { resize(105, 105); }

void TQORReel::SetPosition(int value) {
  value %= ReelSteps;
  if (value < 0) value += ReelSteps;
  if (value == position_) return;
  position_ = value;
  Changed();
}

void TQORReel::SetLamped(bool value) {
  if (value == lamped_) return;
  lamped_ = value;
  Changed();
}

void TQORReel::SetNumStops(int value) {
  // The composition knows 12, 16 and 24 stops; any other count would index
  // past the symbols or divide by zero, so it is taken as the full strip.
  if (!Usable(value)) value = MaxReelSymbols;
  if (value == numStops_) return;
  numStops_ = value;
  stepsPerStop_ = ReelSteps / value;
  Changed();
}

void TQORReel::SetVisStops(int value) {
  if (value == visStops_) return;
  visStops_ = value;
  Changed();
}

void TQORReel::SetWinlines(TWinlineOptions value) {
  if (value == winlines_) return;
  winlines_ = value;
  Changed();
}

void TQORReel::SetBordWidth(int value) {
  if (value == borderWidth_) return;
  borderWidth_ = value;
  Changed();
}

void TQORReel::SetWlThickness(int value) {
  if (value == winlineThickness_) return;
  winlineThickness_ = value;
  Changed();
}

void TQORReel::SetSmooth(bool value) {
  if (value == smooth_) return;
  smooth_ = value;
  Changed();
}

void TQORReel::SetLampMask(const QImage* bitmap) {
  lampMask_ = bitmap ? *bitmap : QImage();
  Changed();
}

void TQORReel::SetOverlay(const QImage* bitmap) {
  overlay_ = bitmap ? *bitmap : QImage();
  Changed();
}

void TQORReel::SetLamps(int value) {
  if (value == lamps_) return;
  lamps_ = value;
  Changed();
}

void TQORReel::SetOffset(int value) {
  if (value == offset_) return;
  offset_ = std::max(value, 0);
  Changed();
}

void TQORReel::SetDarkLevel(int value) {
  if (value == darkLevel_) return;
  darkLevel_ = value;
  Changed();
}

int TQORReel::GetPosition() const { return (position_ + offset_ % ReelSteps) % ReelSteps; }

void TQORReel::SetReelImage(int index, const QImage* bitmap) {
  if (index < 1 || index > MaxReelSymbols) return;
  reelImages_[size_t(index - 1)] = bitmap ? *bitmap : QImage();
  Changed();
}

const QImage& TQORReel::GetReelImage(int index) const {
  static const QImage kNone;
  return index >= 1 && index <= MaxReelSymbols ? reelImages_[size_t(index - 1)] : kNone;
}

const QImage& TQORReel::ComposedImage(int lampSet, int positionIndex) const {
  (void)lampSet;  // both lamp sets are shaded from the one picture
  static const QImage kNone;
  return std::clamp(positionIndex, 0, ReelSteps - 1) == shownPosition_ ? shown_ : kNone;
}

int64_t TQORReel::ComposedBytes() const {
  int64_t bytes = shown_.sizeInBytes() + row_.sizeInBytes();
  for (const QImage& mask : composition_.masks) bytes += mask.sizeInBytes();
  return bytes;
}

void TQORReel::ComposeImages() {
  const QSize size = ComposeSize();
  // Kept for painting: the picture of the position shown and, when the rows
  // are shaded, the lamp mask stretched over them and one shaded picture.
  // Each is charged at full depth before it is made.
  const int64_t full = int64_t(size.width()) * size.height() * 4;
  TMemoryBudget::Charge(lamped_ ? 3 * full : full);
  composition_ = Composition();
  shown_ = row_ = QImage();
  shownPosition_ = -1;
  rowLamps_.fill(-1);
  Changed();
}

TQORReel::TComposition TQORReel::Composition() const {
  TComposition c;
  c.size = ComposeSize();
  c.scaled = c.size != QSize(Width(), Height());
  c.numStops = numStops_;
  c.visStops = visStops_;
  c.lamped = lamped_;
  c.symbols = reelImages_;
  if (!lamped_) return c;
  // A level above 255 brightens and wraps each channel to its low 8 bits.
  for (int v = 0; v < 256; ++v) c.dark[size_t(v)] = uint8_t((int64_t(v) * darkLevel_ / 255) & 0xFF);
  const auto bands = RowBands(c.size, c.visStops);
  for (size_t row = 0; row < (c.visStops == 1 ? 1 : 3); ++row) {
    QImage mask = NewBitmap(c.size.width(), bands[row].height);
    if (!mask.isNull()) TCanvas(mask).StretchDraw({0, 0, mask.width(), mask.height()}, lampMask_);
    c.masks[row] = mask;
  }
  // The middle row, at another height, is copied to its mask's height,
  // shaded, and stretched back over itself: the rows those two stretches
  // take are found by making them with pictures one pixel wide whose pixels
  // are their own row numbers.
  const TRowBand middle = bands[1];
  if (c.visStops != 1 && middle.height > 0 && middle.height != middle.rect.Height()) {
    auto numbered = [](int h) {
      QImage p(1, h, QImage::Format_RGB32);
      for (int y = 0; y < h; ++y) p.setPixel(0, y, 0xFF000000u | uint32_t(y));
      return p;
    };
    auto number = [](const QImage& p, int y) { return int(p.pixel(0, y) & 0xFFFFFF); };
    const TRect rect{0, middle.rect.Top, 1, middle.rect.Bottom};
    QImage taken = NewBitmap(1, middle.height), spread = NewBitmap(1, c.size.height());
    TCanvas(taken).CopyRect({0, 0, 1, middle.height}, numbered(c.size.height()), rect);
    TCanvas(spread).CopyRect(rect, numbered(middle.height), {0, 0, 1, middle.height});
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      const int band = std::clamp(number(spread, y), 0, middle.height - 1);
      c.middle.emplace_back(std::clamp(number(taken, band), 0, c.size.height() - 1), band);
    }
  }
  return c;
}

QSize TQORReel::ComposeSize() const {
  const int64_t w = Width(), h = Height();
  if (w * h <= MaxComposedPixels) return QSize(Width(), Height());
  const double f = std::sqrt(double(MaxComposedPixels) / double(w * h));
  return QSize(std::max(1, int(double(w) * f)), std::max(1, int(double(h) * f)));
}

QImage TQORReel::Compose(const TComposition& c, int p) {
  const int W = c.size.width(), H = c.size.height();
  p = std::clamp(p, 0, ReelSteps - 1);
  const int s = CompositionSteps(c.numStops), r = p % s;
  QImage work = NewBitmap(W, H);
  if (work.isNull()) return work;
  auto symbol = [&c](int k) -> const QImage& { return c.symbols[size_t(k)]; };
  TCanvas canvas(work);
  if (c.visStops == 1) {
    const int b = p / s;
    const int n = b + 1 == c.numStops ? 0 : b + 1;
    const int h = H / s;
    canvas.StretchDraw({0, -r * h, W, H - r * h}, symbol(b));
    canvas.StretchDraw({0, -r * h + h * s, W, H - r * h + h * s}, symbol(n));
    return work;
  }
  int k[4];
  k[0] = p / s - 1;
  if (k[0] < 0) k[0] = c.numStops - 1;
  for (int j = 1; j < 4; ++j) k[j] = (k[0] + j) % c.numStops;
  const TBands bands = BandsOf(c.numStops, r);
  int top = 0;
  for (int j = 0; j < 4; ++j) {
    if (j == 3 && bands.pct[3] == 0) break;
    const int height = H * bands.pct[j] / 100;
    canvas.StretchDraw({0, top, W, top + height}, symbol(k[j]));
    top += height;
  }
  canvas.End();
  return work;
}

void TQORReel::ShadeRow(const TComposition& c, const QImage& unshaded, QImage& to, int row, int lampSet) {
  const TRowBand band = RowBands(c.size, c.visStops)[size_t(row)];
  if (band.rect.IsEmpty()) return;
  const QImage& mask = c.masks[size_t(row)];
  // Each channel times the mask's / 255 when lit; darkened when unlit.
  auto shade = [&](const QRgb* in, QRgb* out, int y, int w) {
    if (lampSet) {
      // Byte by byte, which the compiler does many at a time; the alpha
      // bytes are then made opaque again.
      const uint8_t* a = reinterpret_cast<const uint8_t*>(in);
      const uint8_t* k = mask.constScanLine(y);
      uint8_t* o = reinterpret_cast<uint8_t*>(out);
      for (int i = 0; i < 4 * w; ++i) o[i] = uint8_t(a[i] * k[i] / 255);
      for (int x = 0; x < w; ++x) out[x] |= 0xFF000000u;
    } else {
      for (int x = 0; x < w; ++x) out[x] = qRgb(c.dark[qRed(in[x])], c.dark[qGreen(in[x])], c.dark[qBlue(in[x])]);
    }
  };
  const int w = unshaded.width();
  auto line = [](const QImage& p, int y) { return reinterpret_cast<const QRgb*>(p.constScanLine(y)); };
  if (band.height == 0) {  // no row to shade: the picture's own pixels
    TCanvas(to).CopyRect(band.rect, unshaded, band.rect);
  } else if (band.height == band.rect.Height()) {
    for (int y = 0; y < band.height; ++y)
      shade(line(unshaded, band.rect.Top + y), reinterpret_cast<QRgb*>(to.scanLine(band.rect.Top + y)), y, w);
  } else {
    for (int y = 0; y < band.rect.Height(); ++y) {
      const auto [from, maskRow] = c.middle[size_t(y)];
      shade(line(unshaded, from), reinterpret_cast<QRgb*>(to.scanLine(band.rect.Top + y)), maskRow, w);
    }
  }
}

void TQORReel::DrawReel(int p, int lampSet, QImage& dest) const {
  const TComposition c = Composition();
  const QImage unshaded = Compose(c, p);
  dest = unshaded.copy();
  if (dest.isNull() || !c.lamped) return;
  for (int row = 0; row < (c.visStops == 1 ? 1 : 3); ++row) ShadeRow(c, unshaded, dest, row, lampSet);
}

void TQORReel::Paint() {
  // Without Smooth only whole stops are shown: between them the reel shows
  // the stop it was last painted at (the one below, before any), whether or
  // not a picture of it was kept.
  int pos = GetPosition();
  if (!smooth_) {
    if (pos % stepsPerStop_ == 0)
      lastStop_ = pos;
    else if (lastStop_ < 0 || lastStop_ % stepsPerStop_ != 0)
      lastStop_ = pos - pos % stepsPerStop_;
    pos = lastStop_;
  }
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  const TComposition& k = composition_;
  if (shownPosition_ != pos) {
    shown_ = Compose(k, pos);
    shownPosition_ = pos;
    rowLamps_.fill(-1);
  }
  auto lit = [this](int bit) { return lamped_ && (lamps_ & bit) ? 1 : 0; };
  // Shaded rows are made in a picture of the composition's size, each again
  // only when its lamp has changed.
  if (k.lamped && row_.size() != shown_.size()) row_ = NewBitmap(shown_.width(), shown_.height());
  auto shade = [&](int row, int lampSet) {
    if (!k.lamped || rowLamps_[size_t(row)] == lampSet) return;
    ShadeRow(k, shown_, row_, row, lampSet);
    rowLamps_[size_t(row)] = lampSet;
  };
  const QImage& picture = k.lamped ? row_ : shown_;
  if (k.visStops == 1) {
    shade(0, lit(2));
    c.StretchDraw(ClientRect(), picture);
  } else {
    const auto to = Rows(W, H);
    // Pictures composed smaller than the reel are stretched over its rows.
    const auto from = k.scaled ? Rows(picture.width(), picture.height()) : to;
    for (int row = 0; row < 3; ++row) {
      shade(row, lit(1 << row));
      c.CopyRect(to[size_t(row)], picture, from[size_t(row)]);
    }
  }

  c.Pen = {clBlack, 1, TPenStyle::psSolid, TPenMode::pmBlack};
  c.Brush.Style = TBrushStyle::bsClear;
  if (borderWidth_ > 0) {
    c.Pen.Width = borderWidth_;
    c.Rectangle(0, 0, W, H);
  }
  if (winlineThickness_ > 0) {
    c.Pen.Width = winlineThickness_;
    auto line = [&c](int x1, int y1, int x2, int y2) {
      c.MoveTo(x1, y1);
      c.LineTo(x2, y2);
    };
    const int half = H / 2, eighth = H / 8, quarter = H / 4;
    if (winlines_ & WinlineSet(vwhOne)) line(0, half, W, half);
    if (winlines_ & WinlineSet(vwhTwo)) line(0, eighth, W, eighth);
    if (winlines_ & WinlineSet(vwhThree)) line(0, 7 * eighth, W, 7 * eighth);
    if (winlines_ & WinlineSet(vwdLeft)) {
      line(0, 0, W, quarter);
      line(0, H, W, 3 * quarter);
    }
    if (winlines_ & WinlineSet(vwdCenter)) {
      line(0, quarter, W, 3 * quarter);
      line(0, 3 * quarter, W, quarter);
    }
    if (winlines_ & WinlineSet(vwdRight)) {
      line(0, quarter, W, 0);
      line(0, 3 * quarter, W, H);
    }
  }
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Pen.Mode = TPenMode::pmCopy;
}

// Published properties, in stream order. WinlineThickness, DarkLevel and
// Winlines declare defaults other than their constructor values, so a stream
// that left them out at those defaults reads back the constructor's.
static const char* const kWinlineNames[] = {"vwhNone", "vwhOne", "vwhTwo", "vwhThree",
                                           "vwdLeft", "vwdCenter", "vwdRight", nullptr};
static TQORReel& Reel(void* o) { return *static_cast<TQORReel*>(o); }
static const TQORReel& Reel(const void* o) { return *static_cast<const TQORReel*>(o); }
static TPropValue IntOf(int64_t i) {
  TPropValue v;
  v.Int = i;
  return v;
}
static TPropValue ImageOf(const QImage& image) {
  TPropValue v;
  v.Image = &image;
  return v;
}
static const TPublishedProperty kQORReelProperties[] = {
    Prop<&TQORReel::Position, &TQORReel::SetPosition>("Position", TPropertyKind::Integer, "0", "0"),
    Prop<&TQORReel::Lamped, &TQORReel::SetLamped>("Lamped", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    Prop<&TQORReel::NumStops, &TQORReel::SetNumStops>("NumStops", TPropertyKind::Integer, "24", "24"),
    Prop<&TQORReel::VisStops, &TQORReel::SetVisStops>("VisStops", TPropertyKind::Integer, "3", "3"),
    {"Winlines", TPropertyKind::Set, "[]", "[vwhOne]",
     [](void* o, const TPropValue& v) { Reel(o).SetWinlines(TWinlineOptions(v.Int)); },
     [](const void* o) { return IntOf(Reel(o).Winlines()); }, kWinlineNames},
    {"CanToggle", TPropertyKind::Boolean, nullptr, "True", [](void* o, const TPropValue& v) { Reel(o).CanToggle = v.Int; },
     [](const void* o) { return IntOf(Reel(o).CanToggle); }, kBooleanNames},
    {"Draggable", TPropertyKind::Boolean, nullptr, "True", [](void* o, const TPropValue& v) { Reel(o).Draggable = v.Int; },
     [](const void* o) { return IntOf(Reel(o).Draggable); }, kBooleanNames},
    Prop<&TQORReel::BorderWidth, &TQORReel::SetBordWidth>("BorderWidth", TPropertyKind::Integer, "0", "0"),
    Prop<&TQORReel::WinlineThickness, &TQORReel::SetWlThickness>("WinlineThickness", TPropertyKind::Integer, "1", "0"),
    Prop<&TQORReel::Smooth, &TQORReel::SetSmooth>("Smooth", TPropertyKind::Boolean, "True", "True", kBooleanNames),
    {"LampMask", TPropertyKind::Bitmap, nullptr, "", [](void* o, const TPropValue& v) { Reel(o).SetLampMask(v.Image); },
     [](const void* o) { return ImageOf(Reel(o).LampMask()); }},
    {"Overlay", TPropertyKind::Bitmap, nullptr, "", [](void* o, const TPropValue& v) { Reel(o).SetOverlay(v.Image); },
     [](const void* o) { return ImageOf(Reel(o).Overlay()); }},
    Prop<&TQORReel::Lamps, &TQORReel::SetLamps>("Lamps", TPropertyKind::Integer, nullptr, "0"),
    Prop<&TQORReel::Offset, &TQORReel::SetOffset>("Offset", TPropertyKind::Integer, nullptr, "0"),
    Prop<&TQORReel::DarkLevel, &TQORReel::SetDarkLevel>("DarkLevel", TPropertyKind::Integer, "100", "0"),
};
extern const TPublishedClass kQORReelClass;
const TPublishedClass kQORReelClass{"TQORReel", &kCustomControlClass, kQORReelProperties,
                                    [](QObject* c) -> void* { return qobject_cast<TQORReel*>(c); },
                                    {[](QWidget* parent) -> QWidget* { return new TQORReel(parent); }}};
