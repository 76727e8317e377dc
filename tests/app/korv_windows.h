// The program's windows for the shell's tests: created once per test
// executable by the start-up code itself, under the program's own
// application class, and destroyed (last created first) before the
// application object goes.
#pragma once

#include "qt_test_app.h"

#include "mainform.h"
#include "msgbox.h"
#include "startup.h"

#include <memory>
#include <vector>

inline std::vector<QWidget*>& KorvWindowList() {
  static std::vector<QWidget*> windows;
  return windows;
}

inline const std::vector<QWidget*>& KorvWindows() {
  if (KorvWindowList().empty()) KorvWindowList() = CreateWindows();
  return KorvWindowList();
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
