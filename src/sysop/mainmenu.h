// vsysop's main menu: one key for each maintenance screen.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// Draws the menu and runs the chosen screens until Q or ESC.
void mainmenu(SysopState& st);

}  // namespace sysop
