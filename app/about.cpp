/*
 * Builds the about dialog from its generated form, puts a 64-pixel logo drawn in code into its
 * logo label, and recentres the dialog on the primary screen's available area each time it is
 * shown. DrawLogoPicture paints on an opaque square image: a gradient rounded tile, a white window
 * split into three cells that DrawSymbol fills, a text plate and a row of five lamps. Every
 * coordinate is a fraction of size, so the picture scales.
 */
#include "about.h"

#include "msgbox.h"
#include "ui_about.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

// Starts null; this file never assigns it.
TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ui_(std::make_unique<Ui::TAboutForm>()) {
  ui_->setupUi(this);
  // The logo is drawn once, at construction, so the label holds a fixed pixmap.
  ui_->LogoImage->setPixmap(QPixmap::fromImage(DrawLogoPicture(64)));
}

TAboutForm::~TAboutForm() = default;

QLabel* TAboutForm::LogoImage() const { return ui_->LogoImage; }
QPushButton* TAboutForm::BtnOK() const { return ui_->BtnOK; }

void TAboutForm::showEvent(QShowEvent* event) {
  Guard([this] {
    // Centred on the screen each time it is shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // The frame geometry includes the window decoration, so the whole window is centred, not
      // only its client area.
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  });
  QDialog::showEvent(event);
}

namespace {

// One symbol in a reel band: a cherry pair, a bar or a seven.
void DrawSymbol(QPainter& p, int kind, const QRectF& cell) {
  const QPointF c = cell.center();
  // Every offset is a multiple of a tenth of the cell width. For the 64-pixel logo the window is
  // 48.64 wide, each cell about 16.2, so u is about 1.62.
  const qreal u = cell.width() / 10.0;
  // The save and restore keep this symbol's pen, brush and font from reaching the caller's painter
  // state.
  p.save();
  switch (kind) {
    case 0: {  // cherries
      p.setPen(QPen(QColor(40, 120, 30), u * 0.8));
      p.drawLine(QPointF(c.x() - 1.5 * u, c.y() + 1 * u), QPointF(c.x() + 1 * u, c.y() - 3 * u));
      p.drawLine(QPointF(c.x() + 2 * u, c.y() + 1.5 * u), QPointF(c.x() + 1 * u, c.y() - 3 * u));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(210, 20, 30));
      p.drawEllipse(QPointF(c.x() - 1.5 * u, c.y() + 2 * u), 1.8 * u, 1.8 * u);
      p.drawEllipse(QPointF(c.x() + 2 * u, c.y() + 2.5 * u), 1.8 * u, 1.8 * u);
      break;
    }
    case 1: {  // bar
      p.setPen(QPen(Qt::black, u * 0.5));
      p.setBrush(QColor(250, 210, 40));
      p.drawRect(QRectF(c.x() - 3.5 * u, c.y() - 1.6 * u, 7 * u, 3.2 * u));
      break;
    }
    default: {  // seven
      QFont f(QStringLiteral("Liberation Sans"));
      f.setBold(true);
      // qMax keeps the pixel size at least 1 for tiny cells. A 64-pixel logo has 25.6-high cells,
      // giving 23.
      f.setPixelSize(qMax(1, int(cell.height() * 0.9)));
      p.setFont(f);
      p.setPen(QColor(200, 20, 20));
      p.drawText(cell, Qt::AlignCenter, QStringLiteral("7"));
      break;
    }
  }
  p.restore();
}

}  // namespace

QImage DrawLogoPicture(int size) {
  // The format has no alpha, so the fill is what shows outside the tile's rounded corners.
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor(212, 208, 200));  // the dialog face
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // Cabinet tile.
  QLinearGradient cabinet(0, 0, 0, s);
  cabinet.setColorAt(0, QColor(170, 20, 30));
  cabinet.setColorAt(1, QColor(90, 0, 10));
  p.setPen(QPen(QColor(60, 0, 0), s / 32));
  p.setBrush(cabinet);
  // Inset by s/32 on every side so the s/32 pen stays inside the image. At 64 the tile spans 2 to
  // 62 with corner radius 8.
  p.drawRoundedRect(QRectF(s / 32, s / 32, s - s / 16, s - s / 16), s / 8, s / 8);
  // Reel window with three reels, one symbol each.
  const QRectF window(s * 0.12, s * 0.30, s * 0.76, s * 0.40);
  p.setPen(QPen(QColor(240, 200, 60), s / 32));
  p.setBrush(Qt::white);
  p.drawRect(window);
  const qreal w = window.width() / 3;
  for (int i = 0; i < 3; ++i) {
    const QRectF cell(window.left() + i * w, window.top(), w, window.height());
    // Dividers go only at the left edges of the second and third cells.
    if (i > 0) {
      p.setPen(QPen(QColor(120, 120, 120), s / 64));
      p.drawLine(cell.topLeft(), cell.bottomLeft());
    }
    // Left cell gets cherries (0), middle a seven (2), right a bar (1).
    DrawSymbol(p, i == 1 ? 2 : i == 0 ? 0 : 1, cell);
  }
  // Name plate.
  QFont f(QStringLiteral("Liberation Sans"));
  f.setBold(true);
  f.setPixelSize(qMax(1, int(s * 0.19)));
  p.setFont(f);
  p.setPen(QColor(250, 220, 90));
  p.drawText(QRectF(0, s * 0.06, s, s * 0.24), Qt::AlignCenter, QStringLiteral("KORV"));
  // A win line lamp under the window.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 5; ++i) {
    p.setBrush(i % 2 ? QColor(255, 240, 120) : QColor(255, 150, 40));
    // Lamp centres step 0.15s from 0.2s: at 64 they sit at x 12.8, 22.4, 32, 41.6 and 51.2 with
    // radius 3.2. Even positions are orange, odd ones yellow.
    p.drawEllipse(QPointF(s * (0.2 + 0.15 * i), s * 0.83), s / 20, s / 20);
  }
  return image;
}
