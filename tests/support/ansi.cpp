// Terminal output made readable for matching and for failure messages.
#include "support/ansi.h"

#include <cstdio>

namespace testing_support {

// Copies every byte except escape sequences. For ESC [ it scans to the first final byte in
// '@'..'~' and drops everything up to and including it. Any other ESC drops itself and the one
// byte after it. An unfinished sequence at the end drops the rest of the input, so "\x1b[93mA"
// gives "A" and "A\x1b[3" gives "A".
std::string stripansi(std::string_view b) {
    std::string out;
    out.reserve(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] != '\x1b') {
            out += b[i];
            continue;
        }
        if (i + 1 < b.size() && b[i + 1] == '[') {
            // Control sequence: parameters and intermediates up to a final byte @..~.
            std::size_t j = i + 2;
            while (j < b.size() && !(b[j] >= '@' && b[j] <= '~')) ++j;
            // Leaves i on the final byte, so the loop's ++i steps past it; with no final byte, j
            // equals the size and the loop ends.
            i = j;
        } else {
            ++i;  // two-byte escape
        }
    }
    return out;
}

// Puts a CR before every LF, whatever precedes it: "a\r\nb" becomes "a\r\r\nb".
std::string wire(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string visible(std::string_view b) {
    std::string out;
    for (unsigned char c : b) {
        switch (c) {
            case 27: out += "\\e"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n\n"; break;  // keep lines readable
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            default:
                if (c < 32 || c == 127) {
                    char buf[8];
                    // Other control bytes show as a caret and the byte plus 64, so 1 becomes "^A";
                    // DEL becomes "^?".
                    std::snprintf(buf, sizeof buf, "^%c", c == 127 ? '?' : c + 64);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out;
}

}  // namespace testing_support
