// Shared files and small helpers: the shared-mode open with retries, showing a
// file, the host's user-name file, and text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "platform/files.h"

namespace kit {

// Opens with the share mode of the access (read-only: deny-write; any
// writing: deny-all), retrying an access-denied open as the system always has.
platform::File nopen(Kit& kit, std::string_view path, unsigned access);
void printfile(Kit& kit, std::string path);
std::string username(Kit& kit, std::uint16_t usernumber);
std::uint16_t usernumber(Kit& kit, std::string_view name);
std::size_t trimright(std::string& text);
int fileexists(std::string_view pattern);
std::int32_t filesize(std::string_view pattern);
std::string withcommas(std::uint32_t value);
std::uint32_t hextolong(std::string_view text);
void timedwait(Kit& kit, std::uint16_t ms);

}  // namespace kit
