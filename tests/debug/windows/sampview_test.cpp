// The sample player on the real sound chip: the list it builds from the
// decoded sound ROM, play and stop by hand, and its behaviour with no sound
// ROM and on a silent output.
#include "sampview.h"

#include "qt_test_app.h"
#include "snd7759.h"
#include "sndrom.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <memory>

namespace {

// One bank of samples 0 to count - 1 (global indices 1 to count), each
// nibbles[k] long.
std::vector<uint8_t> SoundRom(const std::vector<size_t>& nibbles) {
  TSoundRomBank bank;
  for (size_t n : nibbles) {
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(9000 * std::sin(static_cast<double>(i) * 0.1));
    bank.Streams.push_back(EncodeAdpcm(pcm).Stream);
  }
  return BuildSoundRom({bank});
}

class SamplePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundInit(TAudioDevice::OpenFakeClock());
    form_ = std::make_unique<TSampleForm>();
  }
  void TearDown() override {
    form_.reset();
    SoundInit(TAudioDevice::OpenFakeClock());
  }

  // 37 samples of 600 + 20 k nibbles: global indices 1 to 37, TotalSamples 38.
  static void Load37() {
    std::vector<size_t> lengths;
    for (size_t k = 0; k < 37; ++k) lengths.push_back(600 + 20 * k);
    ASSERT_EQ(LoadSoundRomImage(SoundRom(lengths), "test.snd"), "");
    ASSERT_EQ(TotalSamples, 38);
  }

  QTreeWidget* List() { return form_->findChild<QTreeWidget*>("SampleList"); }
  QPushButton* Button(const char* name) { return form_->findChild<QPushButton*>(name); }

  // Selects the row that shows the ID with a mouse click on it.
  void ClickRow(const QString& id) {
    const QList<QTreeWidgetItem*> found = List()->findItems(id, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << id.toStdString();
    List()->scrollToItem(found.first());
    const QRect r = List()->visualItemRect(found.first());
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_TRUE(found.first()->isSelected());
  }
  static bool Playing(int32_t index) { return SampleBuffers[index] && SoundDevice->IsPlaying(SampleBuffers[index]); }

  std::unique_ptr<TSampleForm> form_;
};

TEST_F(SamplePlayerTest, WindowHasItsCaptionControlsAndColumns) {
  EXPECT_EQ(form_->windowTitle(), "Sample Player");
  EXPECT_EQ(form_->size(), QSize(313, 238));
  EXPECT_EQ(List()->geometry(), QRect(8, 8, 209, 217));
  EXPECT_EQ(List()->headerItem()->text(0), "ID");
  EXPECT_EQ(List()->headerItem()->text(1), "Size");
  EXPECT_EQ(List()->columnWidth(1), 150);
  EXPECT_EQ(Button("BtnPlay")->text(), "Pl&ay");
  EXPECT_EQ(Button("BtnStop")->text(), "&Stop");
  EXPECT_EQ(Button("BtnPlay")->pos(), QPoint(224, 32));
  EXPECT_EQ(Button("BtnStop")->pos(), QPoint(224, 64));
  EXPECT_EQ(Button("BtnClose")->pos(), QPoint(224, 192));
}

TEST_F(SamplePlayerTest, ListsEverySampleButTheFirstWithItsDecodedSize) {
  Load37();
  form_->show();
  ASSERT_EQ(List()->topLevelItemCount(), 37);
  for (int row = 0; row < 37; ++row) {
    const int32_t n = row + 1;
    EXPECT_EQ(List()->topLevelItem(row)->text(0), QString::number(n));
    EXPECT_EQ(List()->topLevelItem(row)->text(1), QStringLiteral("%1").arg(SampleLength[n], 8, 16, QLatin1Char('0')));
  }
  // Two values (left, right) per nibble.
  EXPECT_EQ(List()->topLevelItem(0)->text(1), "000004b0");
  SaveTestImage(form_->grab().toImage(), "sampview_window");
}

TEST_F(SamplePlayerTest, PlayStartsTheChosenRowFromItsStartAndStopEndsIt) {
  Load37();
  form_->show();
  ClickRow("12");
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  EXPECT_EQ(CurrentSample, 12);
  EXPECT_TRUE(Playing(12));

  // Part-way through sample 12, another row starts from its beginning.
  SoundDevice->AdvanceClock(SampleBuffers[12]->DurationMicros() / 2);
  ClickRow("20");
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  EXPECT_FALSE(Playing(12));
  EXPECT_TRUE(Playing(20));
  SoundDevice->AdvanceClock(SampleBuffers[20]->DurationMicros() - 1);
  EXPECT_TRUE(Playing(20));

  QTest::mouseClick(Button("BtnStop"), Qt::LeftButton);
  EXPECT_FALSE(Playing(20));
  EXPECT_EQ(CurrentSample, 0);
  QTest::mouseClick(Button("BtnStop"), Qt::LeftButton);  // nothing plays: nothing changes
  EXPECT_EQ(CurrentSample, 0);
}

TEST_F(SamplePlayerTest, PlayWithoutASelectedRowDoesNothing) {
  Load37();
  PlaySampleIndex(3);  // the program's own sample
  form_->show();
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  EXPECT_EQ(CurrentSample, 3);
  EXPECT_TRUE(Playing(3));
}

TEST_F(SamplePlayerTest, SampleThatDecodedToNothingIsListedAndPlaysNothing) {
  ASSERT_EQ(LoadSoundRomImage(SoundRom({700, 700, 700}), "test.snd"), "");
  // A stream always holds one block, so the tables are set as such a load leaves them.
  SoundDevice->ReleaseBuffer(SampleBuffers[2]);
  SampleBuffers[2] = nullptr;
  SampleLength[2] = 0;
  form_->show();
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_EQ(List()->topLevelItem(1)->text(1), "00000000");
  ClickRow("2");
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  EXPECT_EQ(CurrentSample, 0);
}

TEST_F(SamplePlayerTest, EveryWayOfClosingStopsTheSound) {
  Load37();
  const auto closeBy = std::vector<std::pair<const char*, std::function<void()>>>{
      {"OK button", [this] { QTest::mouseClick(Button("BtnClose"), Qt::LeftButton); }},
      {"close box", [this] { form_->close(); }},
      {"Escape", [this] { QTest::keyClick(form_.get(), Qt::Key_Escape); }},
  };
  for (const auto& way : closeBy) {
    const char* how = way.first;
    const std::function<void()>& close = way.second;
    // Shown modally, as the main window does; the clicks run inside its loop.
    QTimer::singleShot(0, form_.get(), [&] {
      ClickRow("5");
      QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
      EXPECT_TRUE(Playing(5)) << how;
      close();
    });
    const int result = form_->exec();
    EXPECT_FALSE(Playing(5)) << how;
    EXPECT_EQ(CurrentSample, 0) << how;
    EXPECT_EQ(result, std::string(how) == "OK button" ? QDialog::Accepted : QDialog::Rejected) << how;
  }
}

TEST_F(SamplePlayerTest, ListIsEmptyBeforeASoundRomAndRebuiltAtTheNextShowing) {
  ASSERT_EQ(TotalSamples, -1);
  form_->show();
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  QTest::mouseClick(Button("BtnStop"), Qt::LeftButton);
  EXPECT_EQ(CurrentSample, 0);
  form_->hide();

  Load37();
  form_->show();
  EXPECT_EQ(List()->topLevelItemCount(), 37);
}

// No output device could be opened: the chip plays on a silent device with
// the same timing, and the window neither hangs nor fails.
TEST_F(SamplePlayerTest, SilentOutputPlaysAndStopsWithoutHanging) {
  SoundInit(TAudioDevice::OpenSilent());
  form_->show();
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  form_->hide();

  Load37();
  form_->show();
  ClickRow("37");
  QTest::mouseClick(Button("BtnPlay"), Qt::LeftButton);
  EXPECT_TRUE(Playing(37));
  QTest::mouseClick(Button("BtnStop"), Qt::LeftButton);
  EXPECT_FALSE(Playing(37));
}

}  // namespace
