// U: user account maintenance: the card holders of VORLAN.USR.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu.
void accountscreen(SysopState& st);

}  // namespace sysop
