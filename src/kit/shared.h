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
// the sysop's screen every collision is reported, not only long ones. A file
// refused as a link or as no regular file is named in the sysop's log.
// `error`, when given, learns how the open ended.
platform::File nopen(Kit& kit, std::string_view path, unsigned access, platform::OpenError* error = nullptr);

// An append to a shared file: where its bytes went, so that an order that
// fails later can take them out again.
struct Appended {
    std::string path;
    std::int64_t at = -1;  // offset of the first byte; -1: nothing appended
    std::string bytes;
    bool created = false;  // the append made the file
};
enum class AppendResult { done, openfailed, writefailed };
// Appends `bytes` to the file in one write under the exclusive open (created
// when missing), so appends of several nodes never mix, and flushes it to
// stable storage before it is closed. A write, sync or close that fails takes
// the bytes back out: the file never keeps part of them. `where`, when
// given, learns where a done append went.
AppendResult appendwhole(Kit& kit, std::string_view path, std::string_view bytes, Appended* where = nullptr);
// Takes appended bytes out of their file again; what other nodes appended
// after them moves up in their place. A file the append made goes again when
// nothing else was put in it. The bytes are found where they were put, or
// further up when the sysop has cleared the part of the file before them
// since; a file the sysop deleted took them along (true). False when the
// file no longer holds them, or could not be changed.
bool takeback(Kit& kit, const Appended& appended);

// Shows a whole text file (attribute codes work, Ctrl-C stops it), a block
// at a time. The path is upper-cased first, as the door has always shown
// it. It may be a link, but only to a regular file. On the sysop's screen
// form feeds in the file page the display. Returns the bytes of the file
// read (under the readers' lock, so never in the middle of a writer's
// append; all of it unless Ctrl-C or a hang-up stopped the showing), or -1
// when it could not be opened or read.
std::int64_t printfile(Kit& kit, std::string path);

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
