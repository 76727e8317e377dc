// Controls as the panel components and windows use them: the assignable mouse
// events of any widget, cursors by their stored numbers, the integer Tag, and
// the base of our drawn controls, whose canvas keeps its picture between paints
// and may be drawn on at any time.
#pragma once

#include "canvas.h"

#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent = std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;

// Handlers assignable at run time. OnMouseDown and OnMouseUp fire for every
// press and release inside the control, before the control's own handling;
// OnClick after a left press and release inside it (for buttons and check
// boxes: when the button says it was clicked). Every handler runs guarded.
struct TControlEvents {
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
};

// The events of any widget (set up on first use, owned by the widget).
TControlEvents& ControlEvents(QWidget* control);

// Cursors by the numbers the stored files use.
enum TCursor : int {
  crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8,
  crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14,
  crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
  crHandPoint = -21, crSizeAll = -22,
};
void SetControlCursor(QWidget* control, TCursor cursor);
TCursor ControlCursor(const QWidget* control);

// The 32-bit Tag every stored component carries: the declared property of our
// controls, a dynamic property on other widgets.
int32_t TagOf(const QObject* control);
void SetTagOf(QObject* control, int32_t tag);

// Children of a control in the order the system visits them: windowless
// controls first, then windowed ones, each in the order they became children.
QList<QWidget*> ChildControls(const QWidget* parent);
// Marks a widget that is not one of ours as windowless (labels, images).
void MarkWindowless(QWidget* control, bool windowless = true);
bool IsWindowless(const QWidget* control);

// Base of the drawn controls. A control draws in Paint() on Canvas(), whose
// ClipRect is the part to draw: a control paints only what is to be shown.
// The canvas is a picture kept between paints, of the part of the control
// its window can show: drawing on it outside Paint() shows at the next frame,
// and where nothing was ever drawn the parent shows through (unless the
// control is opaque: then it paints all of itself, and what lies under it is
// not painted).
// The largest width or height a stored control or window may have: more than
// any screen shows. A layout that asks for more is not valid.
inline constexpr int kMaxControlSide = 8192;

// The pictures that all drawn controls keep between paints stay within this,
// together, however many controls there are, however large, and however far
// their windows grow. A control whose picture does not fit paints what is to
// be shown through a passing picture of a band of it at a time (at most
// kPaintBandPixels), so it still shows whole, only without a kept picture:
// what is drawn on its canvas outside Paint() is then lost, and it paints
// afresh at the next frame.
inline constexpr int64_t kSurfaceMemory = int64_t(64) << 20;
inline constexpr int64_t kPaintBandPixels = int64_t(1) << 20;
// The bytes the drawn controls keep now.
int64_t SurfaceMemoryInUse();

class TGraphicControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

 public:
  explicit TGraphicControl(QWidget* parent = nullptr);
  ~TGraphicControl() override;

  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, std::max(width, 0), std::max(height, 0)); }
  TRect ClientRect() const { return {0, 0, width(), height()}; }

  TCanvas& Canvas();
  // Schedules Paint() for the whole control.
  void Invalidate();
  // Runs Paint() for the whole control now; it shows at the next frame.
  void Repaint();

 protected:
  // A windowed control (a panel) is opaque and starts out in the button face colour.
  TGraphicControl(QWidget* parent, bool windowed);
  // For a control whose Paint() covers all of it: nothing under it is
  // painted, and a control it hides is not painted at all.
  void SetOpaque() { setAttribute(Qt::WA_OpaquePaintEvent); }

  virtual void Paint() {}
  virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void Resized() {}

  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  // The part of the control its window can show, in its own coordinates.
  QRect ShownRect() const;
  // Makes the kept picture cover what is shown, within the ceiling; false
  // when the control keeps none.
  bool FitSurface();
  void DropSurface();
  void RunPaint(const QRect& area);
  // Paints a region through passing pictures, a band at a time.
  void PaintThrough(QPainter& onto, const QRegion& region);
  bool Opaque() const { return testAttribute(Qt::WA_OpaquePaintEvent); }
  QImage NewPicture(QSize size) const;

  int32_t tag_ = 0;
  bool inPaint_ = false;
  bool reported_ = false;  // a picture to paint through could not be had
  QImage surface_;
  QRect surfaceRect_;  // where the kept picture lies in the control
  int64_t surfaceBytes_ = 0;  // what it holds of the ceiling
  QSize sized_;  // the size Paint() last saw, or is yet to see
  TCanvas canvas_{surface_};
  // The picture must be painted afresh at the next paint event. A flag, not
  // a region: the board invalidates lamps inside run slices, where nothing
  // may allocate.
  bool dirty_ = true;
};

// A windowed container with its own opaque surface.
class TPanel : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);

 protected:
  void Paint() override;
};

// Mouse and key event details in the system's terms. AltGr counts as Ctrl
// and Alt held, as the original platform reports it.
TMouseButton MouseButtonOf(Qt::MouseButton b);
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
