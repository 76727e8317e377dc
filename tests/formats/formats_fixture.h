// Shared set-up for the shell's file tests: a temporary folder for real
// files, the game settings at their start values, and the message boxes
// recorded in place of being shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gamestate.h"
#include "hrdware.h"
#include "msgbox.h"
#include "qor.h"
#include "qt_test_app.h"
#include "snd7759.h"

// Lets googletest print a request in failure output as its text, caption and icon number.
inline void PrintTo(const TMessageBoxRequest& r, std::ostream* os) {
  *os << '{' << r.text.toStdString() << " | " << r.caption.toStdString() << " | " << int(r.icon) << '}';
}
// Used by EXPECT_EQ on vectors of requests; only text, caption and icon are compared.
inline bool operator==(const TMessageBoxRequest& a, const TMessageBoxRequest& b) {
  return a.text == b.text && a.caption == b.caption && a.icon == b.icon;
}

inline constexpr char kTitle[] = "KORVA";

class AppFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp stops the test before any file is written or any hook is set.
    ASSERT_TRUE(dir_.isValid());
    // From here on, each message box is appended to shown instead of being displayed. The earlier
    // hook is kept so TearDown can put it back.
    previousHook_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) { shown.push_back(r); });
    SetApplicationTitle(kTitle);
    // The settings are globals that outlive each test, so every test starts from the same values.
    ResetSettings();
  }
  void TearDown() override { SetMessageBoxHook(previousHook_); }

  // The main window's start values; no file names recorded, no messages.
  void ResetSettings() {
    shown.clear();
    // These start values are what an empty game file is rewritten with: PCKEY=9, SPKEY=57 (0x39),
    // DIPS=255, SPEED=100 and COIN=BINARY for 2.
    InputPorts[9] = 0x00;
    InputPorts[11] = 0x39;
    InputPorts[12] = 9;
    InputPorts[13] = 0xFF;
    InputPorts[14] = 2;
    InputPorts[15] = 100;
    for (int i = 0; i < kMeterCount; ++i) {
      MeterNumbers[i] = i;
      MeterReadings[i] = 0;
      MeterOdometers[i] = nullptr;
    }
    HopperFitted[0] = 1;
    HopperFitted[1] = HopperFitted[2] = 0;
    std::fill(std::begin(DipLabels), std::end(DipLabels), QString());
    GameFileName.clear();
    GameFileLoaded = false;
    GameFileNames = {};
    LayoutFileName.clear();
    Prog1FileName.clear();
    Prog2FileName.clear();
    SoundFileName.clear();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void WriteFile(const QString& name, std::string_view bytes) const {
    QFile f(Path(name));
    // An ASSERT_ inside this void helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }
  void WriteFile(const QString& name, const std::vector<uint8_t>& bytes) const {
    WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string ReadFile(const QString& name) const {
    QFile f(Path(name));
    // A placeholder rather than an empty result, so a file that is missing never equals an
    // expected empty file.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  std::string FileStart(const QString& name, std::string_view expected) const {
    // Cuts the contents to the length of expected, so a check covers only the opening bytes; a
    // shorter file gives a shorter result and fails.
    return ReadFile(name).substr(0, expected.size());
  }
  // The names in the folder, sorted.
  QStringList Entries() const {
    // Hidden names are listed too, so no leftover file escapes the check.
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir_;
  std::vector<TMessageBoxRequest> shown;

 private:
  TMessageBoxHook previousHook_;
};
