/*
 * Builds the I/O monitor window, binds its named indicator shapes and labels into per-bit arrays,
 * and registers itself through IOForm, the two run hooks and MeterOdometers so the run loop can
 * reach it. Refresh compares the board's IoIndicators and SoundIndicators with the copies kept in
 * shown_ and shownSound_, repaints only the controls whose values changed, and stores the new
 * values so an unchanged board costs only comparisons. The destructor undoes each registration
 * only where it still points at this window.
 */
#include "iomon.h"

#include "controls.h"
#include "cpu.h"
#include "indicator.h"
#include "msgbox.h"
#include "odometer.h"
#include "runhooks.h"
#include "ui_iomon.h"

#include <QFont>
#include <QScrollBar>
#include <cstdio>

TIOForm* IOForm = nullptr;

namespace {

// The same colour as an indicator's initial fill, so an unlit shape reports Lit() as false.
constexpr TColor kOff = clBtnFace;

// Looks a child up by object name; a name missing from the form asserts in debug builds and yields
// null otherwise.
template <class T>
T* Find(QWidget* form, const QString& name) {
  T* control = form->findChild<T*>(name);
  Q_ASSERT(control);
  return control;
}

}  // namespace

TIOForm::TIOForm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ui_(std::make_unique<Ui::TIOForm>()) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);
  ui_->setupUi(this);
  QPalette face = palette();
  face.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(face);
  ui_->Client->setAutoFillBackground(true);
  // The client area shows everything up to the Close button; the memo and the
  // IRQ buttons lie beyond it and are scrolled to.
  ui_->Scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The size adds both scroll bars' extents to 429 x 350, so the visible client area keeps that
  // size with both bars always shown.
  ui_->Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  resize(429 + ui_->Scroller->verticalScrollBar()->sizeHint().width(),
         350 + ui_->Scroller->horizontalScrollBar()->sizeHint().height());

  // Names are built as letter plus bit, for example "PIA_B5" for port B bit 5 or "RL_C2" for reel
  // C phase bit 2; kReelCount must not exceed the six letters of kReels.
  static constexpr char kPorts[] = "ABC";
  static constexpr char kReels[] = "ABCDEF";
  for (int port = 0; port < 3; ++port)
    for (int bit = 0; bit < 8; ++bit)
      pia_[port][bit] = Find<TIndicatorShape>(this, QStringLiteral("PIA_%1%2").arg(QChar(kPorts[port])).arg(bit));
  for (int r = 0; r < kReelCount; ++r) {
    for (int bit = 0; bit < 4; ++bit)
      reelPhase_[r][bit] = Find<TIndicatorShape>(this, QStringLiteral("RL_%1%2").arg(QChar(kReels[r])).arg(bit));
    reelPosition_[r] = Find<QLabel>(this, QStringLiteral("Reel%1").arg(QChar(kReels[r])));
  }
  for (int line = 0; line < 16; ++line) {
    source_[line] = Find<TIndicatorShape>(this, QStringLiteral("SO%1").arg(line));
    sink_[line] = Find<TIndicatorShape>(this, QStringLiteral("SI%1").arg(line));
  }

  // All six IRQ buttons share one handler and pass themselves as the sender, so each button's Tag
  // picks the level.
  for (QPushButton* b : {ui_->Button1, ui_->Button2, ui_->Button3, ui_->Button4, ui_->Button5, ui_->Button6})
    connect(b, &QPushButton::clicked, this, Guarded([this, b](bool) { Button1Click(b); }));
  connect(ui_->Button7, &QPushButton::clicked, this, Guarded([this](bool) { Button7Click(); }));
  connect(ui_->BtnClear, &QPushButton::clicked, this, Guarded([this](bool) { BtnClearClick(); }));
  SetupIO();

  // The roles cash in, cash out, tokens in, tokens out and refill.
  TOdometer* const meters[kMeterCount] = {ui_->MtrCIN, ui_->MtrCOUT, ui_->MtrTIN, ui_->MtrTOUT, ui_->MtrRefill};
  // MeterOdometers is indexed by role, hence the order cash in, cash out, tokens in, tokens out,
  // refill here.
  for (int role = 0; role < kMeterCount; ++role) MeterOdometers[role] = meters[role];
  IOForm = this;
  // Captureless lambdas convert to the hooks' plain function pointers and reach the window through
  // IOForm; they are set only after every control is bound.
  IoMonitorRefresh = [] { IOForm->Refresh(); };
  IoMonitorClearMemo = [] { IOForm->BtnClearClick(); };
  // shown_ starts zeroed and every shape starts unlit, so this first pass paints only the bits the
  // board already has set.
  Refresh();
}

TIOForm::~TIOForm() {
  // Another window may have registered since; only this window's own registrations are cleared.
  if (IOForm == this) {
    IOForm = nullptr;
    IoMonitorRefresh = nullptr;
    IoMonitorClearMemo = nullptr;
  }
  const TOdometer* const meters[kMeterCount] = {ui_->MtrCIN, ui_->MtrCOUT, ui_->MtrTIN, ui_->MtrTOUT, ui_->MtrRefill};
  for (int role = 0; role < kMeterCount; ++role)
    if (MeterOdometers[role] == meters[role]) MeterOdometers[role] = nullptr;
}

void TIOForm::SetupIO() {
  for (TOdometer* m : {ui_->MtrCIN, ui_->MtrTIN, ui_->MtrCOUT, ui_->MtrTOUT, ui_->MtrRefill}) {
    m->SetDigitCount(6);
    m->SetAnimationType(TAnimationType::atAsynchronous);
    m->SetFrameInterval(30);
    m->SetIncTopToBottom(false);
    m->SetValue(0);
  }
  // Every indicator but the two status LEDs.
  for (TIndicatorShape* s : ui_->Client->findChildren<TIndicatorShape*>())
    if (s != ui_->PORLED && s != ui_->StsLED) s->SetOpaque();
}

void TIOForm::Button1Click(QObject* sender) {
  if (ProgramLoaded) CpuSetIrq(TagOf(sender));
}

void TIOForm::Button7Click() { hide(); }

void TIOForm::BtnClearClick() { ui_->Memo1->clear(); }

// SetFill ignores a fill the shape already has, so repeating a state schedules no repaint.
void TIOForm::ShowLit(TIndicatorShape* shape, bool lit, TColor colour) { shape->SetFill(lit ? colour : kOff); }

void TIOForm::ShowBits(TIndicatorShape* const* shapes, int count, uint32_t shown, uint32_t now, TColor lit) {
  // Only flipped bits within count are touched: with count 4, shown 0101 and now 0110, changed is
  // 0011, so bits 0 and 1 are redrawn and bits 2 and 3 are left alone.
  const uint32_t changed = (shown ^ now) & ((1u << count) - 1);
  for (int bit = 0; bit < count; ++bit)
    if (changed & (1u << bit)) ShowLit(shapes[bit], now & (1u << bit), lit);
}

void TIOForm::ShowNumber(QLabel* label, const char* format, int32_t value) {
  // Sixteen characters hold any int in "%d" or "%02x"; snprintf truncates anything longer.
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<int>(value));
  label->setText(QString::fromLatin1(text));
}

void TIOForm::ShowDecimal(QLabel* label, bool written, int32_t value) {
  if (written) ShowNumber(label, "%d", value);
  else label->setText(QStringLiteral("00"));
}

void TIOForm::Refresh() {
  const TIoIndicators& io = IoIndicators;
  // was aliases shown_, so each assignment below records what the controls now show.
  TIoIndicators& was = shown_;
  // 8255 ports and the payout lines they drive.
  const uint8_t ports[3] = {io.PiaA, io.PiaB, io.PiaC};
  uint8_t* const shownPorts[3] = {&was.PiaA, &was.PiaB, &was.PiaC};
  for (int port = 0; port < 3; ++port) {
    // An unchanged port byte skips all eight shapes.
    if (ports[port] == *shownPorts[port]) continue;
    ShowBits(pia_[port], 8, *shownPorts[port], ports[port], clRed);
    *shownPorts[port] = ports[port];
  }
  // Member pointers pair each board flag with its shape in the generated form and its lit colour,
  // so one loop serves all nine single lines.
  struct TLine {
    bool TIoIndicators::*value;
    TIndicatorShape* Ui::TIOForm::*shape;
    TColor lit;
  };
  static constexpr TLine kLines[] = {
      {&TIoIndicators::PayEn, &Ui::TIOForm::PY_PAYEN, clRed},  {&TIoIndicators::PayOpto, &Ui::TIOForm::PY_OPTO, clBlue},
      {&TIoIndicators::PaySld, &Ui::TIOForm::PY_SLD, clBlue},  {&TIoIndicators::PayH0, &Ui::TIOForm::PY_H0, clBlue},
      {&TIoIndicators::PayH1, &Ui::TIOForm::PY_H1, clBlue},    {&TIoIndicators::PayFlg0, &Ui::TIOForm::PY_FLG0, clGreen},
      {&TIoIndicators::PayFlg1, &Ui::TIOForm::PY_FLG1, clGreen}, {&TIoIndicators::PorLed, &Ui::TIOForm::PORLED, clRed},
      {&TIoIndicators::StsLed, &Ui::TIOForm::StsLED, clRed},
  };
  for (const TLine& line : kLines) {
    // The stored value is updated before painting, and a line whose value is unchanged is skipped.
    if (io.*line.value == was.*line.value) continue;
    was.*line.value = io.*line.value;
    ShowLit((*ui_).*line.shape, io.*line.value, line.lit);
  }

  // Reels: the phase pattern last written and the position it left. The
  // position and opto labels keep their start text until first written.
  const uint32_t written = io.Written ^ was.Written;
  // written has bits 0 to kReelCount - 1 for the reels and bit kReelCount for the opto set where
  // Written flipped; such a bit forces a redraw even with an unchanged value, so a first write of
  // 0 turns the start text "00" into "0".
  for (int r = 0; r < kReelCount; ++r) {
    if (io.ReelPhase[r] != was.ReelPhase[r]) {
      ShowBits(reelPhase_[r], 4, was.ReelPhase[r], io.ReelPhase[r], clBlue);
      was.ReelPhase[r] = io.ReelPhase[r];
    }
    if (io.ReelPosition[r] != was.ReelPosition[r] || (written & (1u << r))) {
      was.ReelPosition[r] = io.ReelPosition[r];
      ShowDecimal(reelPosition_[r], io.Written & (1u << r), io.ReelPosition[r]);
    }
  }
  if (io.Opto != was.Opto || (written & (1u << kReelCount))) {
    was.Opto = io.Opto;
    ShowDecimal(ui_->Opto, io.Written & (1u << kReelCount), io.Opto);
  }
  // Saved only after both uses of the flipped bits above.
  was.Written = io.Written;

  // Lamp matrix lines.
  if (io.Source != was.Source) {
    // Sixteen source and sixteen sink lines of the lamp matrix, each bit lit green.
    ShowBits(source_, 16, was.Source, io.Source, clGreen);
    was.Source = io.Source;
  }
  if (io.Sink != was.Sink) {
    ShowBits(sink_, 16, was.Sink, io.Sink, clGreen);
    was.Sink = io.Sink;
  }

  // Sound chip.
  if (SoundIndicators.SampNum != shownSound_.SampNum) {
    // Sample and bank numbers are shown as two hex digits, for example 10 as "0a".
    shownSound_.SampNum = SoundIndicators.SampNum;
    ShowNumber(ui_->SampNum, "%02x", SoundIndicators.SampNum);
  }
  if (SoundIndicators.BankNum != shownSound_.BankNum) {
    shownSound_.BankNum = SoundIndicators.BankNum;
    ShowNumber(ui_->BankNum, "%02x", SoundIndicators.BankNum);
  }
}
