// The PC character set (code page 437) as UTF-8, for callers whose terminal
// speaks UTF-8 rather than the PC's line-drawing and accented characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// The UTF-8 bytes for one byte of PC text. Bytes below 128 (the controls the
// console uses and plain ASCII) stay as they are.
std::string_view cp437char(std::uint8_t byte);

// The UTF-8 bytes of the picture a PC screen shows for a byte, the low bytes
// included (a face for 1, a note for 13, a blank for 0).
std::string_view cp437glyph(std::uint8_t byte);

// Appends the UTF-8 form of PC text to out.
void cp437toutf8(std::string_view in, std::string& out);

}  // namespace kit
