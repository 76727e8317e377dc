#include "dsfancybutton.h"
#include "fruitworkspace.h"
#include "timer_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TColor Rgb(TColor c) { return ColorToRGB(c); }

// A button grabbed as the screen would show it.
QImage Shot(TDsFancyButton& b) { return b.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// How many pixels of a rectangle have exactly colour c.
int CountColour(const QImage& image, const QRect& area, TColor c) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += PixelOf(image, x, y) == Rgb(c);
  return n;
}

// A workspace window holding one button at (20, 10), driven by real mouse
// events through the window, so that what Qt filters (disabled controls,
// enter and leave) is filtered as in use.
struct ButtonOnWorkspace {
  TFruitWorkspace workspace;
  TDsFancyButton* button;
  int downs = 0, ups = 0, moves = 0, clicks = 0;
  TMouseButton lastButton = TMouseButton::mbLeft;

  ButtonOnWorkspace() {
    workspace.resize(200, 80);
    button = new TDsFancyButton(&workspace);
    button->move(20, 10);
    TControlEvents& ev = ControlEvents(button);
    ev.OnMouseDown = [this](QObject*, TMouseButton b, TShiftState, int, int) { ++downs, lastButton = b; };
    ev.OnMouseUp = [this](QObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    ev.OnMouseMove = [this](QObject*, TShiftState, int, int) { ++moves; };
    button->OnClick = [this](QObject*) { ++clicks; };
    workspace.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    // Start away from the button: Qt drops a move to where the mouse already is.
    QTest::mouseMove(Window(), QPoint(190, 70));
  }
  // Points are in the button's coordinates.
  QWindow* Window() { return workspace.windowHandle(); }
  QPoint At(QPoint p) { return button->mapTo(&workspace, p); }
  void Move(QPoint p) { QTest::mouseMove(Window(), At(p)); }
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(Window(), b, {}, At(p)); }
  void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(Window(), b, {}, At(p)); }
};

// A capsule 97 x 25: (1, 1) is in the rectangle but off the rounded end.
constexpr QPoint kOnShape(48, 12);
constexpr QPoint kOffShape(1, 1);

}  // namespace

TEST(DsFancyButton, ConstructorValues) {
  TDsFancyButton b;
  EXPECT_EQ(b.Width(), 97);
  EXPECT_EQ(b.Height(), 25);
  EXPECT_TRUE(b.isEnabled());
  EXPECT_EQ(b.GlyphIndex(), 1);
  EXPECT_FALSE(b.Pressed());
  const TDsEffect& e = b.FancyEffects();
  EXPECT_EQ(e.LitColor(), 0x0000FFu);
  EXPECT_EQ(e.UnlitColor(), clBtnFace);
  EXPECT_EQ(e.FaceColor(), clBtnFace);
  EXPECT_FALSE(e.LampState());
  EXPECT_EQ(e.FrameColor(), 0x808080u);
  EXPECT_EQ(e.FrameStyle(), TFrameStyle::fmGradient);
  EXPECT_EQ(e.FrameWidth(), 4);
  EXPECT_EQ(e.HoverColor(), 0xFF0000u);
  EXPECT_EQ(e.Shape(), TBtnShape::btnRectangle);
  EXPECT_EQ(e.CornerRadius(), 6);
  EXPECT_EQ(e.TextStyle(), TTextStyle::txNone);
  EXPECT_EQ(b.Glyphs().Layout(), TBmpLayout::lyLeft);
  EXPECT_EQ(b.Glyphs().Number(), 1);
  EXPECT_EQ(b.Glyphs().Distance(), 0);
  EXPECT_TRUE(b.Glyphs().Glyph().isNull());

  const TPublishedClass* table = FindPublishedClass("TDsFancyButton");
  ASSERT_NE(table, nullptr);
  const TPublishedProperty* effectsRow = FindProperty(*table, "FancyEffects");
  ASSERT_NE(effectsRow, nullptr);
  ASSERT_NE(effectsRow->objectClass, nullptr);
  int effects = 0;
  for (const TPublishedProperty& p : effectsRow->objectClass->properties) {
    ++effects;
    EXPECT_EQ(p.declaredDefault, nullptr) << p.name;  // always stored
  }
  EXPECT_EQ(effects, 11);
}

TEST(DsFancyButton, SettersClampAndNotifyOnlyOnChange) {
  TDsFancyButton b;
  TDsEffect& e = b.FancyEffects();
  TDsGlyph& g = b.Glyphs();
  int notes = 0;
  e.OnEffectChange = g.OnGlyphChange = [&](QObject*) { ++notes; };

  struct Case {
    const char* what;
    std::function<void(int)> set;
    std::function<int()> get;
    int in, stored;
  } cases[] = {
      {"FrameWidth", [&](int v) { e.SetFrameWidth(v); }, [&] { return e.FrameWidth(); }, 2, 3},
      {"FrameWidth", [&](int v) { e.SetFrameWidth(v); }, [&] { return e.FrameWidth(); }, 20, 14},
      {"CornerRadius", [&](int v) { e.SetCornerRadius(v); }, [&] { return e.CornerRadius(); }, -1, 0},
      {"CornerRadius", [&](int v) { e.SetCornerRadius(v); }, [&] { return e.CornerRadius(); }, 200, 145},
      {"Number", [&](int v) { g.SetGlyphsNum(v); }, [&] { return g.Number(); }, 0, 1},
      {"Number", [&](int v) { g.SetGlyphsNum(v); }, [&] { return g.Number(); }, 7, 4},
      {"Distance", [&](int v) { g.SetGlyphSpace(v); }, [&] { return g.Distance(); }, -3, 0},
      {"Distance", [&](int v) { g.SetGlyphSpace(v); }, [&] { return g.Distance(); }, 9, 9},
  };
  for (const Case& c : cases) {
    c.set(c.in);
    EXPECT_EQ(c.get(), c.stored) << c.what << " " << c.in;
  }

  notes = 0;
  e.SetLampState(true);
  EXPECT_EQ(e.FaceColor(), 0x0000FFu);
  e.SetLampState(true);
  EXPECT_EQ(notes, 1);
  e.SetButtonColor(clLime);  // lit: the face follows
  EXPECT_EQ(e.FaceColor(), clLime);
  e.SetOffColor(clYellow);  // unlit colour changes nothing on a lit face
  EXPECT_EQ(e.FaceColor(), clLime);
  e.SetLampState(false);
  EXPECT_EQ(e.FaceColor(), clYellow);
  e.SetButtonColor(clAqua);  // unlit: the face keeps its colour
  EXPECT_EQ(e.FaceColor(), clYellow);
  EXPECT_EQ(notes, 5);
  e.SetTextStyle(TTextStyle::txNone);
  e.SetBtnShape(TBtnShape::btnRectangle);
  EXPECT_EQ(notes, 5);
}

// Rings of a plain rectangle, released and pressed, to the channel value.
TEST(DsFancyButton, FrameAndFaceChannelValues) {
  TDsFancyButton b;
  TDsEffect& e = b.FancyEffects();
  e.SetCornerRadius(0);
  e.SetOffColor(clWhite);  // frame 0x808080, width 4
  const QImage up = Shot(b);
  SaveTestImage(up, QStringLiteral("fancybutton_rectangle"));
  const int ring[] = {128, 212, 238, 251};
  for (int a = 0; a < 4; ++a) {
    SCOPED_TRACE(a);
    const TColor c = RGB(ring[a], ring[a], ring[a]);
    EXPECT_EQ(PixelOf(up, a, 12), c);
    EXPECT_EQ(PixelOf(up, 96 - a, 12), c);
    EXPECT_EQ(PixelOf(up, 48, a), c);
    EXPECT_EQ(PixelOf(up, 48, 24 - a), c);
  }
  EXPECT_EQ(PixelOf(up, 48, 12), RGB(251, 251, 251));

  // Pressed: the rectangle (1, 1, 94, 22) filled black, then shifted.
  ButtonOnWorkspace w;
  w.button->FancyEffects().SetCornerRadius(0);
  w.button->FancyEffects().SetOffColor(clWhite);
  w.Move(kOnShape);
  w.Press(kOnShape);
  ASSERT_TRUE(w.button->Pressed());
  const QImage down = Shot(*w.button);
  SaveTestImage(down, QStringLiteral("fancybutton_rectangle_pressed"));
  const TColor blend40 = RGB(204, 204, 204), blend15 = RGB(236, 236, 236);
  struct Probe {
    int x, y;
    TColor c;
  } probes[] = {
      {1, 12, clBlack},  {48, 1, clBlack},   {2, 12, blend40},     {48, 2, blend40},   {3, 12, blend15},
      {48, 12, blend15}, {95, 12, blend15},  {48, 23, blend15},    {96, 12, Rgb(clBtnHighlight)},
      {48, 24, Rgb(clBtnHighlight)}, {0, 12, Rgb(clBtnFace)}, {48, 0, Rgb(clBtnFace)},
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelOf(down, p.x, p.y), p.c) << p.x << "," << p.y;
  w.Release(kOnShape);
}

TEST(DsFancyButton, LampLightsTheFaceOnTheNextPaint) {
  TDsFancyButton b;
  b.FancyEffects().SetButtonColor(clLime);
  EXPECT_EQ(PixelOf(Shot(b), 48, 12), RingColor(Rgb(clGray), Rgb(clBtnFace), std::sqrt(15.0) / 4));
  b.FancyEffects().SetButtonColor(0x0000FF);
  b.FancyEffects().SetLampState(true);
  EXPECT_EQ(PixelOf(Shot(b), 48, 12), RingColor(Rgb(clGray), 0x0000FF, std::sqrt(15.0) / 4));
  // A system colour is resolved before its channels are mixed.
  EXPECT_EQ(RingColor(0x808080, 0xFFFFFF, std::sqrt(7.0) / 4), RGB(212, 212, 212));
  EXPECT_EQ(BlendColor(0xFFFFFF, 0x808080, 40), RGB(204, 204, 204));
  EXPECT_EQ(BlendColor(0xFFFFFF, 0x808080, 15), RGB(236, 236, 236));
  EXPECT_EQ(RingColor(0xFF00FF, 0x00FF00, 0.5), RGB(127, 128, 127));  // halves go to even: -127.5 and 127.5
}

// The hit test follows the shape: a capsule has fully round ends.
TEST(DsFancyButton, HitTestFollowsTheShape) {
  struct Case {
    TBtnShape shape;
    int radius;
    int x, y;
    bool in;
  } cases[] = {
      {TBtnShape::btnCapsule, 6, 48, 12, true},   {TBtnShape::btnCapsule, 6, 1, 1, false},
      {TBtnShape::btnCapsule, 6, 0, 12, true},    {TBtnShape::btnCapsule, 6, 95, 1, false},
      {TBtnShape::btnCapsule, 6, 48, 0, true},    {TBtnShape::btnCapsule, 6, 4, 2, false},
      {TBtnShape::btnCapsule, 6, -1, 12, false},  {TBtnShape::btnOval, 6, 48, 12, true},
      {TBtnShape::btnOval, 6, 10, 2, false},      {TBtnShape::btnOval, 6, 48, 1, true},
      {TBtnShape::btnRectangle, 0, 0, 0, true},   {TBtnShape::btnRectangle, 0, 95, 23, true},
      {TBtnShape::btnRectangle, 10, 1, 1, false}, {TBtnShape::btnRectangle, 10, 10, 10, true},
      {TBtnShape::btnRectangle, 10, 48, 0, true}, {TBtnShape::btnRectangle, 10, 200, 10, false},
  };
  TDsFancyButton b;
  for (const Case& c : cases) {
    b.FancyEffects().SetBtnShape(c.shape);
    b.FancyEffects().SetCornerRadius(c.radius);
    EXPECT_EQ(b.IsInRegion(c.x, c.y), c.in) << int(c.shape) << " r" << c.radius << " (" << c.x << "," << c.y << ")";
  }
}

TEST(DsFancyButton, CapsuleOverTheWorkspaceBackdrop) {
  ButtonOnWorkspace w;
  QImage backdrop(200, 80, QImage::Format_RGB32);
  backdrop.fill(QColor(0, 128, 0));
  w.workspace.SetBackdrop(&backdrop);
  w.button->FancyEffects().SetBtnShape(TBtnShape::btnCapsule);
  const QImage shot = Shot(*w.button);
  SaveTestImage(shot, QStringLiteral("fancybutton_capsule"));
  EXPECT_EQ(PixelOf(shot, 0, 0), clGreen);   // outside the round end
  EXPECT_EQ(PixelOf(shot, 96, 24), clGreen);
  EXPECT_EQ(PixelOf(shot, 48, 0), clGray);   // the rim
  EXPECT_EQ(PixelOf(shot, 0, 12), clGray);
}

TEST(DsFancyButton, MouseOnAndOffTheShape) {
  ButtonOnWorkspace w;
  TDsFancyButton& b = *w.button;
  b.FancyEffects().SetBtnShape(TBtnShape::btnCapsule);
  b.SetCaption(QStringLiteral("HOLD"));
  const QImage idle = Shot(b);

  // Hover: the caption takes the hover colour.
  w.Move(kOnShape);

  EXPECT_TRUE(b.Hovering());
  EXPECT_EQ(b.GlyphIndex(), 4);
  const QImage hover = Shot(b);
  SaveTestImage(hover, QStringLiteral("fancybutton_hover"));
  EXPECT_GT(CountColour(hover, hover.rect(), clBlue), 0);
  EXPECT_EQ(CountColour(idle, idle.rect(), clBlue), 0);
  w.Move(kOffShape);
  EXPECT_FALSE(b.Hovering());
  EXPECT_EQ(b.GlyphIndex(), 1);
  EXPECT_GE(w.moves, 2);

  // A press off the shape but inside the rectangle: the events fire, the
  // button shows no pressed look and does not click.
  w.Press(kOffShape);
  EXPECT_EQ(w.downs, 1);
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(Shot(b), idle);
  w.Release(kOffShape);
  EXPECT_EQ(w.ups, 1);
  EXPECT_EQ(w.clicks, 0);

  // A press on the shape: pressed look, then one click on release.
  w.Move(kOnShape);
  w.Press(kOnShape);
  EXPECT_EQ(w.downs, 2);
  EXPECT_TRUE(b.Pressed());
  EXPECT_EQ(b.GlyphIndex(), 3);
  const QImage pressed = Shot(b);
  SaveTestImage(pressed, QStringLiteral("fancybutton_pressed"));
  EXPECT_NE(pressed, idle);
  EXPECT_EQ(CountColour(pressed, pressed.rect(), clBlue), 0);  // no hover colour while pressed
  w.Move(QPoint(kOnShape.x() + 3, kOnShape.y()));              // moving while pressed changes nothing
  EXPECT_TRUE(b.Pressed());
  w.Release(kOnShape);
  EXPECT_EQ(w.ups, 2);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_FALSE(b.Pressed());

  // The right button: events only.
  w.Press(kOnShape, Qt::RightButton);
  EXPECT_EQ(w.downs, 3);
  EXPECT_EQ(w.lastButton, TMouseButton::mbRight);
  EXPECT_FALSE(b.Pressed());
  w.Release(kOnShape, Qt::RightButton);
  EXPECT_EQ(w.ups, 3);
  EXPECT_EQ(w.clicks, 1);

  // Leaving the control clears hover and press.
  w.Move(kOnShape);
  w.Press(kOnShape);
  w.Release(kOnShape);
  EXPECT_EQ(w.clicks, 2);
  QTest::mouseMove(w.Window(), QPoint(150, 60));
  EXPECT_FALSE(b.Hovering());
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(b.GlyphIndex(), 1);
}

TEST(DsFancyButton, DisabledButtonIgnoresTheMouseAndGreysItsCaption) {
  ButtonOnWorkspace w;
  TDsFancyButton& b = *w.button;
  b.FancyEffects().SetCornerRadius(0);
  b.FancyEffects().SetOffColor(clWhite);
  b.FancyEffects().SetFrameWidth(3);
  b.FancyEffects().SetTextStyle(TTextStyle::txShadowed);
  b.SetCaption(QStringLiteral("START"));
  const QRect captionArea(4, 4, 89, 17);
  const QImage enabled = Shot(b);
  EXPECT_GT(CountColour(enabled, captionArea, clBlack), 0);

  b.setEnabled(false);
  EXPECT_EQ(b.GlyphIndex(), 2);
  const QImage disabled = Shot(b);
  SaveTestImage(disabled, QStringLiteral("fancybutton_disabled"));
  EXPECT_EQ(CountColour(disabled, captionArea, clBlack), 0);
  EXPECT_GT(CountColour(disabled, captionArea, clBtnFace), 0);
  EXPECT_GT(CountColour(disabled, captionArea, clBtnShadow), 0);

  w.Move(kOnShape);
  w.Press(kOnShape);
  w.Release(kOnShape);
  EXPECT_EQ(w.downs, 0);
  EXPECT_EQ(w.ups, 0);
  EXPECT_EQ(w.clicks, 0);
  EXPECT_FALSE(b.Pressed());

  b.setEnabled(true);
  EXPECT_EQ(b.GlyphIndex(), 1);

  // Disabled while held (the board darkens the lamp): the release still
  // reaches OnMouseUp, so the machine does not see the button stuck down,
  // but it clicks nothing and the pressed look goes.
  w.Move(QPoint(50, 12));
  w.Press(QPoint(50, 12));
  ASSERT_TRUE(b.Pressed());
  EXPECT_EQ(w.downs, 1);
  b.setEnabled(false);
  EXPECT_FALSE(b.Pressed());
  w.Release(QPoint(50, 12));
  EXPECT_EQ(w.ups, 1);
  EXPECT_EQ(w.clicks, 0);
  b.setEnabled(true);
  EXPECT_FALSE(b.Pressed());
}

// The caption's accelerator clicks an enabled button.
TEST(DsFancyButton, AcceleratorKeyClicks) {
  ButtonOnWorkspace w;
  w.button->SetCaption(QStringLiteral("&Collect"));
  w.workspace.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.workspace));
  QTest::keyClick(&w.workspace, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(w.clicks, 1);
  w.button->setEnabled(false);
  QTest::keyClick(&w.workspace, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.downs, 0);
}

// Two buttons with one accelerator letter: the first enabled one in the
// workspace's order answers, once; the other does not cancel it out.
TEST(DsFancyButton, SharedAcceleratorGoesToTheFirstEnabledButton) {
  ButtonOnWorkspace w;
  w.button->SetCaption(QStringLiteral("&Collect"));
  auto* cancel = new TDsFancyButton(&w.workspace);
  cancel->move(20, 45);
  cancel->SetCaption(QStringLiteral("&Cancel"));
  int cancels = 0;
  cancel->OnClick = [&](QObject*) { ++cancels; };
  w.workspace.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.workspace));
  QTest::keyClick(&w.workspace, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(cancels, 0);
  w.button->setEnabled(false);
  QTest::keyClick(&w.workspace, Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(cancels, 1);
  QTest::keyClick(&w.workspace, Qt::Key_C);  // without Alt: no accelerator
  QTest::keyClick(&w.workspace, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(cancels, 1);
}

// Picture columns: 1 normal, 2 disabled, 3 down, 4 under the mouse; a column
// past Number shows the first. The strip's bottom-left colour is transparent.
TEST(DsFancyButton, GlyphColumnsByState) {
  ButtonOnWorkspace w;
  TDsFancyButton& b = *w.button;
  QImage strip(20, 10, QImage::Format_RGB32);
  strip.fill(Qt::red);
  strip.fill(QColor(Qt::red));
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) strip.setPixel(x, y, qRgb(0, 255, 0));
  strip.setPixel(0, 9, qRgb(255, 0, 255));  // the key
  b.Glyphs().SetBmpGlyph(strip);
  b.Glyphs().SetGlyphsNum(2);
  b.Glyphs().SetBmpLayout(TBmpLayout::lyCenter);
  b.FancyEffects().SetOffColor(clWhite);

  auto glyphAt = [&](int dx) {
    const QImage shot = Shot(b);
    return PixelOf(shot, b.GlyphLeft() + 5 + dx, b.GlyphTop() + 5 + dx);
  };
  EXPECT_EQ(glyphAt(0), clRed);
  EXPECT_EQ(b.GlyphLeft(), 43);
  EXPECT_EQ(b.GlyphTop(), 7);
  EXPECT_NE(PixelOf(Shot(b), 43, 16), 0xFF00FFu);  // the key pixel is not drawn
  b.setEnabled(false);
  EXPECT_EQ(glyphAt(0), clLime);
  b.setEnabled(true);
  w.Move(kOnShape);  // column 4 > Number: the first
  EXPECT_EQ(glyphAt(0), clRed);
  w.Press(kOnShape);  // column 3 > Number, moved by (1, 1)
  const QImage down = Shot(b);
  EXPECT_EQ(PixelOf(down, 44, 8), clRed);
  EXPECT_EQ(PixelOf(down, 53, 17), clRed);
  w.Release(kOnShape);
}

// The picture's place for each layout, around a centred caption.
TEST(DsFancyButton, GlyphLayout) {
  TDsFancyButton b;
  b.resize(120, 60);
  b.SetCaption(QStringLiteral("AB"));
  QImage strip(10, 8, QImage::Format_RGB32);
  strip.fill(Qt::red);
  b.Glyphs().SetBmpGlyph(strip);
  b.Glyphs().SetGlyphSpace(4);
  QImage probe(1, 1, QImage::Format_RGB32);
  TCanvas measure(probe);
  measure.Font = b.Font();
  const int tw = measure.TextWidth(QStringLiteral("AB")), th = measure.TextHeight(QStringLiteral("AB"));
  const int mx = (120 - 10 - 4 - tw) / 2, my = (60 - 8 - 4 - th) / 2;
  struct Case {
    TBmpLayout layout;
    int left, top;
  } cases[] = {
      {TBmpLayout::lyLeft, mx, 26},       {TBmpLayout::lyTop, 55, my},    {TBmpLayout::lyRight, 120 - mx - 10, 26},
      {TBmpLayout::lyBottom, 55, 60 - my - 8}, {TBmpLayout::lyCenter, 55, 26},
  };
  for (const Case& c : cases) {
    b.Glyphs().SetBmpLayout(c.layout);
    Shot(b);
    EXPECT_EQ(b.GlyphLeft(), c.left) << int(c.layout);
    EXPECT_EQ(b.GlyphTop(), c.top) << int(c.layout);
  }
}

TEST(DsFancyButton, ShrinksToTheLargestSizeAfterPainting) {
  TDsFancyButton b;
  b.resize(200, 40);
  Shot(b);
  ASSERT_TRUE(PumpUntil([&] { return b.Width() == 145; }));
  EXPECT_EQ(b.Height(), 40);
}
