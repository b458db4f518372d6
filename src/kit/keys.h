// Key input: the key ring, pollkey with its pop-ups, waitkey with the
// inactivity and time limits.
#pragma once

#include <cstdint>

#include "kit/kit.h"

namespace kit {

enum : std::uint16_t {
    WK_UPPER = 0x0001,
    WK_DIGITS = 0x0004,
    WK_LETTERS = 0x0400,
};

std::uint8_t pollkey(Kit& kit);
// The editing key an extended key of the local keyboard stands for, by its
// scan code (Home 2, Up 30, Left 29, Right 6, End 5, Down 13, Insert 31,
// Delete 127); 0 for any other.
std::uint8_t editingkey(int scan);
// Waits for a key with the inactivity and time limits. A terminal's key
// sequence arrives as one key: Home 2, End 5, Right 6, Left 29, Insert 31,
// Delete 127, as from the local keyboard; other sequences are dropped.
std::uint8_t waitkey(Kit& kit, std::uint16_t mode);
void checktime(Kit& kit);
void checkhost(Kit& kit);
void stuffkey(Kit& kit, std::uint8_t key);
void releasetime(Kit& kit);
// Ctrl-Break: output stops (abortflag) and the program goes on. Returns 1.
int onbreak(Kit& kit);

}  // namespace kit
