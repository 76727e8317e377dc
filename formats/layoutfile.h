// Layout files: the machine's front panel as the game file names it. A layout
// is scrambled as a whole and is either plain or a compression container
// whose content is a plain layout: a header of 167 32-bit integers (flags,
// counts, reel-symbol flags, the main window's bounds), then the backdrop
// bitmap, the display, the reels, their symbol pictures and the other
// components, each component as a component stream.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class TFruitWorkspace;

inline constexpr int kLayoutHeaderSize = 668;
inline constexpr int kContainerTestOffset = 636;
// The largest layout a container may unpack to, and the largest layout file
// that is read at all.
inline constexpr int64_t kMaxLayoutSize = int64_t(256) << 20;
// The memory a layout read may take together: the file's bytes and the
// unpacked layout while they are read, every decoded picture (backdrop, reel
// symbols and composed reel pictures, lamp and button pictures) and the
// components' records. Far above any real layout. The surfaces the drawn
// components paint through are bounded apart (kSurfaceMemory), since they
// follow the window's size after the read.
inline constexpr int64_t kLayoutMemoryBudget = int64_t(256) << 20;

// Where the read shows its progress: the progress window's status label and
// current-step bar (0-100). Each call repaints at once. Either may be empty.
struct TLayoutProgress {
  std::function<void(const QString& text)> SetStatus;
  std::function<void(int percent)> SetPosition;
};

// What the read works on, from the main window.
struct TLayoutTarget {
  TFruitWorkspace* Workspace = nullptr;  // parent of every component; its Background takes the backdrop
  QWidget* Window = nullptr;             // takes Width, Height, Top and Left as outer bounds (may be none)
  const QImage* ReelMask = nullptr;      // the picture every reel of a plain layout takes as LampMask
  TLayoutProgress Progress;
  std::function<void()> WireForPlay;     // run after a read that completed
};

// Symbol picture i + 1 of reel r, as the last layout stored it.
extern QImage ReelImages[6][24];
// The read that completes sets LayoutFileName (gamestate.h) to its file name.

// Reads the layout file into components on the workspace and files them and
// the header's counts in LayoutTables. Every failure is shown in a message box
// (exception class name followed by its message) and ends the read; what was
// read before it stays. A layout whose pictures would pass the memory budget
// is refused before the picture that would pass it is made. Returns true when
// the read completed.
bool LoadLayoutFile(const QString& fileName, const TLayoutTarget& target);
