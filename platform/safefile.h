// Writing a file whole or not at all. The bytes go to a temporary file in the
// same folder (.korv.XXXXXX), which replaces the old file by a rename only once all of it is
// written and flushed to the disk; a failed write (full disk, a killed
// process) leaves the old file as it was.
#pragma once

#include "fileid.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>

// The name goes through LookupFileName, so an existing file whose name
// differs only in case is the one replaced; a symbolic link is followed and
// its target replaced. The new file keeps the old one's permissions.
// Raises EFCreateError "Cannot create file <name>" when no file can be made
// in the folder or the file there cannot be written in place (read-only, or
// not a regular file), leaving it as it is; EWriteError "Cannot write file
// <name>" when the writing or the replacing fails. With over given, the old
// file is replaced only while the name still holds that very file, as asked
// just before the rename: where another file (or none) stands there by then,
// nothing is written and the result is empty. Returns the file written.
std::optional<TFileId> SaveFileSafely(const QString& fileName, const void* data, size_t size,
                                      std::optional<TFileId> over = std::nullopt);

// Makes an empty file of this program's own in the folder of target, under
// a name no other process uses (.korv.XXXXXX), with the permissions target
// has, or those a new file gets where target does not exist. Returns its
// descriptor, open for reading and writing, with its name in ownName; -1
// when none can be made there.
int MakeFileBeside(const QString& target, QByteArray& ownName);
