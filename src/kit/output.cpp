// Console output: every byte for the caller passes the line accounting here
// (line buffer for pop-ups, line count for the page pause); attribute codes
// become ANSI sequences for callers that have ANSI.
#include "kit/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <bit>
#include <string>

#include "kit/keys.h"
#include "kit/localconsole.h"
#include "kit/screenwrite.h"

namespace kit {

namespace {

constexpr std::uint8_t CTRL_A = 1;

// PC colour number (0-7) to the ANSI colour digit.
constexpr char ansicolour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

bool pausedue(const Kit& kit)
{
    // Fewer than two rows cannot hold a page: no pause at all then.
    int rows = kit.session.screenrows;
    return rows >= 2 && kit.con.linecount == rows - 1 && !kit.con.ending;
}

// Bytes that change the line accounting other than by being stored.
bool isspecial(std::uint8_t b) { return b == '\n' || b == 12 || b == 8; }

// The length of the run at the start of p[0..n) before the first special
// byte, or before the first special byte or Ctrl-A when codes is set. All of
// these are below 13, so text is looked at eight bytes at a time: a word
// without any byte below 13 is passed over whole, and in the others only the
// bytes that may be below 13 are looked at.
std::size_t plainrun(const char* p, std::size_t n, bool codes)
{
    auto stops = [codes](char b) {
        auto u = static_cast<std::uint8_t>(b);
        return u < 13 && (isspecial(u) || (codes && u == CTRL_A));
    };
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x;
            std::memcpy(&x, p + i, 8);
            // Every byte below 13 gets its high bit set here (a byte above
            // one of them may too); the first byte in memory is the lowest.
            for (std::uint64_t m = (x - ones * 13) & ~x & highs; m != 0; m &= m - 1) {
                std::size_t k = std::size_t(std::countr_zero(m)) / 8;
                if (stops(p[i + k])) return i + k;
            }
        }
    }
    for (; i < n; ++i)
        if (stops(p[i])) return i;
    return n;
}

// Copies n bytes. Nearly every piece of output is a few bytes (an escape
// sequence, the words between two codes), so short pieces are copied inline
// in at most two overlapping moves rather than through a library call.
inline void copybytes(char* to, const char* from, std::size_t n)
{
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else if (n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        std::memcpy(to, from, n);
    }
}

// Stores a run of ordinary bytes in the line buffer, exactly as storing them
// one at a time would (the buffer starts again at 0 once it is full).
void storewrapping(ConsoleState& c, const char* p, std::size_t n)
{
    while (n > 0) {
        if (c.linelen >= sizeof c.linebuf) c.linelen = 0;
        std::size_t m = std::min<std::size_t>(n, sizeof c.linebuf - c.linelen);
        std::memcpy(c.linebuf + c.linelen, p, m);
        c.linelen = static_cast<std::uint16_t>(c.linelen + m);
        p += m;
        n -= m;
    }
}

inline void storeline(ConsoleState& c, const char* p, std::size_t n)
{
    if (n == 0) return;
    if (c.linelen == 0) c.linestartattr = c.curattr;
    if (c.linelen + n > sizeof c.linebuf) {
        storewrapping(c, p, n);
        return;
    }
    copybytes(c.linebuf + c.linelen, p, n);
    c.linelen = static_cast<std::uint16_t>(c.linelen + n);
}

// Collects bytes for the terminal.
void stagelarge(Kit& kit, const char* p, std::size_t n)
{
    ConsoleState& c = kit.con;
    flushoutput(kit);
    if (n > sizeof c.outbuf) {
        kit.term->put({p, n});
        return;
    }
    std::memcpy(c.outbuf, p, n);
    c.outlen = static_cast<std::uint16_t>(n);
}

inline void stage(Kit& kit, const char* p, std::size_t n)
{
    ConsoleState& c = kit.con;
    if (c.outlen + n > sizeof c.outbuf) {
        stagelarge(kit, p, n);
        return;
    }
    copybytes(c.outbuf + c.outlen, p, n);
    c.outlen = static_cast<std::uint16_t>(c.outlen + n);
}

// Keeps the bytes of one shown text together; the outermost one hands them
// to the terminal at its end.
struct Batch {
    Kit& kit;
    explicit Batch(Kit& k) : kit(k) { ++kit.con.batching; }
    ~Batch()
    {
        if (--kit.con.batching == 0) flushoutput(kit);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// Writes bytes as emitchar does, but hands them to the terminal in runs
// rather than one at a time. With stoponabort it returns early (the count
// of bytes consumed) once abortflag is set by a page pause or a Ctrl-Break,
// which is how showtext stops between bytes.
std::size_t emitbytes(Kit& kit, const char* p, std::size_t n, bool stoponabort)
{
    ConsoleState& c = kit.con;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < n) {
        // Ordinary bytes only move linelen, so the pause test cannot fire
        // inside such a run unless it is due already.
        if (!pausedue(kit)) {
            std::size_t j = i + plainrun(p + i, n - i, false);
            storeline(c, p + i, j - i);
            i = j;
            if (i == n) break;
        }
        auto b = static_cast<std::uint8_t>(p[i]);
        if (b == '\n') {
            // The caller's terminal needs CR LF for a new line.
            if (i > start) stage(kit, p + start, i - start);
            stage(kit, "\r\n", 2);
            start = i + 1;
            ++c.linecount;
            c.linelen = 0;
        } else if (b == 12) {
            c.linecount = 0;
            c.linelen = 0;
        } else if (b == 8) {
            if (c.linelen > 0) --c.linelen;
        } else {
            storeline(c, p + i, 1);
        }
        ++i;
        if (pausedue(kit)) {
            if (i > start) stage(kit, p + start, i - start);
            start = i;
            c.linecount = 0;
            flushoutput(kit);
            pagepause(kit);
            if (stoponabort && c.abortflag) return i;
        } else if (b == '\n' && stoponabort) {
            // A Ctrl-Break stops a long text at the next line.
            if (kit.term->takebreak()) onbreak(kit);
            if (c.abortflag) return i;
        }
    }
    if (n > start) stage(kit, p + start, n - start);
    if (!c.batching) flushoutput(kit);
    return n;
}

// Writes a run of bytes without line feed, form feed or backspace (text
// between codes, escape sequences): they only go into the line, so unless a
// pause is due already they are stored and staged at once. Returns the count
// consumed, as emitbytes does.
inline std::size_t emitrun(Kit& kit, const char* p, std::size_t n, bool stoponabort)
{
    ConsoleState& c = kit.con;
    if (pausedue(kit)) return emitbytes(kit, p, n, stoponabort);
    storeline(c, p, n);
    stage(kit, p, n);
    if (!c.batching) flushoutput(kit);
    return n;
}

void emitliteral(Kit& kit, std::string_view s) { emitrun(kit, s.data(), s.size(), false); }

std::string vformat(const char* format, va_list args)
{
    // Formatted output is limited to 1024 bytes, as it always was.
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    if (n < 0) return {};
    return std::string(buf, static_cast<std::size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

void showyesno(Kit& kit, std::string_view prompt, const char* choices)
{
    showformat(kit, "\x01_\x01" "b\x01h%.*s (%s) ? \x01w", static_cast<int>(prompt.size()), prompt.data(),
               choices);
}

void lookforbreak(Kit& kit)
{
    if (kit.term->takebreak()) onbreak(kit);
}

// One byte on the local screen: written at the cursor, then the door's line
// accounting with the page length in place of the caller's rows. A form feed
// ends the page with a pause and starts the next one on a cleared window.
void emitlocal(Kit& kit, std::uint8_t b)
{
    ConsoleState& c = kit.con;
    LocalConsole& l = *kit.local;
    TextScreen& s = localscreen(kit);
    putch(s, b);
    if (b == 12) {
        writecolor(kit, "\r\n");
        pagepause(kit);
        clrscr(s);
        c.linecount = 0;
        c.linelen = 0;
        l.screencleared = 1;
        return;
    }
    if (b == '\n') {
        ++c.linecount;
        c.linelen = 0;
        l.screencleared = 0;
    } else if (b == 8) {
        if (c.linelen > 0) --c.linelen;
    } else {
        if (c.linelen == 0) c.linestartattr = s.attr & 0x0F;
        if (c.linelen >= sizeof c.linebuf) c.linelen = 0;
        c.linebuf[c.linelen++] = static_cast<char>(b);
    }
    if (l.pagelength >= 2 && c.linecount == l.pagelength - 1) {
        c.linecount = 0;
        pagepause(kit);
    }
}

// A text on the local screen: colour letters go to setcolor, and with no
// abort flag the whole text is always written.
void showlocal(Kit& kit, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<std::uint8_t>(text[i]);
        if (b == CTRL_A) {
            if (i + 1 < text.size()) setcolor(kit, static_cast<std::uint8_t>(text[++i]));
        } else {
            emitlocal(kit, b);
        }
    }
}

void pagepauselocal(Kit& kit)
{
    static constexpr std::string_view prompt = "\x01_\x01r\x01h[Hit a key] ";
    std::uint8_t fg = localscreen(kit).attr & 0x0F;
    kit.con.linecount = 0;
    writecolor(kit, prompt);
    waitkey(kit, 0);
    for (int k = visiblelength(prompt); k > 0; --k) writecolor(kit, "\b \b");
    // The number is no colour letter, so the last letter becomes N; the
    // colour itself comes back as it was.
    setcolor(kit, fg);
    TextScreen& s = localscreen(kit);
    textattr(s, std::uint8_t((s.attr & 0xF0) | fg));
}

int askyeslocal(Kit& kit, std::string_view prompt)
{
    printcolor(kit, "\x01_\x01" "b\x01h%.*s (Y/n) ? \x01w", static_cast<int>(prompt.size()), prompt.data());
    for (;;) {
        std::uint8_t key = waitkey(kit, WK_UPPER);
        if (kit.local->extkey) continue;
        if (key == 'Y' || key == 13) {
            writecolor(kit, "Yes");
            return 1;
        }
        if (key == 'N') {
            writecolor(kit, "No");
            return 0;
        }
    }
}

}  // namespace

void emitchar(Kit& kit, std::uint8_t byte)
{
    if (kit.local) {
        emitlocal(kit, byte);
        return;
    }
    char b = static_cast<char>(byte);
    emitbytes(kit, &b, 1, false);
}

void flushoutput(Kit& kit)
{
    ConsoleState& c = kit.con;
    if (c.outlen == 0) return;
    std::uint16_t n = c.outlen;
    c.outlen = 0;
    kit.term->put({c.outbuf, n});
}

void showtext(Kit& kit, std::string_view text)
{
    if (kit.local) {
        showlocal(kit, text);
        return;
    }
    Batch batch(kit);
    lookforbreak(kit);
    std::size_t i = 0;
    const char* p = text.data();
    const std::size_t n = text.size();
    // One pass over the text: runs of ordinary bytes go out whole; codes and
    // the bytes that move the line accounting are taken one at a time.
    while (i < n) {
        if (kit.con.abortflag) return;
        auto b = static_cast<std::uint8_t>(p[i]);
        if (b == CTRL_A) {
            // A Ctrl-A as the last byte has no code after it and is dropped.
            if (i + 1 < n) applycode(kit, static_cast<std::uint8_t>(p[i + 1]));
            i += 2;
        } else if (isspecial(b)) {
            i += emitbytes(kit, p + i, 1, true);
        } else {
            i += emitrun(kit, p + i, plainrun(p + i, n - i, true), true);
        }
    }
}

void showplain(Kit& kit, std::string_view text)
{
    if (kit.local) {
        for (char b : text) emitlocal(kit, static_cast<std::uint8_t>(b));
        return;
    }
    emitbytes(kit, text.data(), text.size(), false);
}

void showformat(Kit& kit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    showtext(kit, s);
}

void showformatplain(Kit& kit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    showplain(kit, s);
}

std::uint16_t visiblelength(std::string_view text)
{
    std::uint16_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<std::uint8_t>(text[i]) == CTRL_A)
            ++i;
        else
            ++count;
    }
    return count;
}

void applycode(Kit& kit, std::uint8_t code)
{
    std::uint8_t a = kit.con.curattr;
    if (code >= 127) {
        unsigned cols = code - 127u;
        // No move at all for 127: terminals take "\e[0C" as a move by one.
        if (cols == 0) return;
        if (kit.session.ansi()) {
            char seq[16];
            int len = std::snprintf(seq, sizeof seq, "\x1b[%uC", cols);
            emitliteral(kit, {seq, static_cast<std::size_t>(len)});
        } else {
            for (unsigned k = 0; k < cols; ++k) emitchar(kit, ' ');
        }
        return;
    }
    if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 'a' + 'A');
    switch (code) {
        case 'K': setattr(kit, (a & ~7) | 0); break;
        case 'B': setattr(kit, (a & ~7) | 1); break;
        case 'G': setattr(kit, (a & ~7) | 2); break;
        case 'C': setattr(kit, (a & ~7) | 3); break;
        case 'R': setattr(kit, (a & ~7) | 4); break;
        case 'M': setattr(kit, (a & ~7) | 5); break;
        case 'Y': setattr(kit, (a & ~7) | 6); break;
        case 'W': setattr(kit, (a & ~7) | 7); break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            // Background digits count in ANSI order (1 red, 4 blue); the
            // attribute byte holds the PC colour number.
            static constexpr std::uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
            setattr(kit, static_cast<std::uint8_t>((a & ~0x70) | (pc[code - '0'] << 4)));
            break;
        }
        case 'H': setattr(kit, a | 0x08); break;
        case 'I': setattr(kit, a | 0x80); break;
        case 'N': setattr(kit, 7); break;
        case '-':
            if (a & 0xF8) setattr(kit, 7);
            break;
        case '_':
            if (a & 0xF0) setattr(kit, 7);
            break;
        case 'L': clearscreen(kit); break;
        case 'P': pagepause(kit); break;
        default: break;
    }
}

void setattr(Kit& kit, std::uint8_t attr)
{
    if (!kit.session.ansi()) return;
    unsigned a = attr;
    if (!kit.session.colour()) {
        // Monochrome: any colour is white, and colour on colour is reverse video.
        if (a & 0x07) a |= 0x07;
        if (a & 0x70) a |= 0x70;
        if ((a & 0x07) && (a & 0x70)) a &= ~0x07u;
    }
    ConsoleState& c = kit.con;
    if (a == c.curattr) return;

    // The sequences go out even while output is aborted, so that curattr
    // always tells what the caller's terminal really shows. Each piece is
    // copied whole (four or five bytes), as this runs for nearly every code.
    char seq[24];
    char* q = seq;
    auto add = [&q](const char (&piece)[5]) {
        std::memcpy(q, piece, 4);
        q += 4;
    };
    auto colour = [&q](char group, unsigned pc) {
        const char piece[5] = {'\x1b', '[', group, ansicolour[pc & 7], 'm'};
        std::memcpy(q, piece, 5);
        q += 5;
    };
    unsigned cur = c.curattr;
    if ((!(a & 0x08) && (cur & 0x08)) || (!(a & 0x80) && (cur & 0x80)) || a == 7) {
        add("\x1b[0m");
        cur = 7;
    }
    if (a != 7) {
        if ((a & 0x80) && !(cur & 0x80)) add("\x1b[5m");
        if ((a & 0x08) && !(cur & 0x08)) add("\x1b[1m");
        if ((a & 0x07) != (cur & 0x07)) colour('3', a);
        if ((a & 0x70) != (cur & 0x70)) colour('4', a >> 4);
    }
    std::size_t len = std::size_t(q - seq);
    // The sequence belongs to the line begun in the old attribute.
    emitliteral(kit, {seq, len});
    c.curattr = static_cast<std::uint8_t>(a);
}

void clearscreen(Kit& kit)
{
    if (kit.session.ansi()) {
        emitliteral(kit, "\x1b[2J");
        // BBS terminals home the cursor on a clear; the modern terminals that
        // UTF-8 callers use do not, so tell them.
        if (kit.utf8) emitliteral(kit, "\x1b[H");
    } else {
        emitchar(kit, 12);
        flushoutput(kit);
        kit.term->clearlocal();
    }
    kit.con.linecount = 0;
}

void pagepause(Kit& kit)
{
    if (kit.local) {
        pagepauselocal(kit);
        return;
    }
    static constexpr std::string_view prompt = "\x01_\x01r\x01h[Hit a key] ";
    std::uint8_t attr = kit.con.curattr;
    kit.con.linecount = 0;
    showtext(kit, prompt);
    waitkey(kit, 0);
    for (int k = visiblelength(prompt); k > 0; --k) showtext(kit, "\b \b");
    setattr(kit, attr);
}

void showhotkeys(Kit& kit, std::string_view text)
{
    ConsoleState& c = kit.con;
    bool ansi = kit.session.ansi();
    setattr(kit, c.hotkeytextattr);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 1 < text.size() && text[i + 1] != '\0') {
            if (!ansi) emitchar(kit, '(');
            setattr(kit, c.hotkeyattr);
            emitchar(kit, static_cast<std::uint8_t>(text[++i]));
            if (!ansi) emitchar(kit, ')');
            setattr(kit, c.hotkeytextattr);
        } else {
            emitchar(kit, static_cast<std::uint8_t>(text[i]));
        }
    }
    setattr(kit, 7);
}

int askyes(Kit& kit, std::string_view prompt)
{
    if (kit.local) return askyeslocal(kit, prompt);
    showyesno(kit, prompt, "Y/n");
    for (;;) {
        std::uint8_t key = waitkey(kit, WK_UPPER);
        if (key == 'N' || kit.con.abortflag) {
            showtext(kit, "No\r\n");
            kit.con.abortflag = 0;
            return 0;
        }
        if (key == 'Y' || key == 13) {
            showtext(kit, "Yes\r\n");
            return 1;
        }
    }
}

int askno(Kit& kit, std::string_view prompt)
{
    showyesno(kit, prompt, "y/N");
    for (;;) {
        std::uint8_t key = waitkey(kit, WK_UPPER);
        if (key == 'N' || key == 13 || kit.con.abortflag) {
            showtext(kit, "No\r\n");
            kit.con.abortflag = 0;
            return 1;
        }
        if (key == 'Y') {
            showtext(kit, "Yes\r\n");
            return 0;
        }
    }
}

bool putlineaside(Kit& kit)
{
    ConsoleState& c = kit.con;
    if (c.savedepth >= std::size(c.saved)) return false;
    ConsoleState::SavedLine& slot = c.saved[c.savedepth++];
    slot.attr = c.linestartattr;
    slot.text.assign(c.linebuf, c.linelen);
    return true;
}

void restoreline(Kit& kit)
{
    ConsoleState& c = kit.con;
    if (c.savedepth == 0) return;
    ConsoleState::SavedLine& slot = c.saved[--c.savedepth];
    setattr(kit, slot.attr);
    // Copied first: a pop-up opened while the line is shown may reuse the slot.
    std::string text = slot.text;
    showtext(kit, text);
}

void printdirect(Kit& kit, const char* format, ...)
{
    flushoutput(kit);
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        kit.term->put({small, static_cast<std::size_t>(n)});
    } else if (n >= 0) {
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        big.pop_back();
        kit.term->put(big);
    }
    va_end(again);
}

}  // namespace kit
