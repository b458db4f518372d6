// The sysop's terminal through ncursesw: an 80x25 frame of PC text cells
// shown with curses' own screen diff, and keys as the PC keyboard gives them.
// The only code that includes curses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct ScreenCell {
    std::uint8_t ch;    // code page 437
    std::uint8_t attr;  // PC attribute: background bits 4-6, foreground bits 0-3
};

enum class CursorLook : std::uint8_t { hidden, normal, block };

// UTF-8 text of a character byte as the PC shows it.
using GlyphFn = std::string_view (*)(std::uint8_t);

namespace curses {

constexpr int cols = 80;
constexpr int rows = 25;

// Takes over the terminal on standard input and output: raw keys (Ctrl-C is
// the key 3), keypad keys, a 25 ms escape delay, colours, and restoring on
// every way out (normal end, exit, SIGTERM, SIGHUP, SIGQUIT, crash signals).
// SIGINT is ignored. False, with the reason, when there is no terminal.
bool open(GlyphFn glyph, std::string& why);
bool isopen();

// Makes the terminal show the frame (rows x cols cells, row by row), the
// cursor at a 0-based column and row in the given look, ringing the bell
// when `bells` grew since the last call. Only changes are sent.
void show(const ScreenCell* cells, int cursorcol, int cursorrow, CursorLook look, unsigned bells);

// The next key as the PC keyboard gives it: character | scan code << 8, with
// character 0 for keys that have none (arrows, Insert, Delete, Home, End,
// PgUp, PgDn, F1-F10). -1 when none came within timeout_ms (-1: no limit).
int readkey(int timeout_ms);

// Gives the terminal back as it was found and writes `lastwords` to it.
void close(std::string_view lastwords = {});

}  // namespace curses

}  // namespace platform
