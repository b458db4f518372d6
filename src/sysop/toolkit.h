// The screen toolkit every vsysop screen is built from: coloured text at the
// cursor and at fixed positions, framed boxes, the highlight bar of a field
// list, the menu key, the field editor, and the value rules of amounts and
// configuration lines. Colour letters (Ctrl-A and a letter) work in every
// text; coordinates are 1-based screen columns and rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/localconsole.h"
#include "kit/screen.h"
#include "records/doorconfig.h"
#include "records/money.h"
#include "sysop/sysopstate.h"

namespace sysop {

using kit::printcolor;  // printf-style at the cursor, colour letters applied
using kit::setcolor;    // one colour letter onto the current attribute
using records::centstotext;
using records::Cents;
using records::flagletters;

// Fixed attributes of the screens.
enum : std::uint8_t {
    ATTR_SCREEN = 0x00,  // the cleared screen between screens
    ATTR_EDITED = 0x10,  // black on blue, after an edit
    ATTR_BOX = 0x1E,     // yellow on blue: boxes and their cleared interiors
    ATTR_FIELD = 0x30,   // black on cyan: the line editor's field
    ATTR_BAR = 0x3E,     // yellow on cyan: the highlight bar, a field being edited
    ATTR_NORMAL = 0x07,  // the screen as the program leaves it
};

// editfield modes: the field painted over its width and edited in place,
// optionally in capitals.
enum : std::uint16_t {
    EF_FIELD = 0x00C0,
    EF_UPPER = 0x00C1,
};

// Characters of a text that show: a byte below 32 and the byte after it
// are not counted.
std::uint16_t shownlength(std::string_view text);
// A text as screen cells: colour letters change the foreground (starting
// from the colour state's last letter), every other byte is one cell with
// that foreground on blue. At most 1023 bytes.
std::vector<kit::Cell> colorcells(SysopState& st, std::string_view text);
// Writes a text's cells straight into the screen at (col, row), whatever the
// window and without moving the cursor. A text that would not fit on the row
// is not written at all.
void printat(SysopState& st, int row, int col, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The same, centred: starting column (80 - shownlength) / 2.
void printcentered(SysopState& st, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A double-line frame on the rectangle's rows top .. bottom - 1 in yellow on
// blue (its last row is never written), whose interior (left + 1, top + 1) -
// (right - 1, bottom - 2) then becomes the window. The interior is not
// cleared.
void framebox(SysopState& st, int left, int top, int right, int bottom);
// Cursor to the window's (1,1), yellow on blue, the window cleared.
void clearwindow(SysopState& st);
// Makes (left, top)-(right, bottom) the window, in `attr`, and clears it.
void clearregion(SysopState& st, int left, int top, int right, int bottom, std::uint8_t attr);
// The cursor at screen column `col`, row `row`, whatever the window.
void cursorat(SysopState& st, int col, int row);
// Moves the highlight bar of a field list from line `oldline` to `newline`
// (line 1 is screen row 11): the old line's cells back to yellow on blue,
// the new one's to yellow on cyan, columns col .. col + width - 1.
void movebar(SysopState& st, int col, int width, int oldline, int newline);

// The line a field list's bar goes to on UP or DOWN from `line`, in a list
// of the lines first .. last that wraps at both ends.
int barstep(std::uint8_t key, int line, int first, int last);

// Waits for a key of `keys` (case-blind), ESC or ENTER; with `arrows`, also
// for any extended key (then st.kit.local->extkey is set and the byte is its
// scan code). Letters come back in upper case. An extended key is never
// taken for a letter of the list.
std::uint8_t menukey(SysopState& st, std::string_view keys, bool arrows);
// The extended key just read by menukey, or 0 for a key with a character.
int extendedkey(const SysopState& st);
// Scan codes of the extended keys the screens use.
enum : std::uint8_t {
    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PGUP = 73,
    SCAN_LEFT = 75,
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PGDN = 81,
    SCAN_INS = 82,
    SCAN_DEL = 83,
};

// Edits `text` in a field of `width` at the cursor with the cursor shown:
// ENTER, UP and DOWN keep the text (the result is its length), ESC leaves
// the buffer as it was and gives 0. The attribute is black on blue after.
std::uint16_t editfield(SysopState& st, std::string& text, int width, std::uint16_t mode);

// The amount entry rule: whole units x 100, plus the number written after
// the point as hundredths ("12.50" is 1250, "12" is 1200, "12.5" is 1205).
Cents amountof(std::string_view text);
// An amount edited at the cursor in a field of `width`, pre-filled with its
// text; a result that differs from that text replaces it. True when the
// amount changed. (ENTER on a pre-filled text too long for the field keeps
// the amount rather than taking the part that showed.)
bool editamount(SysopState& st, Cents& amount, int width, std::uint16_t mode = EF_FIELD);
// A number edited the same way ("%ld"; the decimal number at the start of
// the text); true for any text entered. ENTER on a number longer than its
// field keeps the number.
bool editnumber(SysopState& st, std::int32_t& value, int width, std::uint16_t mode = EF_FIELD);

// The sysop utility's trim: cut at the first TAB, trailing bytes 0-32 and
// 128-255 removed; returns the new length.
std::size_t trimright(std::string& text);
// One line of a configuration text, as the door reads it, trimmed the
// sysop utility's way.
std::string readcfgline(std::string_view text, std::size_t& pos, std::size_t width);

}  // namespace sysop
