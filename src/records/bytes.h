// Little-endian integers and fixed-width text fields at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

inline std::uint16_t getu16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t getu32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::int16_t geti16(const std::uint8_t* p) { return std::int16_t(getu16(p)); }
inline std::int32_t geti32(const std::uint8_t* p) { return std::int32_t(getu32(p)); }

inline void putu16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void putu32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// A text field of `width` bytes: up to the first NUL, at most `width` bytes.
inline std::string gettext(const std::uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Writes at most `width` bytes of the text, then NULs to the end of the field
// (a text as long as the field has no terminator).
inline void puttext(std::uint8_t* p, std::size_t width, std::string_view text) {
    std::size_t n = text.size() < width ? text.size() : width;
    for (std::size_t i = 0; i < n; ++i) p[i] = std::uint8_t(text[i]);
    for (std::size_t i = n; i < width; ++i) p[i] = 0;
}

}  // namespace records
