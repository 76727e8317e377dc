// The main window's input handling: presses on the layout's push buttons and
// check boxes change the input bytes and the coin byte, keys press push
// buttons by their key number, the tool bar's switches and Ctrl+T, Ctrl+U
// and Ctrl+D hold the panel switches, dragging a reel turns it for a look at
// its other symbols, and "Reset" or Ctrl+R resets the processor and the reel
// steppers.
//
// The main window creates one TPanelInput with itself and its workspace. The
// object previews every key of that window before the focused control sees
// it, and takes the window's own mouse events. A key holds what its press and
// its repeats pressed and set until its release: a repeat (xkeyrepeat.h)
// presses again (a held coin key drops a coin at every repeat), and when the
// window loses the keyboard every key held in it is let go with all it
// holds. A key already down when the window gets the keyboard presses
// nothing until it is pressed again. The window hands it its tool bar once
// (WireToolBar) and calls WireForPlay after every completed layout read.
#pragma once

#include "controls.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>

class QAbstractButton;
class QCheckBox;
class QKeyEvent;
class QWindow;
class TFruitWorkspace;

// The tool bar's switches and buttons.
struct TToolBar {
  QCheckBox* ChkBDoor;   // "Back Door"
  QCheckBox* ChkCDoor;   // "Cash Door"
  QCheckBox* ChkRefill;  // "Refill"
  QAbstractButton* BtnReset;
  QAbstractButton* BtnTest;
  QAbstractButton* BtnDump;
  QAbstractButton* BtnTopUp;
};

// PanelSwitches bits.
enum : int32_t {
  kSwitchTest = 1,
  kSwitchBackDoor = 2,
  kSwitchCashDoor = 4,
  kSwitchRefill = 8,
  kSwitchDump = 16,
  kSwitchTopUp = 32,
};

// The reel drag under way: Reel is the pressed reel's TagReel, -1 when none.
struct TReelDrag {
  int32_t Reel = -1;
  int32_t SavedPosition = 0;  // the reel's Position at the press
  int32_t LastY = 0;          // mouse y at the press or the last step
  bool WasRunning = false;
};

// The key number (a push button's TagKey) of a virtual-key code; 0 for a key
// that presses no button.
int32_t KeyNumberOf(uint16_t virtualKey);

class TPanelInput : public QObject {
  Q_OBJECT

 public:
  TPanelInput(QWidget* mainWindow, TFruitWorkspace* workspace);
  ~TPanelInput() override;

  // The tool bar's events: the door and refill boxes' clicks, Test, Dump and
  // Top Up held by the mouse, Reset's click.
  void WireToolBar(const TToolBar& bar);
  // Gives every layout component on the workspace the mouse handlers below
  // and the default cursor. Running it again changes nothing.
  void WireForPlay();

  // Mouse events of the layout's components and of the main window itself;
  // x and y in the sender's client pixels.
  void MainMouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void MainMouseMove(QObject* sender, TShiftState shift, int x, int y);
  void MainMouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  // Key events of the main window, seen before the focused control's; key is
  // the virtual-key code, set to 0 when the key is taken.
  void MainKeyDown(QObject* sender, uint16_t& key, TShiftState shift);
  void MainKeyUp(QObject* sender, uint16_t& key, TShiftState shift);

  void TestDown();
  void TestUp();
  void BDClick(bool checked);
  void CDClick(bool checked);
  void RefillClick(bool checked);
  void DumpDown();
  void DumpRelease();
  void TopUpDown();
  void TopUpRelease();
  void BtnResetClick();

  const TReelDrag& ReelDrag() const { return drag_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct TKeyHeld {
    uint16_t key;                 // virtual-key code of the press
    bool pressedButtons = false;  // whether a press or repeat of it pressed buttons
    bool withCtrl = false;        // whether a press or repeat of it had Ctrl held
  };

  void PreviewKeysOf(QWindow* window);
  bool KeyPressed(const QKeyEvent& k);
  bool KeyReleased(const QKeyEvent& k);
  // The key with that scan code let go, with the modifiers of its release.
  bool ReleaseHeldKey(quint32 scanCode, TShiftState shift);
  void LetGoOfKeys();
  void TakeKeysFromMenuBar();

  QWidget* mainWindow_;
  QPointer<TFruitWorkspace> workspace_;
  QPointer<QWindow> previewed_;
  TReelDrag drag_;
  std::map<quint32, TKeyHeld> keysDown_;  // each physical key held, by scan code
};
