// Text rules the stored files and the caller's entries share: numbers read
// the way the C library reads a 32-bit long, letter case as DOS knew it
// (ASCII only), and the trim every stored name and configuration line gets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// The decimal number at the start of a text: leading blanks, an optional
// sign, digits; no digits give 0; a value too large for 32 bits stops at the
// limit.
std::int32_t leadingnumber(std::string_view text);

// The year of a two-digit year, as card expiries and the sysop's dates write
// it: below 80 it lies in the 2000s, otherwise in the 1900s.
inline long fullyear(long yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

inline char upcase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline std::string upcased(std::string text) {
    for (char& c : text) c = upcase(c);
    return text;
}

// Equal but for the case of the letters a-z.
inline bool sameletters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upcase(a[i]) != upcase(b[i])) return false;
    return true;
}

// Which trailing bytes a trim removes: blanks and controls (0-32), and on
// the sysop's screen also the bytes 128-255.
enum class Trim { low, lowandhigh };

// The text cut at its first TAB, without trailing bytes 0-32 (and 128-255).
inline std::string_view trimmed(std::string_view text, Trim trim = Trim::low) {
    text = text.substr(0, text.find('\t'));
    auto strip = [trim](unsigned char b) { return b <= 32 || (trim == Trim::lowandhigh && b >= 128); };
    while (!text.empty() && strip(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace records
