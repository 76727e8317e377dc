#include "config.h"
#include "gamestate.h"
#include "hrdware.h"
#include "labeldips.h"
#include "qor.h"
#include "qt_test_app.h"
#include "spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

namespace {

// The settings the dialog edits, put to the game file's usual values.
void ResetSettings() {
  InputPorts[9] = 0xDF;
  InputPorts[11] = 0x39;
  InputPorts[12] = 9;
  InputPorts[13] = 0xFF;
  InputPorts[14] = 2;
  InputPorts[15] = 100;
  HopperFitted[0] = 1, HopperFitted[1] = 0, HopperFitted[2] = 0;
  for (int i = 0; i < kMeterCount; ++i) MeterNumbers[i] = i;
  const int32_t switches[4] = {32, 61, 59, 58};
  for (int i = 0; i < 4; ++i) SystemSwitchInputs[i] = switches[i];
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSettings(); }
  void TearDown() override { ResetSettings(); }

  template <class T>
  T* Find(const char* name, QWidget* in = nullptr) {
    T* w = (in ? in : static_cast<QWidget*>(&config))->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Opens the dialog as the menu does and runs `act` while it is shown; the
  // dialog must be closed by `act`.
  void Edit(const std::function<void()>& act) {
    bool ran = false;
    QTimer::singleShot(0, &config, [&] {
      EXPECT_TRUE(config.isVisible());
      act();
      ran = true;
    });
    config.Edit(labels);
    EXPECT_TRUE(ran);
  }

  // A mouse click on a check box or radio button's indicator.
  static void ClickBox(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
  static void Type(TCSpinEdit* edit, const char* text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }

  TDIPForm dip;
  TConfigForm config{&dip};
  std::array<QString, 8> labels{};
};

TEST_F(ConfigTest, FillsFromTheSettings) {
  InputPorts[13] = 0xFA;  // switches 1 and 3 on
  InputPorts[14] = 1;
  InputPorts[15] = 0;  // a game file may hold 0
  HopperFitted[2] = 5;
  MeterNumbers[3] = 7;
  labels[1] = "FREE PLAY";
  config.Fill(labels);
  EXPECT_EQ(Find<QComboBox>("StakeCombo")->currentText(), "25p");
  EXPECT_EQ(Find<QComboBox>("PrizeCombo")->currentText(), QString::fromUtf8("£15 Cash"));
  EXPECT_EQ(Find<QComboBox>("PercentCombo")->currentText(), "86%");
  EXPECT_EQ(Find<TCSpinEdit>("SpeedEdit")->text(), "1");
  EXPECT_TRUE(Find<QRadioButton>("MechParallel")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("MechBinary")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Hopper1Present")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Hopper2Present")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("ChkCasino")->isChecked());
  const bool on[8] = {true, false, true, false, false, false, false, false};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Find<QCheckBox>(QStringLiteral("Dil%1").arg(i + 1).toLatin1())->isChecked(), on[i]) << i;
  EXPECT_EQ(Find<TCSpinEdit>("TOUTEdit")->text(), "4");
  EXPECT_EQ(Find<TCSpinEdit>("BDEdit")->text(), "32");
  EXPECT_EQ(Find<TCSpinEdit>("TUEdit")->text(), "58");
  // Empty labels become their switch numbers in the labels themselves.
  const std::array<QString, 8> expected{"1", "FREE PLAY", "3", "4", "5", "6", "7", "8"};
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(Find<QLabel>("LblDil2")->text(), "FREE PLAY");
  EXPECT_EQ(Find<QLabel>("LblDil8")->text(), "8");
  EXPECT_EQ(config.windowTitle(), "Configuration");
  // A label of the game file is shown as stored, never as markup.
  labels[3] = "<b>HOLD</b>";
  config.Fill(labels);
  EXPECT_EQ(Find<QLabel>("LblDil4")->text(), "<b>HOLD</b>");
  EXPECT_EQ(Find<QLabel>("LblDil4")->textFormat(), Qt::PlainText);
}

// Closing by the close box keeps every edit, as OK does.
TEST_F(ConfigTest, EveryEditIsWrittenBackHoweverTheDialogCloses) {
  for (const bool byOk : {true, false}) {
    ResetSettings();
    Edit([&] {
      auto* stake = Find<QComboBox>("StakeCombo");
      stake->setFocus();
      QTest::keyClick(stake, Qt::Key_Up);  // 25p -> 20p
      auto* percent = Find<QComboBox>("PercentCombo");
      percent->setFocus();
      QTest::keyClick(percent, Qt::Key_Down);  // 86% -> 88%
      Type(Find<TCSpinEdit>("SpeedEdit"), "250");
      ClickBox(Find<QRadioButton>("MechParallel"));
      ClickBox(Find<QCheckBox>("Hopper1Present"));
      ClickBox(Find<QCheckBox>("Hopper2Present"));
      ClickBox(Find<QCheckBox>("Dil2"));
      ClickBox(Find<QCheckBox>("Dil8"));
      if (byOk) SaveTestImage(config.grab().toImage(), QStringLiteral("config_form"));
      Type(Find<TCSpinEdit>("REFEdit"), "2");
      Type(Find<TCSpinEdit>("RKEdit"), "79");
      if (byOk)
        QTest::mouseClick(Find<QPushButton>("BtnOK"), Qt::LeftButton);
      else
        config.close();
    });
    EXPECT_FALSE(config.isVisible());
    EXPECT_EQ(InputPorts[11], 0x29) << byOk;
    EXPECT_EQ(InputPorts[12], 10);
    EXPECT_EQ(InputPorts[15], 250);
    EXPECT_EQ(InputPorts[14], 1);
    EXPECT_EQ(InputPorts[9], 0xFF);
    EXPECT_EQ(InputPorts[13], 0xFF - 0x02 - 0x80);
    EXPECT_EQ(HopperFitted[0], 0);
    EXPECT_EQ(HopperFitted[1], 1);
    EXPECT_EQ(MeterNumbers[4], 2);
    EXPECT_EQ(SystemSwitchInputs[2], 79);
  }
}

// Untouched, the dialog still rewrites the settings: a pending coin goes back
// to the idle byte, the DIP cell keeps only its low byte, values out of range
// come back clamped. A combo box whose setting names no item leaves it alone.
TEST_F(ConfigTest, UntouchedDialogRewritesTheSettings) {
  struct Case {
    int32_t cell11, cell12, cell13, cell15, meter, coin;
    int32_t want11, want12, want13, want15, wantMeter;
  };
  const Case cases[] = {
      {0x39, 9, 0x1FE, 0, 7, 0xD1, 0x39, 9, 0xFE, 1, 4},
      {0x3B, 16, 0xFF, 20000, 0, 0xDF, 0x3B, 16, 0xFF, 10000, 0},  // prize 11 and percentage 16 name no item
      {0x59, -1, 0xFF, 100, 3, 0xDF, 0x59, -1, 0xFF, 100, 3},       // stake 5 names no item
  };
  for (const Case& c : cases) {
    InputPorts[11] = c.cell11, InputPorts[12] = c.cell12, InputPorts[13] = c.cell13;
    InputPorts[15] = c.cell15, MeterNumbers[0] = c.meter, InputPorts[9] = c.coin;
    Edit([&] { config.close(); });
    EXPECT_EQ(InputPorts[11], c.want11) << std::hex << c.cell11;
    EXPECT_EQ(InputPorts[12], c.want12) << c.cell12;
    EXPECT_EQ(InputPorts[13], c.want13);
    EXPECT_EQ(InputPorts[15], c.want15);
    EXPECT_EQ(MeterNumbers[0], c.wantMeter);
    EXPECT_EQ(InputPorts[9], 0xDF);
    EXPECT_EQ(InputPorts[14], 2);
  }
  // Picking only the prize keeps the stake part that named no item.
  InputPorts[11] = 0x5B;
  Edit([&] {
    auto* prize = Find<QComboBox>("PrizeCombo");
    prize->setFocus();
    QTest::keyClick(prize, Qt::Key_Down);  // from none to "(None)"
    QTest::keyClick(prize, Qt::Key_Down);  // "£3 Cash"
    config.close();
  });
  EXPECT_EQ(InputPorts[11], 0x51);
}

// A number typed out of range comes back clamped; a text that is no number
// reads as the lowest value.
TEST_F(ConfigTest, SpinEditsClampTypedText) {
  auto* speed = Find<TCSpinEdit>("SpeedEdit");
  auto* meter = Find<TCSpinEdit>("CINEdit");
  Edit([&] {
    config.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&config));
    Type(speed, "0");
    Type(meter, "9");
    EXPECT_EQ(meter->text(), "9");
    speed->setFocus();  // leaving the field clamps it
    EXPECT_EQ(meter->text(), "4");
    config.close();
  });
  EXPECT_EQ(InputPorts[15], 1);
  EXPECT_EQ(MeterNumbers[0], 4);
  Edit([&] {
    Type(speed, "x");  // no letters
    EXPECT_FALSE(speed->text().contains('x'));
    config.close();
  });
  EXPECT_EQ(InputPorts[15], 1);
  Edit([&] {
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(speed, Qt::Key_Delete);
    config.close();
  });
  EXPECT_EQ(InputPorts[15], 1);
  EXPECT_EQ(speed->text(), "1");
}

// "Edit Labels": OK stores the texts at once and shows them; Cancel and the
// close box change nothing.
TEST_F(ConfigTest, EditLabels) {
  labels = {"A", "B", "C", "D", "E", "F", "G", "H"};
  const auto original = labels;
  enum class How { Cancel, CloseBox, OkTyped, OkEmpty };
  for (const How how : {How::Cancel, How::CloseBox, How::OkTyped, How::OkEmpty}) {
    std::array<QString, 8> during{};
    QString shown;
    Edit([&] {
      QTimer::singleShot(0, &dip, [&] {
        EXPECT_TRUE(dip.isVisible());
        EXPECT_EQ(dip.windowTitle(), "DIP Labels");
        if (how == How::Cancel) SaveTestImage(dip.grab().toImage(), QStringLiteral("dip_form"));
        auto* edit3 = Find<QLineEdit>("Edit3", &dip);
        EXPECT_EQ(edit3->text(), labels[2]);
        for (int i = 0; i < 8; ++i) {
          auto* e = Find<QLineEdit>(QStringLiteral("Edit%1").arg(i + 1).toLatin1(), &dip);
          e->setFocus();
          QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClick(e, Qt::Key_Delete);
          if (how != How::OkEmpty) QTest::keyClicks(e, QStringLiteral("Sw%1").arg(i + 1));
        }
        if (how == How::Cancel) QTest::mouseClick(Find<QPushButton>("BtnCancel", &dip), Qt::LeftButton);
        if (how == How::CloseBox) dip.close();
        if (how == How::OkTyped || how == How::OkEmpty) QTest::mouseClick(Find<QPushButton>("BtnOK", &dip), Qt::LeftButton);
      });
      QTest::mouseClick(Find<QPushButton>("BtnEditLabs"), Qt::LeftButton);
      during = labels;  // stored before the options dialog closes
      shown = Find<QLabel>("LblDil3")->text();
      config.close();
    });
    switch (how) {
      case How::Cancel:
      case How::CloseBox:
        EXPECT_EQ(during, original);
        EXPECT_EQ(shown, "C");
        break;
      case How::OkTyped:
        EXPECT_EQ(during[2], "Sw3");
        EXPECT_EQ(during[7], "Sw8");
        EXPECT_EQ(shown, "Sw3");
        break;
      case How::OkEmpty:
        EXPECT_EQ(during, (std::array<QString, 8>{}));
        EXPECT_EQ(shown, "");
        break;
    }
    if (how == How::OkTyped) labels = original;
  }
  // The next opening turns the empty labels into switch numbers.
  config.Fill(labels);
  EXPECT_EQ(labels[0], "1");
  EXPECT_EQ(Find<QLabel>("LblDil1")->text(), "1");
  // The game's own labels, as the menu's command passes them.
  DipLabels[4] = QString();
  config.Fill(DipLabels);
  EXPECT_EQ(DipLabels[4], "5");
  for (QString& l : DipLabels) l.clear();
}

}  // namespace
