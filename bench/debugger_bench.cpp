// One run-loop tick at speed 100 (a slice of 750000 cycles and the debugger's
// refresh) with the board test program (tests/fixtures/board_timer.s), with
// the debugger window shown or hidden and "Follow" on or off, offscreen.
//
//   korv_debugger_bench [ticks] [case]      case: shown-following, shown-not,
//                                           hidden-following or hidden-not
//   valgrind --tool=callgrind --toggle-collect="TDebugForm::UpdateDisplay()" (on one line)
//            korv_debugger_bench 50 hidden-not
//
// For each case: the whole tick (TDebugForm::UpdateStuff), the slice alone
// (CpuRun) and the refresh alone (TDebugForm::UpdateDisplay after a slice),
// as medians over the ticks, and the paint that a shown window does in the
// event loop after the tick.
#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cpu.h"
#include "debfrm.h"
#include "fonts.h"
#include "bench_image.h"
#include "qor.h"
#include "ui_debfrm.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSpeed = 100;
constexpr int32_t kSliceCycles = 75000000 / kSpeed;

bool LoadProgram() {
  if (!LoadBenchImage(KORV_BENCH_IMAGE)) return false;
  InputPorts[15] = kSpeed;
  CpuReset();
  ProgramLoaded = true;
  CpuRun(kSliceCycles);  // past the set-up
  return true;
}

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double Time(F&& f) {
  const auto t0 = Clock::now();
  f();
  return Us(Clock::now() - t0);
}

void RunCase(TDebugForm& form, bool shown, bool follow, int ticks) {
  form.Controls().ChkFollow->setChecked(follow);
  if (shown) form.show(); else form.hide();
  QApplication::processEvents();
  std::vector<double> tick, slice, refresh, paint;
  for (int i = 0; i < ticks; ++i) {
    tick.push_back(Time([&] { form.UpdateStuff(); }));
    paint.push_back(Time([] { QApplication::processEvents(); }));
    slice.push_back(Time([] { CpuRun(kSliceCycles); }));
    refresh.push_back(Time([&] { form.UpdateDisplay(); }));
    QApplication::processEvents();
  }
  const double s = Median(slice), r = Median(refresh);
  std::printf("%-7s %-10s tick %7.1f us  slice %7.1f us  refresh %6.1f us (%5.2f %% of the slice)  paint after %6.1f us\n",
              shown ? "shown" : "hidden", follow ? "following" : "not", Median(tick), s, r, 100.0 * r / s,
              Median(paint));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
  if (!LoadProgram()) return 1;
  TDebugForm form;
  DebugForm = &form;
  const char* only = argc > 2 ? argv[2] : nullptr;
  std::printf("%d ticks of %d cycles each case, medians\n", ticks, kSliceCycles);
  for (const bool shown : {true, false})
    for (const bool follow : {true, false}) {
      char name[32];
      std::snprintf(name, sizeof name, "%s-%s", shown ? "shown" : "hidden", follow ? "following" : "not");
      if (!only || std::strcmp(only, name) == 0) RunCase(form, shown, follow, ticks);
    }
  return 0;
}
