// The door's one tax rule: when tax is charged, and how much.
#pragma once

#include "door/doorstate.h"

namespace door {

// Tax is charged when the configured rate is not 0 and the caller's account
// state is the configured tax state (without regard to case).
bool taxapplies(const DoorState& ds);
// The tax on an amount, in hundredths, rounded to the nearest hundredth.
Cents taxof(const DoorState& ds, Cents amount);
// The amount with its tax.
Cents withtax(const DoorState& ds, Cents amount);

}  // namespace door
