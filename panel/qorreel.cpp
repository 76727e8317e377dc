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
struct Bands {
  int pct[4];
};
Bands BandsOf(int numStops, int r) {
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

// The smallest pixel format that keeps every colour of an RGB32 picture: a
// palette of up to 256 colours, otherwise 24 bits a pixel.
QImage Compact(const QImage& picture) {
  if (picture.isNull()) return picture;
  QImage indexed(picture.size(), QImage::Format_Indexed8);
  QList<QRgb> palette;
  std::array<int16_t, 1024> lookup;  // open addressing: palette index, or -1
  lookup.fill(-1);
  for (int y = 0; y < picture.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb rgb = in[x] | 0xFF000000u;
      size_t slot = ((rgb & 0xFFFFFFu) * 2654435761u >> 20) & (lookup.size() - 1);
      while (lookup[slot] >= 0 && palette[lookup[slot]] != rgb) slot = (slot + 1) & (lookup.size() - 1);
      if (lookup[slot] < 0) {
        if (palette.size() == 256) return picture.convertToFormat(QImage::Format_RGB888);
        lookup[slot] = int16_t(palette.size());
        palette.append(rgb);
      }
      out[x] = uchar(lookup[slot]);
    }
  }
  indexed.setColorTable(palette);
  return indexed;
}

}  // namespace

void ShadedMask(QImage& picture, const QImage& mask) {
  if (picture.isNull()) return;
  picture = picture.convertToFormat(QImage::Format_RGB32);
  const QImage m = mask.convertToFormat(QImage::Format_RGB32);
  // Pixels the mask does not cover keep their colour.
  const int w = std::min(picture.width(), m.width()), h = std::min(picture.height(), m.height());
  for (int y = 0; y < h; ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
    const QRgb* k = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < w; ++x)
      p[x] = qRgb(qRed(p[x]) * qRed(k[x]) / 255, qGreen(p[x]) * qGreen(k[x]) / 255, qBlue(p[x]) * qBlue(k[x]) / 255);
  }
}

void Darkness(QImage& picture, int level) {
  if (picture.isNull()) return;
  picture = picture.convertToFormat(QImage::Format_RGB32);
  // A level above 255 brightens and wraps each channel to its low 8 bits.
  auto shade = [level](int channel) { return int((int64_t(channel) * level / 255) & 0xFF); };
  for (int y = 0; y < picture.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) p[x] = qRgb(shade(qRed(p[x])), shade(qGreen(p[x])), shade(qBlue(p[x])));
  }
}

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
  return composed_[lampSet ? 1 : 0][size_t(std::clamp(positionIndex, 0, ReelSteps - 1))];
}

int TQORReel::CompositionSteps() const {
  const int s = (MaxReelSymbols - numStops_) / 4 + 1;
  return s == 1 ? 2 : s;
}

void TQORReel::ComposeImages() {
  const QSize size = ComposeSize();
  composedScaled_ = size != QSize(Width(), Height());
  // Each picture is charged to the memory budget in force at full depth
  // before it is drawn, and keeps the charge for what its compact form holds.
  const int64_t full = int64_t(size.width()) * size.height() * 4;
  auto compose = [&](int position, int lampSet) {
    TMemoryBudget::Charge(full);
    QImage drawn;
    DrawReel(position, lampSet, drawn);
    QImage kept = Compact(drawn);
    TMemoryBudget::Refund(full - kept.sizeInBytes());
    return kept;
  };
  for (int i = 0; i < ReelSteps; ++i) {
    composed_[0][size_t(i)] = compose(i, 0);
    if (lamped_) {
      composed_[1][size_t(i)] = compose(i, 1);
    } else {
      composed_[1][size_t(i)] = composed_[0][size_t(i)];  // unshaded: the same picture, shared
    }
  }
  Changed();
}

void TQORReel::Shade(QImage& picture, int lampSet) const {
  if (lampSet == 1) {
    QImage mask = NewBitmap(picture.width(), picture.height());
    TCanvas(mask).StretchDraw({0, 0, mask.width(), mask.height()}, lampMask_);
    ShadedMask(picture, mask);
  } else {
    Darkness(picture, darkLevel_);
  }
}

QSize TQORReel::ComposeSize() const {
  const int64_t w = Width(), h = Height();
  if (w * h <= MaxComposedPixels) return QSize(Width(), Height());
  const double f = std::sqrt(double(MaxComposedPixels) / double(w * h));
  return QSize(std::max(1, int(double(w) * f)), std::max(1, int(double(h) * f)));
}

void TQORReel::DrawReel(int p, int lampSet, QImage& dest) const {
  const QSize size = ComposeSize();
  const int W = size.width(), H = size.height();
  p = std::clamp(p, 0, ReelSteps - 1);
  const int s = CompositionSteps(), r = p % s;
  QImage work = NewBitmap(W, H);
  if (work.isNull()) {
    dest = work;
    return;
  }
  auto symbol = [this](int k) -> const QImage& { return reelImages_[size_t(k)]; };

  if (visStops_ == 1) {
    const int b = p / s;
    const int n = b + 1 == numStops_ ? 0 : b + 1;
    const int h = H / s;
    {
      TCanvas c(work);
      c.StretchDraw({0, -r * h, W, H - r * h}, symbol(b));
      c.StretchDraw({0, -r * h + h * s, W, H - r * h + h * s}, symbol(n));
    }
    if (lamped_) Shade(work, lampSet);
    dest = work;
    return;
  }

  int k[4];
  k[0] = p / s - 1;
  if (k[0] < 0) k[0] = numStops_ - 1;
  for (int j = 1; j < 4; ++j) k[j] = (k[0] + j) % numStops_;
  const Bands bands = BandsOf(numStops_, r);
  {
    TCanvas c(work);
    int top = 0;
    for (int j = 0; j < 4; ++j) {
      if (j == 3 && bands.pct[3] == 0) break;
      const int height = H * bands.pct[j] / 100;
      c.StretchDraw({0, top, W, top + height}, symbol(k[j]));
      top += height;
    }
  }
  if (lamped_) {
    const int quarter = H / 4;
    const TRect rows[3] = {{0, 0, W, quarter}, {0, quarter, W, H - quarter}, {0, H - quarter, W, H}};
    const int bandHeights[3] = {quarter, H / 2, quarter};
    for (int row = 0; row < 3; ++row) {
      QImage band = NewBitmap(W, bandHeights[row]);
      if (band.isNull()) continue;
      TCanvas(band).CopyRect({0, 0, W, band.height()}, work, rows[row]);
      Shade(band, lampSet);
      TCanvas(work).CopyRect(rows[row], band, {0, 0, W, band.height()});
    }
  }
  dest = work;
}

void TQORReel::Paint() {
  const int pos = GetPosition();
  if (!smooth_ && pos % stepsPerStop_ != 0) return;  // whole stops only: keep the picture shown
  TCanvas& c = Canvas();
  const int W = Width(), H = Height();
  auto lit = [this](int bit) { return lamped_ && (lamps_ & bit) ? 1 : 0; };
  if (visStops_ == 1) {
    c.StretchDraw(ClientRect(), composed_[size_t(lit(2))][size_t(pos)]);
  } else {
    auto rows = [](int w, int h) {
      const int quarter = h / 4;
      return std::array<TRect, 3>{{{0, 0, w, quarter}, {0, quarter, w, h - quarter}, {0, h - quarter, w, h}}};
    };
    const auto to = rows(W, H);
    for (int row = 0; row < 3; ++row) {
      const QImage& picture = composed_[size_t(lit(1 << row))][size_t(pos)];
      // Pictures composed smaller than the reel are stretched over its rows.
      const auto from = composedScaled_ ? rows(picture.width(), picture.height()) : to;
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
