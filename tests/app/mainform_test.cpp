// The main window: its menu, tool bar, workspace and lamp-mask picture, the
// menu commands that show the other windows, and closing; the about box.
#include "korv_windows.h"

#include "about.h"
#include "debfrm.h"
#include "gamestate.h"
#include "fruitworkspace.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#ifdef KORV_TEST_XCB
#include "config.h"
#include "iomon.h"
#include "qor.h"
#include "testgame.h"
#include "xcb_keys.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <memory>
#endif

namespace {

QStringList ActionTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* a : actions) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texts;
}

QAction* MenuAction(const QString& text) {
  for (QAction* a : MainForm->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KorvWindows();
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
  }
};

TEST_F(MainFormTest, MenuAsListed) {
  QMenuBar* bar = MainForm->menuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ActionTexts(bar->actions()),
            (QStringList{QStringLiteral("&File"), QStringLiteral("&Options"), QStringLiteral("&View"), QStringLiteral("&About")}));
  const QList<QAction*> top = bar->actions();
  ASSERT_NE(top[0]->menu(), nullptr);
  EXPECT_EQ(ActionTexts(top[0]->menu()->actions()),
            (QStringList{QStringLiteral("&Open Game..."), QStringLiteral("-"), QStringLiteral("E&xit")}));
  ASSERT_NE(top[2]->menu(), nullptr);
  EXPECT_EQ(ActionTexts(top[2]->menu()->actions()),
            (QStringList{QStringLiteral("&Debug Window"), QStringLiteral("&IO Monitor"), QStringLiteral("-"),
                         QStringLiteral("&Samples...")}));
  // "&Options" and "&About" act themselves.
  EXPECT_EQ(top[1]->menu(), nullptr);
  EXPECT_EQ(top[3]->menu(), nullptr);
}

TEST_F(MainFormTest, ToolBarLeftToRightAndWorkspaceBelowIt) {
  const QList<QWidget*> controls = {MainForm->ChkBDoor(), MainForm->ChkCDoor(), MainForm->ChkRefill(), MainForm->BtnReset(),
                                    MainForm->BtnTest(),  MainForm->BtnDump(),  MainForm->BtnTopUp()};
  const QStringList texts = {QStringLiteral("Back Door"), QStringLiteral("Cash Door"), QStringLiteral("Refill"),
                             QStringLiteral("Reset"),     QStringLiteral("Test"),      QStringLiteral("Dump"),
                             QStringLiteral("Top Up")};
  QWidget* bar = controls[0]->parentWidget();
  EXPECT_EQ(bar->height(), 25);
  int right = 0;
  for (int i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(controls[i]->parentWidget(), bar);
    EXPECT_TRUE(controls[i]->isVisible());
    EXPECT_GE(controls[i]->x(), right);
    right = controls[i]->geometry().right() + 1;
    const auto* button = qobject_cast<QAbstractButton*>(controls[i]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), texts[i]);
    EXPECT_EQ(qobject_cast<QCheckBox*>(controls[i]) != nullptr, i < 3);
    if (i >= 3) {
      EXPECT_EQ(controls[i]->size(), QSize(48, 17));
    }
  }
  EXPECT_LE(right, bar->width());
  // The workspace fills the client area below the tool bar, also after a resize.
  MainForm->resize(700, 500);
  QCoreApplication::processEvents();
  const QRect client = MainForm->centralWidget()->geometry();
  const QRect ws = MainForm->FruitWorkspace()->geometry();
  EXPECT_EQ(ws.top(), bar->geometry().bottom() + 1);
  EXPECT_EQ(ws.width(), client.width());
  EXPECT_EQ(ws.height(), client.height() - 25);
  EXPECT_FALSE(MainForm->FruitWorkspace()->DesignMode());
  EXPECT_FALSE(MainForm->FruitWorkspace()->LayoutChanged());
  EXPECT_EQ(MainForm->FruitWorkspace()->GridSize(), 0);
  SaveTestImage(MainForm->grab().toImage(), QStringLiteral("main_window"));
}

// The stored bounds are those of a Windows window's outer frame: the window
// opens at 302, 243, and its workspace is what the 613 x 446 window had inside
// its frame, title bar, menu bar and tool bar.
TEST_F(MainFormTest, OpensAtItsStoredPositionWithItsStoredOuterSize) {
  const QSize workspace(613 - 2 * 4, 446 - 19 - 2 * 4 - 20 - 25);
  {
    TMainForm fresh;
    EXPECT_EQ(fresh.pos(), QPoint(302, 243));
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_EQ(fresh.pos(), QPoint(302, 243));
    EXPECT_EQ(fresh.FruitWorkspace()->size(), workspace);
  }
  KorvWindows();  // the shared windows again
  EXPECT_EQ(MainFormSizeForPanel(workspace), QSize(613, 446));
}

TEST_F(MainFormTest, LampMaskPictureIsNearGreyWithShadedCorners) {
  EXPECT_FALSE(MainForm->CnvMask()->isVisible());
  const QImage& mask = MainForm->CnvMaskPicture();
  ASSERT_EQ(mask.size(), QSize(120, 108));
  EXPECT_EQ(mask.depth(), 24);
  int flat = 0;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const QRgb p = mask.pixel(x, y);
      const int lo = std::min({qRed(p), qGreen(p), qBlue(p)}), hi = std::max({qRed(p), qGreen(p), qBlue(p)});
      ASSERT_LE(hi - lo, 1) << x << "," << y;
      ASSERT_LE(hi, 240);
      ASSERT_GE(lo, 177);
      flat += hi == 240;
    }
  }
  EXPECT_GT(flat, mask.width() * mask.height() * 3 / 4);
  const QPoint corners[] = {{0, 0}, {119, 0}, {0, 107}, {119, 107}};
  for (const QPoint c : corners) {
    const int level = qRed(mask.pixel(c));
    EXPECT_GE(level, 177);
    EXPECT_LE(level, 190);
  }
  // The shading runs about 30 pixels in from a corner.
  EXPECT_LT(qRed(mask.pixel(10, 10)), 240);
  EXPECT_EQ(qRed(mask.pixel(30, 30)), 240);
  EXPECT_EQ(qRed(mask.pixel(60, 0)), 240);
  SaveTestImage(mask, QStringLiteral("lamp_mask"));
}

TEST_F(MainFormTest, AboutBoxIsModalAndClosesWithOk) {
  ASSERT_NE(AboutForm, nullptr);
  EXPECT_EQ(AboutForm->size(), QSize(326, 207));
  QWidget* modal = nullptr;
  QImage shot;
  QTimer::singleShot(0, [&] {
    modal = QApplication::activeModalWidget();
    shot = AboutForm->grab().toImage();
    QTest::mouseClick(AboutForm->BtnOK(), Qt::LeftButton);
  });
  MenuAction(QStringLiteral("&About"))->trigger();
  EXPECT_EQ(modal, AboutForm);
  EXPECT_FALSE(AboutForm->isVisible());
  EXPECT_EQ(AboutForm->result(), QDialog::Accepted);
  SaveTestImage(shot, QStringLiteral("about_box"));
}

TEST_F(MainFormTest, DebugWindowShowsWithoutBlockingAndRefreshesWhenShownAgain) {
  ASSERT_NE(DebugForm, nullptr);
  QAction* item = MenuAction(QStringLiteral("&Debug Window"));
  item->trigger();
  EXPECT_TRUE(DebugForm->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  item->trigger();
  EXPECT_TRUE(DebugForm->isVisible());
  DebugForm->hide();
}

TEST(AboutLogoTest, DrawnPictureHasTileWindowAndSymbols) {
  const QImage logo = DrawLogoPicture(64);
  ASSERT_EQ(logo.size(), QSize(64, 64));
  // Cabinet red beside the reel window; inside it a white ground, a red
  // seven in the centre reel and a yellow bar in the right one.
  const QRgb tile = logo.pixel(4, 32);
  EXPECT_GT(qRed(tile), 2 * qGreen(tile));
  int white = 0, seven = 0, bar = 0;
  for (int y = 20; y < 44; ++y)
    for (int x = 9; x < 55; ++x) {
      const QRgb p = logo.pixel(x, y);
      white += qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
      if (x >= 27 && x < 37 && qRed(p) > 150 && qGreen(p) < 80) ++seven;
      if (x >= 42 && qRed(p) > 200 && qGreen(p) > 170 && qBlue(p) < 100) ++bar;
    }
  EXPECT_GT(white, 300);
  EXPECT_GT(seven, 10);
  EXPECT_GT(bar, 10);
  SaveTestImage(logo.scaled(256, 256), QStringLiteral("about_logo"));
}

TEST_F(MainFormTest, ExitAndCloseBoxBehaveAlikeAndWriteNothingWithoutAGame) {
  ASSERT_TRUE(GameFileName.isEmpty());
  QTemporaryDir dir;
  const QString saved = QDir::currentPath();
  QDir::setCurrent(dir.path());
  MenuAction(QStringLiteral("E&xit"))->trigger();
  EXPECT_FALSE(MainForm->isVisible());
  MainForm->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
  EXPECT_TRUE(MainForm->close());
  EXPECT_FALSE(MainForm->isVisible());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  QDir::setCurrent(saved);
  MainForm->show();
}

}  // namespace

#ifdef KORV_TEST_XCB
namespace {

// ---- on the X server --------------------------------------------------------

class MainFormOnXTest : public MainFormTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X11 platform";
    MainFormTest::SetUp();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  }
  static xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  }
  static xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(Connection(), xcb_intern_atom(Connection(), 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return a;
  }
  // A key pressed or released through the X server, keysym by the first
  // layout, with the modifier state given: to `to`, or else to the window
  // that has the keyboard (a menu or a dialog, or the main window).
  static void Key(bool press, uint32_t keysym, uint16_t state = 0, QWindow* to = nullptr) {
    const uint8_t keycode = XKeycodeOf(Connection(), keysym);
    ASSERT_NE(keycode, 0) << keysym;
    if (!to) to = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : MainForm->windowHandle();
    SendXKey(Connection(), xcb_window_t(to->winId()), press, keycode, state);
    ASSERT_TRUE(XRoundTrip(Connection(), xcb_window_t(to->winId())));
  }
  static void Type(uint32_t keysym, uint16_t state = 0, QWindow* to = nullptr) {
    Key(true, keysym, state, to);
    Key(false, keysym, state, to);
  }
  static void AltF() {
    constexpr uint32_t kAltL = 0xFFE9;
    Key(true, kAltL);
    Type('f', XCB_MOD_MASK_1);
    Key(false, kAltL, XCB_MOD_MASK_1);
  }
};

// A game opened from the keyboard, Alt+F, O, its name and Enter: the menu
// bar does not keep the keys, so a letter with no button (F) opens no menu.
TEST_F(MainFormOnXTest, GameOpenedFromTheKeyboardLeavesTheKeysToThePanel) {
  if (RomImage) GTEST_SKIP() << "an earlier test in this process loaded a game";
  QTemporaryDir dir;
  const std::filesystem::path game = WriteTestGame(dir.path().toStdString(), ReadBytes(KORV_FIXTURE_DIR "/board_lamps.bin"));
  ASSERT_TRUE(QFile::rename(QString::fromStdString(game.string()), dir.filePath(QStringLiteral("game.qor"))));
  QFileDialog* dialog = MainForm->OpenDialog();
  dialog->setDirectory(dir.path());
  const QString saved = QDir::currentPath();

  AltF();
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  // The open dialog waits in a loop of its own: it is typed into from there,
  // once its name box has the keyboard. Shown is not enough: a key sent before
  // the dialog has the focus goes to the main window, which the dialog blocks,
  // and is lost (the name typed would lack its first letter).
  QObject waiting;  // ends the timers below with the test
  QLineEdit* const nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(nameBox, nullptr);
  std::function<void()> typeName = [&] {
    if (!dialog->isVisible() || QGuiApplication::focusWindow() != dialog->windowHandle() ||
        QApplication::focusWidget() != nameBox) {
      QTimer::singleShot(10, &waiting, typeName);
      return;
    }
    for (const char ch : std::string("game.qor")) Type(uint8_t(ch));
    Type(0xFF0D);  // Return
  };
  QTimer::singleShot(0, &waiting, typeName);
  // Should the name go wrong, the dialog would wait for an answer to its
  // message (or for the name) in a loop the test has no way out of: after a
  // while the message and the dialog are closed and the test fails.
  QTimer::singleShot(20000, &waiting, [&] {
    if (!dialog->isVisible()) return;
    ADD_FAILURE() << "the open dialog is still up, its name box holding \"" << nameBox->text().toStdString() << '"';
    if (QWidget* message = QApplication::activeModalWidget(); message && message != dialog) message->close();
    dialog->reject();
  });
  Type('o');
  ASSERT_TRUE(QTest::qWaitFor([&] { return RomImage != nullptr && !dialog->isVisible(); }, 10000));
  DebugForm->BtnStopClick();
  QTest::qWait(50);

  // The dialog gone, the keys come to the main window (without a window
  // manager Qt may still think them elsewhere).
  Type('f', 0, MainForm->windowHandle());
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QDir::setCurrent(saved);
}

// With the I/O monitor up (it stays on top), each dialog that waits for an
// answer comes up above it, every button of it on the screen: it asks to stay
// above the other windows too, as a window manager needs to be told, and is
// stacked above the monitor.
TEST_F(MainFormOnXTest, DialogsComeUpAboveTheIoMonitor) {
  MainForm->MenuVIOClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(IOForm));
  xcb_connection_t* const c = Connection();
  const xcb_atom_t netWmState = Atom("_NET_WM_STATE"), above = Atom("_NET_WM_STATE_ABOVE");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  struct Case {
    const char* what;
    QWidget* dialog;  // the one that comes up, null for any
    std::function<void()> open;
  };
  // "Edit Labels" of the open Configuration dialog, which closes after it.
  std::function<void()> editLabels = [&] {
    if (QApplication::activeModalWidget() != ConfigForm) {
      QTimer::singleShot(10, editLabels);
      return;
    }
    ConfigForm->BtnEditLabsClick();
    ConfigForm->close();
  };
  const Case cases[] = {
      {"Configuration", ConfigForm, [] { MainForm->MenuOptionsClick(); }},
      {"DIP Labels", DIPForm, [&] {
         QTimer::singleShot(0, editLabels);
         MainForm->MenuOptionsClick();
       }},
      {"Sample Player", SampleForm, [] { MainForm->MenuVSamplesClick(); }},
      {"About", AboutForm, [] { MainForm->MenuAboutClick(); }},
      {"open dialog or its refusal", nullptr, [] { MainForm->MenuFOpenClick(); }},
      {"message box", nullptr, [] { MessageBox(QStringLiteral("Text"), QStringLiteral("Caption")); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QObject waiting;  // ends the timers below with the case
    bool checked = false;
    std::function<void()> check = [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || (k.dialog && dialog != k.dialog) || !QTest::qWaitForWindowExposed(dialog)) {
        QTimer::singleShot(10, &waiting, check);
        return;
      }
      checked = true;
      const xcb_window_t w = xcb_window_t(dialog->winId());
      std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
          xcb_get_property_reply(c, xcb_get_property(c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 32), nullptr), &std::free);
      ASSERT_TRUE(state);
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
      const auto* end = atoms + xcb_get_property_value_length(state.get()) / 4;
      EXPECT_TRUE(std::find(atoms, end, above) != end) << "asks to stay above";
      // Without a window manager the windows are the root's children, bottom first.
      std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
          xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
      ASSERT_TRUE(tree);
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      const int count = xcb_query_tree_children_length(tree.get());
      const auto at = [&](xcb_window_t x) { return std::find(children, children + count, x) - children; };
      EXPECT_GT(at(w), at(xcb_window_t(IOForm->winId())));
      const QRect screen = dialog->screen()->geometry();
      for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible()) EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();
      dialog->close();
    };
    QTimer::singleShot(0, &waiting, check);
    // Should the dialog never be the one looked for, its loop would wait on:
    // after a while whatever waits for an answer is closed and the case fails.
    QTimer::singleShot(20000, &waiting, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    k.open();
    EXPECT_TRUE(checked);
  }
  IOForm->hide();
}

}  // namespace
#endif

