// The door's main menu: help, prices, validation requests, instant upgrades.
#pragma once

#include "door/doorstate.h"

namespace door {

// Runs the menu until the caller quits back to the BBS.
void mainmenu(DoorState& ds);

}  // namespace door
