// The kit on the sysop's own screen: its start, and the colour letters that
// every coloured text on that screen goes through. The local forms of the
// other kit operations (output, keys, editor, numbers, files) live with the
// door's forms in their own files and take over whenever kit.local is set.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/kit.h"
#include "kit/screen.h"

namespace kit {

// Starts the kit on a local terminal: no session, no limits; page length 15,
// no extended key, colour state Y and bright, no word carried over.
void startkit(Kit& kit, Terminal& term, Clock& clock);

// The local terminal's text screen (the kit must have been started locally).
TextScreen& localscreen(Kit& kit);

// Applies one colour letter (B C G K M R W Y, H, N; case-blind; any other
// byte counts as N) to the foreground of the current attribute and to the
// colour state. Returns the new foreground, or 0 for H while the last letter
// is N, which changes nothing else.
std::uint8_t setcolor(Kit& kit, std::uint8_t letter);

// Writes a text at the cursor through the console's character output (no
// line accounting), each Ctrl-A pair going to setcolor.
void writecolor(Kit& kit, std::string_view text);
// printf-style into a 1024-byte buffer, then writecolor.
void printcolor(Kit& kit, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kit
