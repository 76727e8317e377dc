// The program ROM files: one file that is the program image from address 0,
// or a pair of the same size holding its even and its odd bytes. They are
// stored scrambled (descramble.h).
#pragma once

#include <QString>
#include <QStringList>

// The messages of the loader (caption, then text); each is shown with the
// error icon.
inline constexpr char kRomCountCaption[] = "Incorrect ROM Count";
inline constexpr char kRomCountText[] = "Sorry, don't know how to\rHandle that many ROMS";
inline constexpr char kRomSizeCaption[] = "Invalid ROMS";
inline constexpr char kRomSizeText[] = "ROM Files must be identical size";
inline constexpr char kRomReadFailedText[] = "The program ROM files could not be read: %1";
inline constexpr char kRomTooLargeText[] = "ROM Files too large: one file holds at most 8 MB, a pair 4 MB each";

// Creates the ROM and RAM images (BoardCreateImages), reads and descrambles
// the files, builds the program image in RomImage (the first name gives the
// even bytes of a pair), records Prog1FileName and Prog2FileName, resets the
// processor and sets ProgramLoaded; returns true then. Every failure is shown
// in a message box inside (a file that cannot be opened or read as its
// exception's class name and message, any other failure with its text), and
// the processor is left alone; nothing is thrown to the caller. The
// caller refreshes the debugger.
bool LoadProgramROMs(const QStringList& names);
