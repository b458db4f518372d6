// The instant account upgrades menu: buying validation sets, credit blocks
// and minute blocks out of the caller's validated allowance, and placing or
// cancelling the order.
#pragma once

#include <cstdint>

#include "door/doorstate.h"

namespace door {

// The menu, entered with I from the main menu.
void instantmenu(DoorState& ds);

// The purchase screens. Each confirmed purchase joins ds.order and is taken
// from the allowance in memory at once.
void buyvalset(DoorState& ds, std::uint16_t n);
void buycredits(DoorState& ds);
void buyminutes(DoorState& ds);

// Shows the order and asks to place it. Yes: the order is written whole
// (MODUSER.DAT, the invoice number and invoices, the account record, the
// notice to the sysop, the callout request) or not at all. No: the order is
// emptied and the allowance and validation go back to the record on file.
// False when the order could not be placed: it is still there, unchanged.
bool placeorder(DoorState& ds);

}  // namespace door
