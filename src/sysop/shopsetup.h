// S: the sister door's installation: VEMPORIA.CFG and its shipping rates.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu.
void shopinstall(SysopState& st);

}  // namespace sysop
