// The screen toolkit on the local screen model.
#include "sysop/toolkit.h"

#include <cstdarg>
#include <cstdio>

#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "records/text.h"

namespace sysop {

namespace {

// Formats into a 1024-byte buffer; vsnprintf reports the full length, so a longer result is cut to
// 1023 bytes, and a formatting error gives an empty text.
std::string vformat(const char* format, va_list args)
{
    char buf[1024];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    if (n < 0) return {};
    return std::string(buf, std::size_t(n) < sizeof buf ? std::size_t(n) : sizeof buf - 1);
}

// Writes the cells of a text from (col, row) on; a span off the row is
// refused whole.
void placecells(SysopState& st, int row, int col, const std::string& text)
{
    std::vector<kit::Cell> cells = colorcells(st, text);
    // The row span comes from the shown length, not the cell count, so the rectangle covers only
    // the characters that show; an empty span or one wider than the cells writes nothing.
    int n = shownlength(text);
    if (n == 0 || std::size_t(n) > cells.size()) return;
    kit::writecells(st.screen(), kit::Rect{col, row, col + n - 1, row}, cells.data());
}

}  // namespace

// A byte below 32 consumes itself and the byte after it, as a colour letter does: "\x01yAB" counts
// 2.
std::uint16_t shownlength(std::string_view text)
{
    std::uint16_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<std::uint8_t>(text[i]) < 32)
            ++i;
        else
            ++n;
    }
    return n;
}

std::vector<kit::Cell> colorcells(SysopState& st, std::string_view text)
{
    kit::Kit& k = st.kit;
    // The same 1023-byte cap as the formatting buffer.
    if (text.size() > 1023) text = text.substr(0, 1023);
    // Reapplies the colour state's last letter, so every text starts from the same foreground
    // whatever an earlier text left in the attribute.
    setcolor(k, k.local->colour.last);
    std::vector<kit::Cell> cells;
    cells.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<std::uint8_t>(text[i]);
        if (b == 1) {
            // A Ctrl-A that is the text's last byte is dropped without a letter.
            if (i + 1 < text.size()) setcolor(k, static_cast<std::uint8_t>(text[++i]));
            continue;
        }
        // Only the foreground is taken from the attribute; the background is forced to blue, so
        // after a letter that gave attribute 0x3E the cell gets 0x1E.
        std::uint8_t fg = st.screen().attr & 0x0F;
        cells.push_back(kit::Cell{b, std::uint8_t(fg | 0x10)});
    }
    return cells;
}

void printat(SysopState& st, int row, int col, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    placecells(st, row, col, text);
}

void printcentered(SysopState& st, int row, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    // Integer division rounds left: a shown length of 21 starts at column 29, one of 20 at column
    // 30.
    placecells(st, row, (80 - int(shownlength(text))) / 2, text);
}

void framebox(SysopState& st, int left, int top, int right, int bottom)
{
    kit::TextScreen& s = st.screen();
    kit::textattr(s, ATTR_BOX);
    kit::setwindow(s, left, top, right, bottom);
    // While the window is the rectangle, gotoxy positions are relative to its top-left corner.
    kit::gotoxy(s, 1, 1);
    auto line = [&](std::uint8_t first, std::uint8_t last) {
        kit::putch(s, first);
        // right - left - 1 bars between two corners make a line exactly as wide as the rectangle.
        for (int i = 0; i < right - left - 1; ++i) kit::putch(s, 0xCD);
        kit::putch(s, last);
    };
    line(0xC9, 0xBB);
    // The frame's bottom line goes on the rectangle's last row but one, so
    // that its right corner cannot scroll the window.
    kit::gotoxy(s, 1, bottom - top);
    line(0xC8, 0xBC);
    // Side bars fill the rows between the two frame lines; for framebox(st, 1, 1, 80, 9) the lines
    // are on rows 1 and 8 and the bars on rows 2 to 7.
    for (int y = 2; y <= bottom - top - 1; ++y) {
        kit::gotoxy(s, 1, y);
        kit::putch(s, 0xBA);
        kit::gotoxy(s, right - left + 1, y);
        kit::putch(s, 0xBA);
    }
    kit::setwindow(s, left + 1, top + 1, right - 1, bottom - 2);
}

void clearwindow(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::gotoxy(s, 1, 1);
    kit::textattr(s, ATTR_BOX);
    kit::clrscr(s);
}

void clearregion(SysopState& st, int left, int top, int right, int bottom, std::uint8_t attr)
{
    kit::TextScreen& s = st.screen();
    kit::setwindow(s, left, top, right, bottom);
    kit::textattr(s, attr);
    kit::clrscr(s);
}

void cursorat(SysopState& st, int col, int row)
{
    kit::TextScreen& s = st.screen();
    // Turns screen coordinates into window ones: with the window at column 17, screen column 18 is
    // window column 2.
    kit::gotoxy(s, col - s.window.left + 1, row - s.window.top + 1);
}

void movebar(SysopState& st, int col, int width, int oldline, int newline)
{
    auto paint = [&](int line, std::uint8_t attr) {
        // Line l is screen row l + 10, so a caller wanting screen row r passes r - 10.
        kit::Rect r{col, line + 10, col + width - 1, line + 10};
        std::vector<kit::Cell> cells(std::size_t(width > 0 ? width : 0));
        // A rectangle that cannot be read is left as it is rather than painted over with blank
        // cells.
        if (!kit::readcells(st.screen(), r, cells.data())) return;
        for (kit::Cell& c : cells) c.attr = attr;
        kit::writecells(st.screen(), r, cells.data());
    };
    // The old line is painted before the new one, so passing the same line twice leaves it
    // highlighted, which is how lists draw their first bar.
    paint(oldline, ATTR_BOX);
    paint(newline, ATTR_BAR);
}

int barstep(std::uint8_t key, int line, int first, int last)
{
    if (key == SCAN_UP) return line == first ? last : line - 1;
    return line == last ? first : line + 1;
}

std::uint8_t menukey(SysopState& st, std::string_view keys, bool arrows)
{
    // Upcased because waitkey with WK_UPPER returns letters in upper case.
    std::string list = records::upcased(std::string(keys));
    for (;;) {
        std::uint8_t key = kit::waitkey(st.kit, kit::WK_UPPER);
        // Scan codes are bytes like letters (Down is 80, "P"), so an
        // extended key is only ever an extended key.
        if (st.kit.local->extkey) {
            if (arrows) return key;
            continue;
        }
        if (key != 0 && list.find(char(key)) != std::string::npos) return key;
        // ESC and ENTER end the wait even when they are not in the list.
        if (key == 27 || key == 13) return key;
    }
}

int extendedkey(const SysopState& st) { return st.kit.local->extkey; }

std::uint16_t editfield(SysopState& st, std::string& text, int width, std::uint16_t mode)
{
    kit::TextScreen& s = st.screen();
    kit::setcursor(s, kit::CursorShape::normal);
    std::uint16_t n = kit::editline(st.kit, text, std::uint16_t(width), mode);
    // The cursor is hidden again whatever the edit returned, and the attribute is reset because
    // the editor leaves the field's colours set.
    kit::setcursor(s, kit::CursorShape::hidden);
    kit::textattr(s, ATTR_EDITED);
    return n;
}

Cents amountof(std::string_view text) { return records::parseamount(text); }

bool editamount(SysopState& st, Cents& amount, int width, std::uint16_t mode)
{
    std::string text = centstotext(amount);
    // What the field shows: a text longer than the field is cut.
    const std::string shown = text.substr(0, std::size_t(width > 0 ? width : 0));
    // ESC gives 0, and an unedited ENTER returns exactly the shown text; both keep the amount,
    // including one whose text was cut to fit.
    if (editfield(st, text, width, mode) == 0 || text == shown) return false;
    Cents entered = amountof(text);
    // A differently written text of the same value, such as "12.50" re-entered as "12.5" giving
    // 1205, still counts only when the parsed cents differ.
    if (entered == amount) return false;
    amount = entered;
    return true;
}

bool editnumber(SysopState& st, std::int32_t& value, int width, std::uint16_t mode)
{
    std::string text = std::to_string(value);
    // As with amounts: ENTER on a number too long for its field keeps it.
    const std::string shown = text.substr(0, std::size_t(width > 0 ? width : 0));
    // Value 123456 in a field of 4 shows "1234"; ENTER without editing returns "1234" and the
    // number is kept. A number that fits is reparsed and reported as changed even when unedited.
    if (editfield(st, text, width, mode) == 0 || (text == shown && shown.size() < std::to_string(value).size()))
        return false;
    value = records::leadingnumber(text);
    return true;
}

std::size_t trimright(std::string& text) { return kit::trimright(text, records::Trim::lowandhigh); }

std::string readcfgline(std::string_view text, std::size_t& pos, std::size_t width)
{
    return records::readcfgline(text, pos, width, records::Trim::lowandhigh);
}

}  // namespace sysop
