#include "controls.h"

#include "exceptions.h"
#include "msgbox.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace {

const char kHookName[] = "korvEventHook";
const char kWindowlessProperty[] = "korvWindowless";
const char kCursorProperty[] = "korvCursor";

// Fires a widget's assignable events from its own event stream, ahead of the
// widget's handlers.
class TEventHook : public QObject {
 public:
  explicit TEventHook(QWidget* control) : QObject(control), control_(control) {
    setObjectName(kHookName);
    control->installEventFilter(this);
    control->setMouseTracking(true);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      clickSignal_ = true;
      connect(button, &QAbstractButton::clicked, this, [this] { Fire(events.OnClick); });
    }
  }

  TControlEvents events;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != control_) return false;
    // Qt shows a disabled widget's mouse events to its filters before the
    // widget drops them. A disabled control gets no presses and no moves, but
    // the release of a press it got still comes, so that no press is left
    // without its release when a control is disabled while held.
    const bool enabled = control_->isEnabled();
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        if (!enabled) break;
        auto* m = static_cast<QMouseEvent*>(e);
        held_ |= m->button();
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        const TShiftState shift = ShiftStateOf(m->modifiers(), m->buttons()) | (dbl ? TShiftState(ssDouble) : 0u);
        const QPoint p = m->position().toPoint();
        if (m->button() == Qt::LeftButton) pressedLeft_ = true;
        Fire(events.OnMouseDown, MouseButtonOf(m->button()), shift, p.x(), p.y());
        if (dbl) Fire(events.OnDblClick);
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (!enabled && !(held_ & m->button())) break;
        held_ &= ~m->button();
        const QPoint p = m->position().toPoint();
        Fire(events.OnMouseUp, MouseButtonOf(m->button()), ShiftStateOf(m->modifiers(), m->buttons()), p.x(), p.y());
        if (m->button() == Qt::LeftButton) {
          const bool click = enabled && pressedLeft_ && control_->rect().contains(p);
          pressedLeft_ = false;
          if (click && !clickSignal_) Fire(events.OnClick);
        }
        break;
      }
      case QEvent::MouseMove: {
        if (!enabled) break;
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        Fire(events.OnMouseMove, ShiftStateOf(m->modifiers(), m->buttons()), p.x(), p.y());
        break;
      }
      default: break;
    }
    return false;
  }

 private:
  template <class Handler, class... Args>
  void Fire(const Handler& h, Args... args) {
    if (h) Guard([&] { h(control_, args...); });
  }

  QWidget* control_;
  bool clickSignal_ = false;
  bool pressedLeft_ = false;
  Qt::MouseButtons held_;  // pressed while the control had them
};

Qt::CursorShape QtCursor(TCursor c) {
  switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crSQLWait:
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

TMouseButton MouseButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::mbRight;
  if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  // AltGr (the ISO level 3 shift, Qt's group switch) is Ctrl and Alt held.
  if (mods & Qt::GroupSwitchModifier) s |= ssCtrl | ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TControlEvents& ControlEvents(QWidget* control) {
  auto* hook = static_cast<TEventHook*>(control->findChild<QObject*>(kHookName, Qt::FindDirectChildrenOnly));
  if (!hook) hook = new TEventHook(control);
  return hook->events;
}

void SetControlCursor(QWidget* control, TCursor cursor) {
  control->setProperty(kCursorProperty, int(cursor));
  if (cursor == crDefault)
    control->unsetCursor();
  else
    control->setCursor(QtCursor(cursor));
}

TCursor ControlCursor(const QWidget* control) { return TCursor(control->property(kCursorProperty).toInt()); }

int32_t TagOf(const QObject* control) { return control->property("Tag").toInt(); }

void SetTagOf(QObject* control, int32_t tag) { control->setProperty("Tag", tag); }

void MarkWindowless(QWidget* control, bool windowless) { control->setProperty(kWindowlessProperty, windowless); }

bool IsWindowless(const QWidget* control) { return control->property(kWindowlessProperty).toBool(); }

QList<QWidget*> ChildControls(const QWidget* parent) {
  QList<QWidget*> windowless, windowed;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    (IsWindowless(w) ? windowless : windowed).append(w);
  }
  return windowless + windowed;
}

namespace {

// What the drawn controls keep, against kSurfaceMemory. Controls live on the
// GUI thread only.
int64_t surfaceMemory = 0;

bool TakeSurfaceMemory(int64_t bytes) {
  if (bytes > kSurfaceMemory - surfaceMemory) return false;
  surfaceMemory += bytes;
  return true;
}

void GiveSurfaceMemory(int64_t bytes) { surfaceMemory -= bytes; }

// A region painted a rectangle at a time while it is made of few of them;
// one made of many is painted as its bounding rectangle.
constexpr int kMostRectsPainted = 64;

// Shows the part r of a picture that lies at origin, clipped to r alone.
// Through the paint event's clip, when that is made of several rectangles,
// the picture is blended a row at a time and the rows handed out to other
// threads: for a strip a pixel wide that costs far more than its pixels.
void ShowPart(QPainter& onto, const QRect& r, const QImage& picture, QPoint origin) {
  onto.setClipRect(r);
  onto.drawImage(r.topLeft(), picture, r.translated(-origin));
}

}  // namespace

int64_t SurfaceMemoryInUse() { return surfaceMemory; }

// What a control can show: the part of it inside its parents and its window,
// the window taken no larger than the screen's available area (nor than the
// largest side a control may have). What lies beyond is never seen. When the
// window grows or the control moves, the next paint event finds the kept
// picture in the wrong place and paints it afresh.
QRect TGraphicControl::ShownRect() const {
  QRect shown = rect();
  QPoint at(0, 0);  // the control's corner in the coordinates of w
  const QWidget* w = this;
  while (!w->isWindow() && w->parentWidget()) {
    at += w->pos();
    w = w->parentWidget();
    QRect limit = w->rect();
    if (w->isWindow()) {
      limit &= QRect(0, 0, kMaxControlSide, kMaxControlSide);
      if (const QScreen* screen = w->screen()) limit &= QRect(QPoint(0, 0), screen->availableGeometry().size());
    }
    shown &= limit.translated(-at);
  }
  return shown;
}

QImage TGraphicControl::NewPicture(QSize size) const {
  QImage picture(size, Opaque() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (!picture.isNull()) picture.fill(Opaque() ? QColor(ToQColor(clBtnFace)) : QColor(Qt::transparent));
  return picture;
}

TGraphicControl::TGraphicControl(QWidget* parent) : TGraphicControl(parent, false) {}

TGraphicControl::TGraphicControl(QWidget* parent, bool windowed) : QWidget(parent) {
  MarkWindowless(this, !windowed);
  setMouseTracking(true);
  if (windowed) setAttribute(Qt::WA_OpaquePaintEvent);
}

TGraphicControl::~TGraphicControl() { DropSurface(); }

bool TGraphicControl::FitSurface() {
  const QRect want = ShownRect();
  if (want == surfaceRect_ && !surface_.isNull()) return true;
  if (want.isEmpty()) {
    DropSurface();
    return false;
  }
  // The new picture is had while the old one is still held, to keep what
  // was drawn on it; when both do not fit, the old one goes first.
  const int64_t bytes = int64_t(want.width()) * want.height() * 4;
  if (!TakeSurfaceMemory(bytes)) {
    DropSurface();
    if (!TakeSurfaceMemory(bytes)) return false;
  }
  QImage next = NewPicture(want.size());
  if (next.isNull()) {
    GiveSurfaceMemory(bytes);
    DropSurface();
    return false;
  }
  canvas_.End();
  if (!surface_.isNull()) {
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(surfaceRect_.topLeft() - want.topLeft(), surface_);
  }
  surface_ = std::move(next);
  GiveSurfaceMemory(surfaceBytes_);
  surfaceBytes_ = bytes;
  surfaceRect_ = want;
  canvas_.Retarget(surface_, want.topLeft());
  dirty_ = true;
  return true;
}

void TGraphicControl::DropSurface() {
  canvas_.End();
  surface_ = QImage();
  GiveSurfaceMemory(surfaceBytes_);
  surfaceBytes_ = 0;
  surfaceRect_ = QRect();
  canvas_.Retarget(surface_, {});
  dirty_ = true;
}

TCanvas& TGraphicControl::Canvas() {
  if (!inPaint_) {
    // Without a kept picture, what is drawn now is lost: the control paints
    // afresh instead.
    if (!FitSurface()) dirty_ = true;
    update();
  }
  return canvas_;
}

void TGraphicControl::Invalidate() {
  dirty_ = true;
  update();
}

void TGraphicControl::Repaint() {
  if (FitSurface()) {
    dirty_ = false;
    RunPaint(surfaceRect_);
  }
  update();
}

void TGraphicControl::RunPaint(const QRect& area) {
  if (area.isEmpty()) return;
  inPaint_ = true;
  canvas_.SetClipRect(TRect::FromQRect(area));
  Guard([this] { Paint(); });
  canvas_.SetClipRect(TRect::FromQRect(surfaceRect_));
  canvas_.End();
  inPaint_ = false;
}

void TGraphicControl::paintEvent(QPaintEvent* e) {
  QRegion rest = e->region();
  const bool kept = FitSurface();
  if (kept && dirty_) {
    dirty_ = false;
    RunPaint(surfaceRect_);
  }
  canvas_.End();
  QPainter p(this);
  if (Opaque()) p.setCompositionMode(QPainter::CompositionMode_Source);
  if (kept) {
    for (const QRect& r : rest & surfaceRect_) ShowPart(p, r, surface_, surfaceRect_.topLeft());
    rest -= surfaceRect_;
  }
  if (!rest.isEmpty()) PaintThrough(p, rest);
}

void TGraphicControl::PaintThrough(QPainter& onto, const QRegion& region) {
  const QList<QRect> rects =
      region.rectCount() <= kMostRectsPainted ? QList<QRect>(region.begin(), region.end()) : QList{region.boundingRect()};
  for (const QRect& r : rects) {
    const int rows = int(std::max<int64_t>(1, kPaintBandPixels / r.width()));
    for (int top = r.top(); top <= r.bottom(); top += rows) {
      const QRect band(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top));
      QImage picture = NewPicture(band.size());
      if (picture.isNull()) {
        // Out of memory for even a band: said once, not at every frame.
        if (!std::exchange(reported_, true))
          Guard([this] { throw EOutOfResources(QString("Not enough memory to show %1").arg(objectName())); });
        break;
      }
      canvas_.Retarget(picture, band.topLeft());
      RunPaint(band);
      ShowPart(onto, band, picture, band.topLeft());
    }
  }
  canvas_.Retarget(surface_, surfaceRect_.topLeft());
}

void TGraphicControl::resizeEvent(QResizeEvent*) {
  // Qt also sends the size a control already has (to a hidden one it grabs).
  if (size() == sized_) return;
  sized_ = size();
  // The kept picture follows at the next paint, or when the canvas is drawn on.
  dirty_ = true;
  Guard([this] { Resized(); });
}

void TGraphicControl::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guard([&] { MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TGraphicControl::mouseDoubleClickEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guard([&] {
    MouseDown(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
  });
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guard([&] { MouseUp(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  Guard([&] { MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TGraphicControl::enterEvent(QEnterEvent*) {
  Guard([this] { MouseEnter(); });
}

void TGraphicControl::leaveEvent(QEvent*) {
  Guard([this] { MouseLeave(); });
}

TPanel::TPanel(QWidget* parent) : TGraphicControl(parent, true) {}

void TPanel::Paint() {
  TCanvas& c = Canvas();
  c.Brush = {clBtnFace, TBrushStyle::bsSolid};
  c.FillRect(c.ClipRect());
}
