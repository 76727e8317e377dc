// The RAM file keeps the board's 16 KB of RAM between runs, beside the game
// file: exactly the bytes of RamImage, the byte of 0x400000 first.
#pragma once

#include <QString>

// The game file's path with the extension of its own name replaced by "ram"
// (GAME.QOR keeps its RAM in GAME.ram); a name without an extension gets
// ".ram" appended. A dot in a folder name is not an extension.
QString RamFileName(const QString& gameFileName);

// A step of the game load, after the program ROMs: when the RAM file and
// RamImage exist, reads up to 16384 bytes into RamImage from its start (a
// shorter file fills only the start; an empty one, a fresh RAM, leaves RAM as
// it is). Where the load holds the RAM file open (heldFile, a descriptor of
// this program's), it is read through that descriptor, so what is read is
// the file held, whatever has become of its name. A file that cannot be
// read, and a name that holds something other than a file ("<path> is not a
// file"), are shown in a message box. Returns whether the RAM file was read:
// only then is it this run's to write at exit.
bool LoadRAMFile(const QString& gameFileName, int heldFile = -1);

// The first step of the main window's close: when RamImage exists, writes its
// 16384 bytes safely (platform/safefile.h); no RAM image, no file. The name
// is written only while it holds the very file (device and inode) that
// LoadRAMFile read or this function last wrote, or holds nothing (then it is
// claimed first, so that of two copies' exits only one takes it). A file that
// could not be read (or was never read), one that has taken the place of the
// file read (another copy's RAM, saved after this run's load), and a name
// that holds no file, are left as they are, and a message box says the RAM
// was not saved and why. A file that cannot be written (a read-only one
// included) is shown in a message box.
void SaveRAMFile(const QString& gameFileName);
