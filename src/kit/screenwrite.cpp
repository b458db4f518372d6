// Character output, clearing and cell rectangles on the text screen model.
#include "kit/screenwrite.h"

namespace kit {

namespace {

// Fills columns from through to of the row with spaces in the current attribute, not the attribute
// the cells had; when from is past to nothing changes.
void blankrow(TextScreen& s, int row, int from, int to)
{
    for (int c = from; c <= to; ++c) s.at(c, row) = Cell{' ', s.attr};
}

// Moves the window's rows up by one and blanks its last row.
void scrollup(TextScreen& s)
{
    const Rect& w = s.window;
    // Rows are copied top to bottom, so each row is read from the one below before that row is
    // overwritten; cells outside the window's columns stay put.
    for (int r = w.top; r < w.bottom; ++r)
        for (int c = w.left; c <= w.right; ++c) s.at(c, r) = s.at(c, r + 1);
    blankrow(s, w.bottom, w.left, w.right);
}

void linefeed(TextScreen& s)
{
    // At the window's last row the text moves up instead of the cursor moving down.
    if (s.row < s.window.bottom)
        ++s.row;
    else
        scrollup(s);
}

}  // namespace

void setwindow(TextScreen& s, int left, int top, int right, int bottom)
{
    Rect r{left, top, right, bottom};
    if (!TextScreen::onscreen(r)) return;
    s.window = r;
    // A new window always starts the cursor at its top-left corner.
    s.col = left;
    s.row = top;
}

void gotoxy(TextScreen& s, int x, int y)
{
    const Rect& w = s.window;
    // x and y count from the window, not the screen: with the window's left at 10, x = 3 puts the
    // cursor in screen column 12.
    if (x < 1 || y < 1 || x > w.width() || y > w.height()) return;
    s.col = w.left + x - 1;
    s.row = w.top + y - 1;
}

int wherex(const TextScreen& s) { return s.col - s.window.left + 1; }
int wherey(const TextScreen& s) { return s.row - s.window.top + 1; }

void textattr(TextScreen& s, std::uint8_t attr) { s.attr = attr; }

void setcursor(TextScreen& s, CursorShape shape) { s.shape = shape; }

void putch(TextScreen& s, std::uint8_t byte)
{
    switch (byte) {
        // Control bytes only move the cursor or count a bell; no cell is written.
        case '\r': s.col = s.window.left; return;
        case '\n': linefeed(s); return;
        case '\b':
            if (s.col > s.window.left) --s.col;
            return;
        case '\a': ++s.bells; return;
        default: break;
    }
    s.at(s.col, s.row) = Cell{byte, s.attr};
    // A glyph in the window's last column wraps the cursor to the next row's first column,
    // scrolling when that was the bottom row.
    if (s.col < s.window.right) {
        ++s.col;
    } else {
        s.col = s.window.left;
        linefeed(s);
    }
}

void putbytes(TextScreen& s, std::string_view bytes)
{
    for (char b : bytes) putch(s, static_cast<std::uint8_t>(b));
}

void clrscr(TextScreen& s)
{
    for (int r = s.window.top; r <= s.window.bottom; ++r) blankrow(s, r, s.window.left, s.window.right);
    s.col = s.window.left;
    s.row = s.window.top;
}

void clreol(TextScreen& s) { blankrow(s, s.row, s.col, s.window.right); }

bool readcells(const TextScreen& s, const Rect& r, Cell* out)
{
    if (!TextScreen::onscreen(r)) return false;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int c = r.left; c <= r.right; ++c) *out++ = s.at(c, row);
    return true;
}

bool writecells(TextScreen& s, const Rect& r, const Cell* in)
{
    if (!TextScreen::onscreen(r)) return false;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int c = r.left; c <= r.right; ++c) s.at(c, row) = *in++;
    return true;
}

}  // namespace kit
