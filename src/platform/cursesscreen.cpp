// ncursesw under the sysop's screen: PC cells become curses cells (code page
// 437 as Unicode, or the line-drawing set where the locale is not UTF-8), PC
// colours become curses colour pairs, keypad keys become PC scan codes. The
// terminal is handed back on every way out, from signal handlers too.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/cursesscreen.h"

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace platform::curses {

namespace {

SCREEN* term = nullptr;
bool utf8 = false;

// Colour handling the terminal allows: 16 foreground colours, 8 with bright
// shown as bold, or none (bright as bold, a background as reverse video).
enum class Palette { sixteen, eight, mono };
Palette palette = Palette::mono;

// Each byte as Unicode, and as a line-drawing character (0: none) for
// terminals without UTF-8.
wchar_t wide[256];
chtype drawing[256];
std::uint8_t fromwide(wchar_t wc);

ScreenCell last[rows * cols];
int lastcol = 0, lastrow = 0;
CursorLook lastlook = CursorLook::normal;
unsigned lastbells = 0;
bool painted = false;

// What a signal handler writes to give the terminal back: attributes off,
// cursor shown, keypad off, the normal screen back. Made once at open, as
// nothing may be computed inside a handler.
char restorebytes[256];
std::size_t restorelen = 0;
struct termios savedtermios;
volatile sig_atomic_t active = 0;

constexpr int endingsignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous[sizeof endingsignals / sizeof endingsignals[0]];

void restorefromhandler()
{
    if (!active) return;
    active = 0;
    if (restorelen > 0) {
        ssize_t ignored = ::write(STDOUT_FILENO, restorebytes, restorelen);
        (void)ignored;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &savedtermios);
}

// Gives the terminal back, then lets the signal do what it would have done
// without us (the previous handler, or the default: end the program).
void onending(int sig)
{
    restorefromhandler();
    for (std::size_t i = 0; i < std::size(endingsignals); ++i)
        if (endingsignals[i] == sig) sigaction(sig, &previous[i], nullptr);
    raise(sig);
}

void atexitrestore()
{
    if (term) close();
}

void addcap(const char* name)
{
    char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    std::size_t n = std::strlen(s);
    if (restorelen + n > sizeof restorebytes) return;
    std::memcpy(restorebytes + restorelen, s, n);
    restorelen += n;
}

// PC colour numbers (blue is 1, red 4) to curses' (red 1, blue 4).
constexpr short pccolour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair 0 is the terminal's default pair and cannot be set: it stands for
// light grey on black, whose number it swaps with black on black.
short pairof(int fg, int bg)
{
    int n = palette == Palette::sixteen ? bg * 16 + fg : bg * 8 + (fg & 7);
    if (n == 7) return 0;
    if (n == 0) return 7;
    return short(n);
}

void setuppairs()
{
    if (!has_colors() || start_color() != OK) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        palette = Palette::sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        palette = Palette::eight;
    else
        return;
    int fgs = palette == Palette::sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < fgs; ++fg) {
            short p = pairof(fg, bg);
            if (p == 0) continue;
            short f = short(pccolour[fg & 7] + ((fg & 8) ? 8 : 0));
            init_pair(p, f, pccolour[bg]);
        }
}

attr_t attrsof(std::uint8_t a, short& pair)
{
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;  // the blink bit is not shown
    switch (palette) {
        case Palette::sixteen: pair = pairof(fg, bg); return A_NORMAL;
        case Palette::eight: pair = pairof(fg, bg); return (fg & 8) ? A_BOLD : A_NORMAL;
        case Palette::mono: break;
    }
    pair = 0;
    return ((fg & 8) ? A_BOLD : A_NORMAL) | (bg != 0 ? A_REVERSE : A_NORMAL);
}

// Line drawing of the PC's box characters, for terminals without UTF-8:
// single and double lines alike become the terminal's (single) lines.
chtype linedrawing(std::uint8_t b)
{
    switch (b) {
        case 0xB3: case 0xBA: return ACS_VLINE;
        case 0xC4: case 0xCD: return ACS_HLINE;
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
        case 0xC5: case 0xCE: case 0xD8: case 0xD7: return ACS_PLUS;
        case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
        case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
        default: return 0;
    }
}

wchar_t decodeutf8(std::string_view s)
{
    if (s.empty()) return L' ';
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (b(0) < 0x80) return wchar_t(b(0));
    if ((b(0) & 0xE0) == 0xC0 && s.size() >= 2) return wchar_t(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
    if ((b(0) & 0xF0) == 0xE0 && s.size() >= 3)
        return wchar_t(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    return L'?';
}

std::uint8_t fromwide(wchar_t wc)
{
    if (wc < 128) return std::uint8_t(wc);
    for (int b = 128; b < 256; ++b)
        if (wide[b] == wc) return std::uint8_t(b);
    return 0;
}

void paintcell(int r, int c, ScreenCell cell)
{
    short pair = 0;
    attr_t attrs = attrsof(cell.attr, pair);
    std::uint8_t ch = cell.ch;
    if (utf8 || (ch >= 32 && ch < 127)) {
        wchar_t text[2] = {utf8 ? wide[ch] : wchar_t(ch), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(r, c, &cc);
    } else {
        chtype glyph = drawing[ch] ? drawing[ch] : chtype(ch == 0 ? ' ' : '?');
        mvaddch(r, c, glyph | attrs | COLOR_PAIR(pair));
    }
}

bool toosmall() { return LINES < rows || COLS < cols; }

void paint()
{
    if (toosmall()) {
        erase();
        curs_set(0);
        mvaddnstr(0, 0, "Please make this terminal at least 80x25 to use vsysop.", COLS);
        refresh();
        return;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) paintcell(r, c, last[r * cols + c]);
    if (lastlook == CursorLook::hidden) {
        curs_set(0);
    } else {
        // Where the terminal cannot show a block, the normal cursor it is.
        if (curs_set(lastlook == CursorLook::block ? 2 : 1) == ERR) curs_set(1);
        move(lastrow, lastcol);
    }
    refresh();
}

// Keypad keys of curses to PC scan codes.
int scancode(int key)
{
    switch (key) {
        case KEY_UP: return 72;
        case KEY_DOWN: return 80;
        case KEY_LEFT: return 75;
        case KEY_RIGHT: return 77;
        case KEY_HOME: case KEY_A1: return 71;
        case KEY_END: case KEY_C1: return 79;
        case KEY_PPAGE: case KEY_A3: return 73;
        case KEY_NPAGE: case KEY_C3: return 81;
        case KEY_IC: return 82;
        case KEY_DC: return 83;
        default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10)) return 59 + (key - KEY_F(1));
    return 0;
}

}  // namespace

bool open(GlyphFn glyph, std::string& why)
{
    if (term) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        why = "standard input and output must be a terminal";
        return false;
    }
    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int b = 0; b < 256; ++b) {
        wide[b] = decodeutf8(glyph(std::uint8_t(b)));
        drawing[b] = 0;
    }
    tcgetattr(STDIN_FILENO, &savedtermios);
    // Handlers first: curses puts in its own only where it finds none, and
    // those would end the program without the signal's own status.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, nullptr);
    for (std::size_t i = 0; i < std::size(endingsignals); ++i) {
        struct sigaction sa = {};
        sa.sa_handler = onending;
        sigemptyset(&sa.sa_mask);
        sigaction(endingsignals[i], &sa, &previous[i]);
    }
    term = newterm(nullptr, stdout, stdin);
    if (!term) {
        for (std::size_t i = 0; i < std::size(endingsignals); ++i)
            sigaction(endingsignals[i], &previous[i], nullptr);
        const char* t = std::getenv("TERM");
        why = std::string("unknown terminal type \"") + (t ? t : "") + "\"";
        return false;
    }
    // The line-drawing set is known only once the terminal is.
    for (int b = 128; b < 256; ++b) drawing[b] = linedrawing(std::uint8_t(b));
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    setuppairs();
    restorelen = 0;
    addcap("sgr0");
    addcap("cnorm");
    addcap("rmkx");
    addcap("rmcup");

    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(atexitrestore);
    }
    active = 1;
    painted = false;
    return true;
}

bool isopen() { return term != nullptr; }

void show(const ScreenCell* cells, int cursorcol, int cursorrow, CursorLook look, unsigned bells)
{
    if (!term) return;
    std::memcpy(last, cells, sizeof last);
    lastcol = cursorcol;
    lastrow = cursorrow;
    lastlook = look;
    paint();
    painted = true;
    if (bells != lastbells) {
        lastbells = bells;
        beep();
    }
}

int readkey(int timeout_ms)
{
    if (!term) return -1;
    timeout(timeout_ms < 0 ? -1 : timeout_ms);
    for (;;) {
        wint_t ch = 0;
        int r = get_wch(&ch);
        if (r == ERR) return -1;
        if (r == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                // Paint the screen anew for the new size, then go on waiting.
                clear();
                if (painted) paint();
                continue;
            }
            if (ch == KEY_ENTER) return 13;
            if (ch == KEY_BACKSPACE) return 8;
            int scan = scancode(int(ch));
            if (scan) return scan << 8;
            continue;
        }
        // The PC's Backspace key gives 8, which many terminals send as 127.
        if (ch == 127) return 8;
        std::uint8_t b = fromwide(wchar_t(ch));
        if (b != 0 || ch == 0) return b;
    }
}

void close(std::string_view lastwords)
{
    if (!term) return;
    active = 0;
    curs_set(1);
    endwin();
    delscreen(term);
    term = nullptr;
    for (std::size_t i = 0; i < std::size(endingsignals); ++i) sigaction(endingsignals[i], &previous[i], nullptr);
    std::size_t done = 0;
    while (done < lastwords.size()) {
        ssize_t n = ::write(STDOUT_FILENO, lastwords.data() + done, lastwords.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
}

}  // namespace platform::curses
