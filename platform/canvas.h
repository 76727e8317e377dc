// Drawing with the conventions the panel components are written for:
// rectangles and ellipses exclude their right and bottom edges, a line leaves
// out its end pixel, a shape drawn without a pen fills one pixel less on the
// right and at the bottom, and pen modes apply to outline and fill alike.
//
// Bitmaps are QImage in an opaque format (Format_RGB32 unless a component
// needs another). A TCanvas draws on one QImage that outlives it; painting is
// begun on the first drawing call and finished by End() or the destructor.
// The picture may hold only part of what is drawn: its top-left pixel is the
// canvas's point origin, and what falls outside it is left out.
#pragma once

#include "fonts.h"
#include "tcolor.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <atomic>
#include <initializer_list>
#include <optional>
#include <cstdint>
#include <span>

// A rectangle by its edges; Right and Bottom are just outside it.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
  static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  constexpr bool operator==(const TRect&) const = default;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmXor };
enum class TBrushStyle { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// DrawText flags, with the values the system uses.
enum : unsigned {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
};

// A set of pixels, for hit tests and fills of shaped buttons. Like the
// shapes drawn without a pen, a region excludes its right and bottom edges.
// A region is its shape, not its pixels: a hit test and a fill each work out
// only the pixels they touch, however large the shape.
class TRegion {
 public:
  TRegion() = default;
  static TRegion Rect(int x1, int y1, int x2, int y2);
  static TRegion Elliptic(int x1, int y1, int x2, int y2);
  static TRegion RoundRect(int x1, int y1, int x2, int y2, int w, int h);

  void Offset(int dx, int dy) { box_.translate(dx, dy); }
  bool Contains(int x, int y) const;
  // The region's pixels inside a rectangle, one rectangle per run.
  QRegion Pixels(const QRect& within) const;

 private:
  enum class Kind : uint8_t { Empty, Rect, Ellipse, RoundRect };
  TRegion(Kind kind, QRect box, qreal rx = 0, qreal ry = 0);
  Kind kind_ = Kind::Empty;
  QRect box_;
  qreal rx_ = 0, ry_ = 0;
};

// A new bitmap of w x h (0 x 0 gives an empty one), filled white.
QImage NewBitmap(int w, int h);

// Pixel of a bitmap as TColor; clNone outside the bitmap.
TColor PixelOf(const QImage& image, int x, int y);

// The steps of a one-pixel line from `from` towards `to` (its end pixel left
// out) whose points lie in `within`: steps first .. last - 1, step i at At(i).
struct TLineSteps {
  QPoint from;
  int sx = 1, sy = 1;
  bool xMajor = true;
  int64_t longer = 0, shorter = 0;
  int64_t first = 0, last = 0;
  QPoint At(int64_t i) const;
};
TLineSteps ClippedLineSteps(QPoint from, QPoint to, const QRect& within);

class TCanvas {
 public:
  explicit TCanvas(QImage& target, QPoint origin = {});
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  // Drawing is limited to ClipRect (the whole image unless set).
  TRect ClipRect() const { return clip_; }
  void SetClipRect(const TRect& r);

  void FillRect(const TRect& r);  // brush only
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void RoundRect(int x1, int y1, int x2, int y2, int w, int h);
  void Polygon(std::span<const QPoint> points);
  void Polygon(std::initializer_list<QPoint> points) { Polygon(std::span<const QPoint>(points.begin(), points.size())); }
  void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
  void LineTo(int x, int y);  // from the pen position; the end pixel is left out
  QPoint PenPos() const { return penPos_; }

  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor c);

  // Bitmaps: drawn 1:1, stretched (nearest pixel), or a rectangle copied
  // (stretched when the sizes differ). Parts of a source rectangle outside the
  // source bitmap copy nothing.
  void Draw(int x, int y, const QImage& image);
  void StretchDraw(const TRect& dest, const QImage& image);
  void CopyRect(const TRect& dest, const QImage& source, const TRect& sourceRect);
  // Copies sourceRect 1:1 to (x, y), leaving the pixels of colour key unpainted.
  void TransparentCopy(int x, int y, const QImage& source, const TRect& sourceRect, TColor key);

  void FillRegion(const TRegion& region, TColor color);

  // Text in Font; the background is the brush unless the brush is clear.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text);
  int TextHeight(const QString& text);
  // Returns the height of the text; with DT_CALCRECT only measures, setting
  // r's right and bottom edges to the text's extent.
  int DrawText(const QString& text, TRect& r, unsigned flags);

  // Draws on another picture from now on, keeping the pen, brush, font and
  // pen position; the clip becomes the whole picture.
  void Retarget(QImage& target, QPoint origin);

  // The points one-pixel lines have stepped through, in all canvases so far.
  static int64_t LinePointsStepped() { return linePointsStepped_.load(std::memory_order_relaxed); }

  // Finishes painting, so the image can be read, copied or resized.
  void End();
  QImage& Image() {
    End();
    return *image_;
  }

 private:
  QPainter& Painter();
  bool SetupPen(QPainter& p, bool forLine);
  void SetupFill(QPainter& p);
  void SetupMode(QPainter& p);
  // Sets up the painter for a filled shape in the box; nullptr when nothing is to be drawn.
  QPainter* BeginShape(int x1, int y1, int x2, int y2, QRect& box);
  QFont QtFont() const { return Font.ToQFont(); }
  // What text is measured for: the picture, or the screen's resolution while there is none.
  const QPaintDevice* Device() const { return image_->isNull() ? nullptr : image_; }
  QRect PictureRect() const { return image_->rect().translated(origin_); }

  static std::atomic<int64_t> linePointsStepped_;
  QImage* image_;
  QPoint origin_;
  std::optional<QPainter> painter_;
  TRect clip_;
  QPoint penPos_;
};
