// Console output: attribute codes, ANSI translation, line accounting and the
// page pause, hot-key lines, yes/no questions.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/kit.h"

namespace kit {

void emitchar(Kit& kit, std::uint8_t byte);
void showtext(Kit& kit, std::string_view text);
void showplain(Kit& kit, std::string_view text);
void showformat(Kit& kit, const char* format, ...) __attribute__((format(printf, 2, 3)));
void showformatplain(Kit& kit, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::uint16_t visiblelength(std::string_view text);
void applycode(Kit& kit, std::uint8_t code);
void setattr(Kit& kit, std::uint8_t attr);
void clearscreen(Kit& kit);
void pagepause(Kit& kit);
void showhotkeys(Kit& kit, std::string_view text);
int askyes(Kit& kit, std::string_view prompt);
int askno(Kit& kit, std::string_view prompt);

// Puts the current line aside before a pop-up and writes it again after it.
// putaside returns false (and saves nothing) when all four slots are taken.
bool putlineaside(Kit& kit);
void restoreline(Kit& kit);

// Hands what the console has collected to the terminal.
void flushoutput(Kit& kit);

// Plain text straight to standard output, past the console accounting (the
// door's "printed directly" messages). On the sysop's screen, which owns the
// terminal, it lands on the screen at the cursor, where DOS showed it too.
void printdirect(Kit& kit, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kit
