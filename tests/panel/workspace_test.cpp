/*
 * Tests TFruitPanel and TFruitWorkspace: painting the backdrop and the face colour, and how the
 * backdrop bitmap is owned. Table-driven cases cover the static helpers RectContained, SizeZoneAt
 * and DragBounds. The DesignMode fixture sends presses and releases through the workspace's
 * MouseDown and MouseUp and counts selection-change notifications. With it the tests check band
 * selection, shift-click toggling, moving and resizing by drag with grid snapping, group moves,
 * deleting marked children, and getting the workspace's own mouse handlers back when design mode
 * ends. Piece is a navy child control that these tests select, move and resize.
 */
#include "fruitworkspace.h"
#include "qt_test_app.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Colour the grab shows wherever no backdrop covers the panel.
constexpr TColor kFace = 0xC0C0C0;

// A backdrop with a different colour in every pixel.
QImage Backdrop(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x + y) % 256));
  return im;
}

// A plain child control to select, move and resize.
class Piece : public TGraphicControl {
 public:
  Piece(QWidget* parent, int l, int t, int w, int h) : TGraphicControl(parent) { SetBounds(l, t, w, h); }

 protected:
  void Paint() override {
    Canvas().Brush.Color = clNavy;
    Canvas().FillRect(ClientRect());
  }
};

}  // namespace

TEST(FruitPanel, GrabShowsTheBackdropWhereItCoversAndButtonFaceElsewhere) {
  TFruitWorkspace ws;
  ws.resize(120, 90);
  const QImage backdrop = Backdrop(80, 50);
  ws.SetBackdrop(&backdrop);
  const QImage shot = ws.grab().toImage();
  SaveTestImage(shot, "workspace_backdrop");
  ASSERT_EQ(shot.size(), QSize(120, 90));
  int wrong = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      // The backdrop is expected unscaled at the top-left, and the strips to its right and below
      // it in the 120x90 panel are expected in the face colour.
      const TColor want = (x < 80 && y < 50) ? PixelOf(backdrop, x, y) : kFace;
      wrong += PixelOf(shot, x, y) != want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(FruitPanel, BackdropIsCopiedAndCanBeCleared) {
  TFruitPanel panel;
  panel.resize(30, 20);
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(ToQColor(clRed));
  panel.SetBackdrop(&red);
  // Refilling the caller's image after SetBackdrop must not change what the panel shows.
  red.fill(ToQColor(clBlue));  // the caller's bitmap is its own
  EXPECT_EQ(PixelOf(panel.grab().toImage(), 5, 5), clRed);

  panel.SetBackdrop(nullptr);
  EXPECT_TRUE(panel.Background().isNull());
  EXPECT_EQ(PixelOf(panel.grab().toImage(), 5, 5), kFace);

  // Assigned through the reference that Background() returns, then Invalidate is called before the
  // grab; ClearBitmap later brings back the face colour.
  panel.Background() = red;  // loaded in place by the owner
  panel.Invalidate();
  EXPECT_EQ(PixelOf(panel.grab().toImage(), 5, 5), clBlue);
  panel.ClearBitmap();
  EXPECT_EQ(PixelOf(panel.grab().toImage(), 5, 5), kFace);
}

TEST(Workspace, StartsInPlayMode) {
  TFruitWorkspace ws;
  EXPECT_FALSE(ws.DesignMode());
  EXPECT_FALSE(ws.LayoutChanged());
  EXPECT_FALSE(ws.SnapToGrid());
  EXPECT_EQ(ws.GridSize(), 0);
  EXPECT_EQ(ws.CopyState(), 0u);
  EXPECT_EQ(ws.AddMenu(), nullptr);
}

// The TRect fields are left, top, right, bottom. An inner rectangle counts only if none of its
// edges reaches an edge of the band, so touching any side fails, and 51, 21, 199, 149 is the
// tightest rectangle that passes.
TEST(Workspace, RectContainedMeansStrictlyInside) {
  const TRect band{50, 20, 200, 150};
  struct Case {
    TRect inner;
    bool inside;
  } cases[] = {
      {{60, 30, 160, 80}, true},   {{60, 30, 200, 80}, false},  // right edge on the band
      {{50, 30, 160, 80}, false},  {{60, 20, 160, 80}, false},  {{60, 30, 160, 150}, false},
      {{51, 21, 199, 149}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(TFruitWorkspace::RectContained(band, c.inner), c.inside) << c.inner.Right;
}

// In a 50x30 control, zone 0 is the interior, 1-4 are the left, top, right and bottom edges, and
// 5-8 are the top-left, top-right, bottom-left and bottom-right corners. The points (4, 4) and
// (46, 26) are already in the interior, so the sizing strip is narrower than four pixels.
TEST(Workspace, SizeZonesOfAControl) {
  struct Case {
    int x, y, zone;
    TCursor cursor;
  } cases[] = {
      {2, 2, 5, crSizeNWSE},  {2, 28, 7, crSizeNESW}, {2, 15, 1, crSizeWE},  {47, 2, 6, crSizeNESW},
      {47, 28, 8, crSizeNWSE}, {47, 15, 3, crSizeWE}, {20, 2, 2, crSizeNS},  {20, 28, 4, crSizeNS},
      {20, 15, 0, crDefault},  {4, 4, 0, crDefault},  {46, 26, 0, crDefault},
  };
  for (const Case& c : cases) {
    const auto [zone, cursor] = TFruitWorkspace::SizeZoneAt(50, 30, c.x, c.y);
    EXPECT_EQ(zone, c.zone) << c.x << "," << c.y;
    EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
  }
}

// Rects are x, y, w, h. Zone 0 adds dx and dy; snapped, 17, 23 becomes 16, 16. Zones 3 and 8 take
// the width from px and the height from py, with a minimum of 5; with snapping, 13 + 30 = 43 puts
// the right edge on 40, giving width 27. Zone 1 moves the left edge by dx and keeps the right
// edge; a result narrower than 5 leaves the rect unchanged (36 would leave 4). Zone 4 snaps the
// bottom: 10 + 23 = 33 becomes 32, giving height 22.
TEST(Workspace, DragBoundsByZoneAndGrid) {
  struct Case {
    const char* what;
    QRect from;
    int zone, dx, dy, px, py;
    bool snap;
    int grid;
    QRect to;
  } cases[] = {
      {"move", {10, 10, 40, 20}, 0, 7, -3, 0, 0, false, 0, {17, 7, 40, 20}},
      {"move snapped", {10, 10, 40, 20}, 0, 7, 13, 0, 0, true, 8, {16, 16, 40, 20}},
      {"right edge snapped", {13, 10, 40, 20}, 3, 0, 0, 30, 0, true, 8, {13, 10, 27, 20}},
      {"right edge at least 5", {13, 10, 40, 20}, 3, 0, 0, 2, 0, false, 0, {13, 10, 5, 20}},
      {"left edge", {20, 10, 40, 20}, 1, 6, 9, 0, 0, false, 0, {26, 10, 34, 20}},
      {"left edge snapped keeps the right edge", {20, 10, 40, 20}, 1, -7, 0, 0, 0, true, 8, {8, 10, 52, 20}},
      {"left edge below 5 leaves it", {20, 10, 40, 20}, 1, 36, 0, 0, 0, false, 0, {20, 10, 40, 20}},
      {"top edge", {20, 10, 40, 20}, 2, 5, -4, 0, 0, false, 0, {20, 6, 40, 24}},
      {"bottom edge snapped", {20, 10, 40, 20}, 4, 0, 0, 0, 23, true, 8, {20, 10, 40, 22}},
      {"corner 5", {20, 10, 40, 20}, 5, 4, 4, 0, 0, false, 0, {24, 14, 36, 16}},
      {"corner 8", {20, 10, 40, 20}, 8, 0, 0, 31, 17, false, 0, {20, 10, 31, 17}},
      {"corner 7", {20, 10, 40, 20}, 7, -2, 0, 0, 9, false, 0, {18, 10, 42, 9}},
      // A grid of 0 or less snaps nothing (it must not divide by zero).
      {"grid 0", {10, 10, 40, 20}, 0, 7, 3, 0, 0, true, 0, {17, 13, 40, 20}},
      {"grid -8", {13, 10, 40, 20}, 3, 0, 0, 30, 0, true, -8, {13, 10, 30, 20}},
      {"grid 0 left edge", {20, 10, 40, 20}, 1, 3, 0, 0, 0, true, 0, {23, 10, 37, 20}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFruitWorkspace::DragBounds(c.from, c.zone, c.dx, c.dy, c.px, c.py, c.snap, c.grid), c.to) << c.what;
}

// A 300x200 workspace in design mode. Each selection change must name the workspace as its sender
// and is counted in changes.
class DesignMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.resize(300, 200);
    ws.SetDesignMode(true);
    ws.SetChangeSel([this](QObject* s) {
      EXPECT_EQ(s, &ws);
      ++changes;
    });
  }
  // A control counts as marked when the TagSelected bit is set in its tag.
  static bool Marked(QWidget* w) { return TagOf(w) & TagSelected; }
  // Coordinates are in the space of the control on, which is passed through to the workspace's
  // handler.
  void Press(QWidget* on, int x, int y, TShiftState shift = 0) { ws.MouseDown(on, TMouseButton::mbLeft, shift, x, y); }
  void Release(QWidget* on, int x, int y) { ws.MouseUp(on, TMouseButton::mbLeft, 0, x, y); }

  TFruitWorkspace ws;
  int changes = 0;
};

// The band is dragged from (200, 150) to (50, 20). inside lies wholly within it; onEdge's right
// edge at 200 touches the band, so it is left out.
TEST_F(DesignMode, BandSelectsTheChildrenStrictlyInsideIt) {
  auto* inside = new Piece(&ws, 60, 30, 100, 50);   // right 160, bottom 80
  auto* onEdge = new Piece(&ws, 60, 90, 140, 20);   // right edge at 200
  auto* outside = new Piece(&ws, 250, 10, 20, 20);
  const QImage before = ws.grab().toImage();
  Press(&ws, 200, 150);
  ws.MouseMove(&ws, ssLeft, 120, 90);
  ws.MouseMove(&ws, ssLeft, 50, 20);
  EXPECT_TRUE(ws.Banding());
  Release(&ws, 50, 20);
  EXPECT_FALSE(ws.Banding());
  EXPECT_TRUE(Marked(inside));
  EXPECT_FALSE(Marked(onEdge));
  EXPECT_FALSE(Marked(outside));
  EXPECT_TRUE(ws.Selected());
  EXPECT_FALSE(ws.MultiSelected());
  // This single press-and-release with a band is expected to give exactly two selection changes.
  EXPECT_EQ(changes, 2);

  // The band is gone and a dotted box surrounds the selected child.
  const QImage shot = ws.grab().toImage();
  SaveTestImage(shot, "workspace_selection");
  // (120, 150) is on the band's bottom edge; it matching the earlier grab shows the band was
  // erased after the release.
  EXPECT_EQ(PixelOf(shot, 120, 150), PixelOf(before, 120, 150));  // band's bottom edge
  int boxPixels = 0;
  // Row 28 is two pixels above inside's top, and x 58-161 spans just past its left and right; the
  // selection box shows as more than 20 changed pixels there.
  for (int x = 58; x < 162; ++x) boxPixels += PixelOf(shot, x, 28) != PixelOf(before, x, 28);
  EXPECT_GT(boxPixels, 20);

  ws.DeselectAll();
  EXPECT_FALSE(Marked(inside));
  // Once nothing is selected, the workspace must match its first grab pixel for pixel.
  EXPECT_EQ(ws.grab().toImage(), before);
}

TEST_F(DesignMode, ShiftClickTogglesTheMark) {
  std::vector<Piece*> p;
  for (int i = 0; i < 3; ++i) p.push_back(new Piece(&ws, 10 + 60 * i, 10, 50, 30));
  Press(p[0], 5, 5);
  Release(p[0], 5, 5);
  Press(p[1], 5, 5, ssShift);
  Release(p[1], 5, 5);
  Press(p[2], 5, 5, ssShift);
  Release(p[2], 5, 5);
  EXPECT_TRUE(ws.MultiSelected());
  // Shift-click on a marked control unmarks it. While two remain marked the selection stays
  // multiple; with one left it is Selected but not MultiSelected.
  Press(p[2], 5, 5, ssShift);  // unmark again
  Release(p[2], 5, 5);
  EXPECT_FALSE(Marked(p[2]));
  EXPECT_TRUE(Marked(p[0]) && Marked(p[1]));
  EXPECT_TRUE(ws.MultiSelected());
  Press(p[1], 5, 5, ssShift);
  Release(p[1], 5, 5);
  EXPECT_TRUE(ws.Selected());
  EXPECT_FALSE(ws.MultiSelected());
  // A plain click selects one control alone.
  Press(p[2], 5, 5);
  Release(p[2], 5, 5);
  EXPECT_TRUE(Marked(p[2]));
  EXPECT_FALSE(Marked(p[0]));
}

TEST_F(DesignMode, DragMovesAndResizesTheSelectedControl) {
  auto* piece = new Piece(&ws, 40, 40, 50, 30);
  Press(piece, 10, 10);  // select
  Release(piece, 10, 10);
  ws.MouseMove(piece, 0, 47, 15);  // hover over the right edge: zone 3
  EXPECT_EQ(ws.SizeZone(), 3);
  EXPECT_EQ(ControlCursor(piece), crSizeWE);
  Press(piece, 47, 15);
  // In zone 3 the width follows the pointer's x inside the control, so the pointer at 60 gives
  // width 60.
  ws.MouseMove(piece, ssLeft, 60, 15);
  EXPECT_EQ(piece->geometry(), QRect(40, 40, 60, 30));
  Release(piece, 60, 15);
  EXPECT_EQ(ws.SizeZone(), 0);
  EXPECT_TRUE(ws.BoxesShown());

  ws.SetSnapTo(true);
  ws.SetGridSize(8);
  Press(piece, 20, 15);  // zone 0: move
  ws.MouseMove(piece, ssLeft, 33, 26);
  // The press at (20, 15) moved to (33, 26) is a shift of (13, 11), which gives 53, 51; the grid
  // of 8 snaps that down to 48, 48.
  EXPECT_EQ(piece->geometry(), QRect(48, 48, 60, 30));  // 53, 51 snapped down
  Release(piece, 33, 26);
}

TEST_F(DesignMode, GroupMoveKeepsTheGrabbedPointUnderTheMouse) {
  auto* a = new Piece(&ws, 20, 20, 30, 30);
  auto* b = new Piece(&ws, 100, 20, 30, 30);
  Press(a, 5, 5);
  Release(a, 5, 5);
  Press(b, 5, 5, ssShift);
  Release(b, 5, 5);
  ASSERT_TRUE(ws.MultiSelected());
  Press(a, 5, 5);  // already marked: the group stays; the mouse is at (25, 25) on the workspace
  ws.MouseMove(a, ssLeft, 15, 8);  // to (35, 28)
  // The mouse moved by (10, 3) on the workspace, so both marked controls shift by that amount.
  EXPECT_EQ(a->pos(), QPoint(30, 23));
  EXPECT_EQ(b->pos(), QPoint(110, 23));
  EXPECT_EQ(a->mapTo(&ws, QPoint(5, 5)), QPoint(35, 28));
  // (-5, 2) relative to a's new position (30, 23) is (25, 25) on the workspace, so both controls
  // go back to where they started.
  ws.MouseMove(a, ssLeft, -5, 2);  // back to (25, 25), in the moved control's coordinates
  EXPECT_EQ(a->pos(), QPoint(20, 20));
  EXPECT_EQ(b->pos(), QPoint(100, 20));
  Release(a, -5, 2);
}

TEST_F(DesignMode, DeleteSelectedFreesTheMarkedChildren) {
  std::vector<QPointer<QWidget>> p;
  for (int i = 0; i < 5; ++i) p.push_back(new Piece(&ws, 10 + 40 * i, 10, 30, 30));
  // Marks are set directly through the tag bit, without any mouse action.
  for (int i : {0, 2, 3}) SetTagOf(p[i], TagOf(p[i]) | TagSelected);
  ws.DeleteSelected();
  // QPointer becomes null when its widget is destroyed, so the three marked children are gone.
  EXPECT_TRUE(p[0].isNull() && p[2].isNull() && p[3].isNull());
  ASSERT_FALSE(p[1].isNull() || p[4].isNull());
  EXPECT_EQ(ChildControls(&ws).size(), 2);
  EXPECT_FALSE(Marked(p[1]) || Marked(p[4]));
}

TEST_F(DesignMode, TurningItOffPutsTheWorkspaceHandlersBack) {
  TFruitWorkspace other;
  other.resize(100, 100);
  int ownPresses = 0;
  // The workspace's own press handler, set before design mode begins.
  ControlEvents(&other).OnMouseDown = [&](QObject*, TMouseButton, TShiftState, int, int) { ++ownPresses; };
  other.SetDesignMode(true);
  EXPECT_TRUE(other.ShowHint());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), other.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&other, &press);
  // In design mode the press starts a band instead of reaching the workspace's own handler.
  EXPECT_EQ(ownPresses, 0);
  EXPECT_TRUE(other.Banding());
  other.SetDesignMode(false);
  EXPECT_FALSE(other.Banding());
  EXPECT_FALSE(other.BoxesShown());
  // Once design mode is off, the same press reaches the workspace's own handler again, and the
  // band and the boxes are already cleared.
  QApplication::sendEvent(&other, &press);
  EXPECT_EQ(ownPresses, 1);
}
