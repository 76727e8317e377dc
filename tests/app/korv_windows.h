// The program's windows for the shell's tests: created once per test
// executable by the start-up code itself, under the program's own
// application class, and destroyed (last created first) before the
// application object goes.
#pragma once

#include "qt_test_app.h"

#include "about.h"
#include "config.h"
#include "debfrm.h"
#include "iomon.h"
#include "labeldips.h"
#include "mainform.h"
#include "msgbox.h"
#include "progress.h"
#include "sampview.h"
#include "startup.h"

#include <memory>
#include <vector>

inline std::vector<QWidget*>& KorvWindowList() {
  static std::vector<QWidget*> windows;
  return windows;
}

// The application title as start-up left it.
inline QString& TitleAtStart() {
  static QString title;
  return title;
}

// Other tests of the same executable make and drop their own debugger or
// monitor; each call points the program's globals at its windows again.
inline const std::vector<QWidget*>& KorvWindows() {
  auto& windows = KorvWindowList();
  if (windows.empty()) {
    windows = CreateWindows();
    TitleAtStart() = ApplicationTitle();
  }
  SetApplicationTitle(TitleAtStart());
  MainForm = qobject_cast<TMainForm*>(windows[0]);
  DebugForm = qobject_cast<TDebugForm*>(windows[1]);
  AboutForm = qobject_cast<TAboutForm*>(windows[2]);
  IOForm = qobject_cast<TIOForm*>(windows[3]);
  ConfigForm = qobject_cast<TConfigForm*>(windows[4]);
  SampleForm = qobject_cast<TSampleForm*>(windows[5]);
  DIPForm = qobject_cast<TDIPForm*>(windows[6]);
  ProgressForm = qobject_cast<TProgressForm*>(windows[7]);
  return windows;
}

class KorvWindowsEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    auto& windows = KorvWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
    windows.clear();
  }
};

inline const bool kKorvApplicationChosen = (TestAppMaker() = [](int& argc, char** argv) -> std::unique_ptr<QApplication> {
  return std::make_unique<TKorvApplication>(argc, argv);
}, true);
inline const bool kKorvWindowsEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new KorvWindowsEnvironment), true);

// Records the message boxes in place of showing them, for the life of the object.
class TMessageRecorder {
 public:
  TMessageRecorder() {
    previous_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) {
      shown.push_back(r);
      if (onShow) onShow(r);
    });
  }
  ~TMessageRecorder() { SetMessageBoxHook(previous_); }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  std::vector<TMessageBoxRequest> shown;
  // Runs while a message box would be open (the caller waits for it).
  std::function<void(const TMessageBoxRequest&)> onShow;

 private:
  TMessageBoxHook previous_;
};
