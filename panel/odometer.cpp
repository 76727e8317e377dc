/*
 * Draws and animates the rolling-drum counter. A digit strip of 17 stacked cells, built here or
 * supplied, is cut row by row into a one-cell scratch bitmap, and that bitmap is copied into its
 * slot in a display bitmap that painting copies to screen. SetValue turns a change of exactly one
 * into Increase or Decrease, which format the old and new values and roll each digit. The roll
 * runs either frame by frame in a blocking loop or on the frame timer, and its frame count is the
 * cell height. Setters that change the base or the digit count stop any roll, recompute the limit
 * and re-apply the value.
 */
#include "odometer.h"

#include "msgbox.h"

#include <QFont>
#include <QPainter>
#include <array>
#include <cstring>
#include <thread>

namespace {

// The built-in strip's cell size in pixels; a supplied strip sets its own.
constexpr int kStripWidth = 15;
constexpr int kStripCellHeight = 20;
// Strip cell i shows kDigitChars[i]; lowercase letters would fall through to the blank cell, which
// is why FormatValue upper-cases hex.
constexpr char kDigitChars[] = "0123456789ABCDEF";
constexpr int kBlankCell = 16;

// Linear search; any other character, such as a padding space, maps to the blank cell 16.
int CellOf(QChar c) {
  for (int i = 0; i < 16; ++i)
    if (c == QLatin1Char(kDigitChars[i])) return i;
  return kBlankCell;
}

// The largest digit of a base: the cell a wrap starts from or ends on.
int LargestDigit(TBaseType base) {
  switch (base) {
    case TBaseType::btBinary: return 1;
    case TBaseType::btHexadecimal: return 15;
    default: return 9;
  }
}

}  // namespace

// The drum faces are drawn here rather than loaded: white figures on a face
// shading from dark grey at the top to black at the bottom, in a mid-grey rim.
QImage BuiltInDigitStrip() {
  // 15 x 340 pixels for the built-in sizes.
  QImage strip(kStripWidth, kStripCellHeight * kDigitStripCells, QImage::Format_RGB32);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(17);
  font.setBold(true);
  QPainter p(&strip);
  for (int k = 0; k < kDigitStripCells; ++k) {
    const int top = k * kStripCellHeight;
    for (int y = 0; y < kStripCellHeight; ++y) {
      // For a 20-pixel cell, row 0 is 88*18/17 = 93 and row 17 is 5; rows 18 and 19 give 0 or a
      // negative number that max clamps to 0.
      const int grey = std::max(0, 88 * (kStripCellHeight - 2 - y) / (kStripCellHeight - 3));
      p.fillRect(0, top + y, kStripWidth, 1, QColor(grey, grey, grey));
    }
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, top, kStripWidth - 1, kStripCellHeight - 1);
    // The last cell keeps the face and rim but gets no figure.
    if (k == kBlankCell) continue;
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, top + 1, kStripWidth - 2, kStripCellHeight - 2), Qt::AlignCenter, QString(QLatin1Char(kDigitChars[k])));
  }
  return strip;
}

// Delegates so both constructors share one setup path.
TOdometer::TOdometer(QWidget* owner) : TOdometer(owner, BuiltInDigitStrip()) {}

TOdometer::TOdometer(QWidget* owner, const QImage& digitStrip) : TGraphicControl(owner) {
  frameTimer_.setInterval(30);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { Guard([this] { TimerEvent(&frameTimer_); }); });
  // A strip shorter than 17 rows or with no width would give cells of height 0, so the built-in
  // strip replaces it.
  strip_ = digitStrip.height() >= kDigitStripCells && digitStrip.width() > 0 ? digitStrip : BuiltInDigitStrip();
  strip_ = strip_.convertToFormat(QImage::Format_RGB32);
  // Integer division drops leftover rows: a 350-row strip gives 20-row cells, and its last 10 rows
  // are never read. Cells are at most 255 rows.
  cellHeight_ = std::min(strip_.height() / kDigitStripCells, 255);
  cell_ = QImage(strip_.width(), cellHeight_, QImage::Format_RGB32);
  // The height follows the cell before SetDigitCount sets the width.
  resize(width(), cellHeight_);
  display_ = QImage(0, cellHeight_, QImage::Format_RGB32);
  // digitCount_ starts at 0, so 8 always takes effect here: it sizes the widget and the display,
  // sets the limit and draws value 0.
  SetDigitCount(8);
  UpdateLimit();
  Draw();
}

TOdometer::~TOdometer() { frameTimer_.stop(); }

// Decimal with 8 digits gives 99999999, hex with 3 gives 4095, and binary with 31 gives 2^31-1,
// the same as the cap.
uint32_t TOdometer::LimitFor(TBaseType base, unsigned n) {
  // Beyond 31 bits the largest value stays that of a signed 32-bit integer.
  constexpr uint32_t kCap = 0x7FFFFFFF;
  switch (base) {
    case TBaseType::btBinary: return n < 32 ? (uint32_t(1) << n) - 1 : kCap;
    case TBaseType::btHexadecimal: return n < 8 ? (uint32_t(1) << (4 * n)) - 1 : kCap;
    default: {
      if (n >= 10) return kCap;
      uint32_t p = 1;
      for (unsigned i = 0; i < n; ++i) p *= 10;
      return p - 1;
    }
  }
}

// Writes the low n bits, most significant first, and drops any higher bits of v; 5 with 4 digits
// gives "0101", and 0 digits gives an empty string.
QString TOdometer::IntToBin(uint32_t v, unsigned digits) {
  const unsigned n = std::min(digits, 32u);
  QString s(n, QLatin1Char('0'));
  for (unsigned i = 0; i < n; ++i)
    if (v >> (n - 1 - i) & 1) s[i] = QLatin1Char('1');
  return s;
}

// Zero-padded on the left to digits; longer text is not cut.
QString TOdometer::FormatValue(TBaseType base, uint32_t v, unsigned digits) {
  switch (base) {
    case TBaseType::btBinary: return IntToBin(v, digits);
    case TBaseType::btHexadecimal: return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    default: return QString::number(v).rightJustified(digits, QLatin1Char('0'));
  }
}

// Re-applies the value against the new limit: decimal 300 shown in 8 binary digits becomes 300 %
// 256 = 44. This never animates, because the re-applied value is either unchanged or differs from
// the old one by a multiple of limit_+1, which is at least 2.
void TOdometer::SetBaseType(TBaseType b) {
  if (b == baseType_) return;
  frameTimer_.stop();
  baseType_ = b;
  UpdateLimit();
  SetValue(value_);
}

// Counts outside 1-32, or equal to the current one, are ignored.
void TOdometer::SetDigitCount(unsigned char n) {
  if (n == digitCount_ || n == 0 || n > 32) return;
  frameTimer_.stop();
  digitCount_ = n;
  resize(strip_.width() * n, height());
  // The display is rebuilt black at the new width before the value is redrawn into it.
  display_ = QImage(width(), cellHeight_, QImage::Format_RGB32);
  display_.fill(Qt::black);
  UpdateLimit();
  SetValue(value_);
}

// An interval of 0 becomes 1 ms.
void TOdometer::SetFrameInterval(unsigned char n) {
  const int ms = n == 0 ? 1 : n;
  if (ms != frameTimer_.interval()) frameTimer_.setInterval(ms);
}

// With limit 99, 106 becomes 6, which rolls up if 5 is shown.
void TOdometer::SetValue(uint32_t v) {
  if (v > limit_) v %= limit_ + 1;  // limit_ < 2^31, so no overflow
  frameTimer_.stop();
  // Only a change of exactly one rolls: with limit 99, SetValue(0) from 99 is drawn at once,
  // although Increase rolls that same wrap.
  if (value_ < limit_ && v == value_ + 1) {
    Increase();
  } else if (value_ > 0 && v == value_ - 1) {
    Decrease();
  } else {
    value_ = v;
    Draw();
  }
}

// The old text is taken before value_ changes; DrawDigit also reads the new value_ to spot a wrap
// of the whole counter.
void TOdometer::Increase() {
  frameTimer_.stop();
  const QString oldText = FormatValue(baseType_, value_, digitCount_);
  // Past limit_ the counter wraps to 0.
  value_ = value_ >= limit_ ? 0 : value_ + 1;
  switch (animationType_) {
    case TAnimationType::atNone: Draw(); break;
    case TAnimationType::atSynchronous: DrawAnimated(oldText, FormatValue(baseType_, value_, digitCount_), Increasing); break;
    case TAnimationType::atAsynchronous: StartTimerAni(oldText, FormatValue(baseType_, value_, digitCount_), Increasing); break;
  }
}

// Mirror of Increase; from 0 the counter wraps to limit_.
void TOdometer::Decrease() {
  frameTimer_.stop();
  const QString oldText = FormatValue(baseType_, value_, digitCount_);
  value_ = value_ == 0 ? limit_ : value_ - 1;
  switch (animationType_) {
    case TAnimationType::atNone: Draw(); break;
    case TAnimationType::atSynchronous: DrawAnimated(oldText, FormatValue(baseType_, value_, digitCount_), Decreasing); break;
    case TAnimationType::atAsynchronous: StartTimerAni(oldText, FormatValue(baseType_, value_, digitCount_), Decreasing); break;
  }
}

// With fraction 255, f equals the cell height and either roll copies the whole new cell, so every
// branch of DrawDigit ends on the final digit; the blank old cell only decides which branch runs.
void TOdometer::Draw() {
  const QString text = FormatValue(baseType_, value_, digitCount_);
  for (unsigned i = 0; i < digitCount_; ++i) {
    // Positions past the text's end show the blank face.
    DrawDigit(QLatin1Char(' '), i < unsigned(text.size()) ? text[i] : QLatin1Char(' '), Increasing, 255);
    CopyCellTo(int(i));
  }
  Invalidate();
}

void TOdometer::DrawDigit(QChar oldChar, QChar newChar, Direction dir, int fraction) {
  const int h = cellHeight_;
  // f is the number of rows of the new digit in view: with 20-row cells, fraction 128 gives f =
  // 20*128/255 = 10.
  const int f = h * fraction / 255;
  const int o = CellOf(oldChar), n = CellOf(newChar);
  const int largest = LargestDigit(baseType_);
  // Both bitmaps are RGB32 at 4 bytes per pixel, and cell_ has the strip's width, so whole rows
  // copy with memcpy.
  const size_t rowBytes = size_t(strip_.width()) * 4;
  // Rows [from, from + count) of strip cell c go to cell rows starting at 'to'.
  auto copy = [&](int to, int c, int from, int count) {
    for (int r = 0; r < count; ++r) std::memcpy(cell_.scanLine(to + r), strip_.constScanLine(c * h + from + r), rowBytes);
  };
  // The old digit leaves through the top and the new one comes in from below,
  // or the other way round.
  auto rollUp = [&] {
    // Old rows f..h-1 move to the top, and new rows 0..f-1 fill the bottom.
    copy(0, o, f, h - f);
    copy(h - f, n, 0, f);
  };
  auto rollDown = [&] {
    // New rows h-f..h-1 fill the top, and old rows 0..h-f-1 move down.
    copy(0, n, h - f, f);
    copy(f, o, 0, h - f);
  };
  // A digit wrapping downward, such as 0 to 9, or any 0 once the whole counter has wrapped to
  // limit_. The second clause matters for capped limits: with 10 decimal digits, 0 goes to
  // 2147483647, so one leading 0 goes to 2 and another to 1, which would otherwise not roll or
  // would roll forward.
  const bool wrapDown = dir == Decreasing && o == 0 && (n == largest || value_ == limit_);
  // The mirror case; in binary it tells the wrap 1 to 0 on an increase apart from the neighbour
  // step 1 to 0 on a decrease.
  const bool wrapUp = dir == Increasing && n == 0 && (o == largest || value_ == 0);
  bool forward;
  if (wrapDown)
    forward = false;
  else if (wrapUp)
    forward = true;
  else if (std::abs(n - o) == 1)
    forward = n > o;  // neighbouring cells of the strip
  else {
    // Unchanged digits and jumps of more than one cell are shown whole at once.
    copy(0, n, 0, h);
    return;
  }
  // A digit moving forward rolls down when the drums turn top to bottom.
  if (forward == incTopToBottom_)
    rollDown();
  else
    rollUp();
}

void TOdometer::CopyCellTo(int digit) {
  const int x = digit * cell_.width();
  // A digit's slot starts at digit times the cell width; a slot that would pass the display's
  // right edge is skipped.
  if (x + cell_.width() > display_.width()) return;
  const size_t rowBytes = size_t(cell_.width()) * 4;
  for (int y = 0; y < cellHeight_; ++y)
    std::memcpy(display_.scanLine(y) + size_t(x) * 4, cell_.constScanLine(y), rowBytes);
}

void TOdometer::TimerEvent(QTimer* sender) {
  // display_ is always built cellHeight_ rows high, so a roll has one frame per cell row.
  const int frames = display_.height();
  // With 20-row cells, counter 10 gives fraction 127 and counter 20 gives 255, the final picture.
  const int fraction = frames > 0 ? frameCounter_ * 255 / frames : 255;
  for (unsigned i = 0; i < digitCount_; ++i) {
    const QChar o = i < unsigned(oldText_.size()) ? oldText_[i] : QLatin1Char(' ');
    const QChar n = i < unsigned(newText_.size()) ? newText_[i] : QLatin1Char(' ');
    DrawDigit(o, n, direction_, fraction);
    CopyCellTo(int(i));
  }
  Repaint();
  // The counter runs from 0 to frames, so a roll shows frames+1 pictures, and the call that draws
  // the last one stops the timer.
  if (frameCounter_ < frames)
    ++frameCounter_;
  else if (sender)
    sender->stop();
}

void TOdometer::DrawAnimated(const QString& oldText, const QString& newText, Direction dir) {
  frameCounter_ = 0;
  oldText_ = oldText, newText_ = newText, direction_ = dir;
  // Blocks the caller for the whole roll; each frame is put on screen at once.
  for (;;) {
    const int before = frameCounter_;
    TimerEvent(&frameTimer_);
    if (isVisible()) repaint();
    std::this_thread::sleep_for(std::chrono::milliseconds(frameTimer_.interval()));
    // The call that leaves the counter unchanged drew the last frame; with 20-row cells at 30 ms,
    // the caller waits about 21 x 30 = 630 ms.
    if (frameCounter_ == before) break;
  }
}

// Returns at once; a later step or setter stops the timer, and the new step starts from value_,
// which already holds this step's target.
void TOdometer::StartTimerAni(const QString& oldText, const QString& newText, Direction dir) {
  frameCounter_ = 0;
  oldText_ = oldText, newText_ = newText, direction_ = dir;
  frameTimer_.start();
}

// Only the clipped area of the display bitmap is copied, to the same place.
void TOdometer::Paint() {
  TCanvas& c = Canvas();
  const TRect r = c.ClipRect();
  c.CopyRect(r, display_, r);
}

namespace {

// Width, Height and Limit are read-only and never stored.
const char* const kAnimationNames[] = {"atNone", "atSynchronous", "atAsynchronous", nullptr};
const char* const kBaseNames[] = {"btBinary", "btDecimal", "btHexadecimal", nullptr};
// The constructor values match what the constructor sets: atSynchronous, interval 30, decimal, 8
// digits and value 0.
const TPublishedProperty kOdometerProperties[] = {
    Prop<&TOdometer::AnimationType, &TOdometer::SetAnimationType>("AnimationType", TPropertyKind::Enum, nullptr,
                                                                  "atSynchronous", kAnimationNames),
    Prop<&TOdometer::GetFrameInterval, &TOdometer::SetFrameInterval>("FrameInterval", TPropertyKind::Integer, nullptr,
                                                                     "30"),
    Prop<&TOdometer::BaseType, &TOdometer::SetBaseType>("BaseType", TPropertyKind::Enum, nullptr, "btDecimal",
                                                        kBaseNames),
    Prop<&TOdometer::DigitCount, &TOdometer::SetDigitCount>("DigitCount", TPropertyKind::Integer, nullptr, "8"),
    Prop<&TOdometer::IncTopToBottom, &TOdometer::SetIncTopToBottom>("IncTopToBottom", TPropertyKind::Boolean, nullptr,
                                                                    "False", kBooleanNames),
    Accepted("ShowHint", TPropertyKind::Boolean, nullptr, "False", kBooleanNames),
    Prop<&TOdometer::Value, &TOdometer::SetValue>("Value", TPropertyKind::Integer, nullptr, "0"),
    {"Limit", TPropertyKind::Integer, nullptr, nullptr, nullptr, &Get<&TOdometer::Limit>},
};

}  // namespace

// Inherits kControlClass's rows; the cast yields null for objects that are not odometers, and the
// create hook builds one with the built-in strip.
const TPublishedClass kOdometerClass{"TOdometer", &kControlClass, kOdometerProperties,
                                     [](QObject* c) -> void* { return qobject_cast<TOdometer*>(c); },
                                     {[](QWidget* parent) -> QWidget* { return new TOdometer(parent); }}};
