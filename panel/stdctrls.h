// The class library's standard controls that layouts hold beside the panel
// components: a text label, a check box (a switch of the machine that the
// binding reads) and a picture.
#pragma once

#include "controls.h"

#include <QCheckBox>
#include <QImage>
#include <QString>

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

// Text drawn in its font on its colour (or on its parent, when transparent).
class TLabel : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  const TFont& Font() const { return font_; }
  TFont& EditFont() {
    Invalidate();
    return font_;
  }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  // Stored labels carry the size they were drawn at; AutoSize is kept only.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }

 protected:
  void Paint() override;

 private:
  QString caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  bool autoSize_ = true;
};

// A check box with the stored colour and font.
class TCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit TCheckBox(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value) { setChecked(value); }
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  const TFont& Font() const { return font_; }
  TFont& EditFont() { return font_; }
  // Takes the stored font and colour into the widget.
  void ApplyLook();

 private:
  TColor color_ = clBtnFace;
  TFont font_;
};

// A picture, drawn 1:1 from the top left, centred or stretched; a transparent
// picture lets its bottom-left pixel's colour show the parent through.
class TImage : public TGraphicControl {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage* picture);  // none gives an empty picture
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }

 protected:
  void Paint() override;

 private:
  QImage picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
  bool autoSize_ = false;
};
