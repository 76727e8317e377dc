#include "debfrm.h"

#include "ui_debfrm.h"

#include "cpu.h"
#include "disassembler.h"
#include "fonts.h"
#include "hrdware.h"
#include "msgbox.h"
#include "qor.h"
#include "runhooks.h"
#include "thdtimer.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTimer>
#include <cstdio>
#include <cstring>

TDebugForm* DebugForm = nullptr;

namespace {

constexpr int32_t kCycleNumerator = 75000000;
constexpr unsigned kUpdInterval = 10;
constexpr int kWalkInterval = 50;

constexpr int kGridRows = 6, kGridCols = 10, kGridBytesPerRow = 8;
constexpr int kListingLines = 50;
constexpr int kListingItemHeight = 14;

// Register edits in the order their texts are set, with the register index
// each shows; the SR edit, last, shows the low byte as eight bits.
constexpr int kRegCount = 22;
constexpr int kRegSrSlot = 21;
constexpr int32_t kRegIndex[kRegCount] = {16, 20, 24, 25, 26, 0, 1, 2, 3,  4,  5,
                                          6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17};

void FormatRegister(char (&out)[12], int slot, uint32_t v) {
  if (slot == kRegSrSlot) {
    for (int bit = 0; bit < 8; ++bit) out[bit] = (v >> (7 - bit)) & 1 ? '1' : '0';
    out[8] = '\0';
  } else if (kRegIndex[slot] == 25 || kRegIndex[slot] == 26) {
    std::snprintf(out, sizeof out, "%04x", v & 0xFF);
  } else {
    std::snprintf(out, sizeof out, "%08x", v);
  }
}

QString Hex(const char* format, int32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, format, static_cast<uint32_t>(v));
  return QString::fromLatin1(text);
}

// Hexadecimal digits and plain ASCII need no shaping; without it an edit's
// new text is laid out several times faster, and the register edits are set
// after every slice.
QFont CourierNew() {
  TFont f;
  f.Name = QStringLiteral("Courier New");
  QFont font = f.ToQFont();
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

// ---- the memory grid's cells ----------------------------------------------------

// Fixed cell texts, filled by the refresh; the view turns them into strings
// only when it paints, so a hidden window costs nothing more.
class TDebugForm::TMemoryModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kGridRows; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kGridCols; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(cells[index.row()][index.column()]);
    // Column 0 is the fixed column, drawn as the string grid draws fixed cells.
    if (role == Qt::BackgroundRole && index.column() == 0) return QApplication::palette().button();
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.column() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  void Changed() { emit dataChanged(index(0, 0), index(kGridRows - 1, kGridCols - 1), {Qt::DisplayRole}); }

  char cells[kGridRows][kGridCols][kGridBytesPerRow + 1] = {};
};

// ---- the listing's lines ----------------------------------------------------------

class TDebugForm::TListingModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= count) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(lines[index.row()]);
    if (role == Qt::SizeHintRole) return QSize(0, kListingItemHeight);
    return {};
  }

  // The list was emptied and filled again with kListingLines lines.
  void Refilled() {
    if (count == kListingLines) {
      emit dataChanged(index(0), index(kListingLines - 1), {Qt::DisplayRole});
      return;
    }
    beginResetModel();
    count = kListingLines;
    endResetModel();
  }

  // "%08x: " and the longest instruction text.
  char lines[kListingLines][10 + kDasmTextSize] = {};
  int count = 0;
};

// ---- construction -------------------------------------------------------------------

TDebugForm::TDebugForm(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      UpdTimer(new TThreadedTimer(this)),
      WalkTimer(new QTimer(this)),
      ui_(std::make_unique<Ui::TDebugForm>()),
      memory_(std::make_unique<TMemoryModel>()),
      listing_(std::make_unique<TListingModel>()) {
  ui_->setupUi(this);
  setFixedSize(678, 423);
  setFont(TFont{}.ToQFont());

  QLineEdit* const edits[kRegCount] = {ui_->REG_PC, ui_->REG_ISP, ui_->REG_VBR, ui_->REG_CCR, ui_->REG_CAR, ui_->REG_D0,
                                       ui_->REG_D1, ui_->REG_D2,  ui_->REG_D3,  ui_->REG_D4,  ui_->REG_D5,  ui_->REG_D6,
                                       ui_->REG_D7, ui_->REG_A0,  ui_->REG_A1,  ui_->REG_A2,  ui_->REG_A3,  ui_->REG_A4,
                                       ui_->REG_A5, ui_->REG_A6,  ui_->REG_A7,  ui_->REG_SR};
  std::copy(std::begin(edits), std::end(edits), regEdits_);
  const QFont courier = CourierNew();
  for (QWidget* w : {static_cast<QWidget*>(ui_->BrkEdit), static_cast<QWidget*>(ui_->MemBrkEdit),
                     static_cast<QWidget*>(ui_->MemSetAddr), static_cast<QWidget*>(ui_->MemSetValue),
                     static_cast<QWidget*>(ui_->MemoryGrid), static_cast<QWidget*>(ui_->SourceList)})
    w->setFont(courier);
  for (QLineEdit* e : regEdits_) e->setFont(courier);

  // The string grid: ten columns, six rows, no fixed row, the first column
  // fixed, lines between all cells, whole rows selected, no scroll bars.
  QTableView* grid = ui_->MemoryGrid;
  grid->setModel(memory_.get());
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->horizontalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->setDefaultSectionSize(18);
  grid->setShowGrid(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setWordWrap(false);
  grid->setTextElideMode(Qt::ElideNone);  // two digits fill a 20-pixel cell

  QListView* list = ui_->SourceList;
  list->setModel(listing_.get());
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);

  UpdTimer->SetInterval(kUpdInterval);
  UpdTimer->SetThreadPriority(tpIdle);
  UpdTimer->OnTimer = [this](QObject* sender) { UpdateStuff(sender); };
  WalkTimer->setInterval(kWalkInterval);
  connect(WalkTimer, &QTimer::timeout, this, Guarded([this](auto&&...) { BtnStepClick(WalkTimer); }));

  connect(ui_->BtnRun, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnRunClick(ui_->BtnRun); }));
  connect(ui_->BtnStop, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnStopClick(ui_->BtnStop); }));
  connect(ui_->BtnStep, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnStepClick(ui_->BtnStep); }));
  connect(ui_->BtnWalk, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnWalkClick(ui_->BtnWalk); }));
  connect(ui_->BtnReset, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnResetClick(ui_->BtnReset); }));
  connect(ui_->BtnSetMem, &QPushButton::clicked, this, Guarded([this](auto&&...) { BtnSetMemClick(ui_->BtnSetMem); }));
  // toggled, not clicked: the handlers run on every change of the boxes,
  // the program's own included.
  connect(ui_->ChkBreak, &QCheckBox::toggled, this, Guarded([this](auto&&...) { ChkBreakClick(ui_->ChkBreak); }));
  connect(ui_->ChkMemBreak, &QCheckBox::toggled, this, Guarded([this](auto&&...) { ChkMemBreakClick(ui_->ChkMemBreak); }));
  connect(ui_->MemoryScroll, &QScrollBar::valueChanged, this, Guarded([this](auto&&...) { MemScrollChange(ui_->MemoryScroll); }));
}

TDebugForm::~TDebugForm() {
  if (DebugForm == this) DebugForm = nullptr;
}

// ---- run control ------------------------------------------------------------------------

bool TDebugForm::Running() const { return UpdTimer->Enabled(); }

void TDebugForm::BtnRunClick(QObject*) {
  ui_->BtnWalk->setEnabled(false);
  ui_->BtnStop->setEnabled(true);
  ui_->BtnRun->setEnabled(false);
  ui_->BtnStep->setEnabled(false);
  UpdTimer->SetEnabled(true);
}

void TDebugForm::BtnStopClick(QObject*) {
  // Once the timer is off, a tick its worker had already asked for finds it
  // off on the GUI thread and does nothing.
  UpdTimer->SetEnabled(false);
  ui_->BtnRun->setEnabled(true);
  ui_->BtnStop->setEnabled(false);
  WalkTimer->stop();
  ui_->BtnWalk->setEnabled(true);
  ui_->BtnStep->setEnabled(true);
}

void TDebugForm::BtnWalkClick(QObject*) {
  ui_->BtnWalk->setEnabled(false);
  ui_->BtnStop->setEnabled(true);
  ui_->BtnRun->setEnabled(false);
  ui_->BtnStep->setEnabled(false);
  WalkTimer->start();
}

void TDebugForm::BtnStepClick(QObject*) {
  if (ProgramLoaded) CpuRun(1);
  UpdateDisplay();
  // A memory breakpoint never ends a walk.
  if (PcBreakHit) BtnStopClick(ui_->BtnStop);
}

void TDebugForm::UpdateStuff(QObject*) {
  const int32_t speed = InputPorts[15];
  if (speed == 0) return;  // no slice, no refresh; the run stays on
  // Never INT32_MIN / -1: the numerator is fixed and positive.
  if (ProgramLoaded) {
    CpuRun(kCycleNumerator / speed);
    // The user's changes that waited for the program to see the ones before.
    BoardSliceEnded();
  }
  UpdateDisplay();
  if (PcBreakHit || MemBreakHit) BtnStopClick(ui_->BtnStop);
}

void TDebugForm::BtnResetClick(QObject*) {
  BtnStopClick(ui_->BtnStop);
  if (RomImage) CpuReset();
  if (IoMonitorClearMemo) IoMonitorClearMemo();
  Ppi.Reset();
  Alpha.Reset();
  DuartReset();
  UpdateDisplay();
}

TRunPause::TRunPause(TDebugForm* form) : form_(form), wasRunning_(form && form->Running()) {
  if (form_) form_->BtnStopClick();
}

TRunPause::~TRunPause() {
  if (form_ && wasRunning_) form_->BtnRunClick();
}

// ---- breakpoints -----------------------------------------------------------------------

int32_t TDebugForm::HexToInt(QStringView text) {
  if (text.isEmpty()) return -1;
  uint32_t value = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    uint32_t digit;
    if (u >= '0' && u <= '9') digit = u - '0';
    else if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
    else continue;
    value = value << 4 | digit;  // the oldest digits fall out at the top
  }
  return static_cast<int32_t>(value);
}

void TDebugForm::ArmBreakpoint(QCheckBox* box, QLineEdit* edit, int32_t& address) {
  if (!box->isChecked()) {
    address = -1;
    edit->setEnabled(true);
    return;
  }
  const int32_t v = HexToInt(edit->text());
  if (v == -1) {
    box->setChecked(false);  // runs this again unchecked, which disarms
    edit->setEnabled(true);
    MessageBox(QStringLiteral("Invalid Break Point Address"), QStringLiteral("Error"), TMsgIcon::Exclamation);
    return;
  }
  edit->setEnabled(false);
  address = v;
  edit->setText(Hex("%08x", v));
}

void TDebugForm::ChkBreakClick(QObject*) { ArmBreakpoint(ui_->ChkBreak, ui_->BrkEdit, PcBreakAddress); }

void TDebugForm::ChkMemBreakClick(QObject*) { ArmBreakpoint(ui_->ChkMemBreak, ui_->MemBrkEdit, MemBreakAddress); }

// ---- the view ------------------------------------------------------------------------------

void TDebugForm::SetRegisterTexts() {
  for (int slot = 0; slot < kRegCount; ++slot) {
    uint32_t v = CpuGetReg(kRegIndex[slot]);
    if (slot == kRegSrSlot || kRegIndex[slot] == 25 || kRegIndex[slot] == 26) v &= 0xFF;
    if (v == regValue_[slot]) continue;
    regValue_[slot] = v;
    regStale_[slot] = true;
  }
  // Laying out a new text is most of the refresh's own cost; a hidden
  // window's edits take their texts when it is shown.
  if (isVisible()) ShowRegisterTexts();
}

void TDebugForm::ShowRegisterTexts() {
  // An edit whose register did not change keeps its text, unless the user
  // typed into it: that is overwritten as by any refresh.
  for (int slot = 0; slot < kRegCount; ++slot) {
    QLineEdit* edit = regEdits_[slot];
    if (!regStale_[slot] && !edit->isModified()) continue;
    char text[12];
    FormatRegister(text, slot, regValue_[slot]);
    edit->setText(QString::fromLatin1(text));
    regStale_[slot] = false;
  }
}

void TDebugForm::RedrawGrid(int32_t position) {
  LastGridScroll = position;
  const int32_t first = position * kGridBytesPerRow;
  for (int32_t i = first; i < first + kGridRows * kGridBytesPerRow; ++i) {
    const int r = (i - first) / kGridBytesPerRow, c = i % kGridBytesPerRow + 1;
    const uint8_t b = RamImage[i];
    std::snprintf(memory_->cells[r][c], sizeof memory_->cells[r][c], "%02x", b);
    memory_->cells[r][kGridCols - 1][c - 1] = b >= 0x21 && b <= 0x7F ? static_cast<char>(b) : '.';
    if (c == 1) std::snprintf(memory_->cells[r][0], sizeof memory_->cells[r][0], "%08x", kRamBase + i);
  }
  memory_->Changed();
}

void TDebugForm::RedrawListing(uint32_t pc) {
  LastListPC = static_cast<int32_t>(pc);
  char text[kDasmTextSize];
  uint32_t a = pc;
  for (auto& line : listing_->lines) {
    const uint32_t length = Disassemble(text, a, 1);
    std::snprintf(line, sizeof line, "%08x: %s", a, text);
    a += length;
  }
  listing_->Refilled();
  // A list filled afresh shows its first line and has no selection.
  ui_->SourceList->scrollToTop();
  if (ui_->SourceList->selectionModel()->hasSelection()) ui_->SourceList->selectionModel()->clear();
}

void TDebugForm::UpdateDisplay() {
  SetRegisterTexts();
  const uint32_t pc = CpuGetReg(16);
  const bool following = ui_->ChkFollow->isChecked();
  const int32_t position = ui_->MemoryScroll->value();
  // The grid's test reads LastListPC, which only the listing moves: while
  // following, a moving program counter redraws the grid too.
  if (following && RamImage && (position != LastGridScroll || pc != static_cast<uint32_t>(LastListPC)))
    RedrawGrid(position);
  if (following && RomImage && pc != static_cast<uint32_t>(LastListPC)) RedrawListing(pc);
  if (IoMonitorRefresh) IoMonitorRefresh();
}

void TDebugForm::PrepareGrids(QObject*) {
  ui_->MemoryGrid->setColumnWidth(0, 60);
  ui_->MemoryGrid->setColumnWidth(kGridCols - 1, 80);
  LastGridScroll = 1000;
  LastListPC = 100;
}

void TDebugForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Guard([this] {
    ShowRegisterTexts();
    PrepareGrids(this);
  });
}

void TDebugForm::MemScrollChange(QObject*) { UpdateDisplay(); }

void TDebugForm::BtnSetMemClick(QObject*) {
  const int32_t a = HexToInt(ui_->MemSetAddr->text());
  ui_->MemSetAddr->setText(Hex("%08x", a));
  const int32_t b = HexToInt(ui_->MemSetValue->text());
  ui_->MemSetValue->setText(Hex("%02x", b));
  // The full 32-bit address, as typed: the path of a processor byte write.
  BoardWriteByte(static_cast<uint32_t>(a), static_cast<uint32_t>(b) & 0xFF);
  // A device register written here shows on the monitor at once, as a
  // program's write does; the memory grid waits for the next refresh.
  if (IoMonitorRefresh) IoMonitorRefresh();
}
