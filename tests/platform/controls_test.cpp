#include "controls.h"
#include "exceptions.h"
#include "msgbox.h"
#include "qt_test_app.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Fills itself with one colour; records its own mouse handling.
class Swatch : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TColor color = clRed;
  int paints = 0;
  bool fail = false;
  std::vector<std::string>* log = nullptr;

 protected:
  void Paint() override {
    ++paints;
    if (fail) throw EInvalidGraphic("Bitmap image is not valid");
    TCanvas& c = Canvas();
    c.Brush.Color = color;
    c.FillRect(c.ClipRect());
  }
  void MouseDown(TMouseButton, TShiftState, int, int) override {
    if (log) log->push_back("own down");
  }
};

// A control that paints nothing itself: only what is drawn on its canvas shows.
class Blank : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Controls, GrabShowsChildrenOverTheParentAndTheParentThroughUnpaintedParts) {
  TPanel panel;
  panel.resize(40, 30);
  auto* swatch = new Swatch(&panel);
  swatch->SetBounds(5, 5, 10, 8);
  auto* blank = new Blank(&panel);
  blank->SetBounds(20, 5, 10, 10);
  blank->Canvas().SetPixel(2, 3, clBlue);  // drawn outside any paint, kept
  const QImage shot = panel.grab().toImage();
  SaveTestImage(shot, "controls_panel_children");
  EXPECT_EQ(PixelOf(shot, 0, 0), 0xC0C0C0u);
  EXPECT_EQ(PixelOf(shot, 5, 5), clRed);
  EXPECT_EQ(PixelOf(shot, 14, 12), clRed);
  EXPECT_EQ(PixelOf(shot, 15, 12), 0xC0C0C0u);
  EXPECT_EQ(PixelOf(shot, 22, 8), clBlue);
  EXPECT_EQ(PixelOf(shot, 23, 8), 0xC0C0C0u);  // never drawn: the panel shows

  // A second grab needs no new paint: the picture is kept.
  const int paints = swatch->paints;
  panel.grab();
  EXPECT_EQ(swatch->paints, paints);
  swatch->color = clBlue;
  swatch->Repaint();
  EXPECT_EQ(PixelOf(panel.grab().toImage(), 6, 6), clBlue);
}

// A control larger than its window keeps pixels only for what the window can
// show from the control's corner on, the window taken no larger than the
// screen's available area, and paints the rest once the window grows.
TEST(Controls, AControlKeepsNoMorePixelsThanItsWindowShows) {
  TPanel window;
  window.resize(120, 80);
  auto* swatch = new Swatch(&window);
  swatch->SetBounds(10, 10, 6000, 6000);
  EXPECT_EQ(swatch->Canvas().Image().size(), QSize(110, 70));
  window.resize(300, 200);
  EXPECT_EQ(PixelOf(window.grab().toImage(), 299, 199), clRed);
  EXPECT_EQ(swatch->Canvas().Image().size(), QSize(290, 190));
  const QSize screen = window.screen()->availableGeometry().size();
  window.resize(7000, 7000);
  EXPECT_EQ(swatch->Canvas().Image().size(), screen - QSize(10, 10));
  // A control on its own is its window: all of it is kept.
  Swatch alone;
  alone.resize(700, 500);
  EXPECT_EQ(alone.Canvas().Image().size(), QSize(700, 500));
}

// However many drawn controls a window holds, the pictures they keep stay
// within one ceiling together; those whose picture does not fit paint
// through a passing one, and the window shows every one of them as it is.
TEST(Controls, DrawnControlsTogetherKeepNoMoreThanTheCeiling) {
  const int64_t before = SurfaceMemoryInUse();
  {
    TPanel window;
    const QSize screen = window.screen()->availableGeometry().size();
    window.resize(screen);
    // Each one a strip of the window wide, the whole window high.
    const int count = 60, step = screen.width() / count;
    std::vector<Swatch*> swatches;
    for (int i = 0; i < count; ++i) {
      swatches.push_back(new Swatch(&window));
      swatches.back()->SetBounds(i * step, 0, kMaxControlSide, kMaxControlSide);
      swatches.back()->color = i % 2 ? clRed : clBlue;
    }
    ASSERT_GT(int64_t(screen.width()) * screen.height() * 4 * count / 2, kSurfaceMemory);
    window.show();
    for (int round = 0; round < 2; ++round) {
      const QImage shot = window.grab().toImage();
      if (round == 0) SaveTestImage(shot, "controls_surface_ceiling");
      EXPECT_LE(SurfaceMemoryInUse(), kSurfaceMemory);
      int wrong = 0;
      for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < count * step; ++x) wrong += PixelOf(shot, x, y) != (x / step % 2 ? clRed : clBlue);
      EXPECT_EQ(wrong, 0) << round;
      for (Swatch* s : swatches) s->Invalidate();  // and painted afresh, every one
    }
  }
  EXPECT_EQ(SurfaceMemoryInUse(), before);
}

TEST(Controls, AnExceptionFromPaintIsShownAndContained) {
  std::vector<TMessageBoxRequest> shown;
  const TMessageBoxHook previous = SetMessageBoxHook([&](const TMessageBoxRequest& r) { shown.push_back(r); });
  SetApplicationTitle("Title");
  Swatch s;
  s.resize(4, 4);
  s.fail = true;
  s.grab();
  SetMessageBoxHook(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Bitmap image is not valid.");
  EXPECT_EQ(shown[0].caption, "Title");
  EXPECT_EQ(shown[0].icon, TMsgIcon::Error);
}

TEST(Controls, AssignedMouseEventsFireFirstWithSenderButtonShiftAndPoint) {
  Swatch s;
  s.resize(20, 20);
  std::vector<std::string> log;
  s.log = &log;
  TControlEvents& ev = ControlEvents(&s);
  EXPECT_EQ(&ControlEvents(&s), &ev);  // one set per control
  ev.OnMouseDown = [&](QObject* sender, TMouseButton b, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, &s);
    log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(shift) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  };
  ev.OnMouseUp = [&](QObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  ev.OnClick = [&](QObject*) { log.push_back("click"); };

  Send(&s, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton, Qt::ShiftModifier);
  Send(&s, QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton);
  Send(&s, QEvent::MouseButtonPress, {3, 4}, Qt::RightButton);
  Send(&s, QEvent::MouseButtonRelease, {3, 4}, Qt::RightButton);
  Send(&s, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
  Send(&s, QEvent::MouseButtonRelease, {30, 4}, Qt::LeftButton);  // released outside: no click
  const std::vector<std::string> want = {
      "down 0 9 3,4", "own down", "up 5,6",  "click",    // ssShift | ssLeft
      "down 1 16 3,4", "own down", "up 3,4", "down 0 8 3,4", "own down", "up 30,4",
  };
  EXPECT_EQ(log, want);

  // A disabled control gets no presses; one disabled while held still gets
  // the release of that press, but no click.
  log.clear();
  Send(&s, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
  s.setEnabled(false);
  Send(&s, QEvent::MouseButtonRelease, {3, 4}, Qt::LeftButton);
  Send(&s, QEvent::MouseButtonPress, {3, 4}, Qt::LeftButton);
  Send(&s, QEvent::MouseButtonRelease, {3, 4}, Qt::LeftButton);
  const std::vector<std::string> disabled = {"down 0 8 3,4", "own down", "up 3,4"};
  EXPECT_EQ(log, disabled);
}

TEST(Controls, ButtonsClickWhenTheySayTheyWereClicked) {
  QCheckBox box("Refill");
  int clicks = 0;
  ControlEvents(&box).OnClick = [&](QObject* sender) {
    EXPECT_EQ(sender, &box);
    ++clicks;
  };
  box.click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box.isChecked());
}

TEST(Controls, TagCursorAndChildOrder) {
  QWidget parent;
  auto* check = new QCheckBox(&parent);
  auto* drawn = new Swatch(&parent);
  auto* panel = new TPanel(&parent);
  auto* label = new QLabel(&parent);
  MarkWindowless(label);
  EXPECT_EQ(ChildControls(&parent), (QList<QWidget*>{drawn, label, check, panel}));

  SetTagOf(check, 0x10000005);
  drawn->SetTag(-7);
  EXPECT_EQ(TagOf(check), 0x10000005);
  EXPECT_EQ(TagOf(drawn), -7);
  SetTagOf(drawn, 12);
  EXPECT_EQ(drawn->Tag(), 12);

  EXPECT_EQ(ControlCursor(drawn), crDefault);
  SetControlCursor(drawn, crVSplit);
  EXPECT_EQ(ControlCursor(drawn), crVSplit);
  EXPECT_EQ(drawn->cursor().shape(), Qt::SplitVCursor);
  SetControlCursor(drawn, crDefault);
  EXPECT_EQ(ControlCursor(drawn), crDefault);
}

TEST(Fonts, WindowsFacesAreSubstitutedAndSizesFollowHeights) {
  EXPECT_EQ(QFont::substitute("MS Sans Serif").toLower(), "liberation sans");
  EXPECT_EQ(QFont::substitute("Courier New").toLower(), "liberation mono");
  TFont f;
  EXPECT_EQ(f.Size(), 8);  // -11 pixels at 96 per inch
  f.SetSize(10);
  EXPECT_EQ(f.Height, -13);
  f.Style = fsBold | fsItalic;
  const QFont q = f.ToQFont();
  EXPECT_EQ(q.pixelSize(), 13);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.italic());
  EXPECT_EQ(QFontInfo(TFont{}.ToQFont()).family(), "Liberation Sans");
}
