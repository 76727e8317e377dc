// A rolling-drum counter: an unsigned value shown as 1 to 32 drum digits in
// binary, decimal or hexadecimal. A step of one up or down rolls the digits
// that change, like the drums of a mechanical meter; any other change is
// drawn at once.
#pragma once

#include "controls.h"
#include "published.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <cstdint>

enum class TAnimationType : uint8_t { atNone, atSynchronous, atAsynchronous };
enum class TBaseType : uint8_t { btBinary, btDecimal, btHexadecimal };

// The digit strip: 17 cells stacked from the top, showing 0-9, A-F and, last,
// an empty drum face.
inline constexpr int kDigitStripCells = 17;
QImage BuiltInDigitStrip();

class TOdometer : public TGraphicControl {
  Q_OBJECT

 public:
  // A meter drawn from the built-in digit strip.
  explicit TOdometer(QWidget* owner = nullptr);
  // A meter drawn from another strip of 17 stacked cells (its height is
  // rounded down to a multiple of 17; a strip too small for one row per cell
  // is not accepted and the built-in one is used).
  TOdometer(QWidget* owner, const QImage& digitStrip);
  ~TOdometer() override;

  TAnimationType AnimationType() const { return animationType_; }
  void SetAnimationType(TAnimationType t) { animationType_ = t; }
  TBaseType BaseType() const { return baseType_; }
  void SetBaseType(TBaseType b);
  unsigned DigitCount() const { return digitCount_; }
  void SetDigitCount(unsigned char n);
  unsigned char GetFrameInterval() const { return uint8_t(frameTimer_.interval() & 0xFF); }
  void SetFrameInterval(unsigned char n);
  bool IncTopToBottom() const { return incTopToBottom_; }
  void SetIncTopToBottom(bool v) { incTopToBottom_ = v; }
  uint32_t Limit() const { return limit_; }
  uint32_t Value() const { return value_; }
  void SetValue(uint32_t v);
  int GetWidth() const { return width(); }
  int GetHeight() const { return height(); }

  // One step up or down, animated as AnimationType says.
  void Increase();
  void Decrease();
  // Redraws every digit of Value without animation.
  void Draw();
  // One frame of the step under way; the frame timer's handler.
  void TimerEvent(QTimer* sender);
  // Whether the frame timer runs (an asynchronous step is under way).
  bool Animating() const { return frameTimer_.isActive(); }

  // The picture painting shows: all digits side by side.
  const QImage& DisplayBitmap() const { return display_; }
  int CellHeight() const { return cellHeight_; }

  static QString FormatValue(TBaseType base, uint32_t v, unsigned digits);
  static QString IntToBin(uint32_t v, unsigned digits);
  // The largest value n digits of a base show.
  static uint32_t LimitFor(TBaseType base, unsigned digits);

 protected:
  void Paint() override;

 private:
  enum Direction : int { Decreasing = 0, Increasing = 1 };

  void UpdateLimit() { limit_ = LimitFor(baseType_, digitCount_); }
  void DrawAnimated(const QString& oldText, const QString& newText, Direction dir);
  void StartTimerAni(const QString& oldText, const QString& newText, Direction dir);
  // Composes one digit into the cell bitmap; fraction 0-255 of the roll.
  void DrawDigit(QChar oldChar, QChar newChar, Direction dir, int fraction);
  void CopyCellTo(int digit);

  TAnimationType animationType_ = TAnimationType::atSynchronous;
  TBaseType baseType_ = TBaseType::btDecimal;
  QImage cell_;
  unsigned digitCount_ = 0;
  int cellHeight_ = 0;
  QImage strip_;
  QImage display_;
  bool incTopToBottom_ = false;
  uint32_t limit_ = 0;
  uint32_t value_ = 0;
  QTimer frameTimer_;
  QString oldText_, newText_;
  int frameCounter_ = 0;
  Direction direction_ = Increasing;
};

extern const TPublishedClass kOdometerClass;
