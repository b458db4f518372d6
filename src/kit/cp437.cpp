// Code page 437 to UTF-8, byte for byte.
#include "kit/cp437.h"

namespace kit {

namespace {

// UTF-8 for bytes 0x80-0xFF: accented letters, line drawing, Greek and
// mathematical signs, as the PC shows them.
constexpr std::string_view high[128] = {
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2",  // 80
    "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",  // 84
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF",  // 88
    "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",  // 8C
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4",  // 90
    "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",  // 94
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC2\xA2",  // 98
    "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xA7", "\xC6\x92",  // 9C
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA",  // A0
    "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",  // A4
    "\xC2\xBF", "\xE2\x8C\x90", "\xC2\xAC", "\xC2\xBD",  // A8
    "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",  // AC
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82",  // B0
    "\xE2\x94\xA4", "\xE2\x95\xA1", "\xE2\x95\xA2", "\xE2\x95\x96",  // B4
    "\xE2\x95\x95", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97",  // B8
    "\xE2\x95\x9D", "\xE2\x95\x9C", "\xE2\x95\x9B", "\xE2\x94\x90",  // BC
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C",  // C0
    "\xE2\x94\x80", "\xE2\x94\xBC", "\xE2\x95\x9E", "\xE2\x95\x9F",  // C4
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6",  // C8
    "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xE2\x95\xA7",  // CC
    "\xE2\x95\xA8", "\xE2\x95\xA4", "\xE2\x95\xA5", "\xE2\x95\x99",  // D0
    "\xE2\x95\x98", "\xE2\x95\x92", "\xE2\x95\x93", "\xE2\x95\xAB",  // D4
    "\xE2\x95\xAA", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88",  // D8
    "\xE2\x96\x84", "\xE2\x96\x8C", "\xE2\x96\x90", "\xE2\x96\x80",  // DC
    "\xCE\xB1", "\xC3\x9F", "\xCE\x93", "\xCF\x80",  // E0
    "\xCE\xA3", "\xCF\x83", "\xC2\xB5", "\xCF\x84",  // E4
    "\xCE\xA6", "\xCE\x98", "\xCE\xA9", "\xCE\xB4",  // E8
    "\xE2\x88\x9E", "\xCF\x86", "\xCE\xB5", "\xE2\x88\xA9",  // EC
    "\xE2\x89\xA1", "\xC2\xB1", "\xE2\x89\xA5", "\xE2\x89\xA4",  // F0
    "\xE2\x8C\xA0", "\xE2\x8C\xA1", "\xC3\xB7", "\xE2\x89\x88",  // F4
    "\xC2\xB0", "\xE2\x88\x99", "\xC2\xB7", "\xE2\x88\x9A",  // F8
    "\xE2\x81\xBF", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",  // FC
};

}  // namespace

std::string_view cp437char(std::uint8_t byte)
{
    if (byte >= 0x80) return high[byte - 0x80];
    // Low bytes are ASCII or the controls that the console itself uses.
    static constexpr char low[128] = {
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};
    return {&low[byte], 1};
}

std::string_view cp437glyph(std::uint8_t byte)
{
    // On a screen the low bytes are pictures too: faces, card suits, arrows.
    static constexpr std::string_view pictures[32] = {
        " ", "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
        "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
        "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
        "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
    };
    if (byte < 32) return pictures[byte];
    if (byte == 127) return "\u2302";
    return cp437char(byte);
}

void cp437toutf8(std::string_view in, std::string& out)
{
    out.reserve(out.size() + in.size());
    for (char c : in) {
        auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            out.append(high[b - 0x80]);
    }
}

}  // namespace kit
