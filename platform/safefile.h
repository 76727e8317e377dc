// Writing a file whole or not at all. The bytes go to a temporary file in the
// same folder (.korv.XXXXXX), which replaces the old file by a rename only once all of it is
// written and flushed to the disk; a failed write (full disk, a killed
// process) leaves the old file as it was.
#pragma once

#include <QString>
#include <cstddef>

// The name goes through LookupFileName, so an existing file whose name
// differs only in case is the one replaced; a symbolic link is followed and
// its target replaced. The new file keeps the old one's permissions.
// Raises EFCreateError "Cannot create file <name>" when no file can be made
// in the folder or the file there cannot be written in place (read-only, or
// not a regular file), leaving it as it is; EWriteError "Cannot write file
// <name>" when the writing or the replacing fails.
void SaveFileSafely(const QString& fileName, const void* data, size_t size);
