// The callout request: one small file per caller, "%u.REQ" in the door
// directory, that hands a placed order to the callout utility.
#pragma once

#include <cstdint>
#include <string>

#include "door/doorstate.h"

namespace door {

// The request's one line, "digits,MMYY,amount", without a line end: the card
// number without its dashes, the expiry month and year, and the amount as
// centstotext shows it.
std::string calloutline(const records::AccountRecord& account, Cents amount);

// Leaves the caller's request for `amount` (the order's total, tax and fee
// included). 0 when it was written; 1 when a request of this caller is still
// pending (it is never replaced) or the file could not be written.
std::int16_t writecallout(DoorState& ds, Cents amount);

}  // namespace door
