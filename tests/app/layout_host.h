// A plain window with a workspace, standing in for the main window, on the
// board in its start state, with the debugger's run control; components are
// added as a layout read would add them.
#pragma once

#include "../board/board_fixture.h"
#include "debfrm.h"
#include "fruitworkspace.h"
#include "qt_test_app.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

struct TLayoutHost {
  std::unique_ptr<TDebugForm> debug;
  QWidget window;
  TFruitWorkspace* workspace;

  TLayoutHost() {
    RestoreBoardStartState();
    debug = std::make_unique<TDebugForm>();
    DebugForm = debug.get();
    window.resize(400, 300);
    workspace = new TFruitWorkspace(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workspace);
  }
  ~TLayoutHost() {
    debug.reset();
    ProgramLoaded = false;
    RestoreBoardStartState();
  }

  template <class T>
  T* Add(int32_t tag, QRect bounds = QRect(0, 0, 40, 40)) {
    auto* c = new T(workspace);
    SetTagOf(c, tag);
    c->setGeometry(bounds);
    c->show();
    return c;
  }
};
