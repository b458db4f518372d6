// The card holders' file VORLAN.USR and the invoice counter INVOICE.NUM.
#pragma once

#include <cstdint>

#include "door/doorstate.h"

namespace door {

// Mode 0: looks up the caller's record; 1 when found (it becomes ds.account,
// its slot ds.accountindex), else 0. A lapsed validation is cleared and
// saved. Mode 1: the slot for a new record (also put in ds.accountindex).
// Ends the door when the file exists but cannot be read.
std::int32_t findaccount(DoorState& ds, int mode);
// Writes ds.account to its slot. A record not yet on file is placed in a slot
// that is still free at the moment of writing.
void saveaccount(DoorState& ds);
// Takes the next invoice number into ds.invoicenumber and advances the counter.
void nextinvoice(DoorState& ds);

}  // namespace door
