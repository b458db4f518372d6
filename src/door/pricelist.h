// The price list of credits, minutes and validation sets.
#pragma once

#include "door/doorstate.h"

namespace door {

void pricelist(DoorState& ds);

}  // namespace door
