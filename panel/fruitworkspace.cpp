/*
 * Runs a layout editor on the front panel. In design mode, SetDesignMode swaps the workspace's
 * mouse handlers for MouseDown, MouseMove and MouseUp, and saves the previous ones to restore
 * later. A press on the workspace starts a rubber band, a press on a child selects it, and moves
 * then drag, resize or move the group. Selection lives in the TagSelected bit of each child's tag,
 * while selected_ and multiSelected_ cache the count. Boxes and the band are drawn with an
 * inverting pen, so drawing the same shape twice erases it, and each must be drawn an even number
 * of times per paint.
 */
#include "fruitworkspace.h"

TFruitWorkspace::TFruitWorkspace(QWidget* parent) : TFruitPanel(parent) {}

void TFruitWorkspace::Paint() {
  TFruitPanel::Paint();
  // Boxes are hidden during a drag. MouseUp sets boxesShown_ again and repaints to bring them
  // back.
  if (!boxesShown_) return;
  for (QWidget* child : ChildControls(this))
    if (Marked(child)) DrawBox(child);
}

void TFruitWorkspace::ChangeMade() {
  if (onSelectChange_) onSelectChange_(this);
}

void TFruitWorkspace::DrawBox(QWidget* control) {
  TCanvas& c = Canvas();
  c.Pen = {clBlack, 1, TPenStyle::psDot, TPenMode::pmNot};
  c.Brush.Style = TBrushStyle::bsClear;
  const QRect g = control->geometry();
  c.Rectangle(g.left() - 2, g.top() - 2, g.left() + g.width() + 2, g.top() + g.height() + 2);
  // Restores default pen and brush so later painting does not inherit the dotted, inverting pen.
  c.Pen = TPen{};
  c.Brush = TBrush{};
}

void TFruitWorkspace::DrawBand() {
  TCanvas& c = Canvas();
  c.Pen = {clBlack, 1, TPenStyle::psDot, TPenMode::pmNot};
  c.Brush.Style = TBrushStyle::bsClear;
  c.Rectangle(bandStart_.x(), bandStart_.y(), bandEnd_.x(), bandEnd_.y());
  c.Pen = TPen{};
  c.Brush = TBrush{};
}

void TFruitWorkspace::DeselectAll() {
  for (QWidget* child : ChildControls(this)) {
    if (!Marked(child)) continue;
    SetTagOf(child, TagOf(child) & ~TagSelected);
    SetControlCursor(child, crDefault);
    // The box is still on screen, so drawing it again inverts it away before the repaint.
    DrawBox(child);
  }
  Repaint();
}

void TFruitWorkspace::DeleteSelected() {
  for (QWidget* child : ChildControls(this))
    if (Marked(child)) delete child;
  DeselectAll();
}

void TFruitWorkspace::SelectAlone(QWidget* control) {
  // Pressing an already marked control keeps the whole selection, so a drag can then move the
  // group.
  if (Marked(control)) return;
  if (selected_) DeselectAll();
  selected_ = true;
  multiSelected_ = false;
  SetTagOf(control, TagOf(control) | TagSelected);
  DrawBox(control);
  // Zone 0 means a new single selection drags as a whole move until a hover picks an edge.
  sizeZone_ = 0;
}

void TFruitWorkspace::CountMarked() {
  int marked = 0;
  for (QWidget* child : ChildControls(this)) marked += Marked(child);
  selected_ = marked > 0;
  multiSelected_ = marked > 1;
}

void TFruitWorkspace::HideBoxes() {
  if (!boxesShown_) return;
  boxesShown_ = false;
  // Paint checks boxesShown_, so this repaint draws no boxes.
  Repaint();
}

// Mouse travel since the press: the press point moves with the dragged control.
QPoint TFruitWorkspace::Travel(QWidget* sender, int x, int y) const {
  // Because dragControl_ has moved since the last event, mapping the press point from it gives
  // travel since the previous move, not since the press. For example, with a press at local (10,
  // 10) and the mouse at (13, 10), d is (3, 0). Once the control has moved 3 pixels, the next
  // pixel of travel gives (1, 0).
  return sender->mapToGlobal(QPoint(x, y)) - dragControl_->mapToGlobal(bandStart_);
}

void TFruitWorkspace::MouseDown(QObject* senderObject, TMouseButton button, TShiftState shift, int x, int y) {
  auto* sender = qobject_cast<QWidget*>(senderObject);
  if (!sender) return;
  // A right or middle press only opens a menu and returns without calling ChangeMade.
  if (button != TMouseButton::mbLeft) {
    const QPoint screen = sender->mapToGlobal(QPoint(x, y));
    if (sender == this) {
      if (addMenu_) addMenu_->popup(screen);
    } else {
      SelectAlone(sender);
      if (editMenu_) editMenu_->popup(screen);
    }
    return;
  }
  if (sender == this) {
    DeselectAll();
    banding_ = true;
    selected_ = multiSelected_ = false;
    bandStart_ = bandEnd_ = QPoint(x, y);
  } else {
    bandStart_ = QPoint(x, y);
    dragControl_ = sender;
    banding_ = false;
    // Shift toggles the pressed child's mark only when something is already selected. CountMarked
    // then rebuilds both flags from the tags.
    if ((shift & ssShift) && selected_) {
      SetTagOf(sender, TagOf(sender) ^ TagSelected);
      DrawBox(sender);
      CountMarked();
    } else {
      SelectAlone(sender);
    }
  }
  ChangeMade();
}

void TFruitWorkspace::MouseMove(QObject* senderObject, TShiftState, int x, int y) {
  auto* sender = qobject_cast<QWidget*>(senderObject);
  if (!sender) return;
  if (banding_) {
    // The band from the last move is redrawn to erase it first. If the band had zero width or zero
    // height, it is skipped.
    if (bandEnd_.x() != bandStart_.x() && bandEnd_.y() != bandStart_.y()) DrawBand();
    bandEnd_ = QPoint(x, y);
    DrawBand();
    return;
  }
  const bool snap = snapToGrid_;
  // moving_ is held for the length of the group move. If the drag control is unmarked, moving_
  // stays set and later moves skip this branch until MouseUp clears it.
  if (multiSelected_ && dragControl_ && !moving_) {
    moving_ = true;
    if (!Marked(dragControl_)) return;  // stays "moving" until the release
    HideBoxes();
    const QPoint d = Travel(sender, x, y);
    for (QWidget* child : ChildControls(this)) {
      if (!Marked(child)) continue;
      const int left = child->x() + d.x(), top = child->y() + d.y();
      // Each marked child moves by the same travel. Snap rounds toward zero, for example Snap(37,
      // 8) = 32 and Snap(-3, 8) = 0.
      child->move(snap ? Snap(left, gridSize_) : left, snap ? Snap(top, gridSize_) : top);
    }
    moving_ = false;
  } else if (selected_ && dragControl_) {
    HideBoxes();
    const QPoint d = Travel(sender, x, y);
    const QPoint p = dragControl_->mapFromGlobal(sender->mapToGlobal(QPoint(x, y)));
    dragControl_->setGeometry(DragBounds(dragControl_->geometry(), sizeZone_, d.x(), d.y(), p.x(), p.y(), snap, gridSize_));
  } else if (selected_ && !dragControl_ && !multiSelected_ && Marked(sender)) {
    // Only a hover over a single marked control, with no button held, sets the zone that the next
    // drag uses.
    const auto [zone, cursor] = SizeZoneAt(sender->width(), sender->height(), x, y);
    sizeZone_ = zone;
    SetControlCursor(sender, cursor);
  }
}

void TFruitWorkspace::MouseUp(QObject*, TMouseButton, TShiftState, int, int) {
  if (banding_) {
    // Drawing the band once more erases the last one drawn by MouseMove.
    DrawBand();
    banding_ = selected_ = multiSelected_ = false;
    // The corners are normalised, so a band dragged up or to the left selects the same controls.
    const TRect band{std::min(bandStart_.x(), bandEnd_.x()), std::min(bandStart_.y(), bandEnd_.y()),
                     std::max(bandStart_.x(), bandEnd_.x()), std::max(bandStart_.y(), bandEnd_.y())};
    int marked = 0;
    for (QWidget* child : ChildControls(this)) {
      // The check is strict, so a child that touches the band's edge is not marked.
      if (!RectContained(band, TRect::FromQRect(child->geometry()))) continue;
      SetTagOf(child, TagOf(child) | TagSelected);
      DrawBox(child);
      ++marked;
    }
    bandEnd_ = QPoint(0, 0);
    selected_ = marked > 0;
    multiSelected_ = marked > 1;
  } else {
    dragControl_ = nullptr;
    boxesShown_ = true;
    sizeZone_ = 0;
    Repaint();
    // Clearing moving_ here releases the group-move branch that an unmarked drag control had left
    // blocked.
    moving_ = false;
  }
  ChangeMade();
}

void TFruitWorkspace::SetDesignMode(bool value) {
  // The handlers are swapped only on a real change, so entering twice cannot overwrite saved_ with
  // the design handlers. Leaving restores only the three mouse events.
  if (value != designMode_) {
    designMode_ = value;
    TControlEvents& events = ControlEvents(this);
    if (value) {
      saved_ = events;
      events.OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseDown(s, b, sh, x, y); };
      events.OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseUp(s, b, sh, x, y); };
      events.OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { MouseMove(s, sh, x, y); };
    } else {
      events.OnMouseDown = saved_.OnMouseDown;
      events.OnMouseUp = saved_.OnMouseUp;
      events.OnMouseMove = saved_.OnMouseMove;
    }
  }
  // This runs even when the mode is unchanged, so calling it again still clears the selection.
  DeselectAll();
  selected_ = banding_ = multiSelected_ = false;
  boxesShown_ = value;
  showHint_ = value;
}

bool TFruitWorkspace::RectContained(const TRect& outer, const TRect& inner) {
  // For example, outer (0, 0, 100, 100) does not contain inner (0, 10, 20, 30), because their Left
  // values are equal.
  return outer.Left < inner.Left && inner.Right < outer.Right && outer.Top < inner.Top && inner.Bottom < outer.Bottom;
}

std::pair<int, TCursor> TFruitWorkspace::SizeZoneAt(int width, int height, int x, int y) {
  // Any point within 3 pixels of an edge counts as on that edge. Zones 1-4 are left, top, right
  // and bottom. Zones 5-8 are the top-left, top-right, bottom-left and bottom-right corners. For
  // example, with width 50, height 50 and the point (48, 2), the result is zone 6.
  const bool left = x <= 3, right = x >= width - 3, top = y <= 3, bottom = y >= height - 3;
  if (left) return top ? std::pair{5, crSizeNWSE} : bottom ? std::pair{7, crSizeNESW} : std::pair{1, crSizeWE};
  if (right) return top ? std::pair{6, crSizeNESW} : bottom ? std::pair{8, crSizeNWSE} : std::pair{3, crSizeWE};
  if (top) return {2, crSizeNS};
  if (bottom) return {4, crSizeNS};
  return {0, crDefault};
}

int TFruitWorkspace::Snap(int v, int grid) { return grid > 0 ? v / grid * grid : v; }

QRect TFruitWorkspace::DragBounds(const QRect& bounds, int zone, int dx, int dy, int px, int py, bool snap, int grid) {
  constexpr int kMinSize = 5;
  // Turning snapping off for a grid of 0 or less also keeps the % grid below from dividing by
  // zero.
  snap = snap && grid > 0;
  const int L = bounds.x(), T = bounds.y(), W = bounds.width(), H = bounds.height();
  int left = L, top = T, width = W, height = H;
  const bool leftEdge = zone == 1 || zone == 5 || zone == 7, rightEdge = zone == 3 || zone == 6 || zone == 8;
  const bool topEdge = zone == 2 || zone == 5 || zone == 6, bottomEdge = zone == 4 || zone == 7 || zone == 8;
  if (zone == 0) {
    left = L + dx;
    top = T + dy;
    if (snap) left = Snap(left, grid), top = Snap(top, grid);
  }
  // The left edge moves only while the width would stay at least 5, so the right edge stays fixed.
  // For example, with L = 100, W = 50 and dx = 6 on a grid of 8, left goes from 106 to 104 and
  // width from 44 to 46.
  if (leftEdge && W - dx >= kMinSize) {
    left = L + dx;
    width = W - dx;
    if (snap) width += left % grid, left = Snap(left, grid);
  }
  if (rightEdge) {
    // The right edge follows the mouse's x inside the control. For example, with px = 40 and L =
    // 100 on a grid of 8, Snap(140, 8) = 136 gives width 36.
    width = std::max(px, kMinSize);
    if (snap) width = std::max(Snap(L + width, grid) - L, kMinSize);
  }
  if (topEdge && H - dy >= kMinSize) {
    top = T + dy;
    height = H - dy;
    if (snap) height += top % grid, top = Snap(top, grid);
  }
  if (bottomEdge) {
    height = std::max(py, kMinSize);
    if (snap) height = std::max(Snap(T + height, grid) - T, kMinSize);
  }
  return QRect(left, top, width, height);
}
