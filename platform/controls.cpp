#include "controls.h"

#include "msgbox.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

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

// The pixels a control keeps for its picture, and paints through: no more
// than its window can show, however large the control is made. What can be
// shown is the part from the control's corner to the window's far edges, the
// window taken no larger than the screen's available area (nor than the
// largest side a control may have). What lies beyond is never seen; should
// the window grow or the control move, the next paint event finds the surface
// of the wrong size and paints it afresh.
QSize TGraphicControl::SurfaceSize() const {
  const QWidget* window = this->window();
  if (window == this) return size();
  QSize shown = window->size().boundedTo(QSize(kMaxControlSide, kMaxControlSide));
  if (const QScreen* screen = window->screen()) shown = shown.boundedTo(screen->availableGeometry().size());
  const QPoint at = mapTo(window, QPoint(0, 0));
  return {std::clamp(shown.width() - at.x(), 0, width()), std::clamp(shown.height() - at.y(), 0, height())};
}

QImage TGraphicControl::NewSurfaceBitmap() const {
  const QSize s = SurfaceSize();
  return NewBitmap(s.width(), s.height());
}

TGraphicControl::TGraphicControl(QWidget* parent) : TGraphicControl(parent, false) {}

TGraphicControl::TGraphicControl(QWidget* parent, bool windowed) : QWidget(parent), windowed_(windowed) {
  MarkWindowless(this, !windowed);
  setMouseTracking(true);
  if (windowed) setAttribute(Qt::WA_OpaquePaintEvent);
}

TGraphicControl::~TGraphicControl() = default;

TCanvas& TGraphicControl::Canvas() {
  if (surface_.size() != SurfaceSize()) resizeEvent(nullptr);
  if (!canvas_) canvas_.emplace(surface_);
  if (!inPaint_) update();
  return *canvas_;
}

void TGraphicControl::Invalidate() {
  dirty_ = true;
  update();
}

void TGraphicControl::Repaint() {
  if (surface_.size() != SurfaceSize()) resizeEvent(nullptr);
  dirty_ = false;
  RunPaint(ClientRect());
  update();
}

void TGraphicControl::RunPaint(const TRect& area) {
  if (area.IsEmpty()) return;
  if (!canvas_) canvas_.emplace(surface_);
  inPaint_ = true;
  canvas_->SetClipRect(area);
  Guard([this] { Paint(); });
  canvas_->SetClipRect(ClientRect());
  canvas_->End();
  inPaint_ = false;
}

void TGraphicControl::paintEvent(QPaintEvent* e) {
  if (surface_.size() != SurfaceSize()) resizeEvent(nullptr);
  if (dirty_) {
    dirty_ = false;
    RunPaint(ClientRect());
  }
  if (canvas_) canvas_->End();
  if (surface_.isNull()) return;
  QPainter p(this);
  if (windowed_) p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : e->region()) p.drawImage(r, surface_, r);
}

void TGraphicControl::resizeEvent(QResizeEvent*) {
  const QSize size = SurfaceSize();
  if (surface_.size() == size) return;
  // Keep what was drawn, the drawing state of the canvas and the parts to repaint.
  std::optional<TCanvas> old;
  TPen pen;
  TBrush brush;
  TFont font;
  QPoint penPos;
  if (canvas_) {
    pen = canvas_->Pen, brush = canvas_->Brush, font = canvas_->Font, penPos = canvas_->PenPos();
    canvas_.reset();
  }
  QImage next;
  if (size.width() > 0 && size.height() > 0) {
    next = QImage(size, windowed_ ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    next.fill(windowed_ ? QColor(ToQColor(clBtnFace)) : QColor(Qt::transparent));
    if (!surface_.isNull()) {
      QPainter p(&next);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, surface_);
    }
  }
  surface_ = std::move(next);
  canvas_.emplace(surface_);
  canvas_->Pen = pen, canvas_->Brush = brush, canvas_->Font = font;
  canvas_->MoveTo(penPos.x(), penPos.y());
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
