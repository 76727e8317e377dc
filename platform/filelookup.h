// File names as game files hold them, written on a system whose folders are
// separated by '\' and whose names ignore case. Every file the program opens
// is looked up here first, so a game copied from such a system loads as it
// stands.
#pragma once

#include <QString>
#include <string>

// '\' separates folders as '/' does, and each part of the path is found in
// its folder with case ignored (an exact match is taken first); a part that
// no entry matches as written is tried without its trailing blanks and dots,
// which Windows drops from names. From the
// first part that no entry matches, the rest is kept as written, so the
// result names the file that would be created. A name that exists as it is
// comes back unchanged.
QString LookupFileName(const QString& name);
// The same for a name in the host's 8-bit file-name encoding.
std::string LookupFileName(const std::string& name);

// Whether a regular file (not a folder, pipe or device) of that name exists,
// after the lookup.
bool FileExists(const QString& name);
