// P: the awaiting orders and requests: VORLAN.INV, VBOOTH.REQ and PERM.INV
// viewed, printed and cleared.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu. Doors append to
// the files while it runs: clearing a file on the way out takes away only
// what the sysop saw of it in this visit (viewed or printed), and what came
// after stays.
void awaitingorders(SysopState& st);

}  // namespace sysop
