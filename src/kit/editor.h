// The line editor and numeric entry.
#pragma once

#include <cstdint>
#include <string>

#include "kit/kit.h"

namespace kit {

enum : std::uint16_t {
    ED_UPPER = 0x0001,
    ED_PROPER = 0x0002,
    ED_DIGITS = 0x0004,
    ED_WRAP = 0x0008,
    ED_CODES = 0x0010,
    ED_FIELD = 0x0040,
    ED_EDIT = 0x0080,
    ED_EMPTYENDS = 0x0100,
    ED_NOCRLF = 0x0200,
    ED_LETTERS = 0x0400,
};

// Edits a line of at most maxlen (clamped to 80) bytes; `buffer` receives it.
std::uint16_t editline(Kit& kit, std::string& buffer, std::uint16_t maxlen, std::uint16_t mode);
void redrawline(Kit& kit, const std::string& text, int cursor, int length, std::uint16_t mode);
std::uint8_t cleancodes(std::string& text);
// Returns the key, the number | CK_NUMBER, or 0 for Enter without digits.
// Computes in 32 bits, so any maximum works; the number flag is the top bit
// so that it never meets a bit of the number.
std::uint32_t choosekey(Kit& kit, std::string& keys, std::uint32_t max);
constexpr std::uint32_t CK_NUMBER = 0x80000000u;
// 0 ... max, or -1.
std::int32_t readnumber(Kit& kit, std::int32_t max);

}  // namespace kit
