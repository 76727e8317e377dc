// The system's text is 8-bit Windows-1252. These convert it to and from
// QString by our own table, so nothing depends on the host's locale.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same number, so any byte string survives a round trip.
QString FromAnsi(std::string_view bytes);

// A character with no byte in the code page becomes '?'.
std::string ToAnsi(const QString& text);
