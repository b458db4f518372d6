// Writing into a text screen the way the PC's console did: character output
// at the cursor in the current attribute, honouring CR, LF, BEL and BS,
// wrapping at the window's right edge and scrolling at its bottom; clearing;
// cursor positions relative to the window; and direct reads and writes of
// cell rectangles, which ignore the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/screen.h"

namespace kit {

// Makes (left, top)-(right, bottom) the window and puts the cursor at its
// (1,1). A rectangle that does not lie on the screen is ignored.
void setwindow(TextScreen& s, int left, int top, int right, int bottom);
// Moves the cursor to window column x, row y; ignored outside the window.
void gotoxy(TextScreen& s, int x, int y);
// The cursor's window column and row.
int wherex(const TextScreen& s);
int wherey(const TextScreen& s);
void textattr(TextScreen& s, std::uint8_t attr);
void setcursor(TextScreen& s, CursorShape shape);

// One byte of character output at the cursor. CR goes to the window's first
// column, LF one row down (scrolling at the bottom), BS one column left
// (never past the first), BEL rings; every other byte is shown as its glyph
// and the cursor moves on, to the next row after the last column.
void putch(TextScreen& s, std::uint8_t byte);
void putbytes(TextScreen& s, std::string_view bytes);
// Blanks the window in the current attribute; cursor to its (1,1).
void clrscr(TextScreen& s);
// Blanks from the cursor to the window's right edge; the cursor stays.
void clreol(TextScreen& s);

// Copies the cells of a screen rectangle out, row by row (out holds
// width x height cells), or writes them in. Both refuse a rectangle that
// does not lie wholly on the screen (false) and ignore the window.
bool readcells(const TextScreen& s, const Rect& r, Cell* out);
bool writecells(TextScreen& s, const Rect& r, const Cell* in);

}  // namespace kit
