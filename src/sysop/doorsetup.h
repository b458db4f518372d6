// T: door installation: the door configuration (VBOOTH.CFG), the invoice
// counter and the validation sets.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu.
void doorinstall(SysopState& st);

}  // namespace sysop
