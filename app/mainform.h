// The main window: menu, tool bar and the front-panel workspace on which a
// game's layout is shown. Its menu opens the other windows and starts a game
// load; closing it saves the game's RAM file and game file and ends the
// program.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <memory>

class QCheckBox;
class QCloseEvent;
class QFileDialog;
class QLabel;
class QPushButton;
class TFruitWorkspace;
class TPanelInput;

namespace Ui {
class TMainForm;
}

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The controls the input handlers and the layout reader work with.
  TFruitWorkspace* FruitWorkspace() const;
  QCheckBox* ChkBDoor() const;
  QCheckBox* ChkCDoor() const;
  QCheckBox* ChkRefill() const;
  QPushButton* BtnReset() const;
  QPushButton* BtnTest() const;
  QPushButton* BtnDump() const;
  QPushButton* BtnTopUp() const;
  // The hidden image whose picture becomes the lamp mask of the reels of an
  // uncompressed layout, and that picture (120 x 108, 24 bits per pixel).
  QLabel* CnvMask() const;
  const QImage& CnvMaskPicture() const { return cnvMaskPicture_; }
  QFileDialog* OpenDialog() const { return openDialog_; }
  // The mouse, key and tool-bar handling of this window and its layout.
  TPanelInput* PanelInput() const { return panelInput_; }

  // Menu commands.
  void MenuFOpenClick();
  void MenuFExitClick();
  void MenuOptionsClick();
  void MenuVDebugClick();
  void MenuVIOClick();
  void MenuVSamplesClick();
  void MenuAboutClick();

  // The game load after the open dialog: the same steps whether the file
  // came from the dialog or from a test; refused once a game has reached its
  // program ROMs.
  void OpenGame(const QString& fileName);

  // Close query and close handler.
  void CanIClose(bool& canClose);
  void SaveRAMFile();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  bool RefuseSecondGame();

  std::unique_ptr<Ui::TMainForm> ui_;
  QImage cnvMaskPicture_;
  QFileDialog* openDialog_ = nullptr;
  TPanelInput* panelInput_ = nullptr;
};

// The one main window, created first at start-up.
extern TMainForm* MainForm;

// The stored outer size of a main window whose workspace is `panel`: what a
// layout asks for to show its whole panel.
QSize MainFormSizeForPanel(QSize panel);

// The picture of CnvMask: near-grey, level 240 with every corner shaded down
// to about 183 over 30 pixels.
QImage DrawLampMaskPicture();
