// P: the awaiting orders and requests: VORLAN.INV, VBOOTH.REQ and PERM.INV
// viewed, printed and cleared.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu.
void awaitingorders(SysopState& st);

}  // namespace sysop
