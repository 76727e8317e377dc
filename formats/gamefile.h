// The game file: a small text file of KEY=value lines that names the game's
// program ROM, sound ROM and layout files and holds its settings. Read once at
// the start of the game load, rewritten once when the main window closes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "gamestate.h"

// Reads the game file at path: applies every setting it holds to its target
// (InputPorts, DipLabels, MeterNumbers, the meter readings, HopperFitted) and
// hands back the four file names it gives (empty when absent). Returns false,
// having changed no setting, when the file cannot be opened or read.
// Records the outcome in GameFileLoaded and the names in GameFileNames.
bool LoadGameFile(const QString& path, TGameFileNames& names);

// The reader's work on the file's bytes (8-bit text, CR LF or LF line ends).
void ApplyGameFileText(std::string_view text, TGameFileNames& names);

// Rewrites the game file at path with all 30 keys in their fixed order, lines
// ending in CR LF, written safely (platform/safefile.h). Writes nothing when
// the game file read last could not be read. A file that cannot be written is
// reported in a message box.
void SaveGameFile(const QString& path);

// The bytes SaveGameFile writes.
std::string GameFileText();
