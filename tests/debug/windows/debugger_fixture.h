// The debugger window on the real board and core, with the counting loop of
// tests/fixtures/debugger_loop.s loaded as the program, driven by Qt events.
#pragma once

#include "qt_test_app.h"
#include "../../board/board_fixture.h"

#include "debfrm.h"
#include "msgbox.h"
#include "runhooks.h"
#include "thdtimer.h"
#include "ui_debfrm.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// Addresses in debugger_loop.s.
inline constexpr uint32_t kStart = 0x400, kLoop = 0x402, kMoveLong = 0x404, kMoveByte = 0x40A, kBranch = 0x410;
inline constexpr uint32_t kCount = 0x400000, kLowByte = 0x400010;
inline constexpr int32_t kLoopCycles = 54;  // 8 + 20 + 16 + 10

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreBoardStartState();
    std::memset(&CpuState, 0, sizeof CpuState);
    CyclesLeft = 0;
    CyclesHeld = 0;
    CyclesRequested = 0;
    std::ifstream f(KORV_FIXTURE_DIR "/debugger_loop.bin", std::ios::binary);
    ASSERT_TRUE(f) << "fixture debugger_loop.bin missing";
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(BoardWriteRom(0, image));
    CpuReset();
    ProgramLoaded = true;
    oldHook_ = SetMessageBoxHook([this](const TMessageBoxRequest& r) { messages.push_back(r); });
    form = std::make_unique<TDebugForm>();
    DebugForm = form.get();
    ui = &form->Controls();
  }

  void TearDown() override {
    form.reset();
    ProgramLoaded = false;
    SetMessageBoxHook(oldHook_);
  }

  static uint32_t Count() { return BoardReadLong(kCount); }
  static uint32_t Pc() { return CpuState.PC; }

  static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Replaces an edit's text the way a user does: select all, type.
  static void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }

  // Serves events until pred holds or a generous limit passes; returns pred().
  static bool PumpUntil(const std::function<bool()>& pred, int limitMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  static void PumpFor(int ms) { PumpUntil([] { return false; }, ms); }

  // Enabled states of Run, Stop, Step, Walk and Reset.
  std::vector<bool> Buttons() const {
    return {ui->BtnRun->isEnabled(), ui->BtnStop->isEnabled(), ui->BtnStep->isEnabled(), ui->BtnWalk->isEnabled(),
            ui->BtnReset->isEnabled()};
  }

  std::unique_ptr<TDebugForm> form;
  Ui::TDebugForm* ui = nullptr;
  std::vector<TMessageBoxRequest> messages;

 private:
  TMessageBoxHook oldHook_;
};

inline const std::vector<bool> kStopped = {true, false, true, true, true};
inline const std::vector<bool> kRunning = {false, true, false, false, true};
