// The sysop's 80x25 text screen as plain data: cells of a code page 437
// byte and an attribute, the current text window, the current attribute,
// the cursor and its shape. What writes into it is in screenwrite.h; what
// puts it on a real terminal is the local terminal's device.
#pragma once

#include <array>
#include <cstdint>

namespace kit {

// One screen position: the character byte (code page 437) and its attribute
// (background in bits 4-6, foreground in bits 0-3, blink in bit 7).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// A rectangle of the screen in 1-based columns and rows, both corners included.
struct Rect {
    int left = 1, top = 1, right = 80, bottom = 25;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool operator==(const Rect&) const = default;
};

enum class CursorShape : std::uint8_t { hidden, normal, block };

struct TextScreen {
    static constexpr int cols = 80;
    static constexpr int rows = 25;

    std::array<Cell, cols * rows> cells{};
    Rect window;                 // cursor output is clipped and scrolled in here
    std::uint8_t attr = 0x07;    // attribute of the next character written
    int col = 1, row = 1;        // cursor, screen coordinates
    CursorShape shape = CursorShape::normal;
    unsigned bells = 0;          // BEL bytes written; the device rings them

    // The cell at a screen column and row (1-based, inside the screen).
    Cell& at(int c, int r) { return cells[std::size_t((r - 1) * cols + (c - 1))]; }
    const Cell& at(int c, int r) const { return cells[std::size_t((r - 1) * cols + (c - 1))]; }

    static bool onscreen(const Rect& r)
    {
        return r.left >= 1 && r.top >= 1 && r.right <= cols && r.bottom <= rows && r.left <= r.right &&
               r.top <= r.bottom;
    }
};

}  // namespace kit
