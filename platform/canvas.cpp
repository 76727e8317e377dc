#include "canvas.h"

#include <QFontMetrics>
#include <QList>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>

namespace {

// Normalised box of a shape: GDI accepts the corners in any order.
QRect ShapeBox(int x1, int y1, int x2, int y2, int shrink) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return QRect(x1, y1, x2 - x1 - shrink, y2 - y1 - shrink);
}

// The dash patterns of 1-pixel pens, in pixels.
QList<qreal> DashPattern(TPenStyle s) {
  switch (s) {
    case TPenStyle::psDash: return {18, 6};
    case TPenStyle::psDot: return {3, 3};
    case TPenStyle::psDashDot: return {9, 6, 3, 6};
    case TPenStyle::psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

bool IsOpaque32(QImage::Format f) { return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32; }

}  // namespace

TRegion::TRegion(Kind kind, QRect box, qreal rx, qreal ry) : box_(box), rx_(rx), ry_(ry) {
  kind_ = box.width() > 0 && box.height() > 0 ? kind : Kind::Empty;
}

TRegion TRegion::Rect(int x1, int y1, int x2, int y2) { return TRegion(Kind::Rect, ShapeBox(x1, y1, x2, y2, 0)); }

// A shape without a pen: one pixel less each way than its corners say.
TRegion TRegion::Elliptic(int x1, int y1, int x2, int y2) {
  return TRegion(Kind::Ellipse, ShapeBox(x1, y1, x2, y2, 1));
}

TRegion TRegion::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  return TRegion(Kind::RoundRect, ShapeBox(x1, y1, x2, y2, 1), std::abs(w) / 2.0, std::abs(h) / 2.0);
}

// The shape is filled into a mask of the part asked for alone, clipped to
// it as a mask of the whole shape would clip it: the pixels are those of the
// whole shape, for the cost of the part.
QRegion TRegion::Pixels(const QRect& within) const {
  const QRect part = box_ & within;
  if (kind_ == Kind::Empty || part.isEmpty()) return {};
  if (kind_ == Kind::Rect) return QRegion(part);
  QImage mask(part.size(), QImage::Format_Grayscale8);
  if (mask.isNull()) return {};
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.translate(-part.topLeft());
    if (kind_ == Kind::Ellipse)
      p.drawEllipse(box_);
    else
      p.drawRoundedRect(box_, rx_, ry_);
  }
  QList<QRect> runs;
  const int w = mask.width(), h = mask.height();
  for (int y = 0; y < h; ++y) {
    const uchar* row = mask.constScanLine(y);
    const uchar* end = row + w;
    for (const uchar* at = std::find_if(row, end, [](uchar b) { return b != 0; }); at != end;) {
      const uchar* stop = std::find(at, end, uchar(0));
      runs.append(QRect(part.left() + int(at - row), part.top() + y, int(stop - at), 1));
      at = std::find_if(stop, end, [](uchar b) { return b != 0; });
    }
  }
  QRegion r;
  r.setRects(runs.constData(), int(runs.size()));
  return r;
}

bool TRegion::Contains(int x, int y) const { return !Pixels(QRect(x, y, 1, 1)).isEmpty(); }

QImage NewBitmap(int w, int h) {
  if (w <= 0 || h <= 0) return QImage();
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TColor PixelOf(const QImage& image, int x, int y) {
  if (!image.valid(x, y)) return clNone;
  return FromQRgb(image.pixel(x, y));
}

TCanvas::TCanvas(QImage& target, QPoint origin) { Retarget(target, origin); }

void TCanvas::Retarget(QImage& target, QPoint origin) {
  End();
  image_ = &target;
  origin_ = origin;
  clip_ = TRect::FromQRect(PictureRect());
}

TCanvas::~TCanvas() { End(); }

void TCanvas::End() { painter_.reset(); }

void TCanvas::SetClipRect(const TRect& r) {
  clip_ = r;
  if (painter_) painter_->setClipRect(clip_.ToQRect());
}

QPainter& TCanvas::Painter() {
  if (!painter_) {
    painter_.emplace();
    if (!image_->isNull() && painter_->begin(image_)) {
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setRenderHint(QPainter::TextAntialiasing, false);
      painter_->translate(-origin_);
      painter_->setClipRect(clip_.ToQRect());
    }
  }
  return *painter_;
}

void TCanvas::SetupMode(QPainter& p) {
  switch (Pen.Mode) {
    case TPenMode::pmNot: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case TPenMode::pmXor: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
  }
}

static TColor ModeColor(TPenMode mode, TColor c) {
  if (mode == TPenMode::pmBlack) return clBlack;
  if (mode == TPenMode::pmWhite) return clWhite;
  return c;
}

bool TCanvas::SetupPen(QPainter& p, bool forLine) {
  if (Pen.Style == TPenStyle::psClear) {
    p.setPen(Qt::NoPen);
    return false;
  }
  QPen pen(ToQColor(ModeColor(Pen.Mode, Pen.Color)));
  if (Pen.Width <= 1) {
    // One pixel wide; a flat cap leaves out the end pixel of a line.
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (const QList<qreal> dashes = DashPattern(Pen.Style); !dashes.isEmpty()) pen.setDashPattern(dashes);
  } else {
    // Wide pens are solid, with round ends and joins.
    pen.setWidth(Pen.Width);
    pen.setCapStyle(forLine ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(forLine ? Qt::RoundJoin : Qt::MiterJoin);
  }
  p.setPen(pen);
  return true;
}

void TCanvas::SetupFill(QPainter& p) {
  if (Brush.Style == TBrushStyle::bsClear)
    p.setBrush(Qt::NoBrush);
  else
    p.setBrush(ToQColor(ModeColor(Pen.Mode, Brush.Color)));
}

void TCanvas::FillRect(const TRect& r) {
  if (r.IsEmpty() || Brush.Style == TBrushStyle::bsClear) return;
  QPainter& p = Painter();
  if (!p.isActive()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(r.ToQRect(), ToQColor(Brush.Color));
}

QPainter* TCanvas::BeginShape(int x1, int y1, int x2, int y2, QRect& box) {
  QPainter& p = Painter();
  if (!p.isActive() || Pen.Mode == TPenMode::pmNop) return nullptr;
  SetupMode(p);
  SetupFill(p);
  SetupPen(p, false);
  // With a pen this covers the whole box; without one, one pixel less each way.
  box = ShapeBox(x1, y1, x2, y2, 1);
  if (box.width() < 0 || box.height() < 0) return nullptr;
  return &p;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  QRect box;
  if (QPainter* p = BeginShape(x1, y1, x2, y2, box)) p->drawRect(box);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  QRect box;
  if (QPainter* p = BeginShape(x1, y1, x2, y2, box)) p->drawEllipse(box);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
  QRect box;
  if (QPainter* p = BeginShape(x1, y1, x2, y2, box)) p->drawRoundedRect(box, std::abs(w) / 2.0, std::abs(h) / 2.0);
}

void TCanvas::Polygon(std::span<const QPoint> points) {
  if (points.size() < 2) return;
  QPainter& p = Painter();
  if (!p.isActive() || Pen.Mode == TPenMode::pmNop) return;
  SetupMode(p);
  SetupFill(p);
  SetupPen(p, true);
  p.drawPolygon(points.data(), int(points.size()));
}

void TCanvas::LineTo(int x, int y) {
  const QPoint from = penPos_;
  penPos_ = QPoint(x, y);
  QPainter& p = Painter();
  if (!p.isActive() || Pen.Mode == TPenMode::pmNop || from == penPos_) return;
  SetupMode(p);
  if (!SetupPen(p, true)) return;
  if (Pen.Width > 1) {
    p.drawLine(from, penPos_);
    return;
  }
  // One-pixel lines step from the start towards the end pixel, which is left
  // out whatever the direction, so that joined lines meet without overlap.
  // Only the steps whose points can land in the clip and the picture are
  // taken: the cost follows what is shown, not the line's length.
  const QList<qreal> dashes = DashPattern(Pen.Style);
  int period = 0;
  for (qreal d : dashes) period += int(d);
  auto on = [&](int64_t i) {
    if (period == 0) return true;
    int at = int(i % period);
    for (qsizetype k = 0; k < dashes.size(); ++k) {
      if (at < int(dashes[k])) return k % 2 == 0;
      at -= int(dashes[k]);
    }
    return true;
  };
  const QRect shown = clip_.ToQRect() & PictureRect();
  const TLineSteps steps = ClippedLineSteps(from, penPos_, shown);
  QVarLengthArray<QPoint, 256> points;
  for (int64_t i = steps.first; i < steps.last; ++i) {
    const QPoint at = steps.At(i);
    if (on(i)) points.append(at);
  }
  linePointsStepped_.fetch_add(steps.last - steps.first, std::memory_order_relaxed);
  p.setPen(QPen(ToQColor(ModeColor(Pen.Mode, Pen.Color)), 0));
  p.drawPoints(points.constData(), int(points.size()));
}

std::atomic<int64_t> TCanvas::linePointsStepped_{0};

using Wide = __int128;

// Step i of a line moves its longer axis i pixels and its shorter axis
// floor((2 * shorter * i + longer) / (2 * longer)) pixels, exactly as the
// step by step walk with its error term does; both are monotonic in i, so
// the steps inside a rectangle are one run found by division.
QPoint TLineSteps::At(int64_t i) const {
  const int64_t minor = int64_t((2 * Wide(shorter) * i + longer) / (2 * Wide(longer)));
  const int64_t x = xMajor ? i : minor, y = xMajor ? minor : i;
  return QPoint(int(from.x() + sx * x), int(from.y() + sy * y));
}

namespace {

// Lines may run between any two int points: their products need more than 64 bits.
int64_t CeilDiv(Wide a, Wide b) {  // b > 0
  const Wide q = a / b;
  return int64_t(q + (a % b > 0 ? 1 : 0));
}

}  // namespace

TLineSteps ClippedLineSteps(QPoint from, QPoint to, const QRect& within) {
  TLineSteps s;
  s.from = from;
  const int64_t dx = int64_t(to.x()) - from.x(), dy = int64_t(to.y()) - from.y();
  s.sx = dx < 0 ? -1 : 1, s.sy = dy < 0 ? -1 : 1;
  const int64_t ax = std::abs(dx), ay = std::abs(dy);
  s.xMajor = ax >= ay;
  s.longer = std::max(ax, ay), s.shorter = std::min(ax, ay);
  s.first = 0, s.last = s.longer;
  if (s.longer == 0 || within.isEmpty()) {
    s.last = 0;
    return s;
  }
  // The moves along an axis that keep a coordinate starting at c, going in
  // direction d, within [lo, hi]: [ceil, floor] of the moves.
  auto range = [](int64_t c, int d, int64_t lo, int64_t hi) {
    return d > 0 ? std::pair{lo - c, hi - c} : std::pair{c - hi, c - lo};
  };
  const auto [xLo, xHi] = range(from.x(), s.sx, within.left(), within.right());
  const auto [yLo, yHi] = range(from.y(), s.sy, within.top(), within.bottom());
  const auto [majorLo, majorHi] = s.xMajor ? std::pair{xLo, xHi} : std::pair{yLo, yHi};
  const auto [minorLo, minorHi] = s.xMajor ? std::pair{yLo, yHi} : std::pair{xLo, xHi};
  s.first = std::max(s.first, majorLo);
  s.last = std::min(s.last, majorHi + 1);
  // minor(i) >= m  <=>  2 * shorter * i >= 2 * longer * m - longer;
  // minor(i) <= m  <=>  2 * shorter * i < 2 * longer * (m + 1) - longer.
  if (s.shorter == 0) {
    if (minorLo > 0 || minorHi < 0) s.last = s.first;
  } else {
    const Wide a = s.longer, b = s.shorter;
    // The shorter axis moves 0 .. shorter: bounds beyond that say no more.
    const int64_t lo = std::clamp<int64_t>(minorLo, 0, s.shorter + 1), hi = std::clamp<int64_t>(minorHi, -1, s.shorter);
    if (lo > hi) {
      s.last = s.first;
      return s;
    }
    s.first = std::max(s.first, CeilDiv(2 * a * lo - a, 2 * b));
    s.last = std::min(s.last, CeilDiv(2 * a * (Wide(hi) + 1) - a, 2 * b));
  }
  if (s.last < s.first) s.last = s.first;
  return s;
}

TColor TCanvas::Pixel(int x, int y) { return PixelOf(*image_, x - origin_.x(), y - origin_.y()); }

void TCanvas::SetPixel(int x, int y, TColor c) {
  if (!image_->valid(x - origin_.x(), y - origin_.y()) || !clip_.ToQRect().contains(x, y)) return;
  End();
  image_->setPixel(x - origin_.x(), y - origin_.y(), ToQRgb(c));
}

void TCanvas::Draw(int x, int y, const QImage& image) {
  if (image.isNull()) return;
  QPainter& p = Painter();
  if (!p.isActive()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(QPoint(x, y), image);
}

void TCanvas::StretchDraw(const TRect& dest, const QImage& image) {
  CopyRect(dest, image, TRect::FromQRect(image.rect()));
}

void TCanvas::CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect) {
  if (source.isNull() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  // Only the part of the source rectangle that lies on the source bitmap is
  // copied, to the matching part of the destination.
  const QRect src = sourceRect.ToQRect();
  const QRect on = src & source.rect();
  if (on.isEmpty()) return;
  const double sx = double(dest.Width()) / src.width();
  const double sy = double(dest.Height()) / src.height();
  const QRectF target(dest.Left + (on.left() - src.left()) * sx, dest.Top + (on.top() - src.top()) * sy,
                      on.width() * sx, on.height() * sy);
  QPainter& p = Painter();
  if (!p.isActive()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(target, source, QRectF(on));
}

void TCanvas::TransparentCopy(int x, int y, const QImage& source, const TRect& sourceRect, TColor key) {
  // Only the source pixels that land inside the clip and the picture are visited.
  const QPoint shift(x - sourceRect.Left, y - sourceRect.Top);
  const QRect allowed = clip_.ToQRect() & PictureRect();
  const QRect src = sourceRect.ToQRect() & source.rect() & allowed.translated(-shift);
  if (src.isEmpty()) return;
  const QRgb keyRgb = ToQRgb(key) & 0xFFFFFF;
  End();
  const QPoint to = shift - origin_;  // from source pixels to picture pixels
  const bool fast = IsOpaque32(image_->format()) && IsOpaque32(source.format());
  for (int sy = src.top(); sy <= src.bottom(); ++sy) {
    const int dy = sy + to.y();
    const QRgb* in = fast ? reinterpret_cast<const QRgb*>(source.constScanLine(sy)) : nullptr;
    QRgb* out = fast ? reinterpret_cast<QRgb*>(image_->scanLine(dy)) : nullptr;
    for (int sx = src.left(); sx <= src.right(); ++sx) {
      const int dx = sx + to.x();
      const QRgb pixel = fast ? in[sx] : source.pixel(sx, sy);
      if ((pixel & 0xFFFFFF) == keyRgb) continue;
      if (fast)
        out[dx] = pixel | 0xFF000000;
      else
        image_->setPixel(dx, dy, pixel | 0xFF000000);
    }
  }
}

void TCanvas::FillRegion(const TRegion& region, TColor color) {
  QPainter& p = Painter();
  if (!p.isActive()) return;
  const QRegion pixels = region.Pixels(clip_.ToQRect() & PictureRect());
  if (pixels.isEmpty()) return;
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setClipRegion(pixels);
  p.fillRect(pixels.boundingRect(), ToQColor(color));
  p.setClipRect(clip_.ToQRect());
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  QPainter& p = Painter();
  if (!p.isActive()) return;
  const QFont font = QtFont();
  const QFontMetrics fm(font, Device());
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (Brush.Style != TBrushStyle::bsClear)
    p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(Brush.Color));
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(QPoint(x, y + fm.ascent()), text);
}

int TCanvas::TextWidth(const QString& text) { return QFontMetrics(QtFont(), Device()).horizontalAdvance(text); }

int TCanvas::TextHeight(const QString&) { return QFontMetrics(QtFont(), Device()).height(); }

int TCanvas::DrawText(const QString& text, TRect& r, unsigned flags) {
  int qt = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (flags & DT_SINGLELINE) {
    qt |= Qt::TextSingleLine;
    qt |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    qt |= Qt::AlignTop;
  }
  if (flags & DT_WORDBREAK) qt |= Qt::TextWordWrap;
  if (!(flags & DT_NOPREFIX)) qt |= Qt::TextShowMnemonic;

  const QFont font = QtFont();
  const QFontMetrics fm(font, Device());
  if (flags & DT_CALCRECT) {
    const int width = (flags & DT_WORDBREAK) ? std::max(r.Width(), 0) : INT_MAX / 4;
    const QRect br = fm.boundingRect(QRect(r.Left, r.Top, width, INT_MAX / 4), qt & ~(Qt::AlignHCenter | Qt::AlignRight), text);
    r.Right = r.Left + br.width();
    r.Bottom = r.Top + br.height();
    return br.height();
  }
  const QRect br = fm.boundingRect(r.ToQRect(), qt, text);
  QPainter& p = Painter();
  if (!p.isActive()) return br.height();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (Brush.Style != TBrushStyle::bsClear) p.fillRect(br, ToQColor(Brush.Color));
  p.setFont(font);
  p.setPen(ToQColor(Font.Color));
  p.drawText(r.ToQRect(), qt, text);
  return br.height();
}
