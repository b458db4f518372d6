// S: the sister door's installation: VEMPORIA.CFG and its shipping rates.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

inline constexpr const char* SHOPCONFIGFILE = "VEMPORIA.CFG";

// The screen of the main menu's key: the configuration loaded (a first run
// sets it up and saves it), then its screen when the file was there before.
void shopinstall(SysopState& st);

// Sets the catalog limits, runs the configuration screen with the defaults
// when VEMPORIA.CFG does not exist yet, reads the file into st.shopcfg, then
// the catalog list VEMPORIA.CAT.
void loadshopconfig(SysopState& st);
// Writes st.shopcfg to VEMPORIA.CFG in one step: a door starting meanwhile
// reads the old file or the new. "Couldn't open config file." when it
// cannot be written; the old file then stays as it was.
bool saveshopconfig(SysopState& st);
// The configuration screen; saves the file when the sysop leaves it.
void shopconfigscreen(SysopState& st);
// The four shipping methods; what is changed here is saved with the
// configuration screen.
void shipratescreen(SysopState& st);

}  // namespace sysop
