// One QApplication for a whole Qt test executable, rendering offscreen with
// the font substitutions of the program. Include it from every Qt test file.
#pragma once

#include "fonts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The application class a test executable runs under: a plain QApplication
// unless a folder's tests put their own maker here before the tests start.
using QtAppMaker = std::unique_ptr<QApplication> (*)(int& argc, char** argv);
inline QtAppMaker& TestAppMaker() {
  static QtAppMaker maker = nullptr;
  return maker;
}

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, caches and the file dialog's history of this test run (and of
    // the programs it starts) go to a folder of its own, never the user's.
    home_ = std::make_unique<QTemporaryDir>();
    if (home_->isValid()) {
      for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString folder = home_->filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        qputenv(name, folder.toLocal8Bit());
      }
    }
    app_ = TestAppMaker() ? TestAppMaker()(argc_, argv_) : std::make_unique<QApplication>(argc_, argv_);
    InstallFontSubstitutions();
  }
  void TearDown() override {
    app_.reset();
    home_.reset();
  }

 private:
  int argc_ = 1;
  char name_[16] = "korv_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QTemporaryDir> home_;
};

inline const bool kQtAppEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new QtAppEnvironment), true);

// Keeps a picture a test grabbed in the build tree, for people to look at.
inline void SaveTestImage(const QImage& image, const QString& name) {
  QDir().mkpath(QStringLiteral(KORV_TEST_OUTPUT_DIR));
  image.save(QStringLiteral(KORV_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
}
