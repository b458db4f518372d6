// The local console's start and its colour letters.
#include "kit/localconsole.h"

#include <cstdarg>
#include <cstdio>

#include "kit/output.h"
#include "kit/screenwrite.h"

namespace kit {

// Puts the kit in local form: pollkey then reads the terminal directly, with no key ring, pop-ups
// or abort. The terminal and clock are kept by address, so both must outlive this use.
void startkit(Kit& kit, Terminal& term, Clock& clock)
{
    kit.term = &term;
    kit.clock = &clock;
    // No caller: no ANSI, no page length from a drop file, no limits.
    kit.session = SessionData{};
    kit.con.linecount = 0;
    kit.local.emplace();
    kit.wrapcarry.clear();
}

TextScreen& localscreen(Kit& kit) { return *kit.term->screen(); }

// Maps a colour letter, in either case, to a foreground colour (0-15) and keeps the background
// nibble. It returns the colour set, or 0 when H finds no colour to brighten.
std::uint8_t setcolor(Kit& kit, std::uint8_t letter)
{
    // Colour numbers of the letters, dim; bright adds 8.
    auto colourof = [](std::uint8_t l) -> int {
        switch (l) {
            case 'K': return 0;
            case 'B': return 1;
            case 'G': return 2;
            case 'C': return 3;
            case 'R': return 4;
            case 'M': return 5;
            case 'Y': return 6;
            case 'W': return 7;
            default: return -1;
        }
    };
    // Collected output goes out first, so it keeps the colour it was written in.
    flushoutput(kit);
    TextScreen& s = localscreen(kit);
    ColourState& cs = kit.local->colour;
    if (letter >= 'a' && letter <= 'z') letter = std::uint8_t(letter - 'a' + 'A');
    int fg;
    // H brightens the last colour letter. After N or an unknown letter, last is 'N', which
    // colourof rejects, so H then only sets bright.
    if (letter == 'H') {
        cs.bright = true;
        int c = colourof(cs.last);
        if (c < 0) return 0;
        fg = c + 8;
    } else if (letter == 'N') {
        cs.bright = false;
        fg = 7;
    } else if (int c = colourof(letter); c >= 0) {
        cs.last = letter;
        fg = cs.bright ? c + 8 : c;
    } else {
        cs.last = 'N';
        fg = 7;
    }
    // With attr 0x1E, bright on and letter 'r', this gives 0x10 | 12 = 0x1C.
    textattr(s, std::uint8_t((s.attr & 0xF0) | fg));
    return std::uint8_t(fg);
}

void writecolor(Kit& kit, std::string_view text)
{
    flushoutput(kit);
    TextScreen& s = localscreen(kit);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<std::uint8_t>(text[i]);
        if (b == 1) {
            // A Ctrl-A as the last byte has no letter and is dropped.
            if (i + 1 < text.size()) setcolor(kit, static_cast<std::uint8_t>(text[++i]));
        } else {
            putch(s, b);
        }
    }
}

void printcolor(Kit& kit, const char* format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    // n is the untruncated length, so text past 1023 bytes is cut by the clamp below; for example,
    // n = 1500 writes 1023 bytes.
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return;
    writecolor(kit, {buf, std::size_t(n) < sizeof buf ? std::size_t(n) : sizeof buf - 1});
}

}  // namespace kit
