// Loading the door's set-up at start: VBOOTH.CFG and VALSET.1 to VALSET.9.
#pragma once

#include "door/doorstate.h"

namespace door {

// Reads VBOOTH.CFG into ds.cfg. False (after a plain-text message) when it
// cannot be read; the door cannot run without it.
bool loaddoorconfig(DoorState& ds);
// Fills ds.valsets[1..9]; a set whose file is missing or unreadable stays zero.
void loadvalsets(DoorState& ds);

}  // namespace door
