// The front-panel surface: parent of every layout component, with the
// layout's backdrop as its picture. It also carries a layout design mode in
// which the mouse selects, moves and resizes the child controls; the selection
// mark is bit 28 of a child's Tag.
#pragma once

#include "fruitpanel.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <utility>

inline constexpr int32_t TagSelected = 1 << 28;

enum TFWCopyMode : unsigned { fwSize = 1, fwShape = 2, fwColor = 4, fwText = 8, fwFont = 16 };
using TFWCopyModes = unsigned;

class TFruitWorkspace : public TFruitPanel {
  Q_OBJECT

 public:
  explicit TFruitWorkspace(QWidget* parent = nullptr);

  QMenu* AddMenu() const { return addMenu_; }
  void SetAddPopup(QMenu* menu) { addMenu_ = menu; }
  QMenu* EditMenu() const { return editMenu_; }
  void SetEditPopup(QMenu* menu) { editMenu_ = menu; }
  TFWCopyModes CopyState() const { return copyState_; }
  void SetCopyModes(TFWCopyModes modes) { copyState_ = modes; }
  bool DesignMode() const { return designMode_; }
  void SetDesignMode(bool value);
  bool LayoutChanged() const { return layoutChanged_; }
  void SetChanged(bool value) { layoutChanged_ = value; }
  bool SnapToGrid() const { return snapToGrid_; }
  void SetSnapTo(bool value) { snapToGrid_ = value; }
  int GridSize() const { return gridSize_; }
  void SetGridSize(int value) { gridSize_ = value; }
  void SetChangeSel(TNotifyEvent handler) { onSelectChange_ = std::move(handler); }
  bool ShowHint() const { return showHint_; }

  // Design-mode state, for the application and tests.
  bool Selected() const { return selected_; }
  bool MultiSelected() const { return multiSelected_; }
  bool Banding() const { return banding_; }
  bool BoxesShown() const { return boxesShown_; }
  int SizeZone() const { return sizeZone_; }
  QWidget* DragControl() const { return dragControl_; }

  void ChangeMade();
  void DeselectAll();
  void DeleteSelected();
  // Inverts a dotted box 2 pixels around the control; a second call removes it.
  void DrawBox(QWidget* control);

  // The design-mode mouse handlers. Sender is the workspace or one of its
  // children, and (x, y) are in Sender's coordinates.
  void MouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(QObject* sender, TShiftState shift, int x, int y);
  void MouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);

  // True when inner lies strictly inside outer.
  static bool RectContained(const TRect& outer, const TRect& inner);
  // The resize zone and cursor for a point of a control of the given size.
  static std::pair<int, TCursor> SizeZoneAt(int width, int height, int x, int y);
  // Down to a multiple of grid (towards zero); a grid of 0 or less snaps nothing.
  static int Snap(int v, int grid);
  // New bounds of a control being moved (zone 0) or resized by one of its
  // edges or corners (zones 1-8); (dx, dy) is the mouse travel, (px, py) the
  // mouse point in the control's own coordinates.
  static QRect DragBounds(const QRect& bounds, int zone, int dx, int dy, int px, int py, bool snap, int grid);

 protected:
  using TFruitPanel::MouseDown;
  using TFruitPanel::MouseMove;
  using TFruitPanel::MouseUp;
  void Paint() override;

 private:
  static bool Marked(const QWidget* w) { return (TagOf(w) & TagSelected) != 0; }
  void DrawBand();
  void SelectAlone(QWidget* control);
  void CountMarked();
  void HideBoxes();
  QPoint Travel(QWidget* sender, int x, int y) const;

  QPoint bandStart_, bandEnd_;
  int sizeZone_ = 0;
  bool selected_ = false;
  bool banding_ = false;
  bool boxesShown_ = false;
  bool moving_ = false;
  TControlEvents saved_;
  bool layoutChanged_ = false;
  bool designMode_ = false;
  TFWCopyModes copyState_ = 0;
  QPointer<QMenu> editMenu_, addMenu_;
  bool snapToGrid_ = false;
  int gridSize_ = 0;
  TNotifyEvent onSelectChange_;
  QPointer<QWidget> dragControl_;
  bool multiSelected_ = false;
  bool showHint_ = false;
};
