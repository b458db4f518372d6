// vsysop's start and end: the console kit on the local screen, the account
// count, the catalog table; the screen left clean when the program ends.
#pragma once

#include "kit/localterminal.h"
#include "sysop/sysopstate.h"

namespace sysop {

// Starts the kit on the terminal, clears the screen (cursor hidden), counts
// the accounts and takes the catalog table. Ends the program when
// VORLAN.USR exists but cannot be opened.
void startsysop(SysopState& st, kit::LocalTerminal& term, kit::Clock& clock);

// Sets the account count from VORLAN.USR's length (whole 415-byte records);
// the count stays as it was when there is no such file. Ends the program
// with "Error opening user data file" when the file exists but cannot be
// opened.
void countaccounts(SysopState& st);

// The screen as the program leaves it: whole screen, light grey on black,
// cleared, normal cursor.
void endscreen(SysopState& st);

// The whole program on a terminal: start-up, the main menu until Q or ESC,
// the end screen. Returns the exit code of a normal end.
int runsysop(SysopState& st, kit::LocalTerminal& term, kit::Clock& clock);

}  // namespace sysop
