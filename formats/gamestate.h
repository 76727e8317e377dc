// What the main window keeps about the game of this run: the game file, the
// names of the files that were loaded, the DIP switches' labels and the meter
// readings. The game file reader and writer, the program ROM loader and the
// options dialogs share it. GUI thread only.
#pragma once

#include <QString>
#include <cstdint>

#include "qor.h"

// The four file names a game file gives.
struct TGameFileNames {
  QString Prog1, Prog2, Sound, Layout;
};

// The chosen game file's full path; set before the game file is read and never
// cleared. When it is not empty, closing the main window saves the RAM file
// and the game file.
extern QString GameFileName;
// Whether the last game file read could be read. A game file that could not
// be read is never rewritten (it would be replaced by settings it never held).
extern bool GameFileLoaded;
// The names the last game file read held, as it held them. The rewrite writes
// these back, so the next run names the same files.
extern TGameFileNames GameFileNames;

// Names of the files loaded in this run, recorded by their loaders when the
// file was loaded (the program ROM loader records both program ROM names; the
// sound ROM loader records its own SoundFileName, board/snd7759.h).
extern QString LayoutFileName;
extern QString Prog1FileName;
extern QString Prog2FileName;

// Labels of DIP switches 1 to 8, shown and edited in the options dialog.
inline constexpr int kDipCount = 8;
extern QString DipLabels[kDipCount];

// The meter readings (cash in, cash out, tokens in, tokens out, refill). The
// I/O monitor's odometers (MeterOdometers, board/qor.h) hold them while they
// exist; these hold them when an odometer is not attached, and whoever
// attaches one seeds it from here.
extern uint32_t MeterReadings[kMeterCount];
