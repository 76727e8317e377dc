// The game file: a small text file of KEY=value lines that names the game's
// program ROM, sound ROM and layout files and holds its settings. Read once at
// the start of the game load, rewritten once when the main window closes.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamestate.h"

// No game file comes near this size; a larger file is refused unread.
inline constexpr int64_t kMaxGameFileSize = 1 << 20;
// Caption of the messages that refuse a file as a game file.
inline constexpr char kNotAGameCaption[] = "Cannot Open Game";

// Reads the game file at path: applies every setting it holds to its target
// (InputPorts, DipLabels, MeterNumbers, the meter readings, HopperFitted) and
// hands back the four file names it gives (empty when absent). The DIP labels
// start empty for every game file read. Returns false, having changed no
// setting, when the file cannot be opened or read (no message), and when it
// is no game file: larger than kMaxGameFileSize, or holding no KEY=value line
// of a known key while some line is neither blank nor a bare key (a message
// box names the file).
// Records the outcome in GameFileLoaded and the names in GameFileNames.
bool LoadGameFile(const QString& path, TGameFileNames& names);

// The reader's work on the file's bytes: 8-bit text, lines ending in CR LF,
// LF or CR, a UTF-8 byte-order mark at the start skipped. Returns false,
// having applied nothing, when the text is no game file (above).
bool ApplyGameFileText(std::string_view text, TGameFileNames& names);

// Rewrites the game file at path with all 30 keys in their fixed order, lines
// ending in CR LF, written safely (platform/safefile.h). The file names are
// written as the game file held them. Writes nothing when the game file read
// last could not be read or was no game file. A file that cannot be written
// (a read-only one included) is reported in a message box.
void SaveGameFile(const QString& path);

// The bytes SaveGameFile writes.
std::string GameFileText();
