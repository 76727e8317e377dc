// Makes the demo game's files from its assembled program:
//   korv_make_demo OUTDIR PROGRAM.BIN
// writes OUTDIR/DEMO.P1 (the program, scrambled), DEMO.SND (the sound ROM)
// and DEMO.LAY (the panel, compressed and scrambled);
//   korv_make_demo OUTDIR
// writes OUTDIR/DEMO.QOR (the game file) where none exists: the program
// rewrites it with the settings and meters of the games played, which a
// rebuild keeps.
// The panel's tags and the sounds follow what demo.s expects.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "colorlamp.h"
#include "descramble.h"
#include "dsfancybutton.h"
#include "fruitalpha.h"
#include "fruitled.h"
#include "layoutwriter.h"
#include "mainform.h"
#include "qorreel.h"
#include "sndrom.h"

namespace {

// ---- the reels' symbols ---------------------------------------------------------

// The program's strip of symbol kinds by its own step count / 2 (reel_strip in
// demo.s): 0 cherry, 1 lemon, 2 orange, 3 plum, 4 bell, 5 seven.
constexpr int kStrip[24] = {0, 1, 2, 0, 3, 1, 4, 0, 2, 1, 5, 0, 3, 2, 1, 0, 4, 2, 3, 1, 0, 2, 4, 3};

QImage SymbolPicture(int kind) {
  QImage img(96, 64, QImage::Format_RGB32);
  img.fill(QColor(250, 248, 236));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  switch (kind) {
    case 0:  // cherries
      p.setBrush(QColor(200, 20, 30));
      p.drawEllipse(QPointF(36, 42), 12, 12);
      p.drawEllipse(QPointF(60, 44), 12, 12);
      p.setPen(QPen(QColor(40, 120, 30), 3));
      p.drawLine(36, 30, 52, 10);
      p.drawLine(60, 32, 52, 10);
      break;
    case 1:  // lemon
      p.setBrush(QColor(245, 225, 40));
      p.drawEllipse(QPointF(48, 32), 28, 18);
      break;
    case 2:  // orange
      p.setBrush(QColor(245, 140, 20));
      p.drawEllipse(QPointF(48, 32), 22, 22);
      break;
    case 3:  // plum
      p.setBrush(QColor(120, 40, 140));
      p.drawEllipse(QPointF(48, 34), 20, 24);
      break;
    case 4: {  // bell
      p.setBrush(QColor(230, 180, 30));
      QPainterPath bell;
      bell.moveTo(28, 50);
      bell.cubicTo(30, 14, 66, 14, 68, 50);
      bell.closeSubpath();
      p.drawPath(bell);
      p.drawEllipse(QPointF(48, 53), 5, 5);
      break;
    }
    default: {  // seven
      QFont f("Liberation Sans", 40, QFont::Black);
      p.setFont(f);
      p.setPen(QColor(210, 20, 20));
      p.drawText(img.rect(), Qt::AlignCenter, "7");
      break;
    }
  }
  return img;
}

// The reel's row lamp mask: brightest in the middle.
QImage LampMask() {
  QImage img(120, 108, QImage::Format_RGB32);
  QPainter p(&img);
  QRadialGradient g(60, 54, 80);
  g.setColorAt(0, QColor(255, 255, 240));
  g.setColorAt(1, QColor(190, 180, 150));
  p.fillRect(img.rect(), g);
  return img;
}

QImage Backdrop(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, QColor(20, 30, 90));
  g.setColorAt(1, QColor(90, 10, 60));
  p.fillRect(img.rect(), g);
  p.setPen(QColor(255, 210, 60));
  p.setFont(QFont("Liberation Sans", 26, QFont::Bold));
  p.drawText(QRect(0, 8, w, 44), Qt::AlignCenter, "KORV FRUITS");
  p.setFont(QFont("Liberation Sans", 10, QFont::Bold));
  p.drawText(QRect(480, 128, 70, 18), Qt::AlignCenter, "CREDIT");
  return img;
}

// ---- the sounds ---------------------------------------------------------------

std::vector<int16_t> Tone(const std::vector<std::pair<double, int>>& notes) {
  std::vector<int16_t> pcm;
  for (auto [hz, ms] : notes) {
    const int n = 8 * ms;
    for (int i = 0; i < n; ++i) {
      const double fade = 1.0 - static_cast<double>(i) / n;
      pcm.push_back(static_cast<int16_t>(9000 * fade * std::sin(2 * M_PI * hz * i / 8000.0)));
    }
  }
  return pcm;
}

std::vector<uint8_t> SoundRom() {
  TSoundRomBank bank;
  bank.Streams.push_back(EncodeAdpcm(std::vector<int16_t>(80, 0)).Stream);  // 0: never played
  bank.Streams.push_back(EncodeAdpcm(Tone({{523, 120}, {659, 120}, {784, 120}, {1047, 300}})).Stream);  // 1: win
  bank.Streams.push_back(EncodeAdpcm(Tone({{1200, 60}, {1600, 90}})).Stream);  // 2: coin
  return BuildSoundRom({bank});
}

// ---- the panel ------------------------------------------------------------------

constexpr int32_t kLamped = 1 << 23;
int32_t ButtonTag(int bit, int port, int lamp, int key) { return bit | port << 3 | lamp << 8 | key << 16 | kLamped; }
constexpr int kKeySpace = 1, kKeyEnter = 2;
constexpr int KeyDigit(int d) { return 4 + d; }
constexpr int KeyLetter(char c) { return 14 + (c - 'A'); }

bool WriteFile(const QString& name, const std::vector<uint8_t>& bytes) {
  QFile f(name);
  return f.open(QIODevice::WriteOnly) &&
         f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// The game file, only where no file of that name exists.
bool WriteNewGameFile(const QString& name, const QByteArray& text) {
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QFileInfo::exists(name);
  if (f.write(text) == text.size() && f.flush()) return true;
  f.remove();  // a half-written file would be kept by the next build
  return false;
}

bool WriteLayoutFile(const QString& name) {
  QWidget parent;
  TLayoutDescription l;
  // The main window shows the whole panel, its tool bar and menu bar above.
  constexpr QSize kPanel(560, 470);
  const QSize window = MainFormSizeForPanel(kPanel);
  l.width = window.width();
  l.height = window.height();
  l.top = 120;
  l.left = 200;
  l.hasBackdrop = true;
  l.backdrop = Backdrop(kPanel.width(), kPanel.height());

  auto* alpha = new TFruitAlpha(&parent);
  alpha->setObjectName("Display");
  alpha->SetBounds(60, 56, 420, 44);
  alpha->SetUnLitColor(0x00302020);  // dark unlit segments, bright amber text
  alpha->SetLitColor(0x0000C0FF);
  l.alpha = alpha;

  const QImage mask = LampMask();
  for (int r = 0; r < 3; ++r) {
    auto* reel = new TQORReel(&parent);
    reel->setObjectName(QString("Reel%1").arg(r + 1));
    reel->SetBounds(70 + r * 140, 116, 120, 150);
    reel->SetTag(r);
    reel->SetLamped(true);
    reel->SetDarkLevel(90);  // a dark row keeps a dim picture
    reel->SetLampMask(&mask);
    l.reels.push_back(reel);
    // The window's middle row at step count c shows symbol (24 - c / 2) mod 24.
    for (int m = 0; m < 24; ++m) l.reelImages[size_t(r)][size_t(m)] = SymbolPicture(kStrip[(24 - m) % 24]);
  }

  struct ButtonSpec {
    const char* name;
    const char* caption;
    int x, y;
    int32_t tag;
    TColor lit;
  };
  const ButtonSpec buttons[] = {
      {"Hold1", "HOLD 1", 70, 300, ButtonTag(0, 3, 6, KeyDigit(1)), 0x0000FFFF},
      {"Hold2", "HOLD 2", 210, 300, ButtonTag(1, 3, 7, KeyDigit(2)), 0x0000FFFF},
      {"Hold3", "HOLD 3", 350, 300, ButtonTag(2, 3, 8, KeyDigit(3)), 0x0000FFFF},
      {"Start", "START", 350, 370, ButtonTag(3, 3, 9, kKeySpace), 0x0000FF00},
      {"Collect", "COLLECT", 210, 370, ButtonTag(4, 3, 10, kKeyEnter), 0x00FF8000},
      {"Coin", "COIN", 70, 370, 0x80 | KeyLetter('C') << 16, 0x00C0C0C0},
  };
  for (const ButtonSpec& b : buttons) {
    auto* button = new TDsFancyButton(&parent);
    button->setObjectName(b.name);
    button->SetBounds(b.x, b.y, 120, 50);
    button->SetCaption(b.caption);
    button->SetTag(b.tag);
    button->FancyEffects().SetButtonColor(b.lit);
    button->FancyEffects().SetBtnShape(TBtnShape::btnCapsule);
    button->FancyEffects().SetOffColor(0x00505050);
    l.buttons.push_back(button);
  }

  struct LampSpec {
    const char* name;
    const char* caption;
    int x;
    int lamp;
    TColor color;
  };
  const LampSpec lamps[] = {{"WinLamp", "WIN", 500, 11, 0x0000FFFF}, {"CoinLamp", "INSERT COIN", 500, 12, 0x000080FF}};
  for (int i = 0; i < 2; ++i) {
    auto* lamp = new TColorLamp(&parent);
    lamp->setObjectName(lamps[i].name);
    lamp->SetBounds(lamps[i].x - 10, 300 + i * 70, 50, 50);
    lamp->SetCaption(lamps[i].caption);
    lamp->SetColor1(lamps[i].color);
    lamp->SetTag(lamps[i].lamp);
    l.colorLamps.push_back(lamp);
  }

  for (int d = 0; d < 2; ++d) {
    auto* led = new TFruitLED(&parent);
    led->setObjectName(QString("Credit%1").arg(d + 1));
    led->SetBounds(490 + d * 30, 150, 28, 44);
    led->SetTag(2 + d);  // tens on strobe 2, units on strobe 3
    led->SetOffColor(0x00003000);
    l.leds.push_back(led);
  }

  return SaveLayoutFile(name, l, true);
}

const char* kGameFile =
    "PROG1=DEMO.P1\r\n"
    "SOUND=DEMO.SND\r\n"
    "LAYOUT=DEMO.LAY\r\n"
    "COIN=PARALLEL\r\n"
    "SPEED=100\r\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTDIR [PROGRAM.BIN]\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (argc == 2) {
    if (WriteNewGameFile(out + "/DEMO.QOR", QByteArray(kGameFile))) return 0;
    std::fprintf(stderr, "cannot write the demo's game file in %s\n", argv[1]);
    return 1;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::ifstream f(argv[2], std::ios::binary);
  std::vector<uint8_t> program((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!f.good() && !f.eof()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  Descramble(program);
  const bool ok = WriteFile(out + "/DEMO.P1", program) && WriteFile(out + "/DEMO.SND", SoundRom()) &&
                  WriteLayoutFile(out + "/DEMO.LAY");
  if (!ok) {
    std::fprintf(stderr, "cannot write the demo's files in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
