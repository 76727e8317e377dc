#include "mainform.h"

#include "about.h"
#include "config.h"
#include "debfrm.h"
#include "endsignals.h"
#include "gamelock.h"
#include "gamefile.h"
#include "gamestate.h"
#include "iomon.h"
#include "paninput.h"
#include "ramfile.h"
#include "sampview.h"
#include "startup.h"
#include "formbounds.h"
#include "fruitworkspace.h"
#include "hrdware.h"
#include "msgbox.h"
#include "qor.h"
#include "snd7759.h"
#include "ui_mainform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPixmap>
#include <algorithm>
#include <utility>
#include <cmath>

TMainForm* MainForm = nullptr;

namespace {

constexpr int kToolBarHeight = 25;
// The window's stored bounds: the outer frame of a Windows window.
constexpr int kLeft = 302, kTop = 243, kWidth = 613, kHeight = 446;

}  // namespace

QSize MainFormSizeForPanel(QSize panel) { return FormOuterSize(panel + QSize(0, kToolBarHeight), true); }

QImage DrawLampMaskPicture() {
  constexpr int kWidth = 120, kHeight = 108;
  constexpr double kShade = 30.0;                // pixels over which a corner shades
  constexpr int kFlat = 240, kCorner = 183;      // levels of the flat area and the corner point
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  for (int y = 0; y < kHeight; ++y) {
    uchar* line = image.scanLine(y);
    const int dy = std::min(y, kHeight - 1 - y);
    for (int x = 0; x < kWidth; ++x) {
      const int dx = std::min(x, kWidth - 1 - x);
      const double d = std::hypot(dx, dy);
      const int level = d >= kShade ? kFlat : kCorner + static_cast<int>(std::lround((kFlat - kCorner) * d / kShade));
      line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = static_cast<uchar>(level);
    }
  }
  return image;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TMainForm>()) {
  // MainForm refers to the window under construction from here on, as the
  // create handler expects.
  MainForm = this;
  ui_->setupUi(this);
  SetFormBounds(this, kLeft, kTop, kWidth, kHeight);
  cnvMaskPicture_ = DrawLampMaskPicture();
  ui_->CnvMask->setPixmap(QPixmap::fromImage(cnvMaskPicture_));
  ui_->CnvMask->hide();

  openDialog_ = new QFileDialog(this);
  openDialog_->setFileMode(QFileDialog::ExistingFiles);
  openDialog_->setOption(QFileDialog::DontUseNativeDialog);
  openDialog_->setSizeGripEnabled(true);
  openDialog_->setWindowFlag(Qt::WindowStaysOnTopHint);  // above the I/O monitor, as every dialog

  const std::pair<QAction*, void (TMainForm::*)()> menu[] = {
      {ui_->MenuFOpen, &TMainForm::MenuFOpenClick},       {ui_->MenuFExit, &TMainForm::MenuFExitClick},
      {ui_->MenuOptions, &TMainForm::MenuOptionsClick},   {ui_->MenuVDebug, &TMainForm::MenuVDebugClick},
      {ui_->MenuVIO, &TMainForm::MenuVIOClick},           {ui_->MenuVSamples, &TMainForm::MenuVSamplesClick},
      {ui_->MenuAbout, &TMainForm::MenuAboutClick},
  };
  for (const auto& [action, handler] : menu)
    connect(action, &QAction::triggered, this, Guarded([this, handler = handler](bool) { (this->*handler)(); }));

  panelInput_ = new TPanelInput(this, ui_->FruitWorkspace);
  panelInput_->WireToolBar({ui_->ChkBDoor, ui_->ChkCDoor, ui_->ChkRefill, ui_->BtnReset, ui_->BtnTest, ui_->BtnDump,
                            ui_->BtnTopUp});

  // The board's devices in their power-on state.
  Ppi.Reset();
  Alpha.Reset();
  TotalSamples = -1;
  InputPorts[15] = 100;  // the speed

  FormCreate();
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
  // SoundInit falls back to a silent device when none can be opened.
  SoundInit();
}

TFruitWorkspace* TMainForm::FruitWorkspace() const { return ui_->FruitWorkspace; }
QCheckBox* TMainForm::ChkBDoor() const { return ui_->ChkBDoor; }
QCheckBox* TMainForm::ChkCDoor() const { return ui_->ChkCDoor; }
QCheckBox* TMainForm::ChkRefill() const { return ui_->ChkRefill; }
QPushButton* TMainForm::BtnReset() const { return ui_->BtnReset; }
QPushButton* TMainForm::BtnTest() const { return ui_->BtnTest; }
QPushButton* TMainForm::BtnDump() const { return ui_->BtnDump; }
QPushButton* TMainForm::BtnTopUp() const { return ui_->BtnTopUp; }
QLabel* TMainForm::CnvMask() const { return ui_->CnvMask; }

void TMainForm::MenuFExitClick() { close(); }

void TMainForm::MenuOptionsClick() {
  if (ConfigForm) ConfigForm->Edit(DipLabels);
}

void TMainForm::MenuVDebugClick() {
  if (!DebugForm) return;
  DebugForm->show();
  DebugForm->raise();
  DebugForm->UpdateDisplay();
}

void TMainForm::MenuVIOClick() {
  if (!IOForm) return;
  IOForm->show();
  IOForm->raise();
}

void TMainForm::MenuVSamplesClick() {
  if (SampleForm) SampleForm->exec();
}

void TMainForm::MenuAboutClick() {
  if (AboutForm) AboutForm->exec();
}

void TMainForm::CanIClose(bool& canClose) { canClose = true; }

void TMainForm::SaveRAMFile() {
  if (GameFileName.isEmpty()) return;
  // A release still waiting for a slice must not leave a settings cell
  // pressed in the game file.
  BoardMakeWaitingChanges();
  {
    // A close from outside (a logout) may be followed by a kill: both files
    // are written before any message waits, and a further signal while one
    // waits ends the program at once.
    const TMessageBoxHold hold(ClosingOnSignal());
    // A RAM file that cannot be written is reported inside; the game file is
    // rewritten all the same.
    ::SaveRAMFile(GameFileName);
    SaveGameFile(GameFileName);
    UnlockGameFile();
    SetEndAtOnce(ClosingOnSignal());
  }
  SetEndAtOnce(false);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  Guard([&] { CanIClose(canClose); });
  if (!canClose) {
    event->ignore();
    return;
  }
  Guard([this] { SaveRAMFile(); });
  event->accept();
  // The main window's closing ends the program, whatever else is open.
  QCoreApplication::quit();
}
