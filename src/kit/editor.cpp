// The line editor: one line on the caller's terminal with cursor keys,
// insert and overwrite, word operations, word wrap into the next line and
// optional attribute codes.
#include "kit/editor.h"

#include <algorithm>
#include <cstring>

#include "kit/keys.h"
#include "kit/localconsole.h"
#include "kit/output.h"
#include "kit/screenwrite.h"

namespace kit {

namespace {

constexpr int MAXLINE = 80;

bool isletter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Cursor moves by a distance. A zero distance sends nothing: terminals take
// "\e[0D" as a move by one.
void left(Kit& kit, int n)
{
    if (n > 0) showformat(kit, "\x1b[%dD", n);
}
void right(Kit& kit, int n)
{
    if (n > 0) showformat(kit, "\x1b[%dC", n);
}

void clearrest(Kit& kit) { showtext(kit, "\x1b[s\x1b[K\x1b[u"); }

struct Line {
    char t[256] = {};
    int cur = 0;  // cursor
    int len = 0;
    int max = 0;
    bool insert = false;
    // On the local screen: where the field starts (window column and row);
    // every cursor movement there is a direct positioning.
    bool local = false;
    int x0 = 1, y0 = 1;

    std::string_view text() const { return {t, static_cast<std::size_t>(len)}; }
    std::string_view from(int pos) const { return {t + pos, static_cast<std::size_t>(len - pos)}; }

    // Opens a place at the cursor; a full line loses its last byte.
    void open()
    {
        int last = std::min(len, max - 1);
        std::memmove(t + cur + 1, t + cur, static_cast<std::size_t>(last - cur));
        if (len < max) ++len;
    }
    void erase(int pos, int n)
    {
        std::memmove(t + pos, t + pos + n, static_cast<std::size_t>(len - pos - n));
        len -= n;
    }
};

// Puts the screen's cursor on the line's cursor: on the local screen by
// positioning it, on the caller's terminal by moving it back or on by the
// distance it is away.
void place(Kit& kit, const Line& l)
{
    gotoxy(localscreen(kit), l.x0 + l.cur, l.y0);
}
void back(Kit& kit, const Line& l, int n)
{
    if (l.local)
        place(kit, l);
    else
        left(kit, n);
}
void forward(Kit& kit, const Line& l, int n)
{
    if (l.local)
        place(kit, l);
    else
        right(kit, n);
}

// The local screen's key table: extended keys as the editing keys of the
// switch below (Up and Down finish the line), and the control keys it knows;
// 0 for a key that is ignored there.
std::uint8_t localkey(const Kit& kit, std::uint8_t key)
{
    if (kit.local->extkey) {
        // Up finishes like Down does.
        return key == 72 ? 13 : editingkey(key);
    }
    switch (key) {
        case 1: case 4: case 8: case 9: case 13: case 14: case 23: case 24: case 27: case 28: return key;
        case 127: return 0;
        default: return key < 32 ? 0 : key;
    }
}

void setshape(Kit& kit, bool insert)
{
    setcursor(localscreen(kit), insert ? CursorShape::block : CursorShape::normal);
}

// Stores a byte at the cursor (making room in insert mode) and writes it.
void putbyte(Kit& kit, Line& l, std::uint8_t b)
{
    if (l.insert) {
        l.open();
        std::string_view moved = l.from(l.cur);
        showformatplain(kit, "%.*s", static_cast<int>(moved.size()), moved.data());
        back(kit, l, static_cast<int>(moved.size()));
        if (l.cur == l.max - 1) {
            // The last place is being filled: nothing more can be inserted.
            showtext(kit, "  \b\b");
            l.insert = false;
            if (l.local) setshape(kit, false);
        }
    }
    l.t[l.cur++] = static_cast<char>(b);
    emitchar(kit, b);
}

// Writes the line from the cursor on, after bytes before it were removed,
// blanks the freed tail and puts the cursor back.
void rewritetail(Kit& kit, const Line& l, int freed)
{
    std::string_view rest = l.from(l.cur);
    showplain(kit, rest);
    showplain(kit, std::string(static_cast<std::size_t>(freed), ' '));
    back(kit, l, static_cast<int>(rest.size()) + freed);
}

void showinsertmark(Kit& kit, int cursor)
{
    // A blinking block near the right edge tells the caller that keys insert.
    showformat(kit, "\x1b[s\x1b[%dC", MAXLINE - cursor);
    std::uint8_t attr = kit.con.curattr;
    setattr(kit, attr | 0x88);
    emitchar(kit, 176);
    setattr(kit, attr);
    showtext(kit, "\x1b[u");
}

// The finished line goes to the buffer; lines with codes are shown again
// with the codes in effect.
void redrawcodes(Kit& kit, const std::string& line, int cursor)
{
    redrawline(kit, line, cursor, static_cast<int>(line.size()), ED_CODES);
}

// Word wrap on a full line. Returns the length of the line handed back.
std::uint16_t wrapline(Kit& kit, Line& l, std::uint8_t key, std::string& buffer)
{
    int end = l.max;
    if (key != ' ') {
        int p = l.max - 1;
        while (p > 0 && l.t[p] != ' ') --p;
        if (l.t[p] == ' ' && p >= l.max / 2) {
            // The last word moves to the next line, followed by the key.
            kit.wrapcarry.assign(l.t + p + 1, static_cast<std::size_t>(l.max - p - 1));
            kit.wrapcarry.push_back(static_cast<char>(key));
            for (int k = l.max - p; k > 0; --k) showtext(kit, "\b \b");
            end = p;
        } else {
            kit.wrapcarry.assign(1, static_cast<char>(key));
        }
    }
    buffer.assign(l.t, static_cast<std::size_t>(end));
    if (buffer.find('\x01') != std::string::npos) redrawcodes(kit, buffer, end);
    emitchar(kit, '\n');
    return static_cast<std::uint16_t>(end);
}

std::uint16_t centreline(Kit& kit, Line& l, std::string& buffer, std::uint16_t mode)
{
    int visible = visiblelength(l.text());
    // Never more blanks than the line has room for: codes take bytes but
    // no columns.
    int pad = std::min((l.max - visible) / 2, l.max - l.len);
    buffer.assign(static_cast<std::size_t>(std::max(pad, 0)), ' ');
    buffer.append(l.text());
    if (mode & ED_CODES) {
        redrawline(kit, buffer, l.cur, static_cast<int>(buffer.size()), ED_CODES);
    } else {
        for (int k = 0; k < l.cur; ++k) emitchar(kit, '\b');
        showtext(kit, buffer);
    }
    if (mode & ED_FIELD) setattr(kit, 7);
    emitchar(kit, '\n');
    return static_cast<std::uint16_t>(buffer.size());
}

std::uint16_t finish(Kit& kit, Line& l, std::string& buffer, std::uint16_t mode)
{
    buffer.assign(l.text());
    std::uint8_t codes = cleancodes(buffer);
    if (codes || l.insert) redrawcodes(kit, buffer, l.cur);
    if (mode & ED_FIELD) setattr(kit, 7);
    if (!(mode & ED_NOCRLF)) {
        emitchar(kit, '\r');
        if (!(mode & ED_CODES)) emitchar(kit, '\n');
    }
    // The length of what the buffer really holds, codes cleaned out.
    return static_cast<std::uint16_t>(buffer.size());
}

}  // namespace

std::uint16_t editline(Kit& kit, std::string& buffer, std::uint16_t maxlen, std::uint16_t mode)
{
    const bool ansi = kit.session.ansi();
    const bool local = kit.local.has_value();
    // Cursor keys work where the cursor can be moved: ANSI or the local screen.
    const bool moves = ansi || local;
    Line l;
    l.max = std::min<int>(maxlen, MAXLINE);
    l.local = local;

    if (local) {
        // The field in black on cyan, or painted over its width in yellow on cyan.
        TextScreen& s = localscreen(kit);
        l.x0 = wherex(s);
        l.y0 = wherey(s);
        textattr(s, 0x30);
        if (mode & ED_FIELD) {
            textattr(s, 0x3E);
            for (int k = 0; k < l.max; ++k) emitchar(kit, ' ');
            gotoxy(s, l.x0, l.y0);
        }
    } else if ((mode & ED_FIELD) && ansi) {
        setattr(kit, 0x1F);
        for (int k = 0; k < l.max; ++k) emitchar(kit, ' ');
        left(kit, l.max);
    }

    std::string start = kit.wrapcarry;
    kit.wrapcarry.clear();
    if (mode & ED_EDIT) start += buffer;
    if (start.size() > static_cast<std::size_t>(l.max)) start.resize(static_cast<std::size_t>(l.max));
    std::memcpy(l.t, start.data(), start.size());
    l.cur = l.len = static_cast<int>(start.size());
    showplain(kit, start);
    if (local) {
        // Editing starts on the first character.
        l.cur = 0;
        place(kit, l);
    } else if ((mode & ED_EDIT) && !(mode & ED_FIELD) && ansi) {
        clearrest(kit);
    }

    for (;;) {
        std::uint8_t key = waitkey(kit, mode);
        if (local) key = localkey(kit, key);
        switch (key) {
            case 0:
                break;
            case 13:
                if (local) {
                    // Enter, Up and Down keep the text; nothing is written.
                    buffer.assign(l.text());
                    return static_cast<std::uint16_t>(l.len);
                }
                return finish(kit, l, buffer, mode);
            case 2:
                if (moves) {
                    int n = l.cur;
                    l.cur = 0;
                    back(kit, l, n);
                }
                break;
            case 5:
                if (moves) {
                    int n = l.len - l.cur;
                    l.cur = l.len;
                    forward(kit, l, n);
                }
                break;
            case 6:
                if (moves && l.cur < l.len) {
                    ++l.cur;
                    if (local)
                        place(kit, l);
                    else
                        showtext(kit, "\x1b[C");
                }
                break;
            case 29:
                if (moves && l.cur > 0) {
                    --l.cur;
                    if (local)
                        place(kit, l);
                    else
                        showtext(kit, "\x1b[D");
                }
                break;
            case 14:
                if (moves) {
                    int p = l.cur;
                    while (p < l.len && l.t[p] != ' ') ++p;
                    while (p < l.len && l.t[p] == ' ') ++p;
                    int n = p - l.cur;
                    l.cur = p;
                    forward(kit, l, n);
                }
                break;
            case 28:
                if (moves) {
                    int p = l.cur;
                    while (p > 0 && l.t[p - 1] == ' ') --p;
                    while (p > 0 && l.t[p - 1] != ' ') --p;
                    int n = l.cur - p;
                    l.cur = p;
                    back(kit, l, n);
                }
                break;
            case 8:
                if (l.cur > 0) {
                    if (l.cur == l.len) {
                        showtext(kit, "\b \b");
                        --l.cur;
                        --l.len;
                    } else {
                        emitchar(kit, '\b');
                        --l.cur;
                        l.erase(l.cur, 1);
                        rewritetail(kit, l, 1);
                    }
                }
                break;
            case 127:
                if (l.cur < l.len) {
                    l.erase(l.cur, 1);
                    rewritetail(kit, l, 1);
                }
                break;
            case 4:
                if (l.cur < l.len) {
                    int p = l.cur;
                    while (p < l.len && l.t[p] != ' ') ++p;
                    while (p < l.len && l.t[p] == ' ') ++p;
                    l.erase(l.cur, p - l.cur);
                    rewritetail(kit, l, p - l.cur);
                }
                break;
            case 23: {
                int p = l.cur;
                while (p > 0 && l.t[p - 1] == ' ') --p;
                while (p > 0 && l.t[p - 1] != ' ') --p;
                int n = l.cur - p;
                if (n == 0) break;
                if (l.cur == l.len) {
                    for (int k = 0; k < n; ++k) showtext(kit, "\b \b");
                    l.cur = l.len = p;
                } else {
                    for (int k = 0; k < n; ++k) emitchar(kit, '\b');
                    l.cur = p;
                    l.erase(p, n);
                    rewritetail(kit, l, n);
                }
                break;
            }
            case 24:
                showplain(kit, std::string(static_cast<std::size_t>(l.len - l.cur), ' '));
                for (int k = 0; k < l.len; ++k) showtext(kit, "\b \b");
                l.cur = l.len = 0;
                break;
            case 25:
                if (ansi) {
                    clearrest(kit);
                    l.len = l.cur;
                }
                break;
            case 18:
                redrawline(kit, std::string(l.text()), l.cur, l.len, mode);
                break;
            case 9: {
                int n = l.cur % 4 == 0 ? 1 : 4 - l.cur % 4;
                n = std::min(n, l.max - l.cur);
                bool inserting = l.insert;
                for (int k = 0; k < n; ++k) {
                    if (inserting) l.open();
                    l.t[l.cur++] = ' ';
                    emitchar(kit, ' ');
                    l.len = std::max(l.len, l.cur);
                }
                // The local screen leaves the line as it shows until the next change.
                if (inserting && n > 0 && !local) redrawline(kit, std::string(l.text()), l.cur, l.len, mode);
                break;
            }
            case 31:
                if (local) {
                    // The cursor's shape tells the sysop which mode is on.
                    if (l.insert)
                        l.insert = false;
                    else if (l.cur < l.len)
                        l.insert = true;
                    setshape(kit, l.insert);
                } else if (ansi) {
                    if (l.insert) {
                        l.insert = false;
                        redrawline(kit, std::string(l.text()), l.cur, l.len, mode);
                    } else if (l.cur < l.len) {
                        l.insert = true;
                        showinsertmark(kit, l.cur);
                    }
                }
                break;
            case 22:
                return centreline(kit, l, buffer, mode);
            case 1:
                if ((mode & ED_CODES) && l.cur <= l.max - 3) putbyte(kit, l, 1);
                break;
            case 7:
                if ((mode & ED_CODES) && l.cur < l.max) putbyte(kit, l, 7);
                break;
            case 27:
                // On the local screen ESC gives up and leaves the buffer
                // alone; on a caller's line it is the ESC key itself: the key
                // wait has already turned the terminal's key sequences into
                // the keys above.
                if (local) return 0;
                break;
            default:
                if (key < 32) break;
                if ((mode & ED_WRAP) && l.cur == l.max && !l.insert) return wrapline(kit, l, key, buffer);
                if (l.cur == l.max) break;
                if ((mode & ED_PROPER) && isletter(key)) {
                    bool wordstart = l.cur == 0 || std::strchr(" -._", l.t[l.cur - 1]) != nullptr;
                    key = static_cast<std::uint8_t>(wordstart ? (key & ~0x20) : (key | 0x20));
                }
                putbyte(kit, l, key);
                break;
        }
        if (l.cur > l.len) l.len = l.cur;
        if ((mode & ED_EMPTYENDS) && l.len == 0) {
            buffer.clear();
            return 0;
        }
    }
}

void redrawline(Kit& kit, const std::string& text, int cursor, int length, std::uint16_t mode)
{
    std::string line = text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
    line.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
    for (int k = 0; k < cursor; ++k) emitchar(kit, '\b');
    if (mode & ED_CODES)
        showtext(kit, line);
    else
        showplain(kit, line);
    if (kit.session.ansi()) {
        clearrest(kit);
        if (cursor < length) left(kit, length - cursor);
    } else {
        // Blank out whatever was longer on the screen, up to the last column.
        int pad = std::max(79 - length, 0);
        showplain(kit, std::string(static_cast<std::size_t>(pad), ' '));
        for (int k = 0; k < pad; ++k) emitchar(kit, '\b');
    }
}

std::uint8_t cleancodes(std::string& text)
{
    static constexpr std::string_view valid = "-01234567BCGHIKLMNPRWY_";
    std::uint8_t count = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x01') {
            out.push_back(text[i]);
            continue;
        }
        ++count;
        if (i + 1 >= text.size()) break;  // a code without its letter
        char c = text[i + 1];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != '\0' && valid.find(c) != std::string_view::npos) {
            out.push_back(text[i]);
            out.push_back(text[i + 1]);
        }
        ++i;
    }
    text.swap(out);
    return count;
}

}  // namespace kit
