// Shared files and small helpers: the shared-mode open with retries, showing a
// file, and the text and number helpers every part of the door uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "kit/usernames.h"
#include "platform/files.h"
#include "records/text.h"

namespace kit {

// Opens with the share mode of the access (read-only: deny-write; any
// writing: deny-all), retrying an access-denied open as the system always has.
// An invalid File stands for the failed open (-1); errno then tells why. On
// the sysop's screen every collision is reported, not only long ones.
platform::File nopen(Kit& kit, std::string_view path, unsigned access);

// Shows a whole text file (attribute codes work, Ctrl-C stops it). The path
// is upper-cased first, as the door has always shown it. On the sysop's
// screen form feeds in the file page the display.
void printfile(Kit& kit, std::string path);

// Cuts at the first TAB, strips trailing bytes 0-32 (the sysop utility's
// form, Trim::lowandhigh, 128-255 as well); returns the new length.
std::size_t trimright(std::string& text, records::Trim trim = records::Trim::low);

// 1 when a regular file matches the path or wildcard pattern, else 0.
int fileexists(std::string_view pattern);
// Size of the first regular file matching, -1 when none does.
std::int32_t filesize(std::string_view pattern);

// 1234567 -> "1,234,567".
std::string withcommas(std::uint32_t value);
// Hexadecimal digits up to the first NUL or blank; other bytes are not refused.
std::uint32_t hextolong(std::string_view text);

// Waits about ms milliseconds (at most 30000) in whole timer ticks of 55 ms,
// ending early on Ctrl-Break.
void timedwait(Kit& kit, std::uint16_t ms);

}  // namespace kit
