// The callout request: one small file per caller, "%u.REQ" in the door
// directory, that hands a placed order to the callout utility.
#pragma once

#include <cstdint>
#include <string>

#include "door/doorstate.h"

namespace door {

// The request's one line, "digits,MMYY,amount", without a line end: the card
// number's digits alone, the expiry month and year, and the amount as
// centstotext shows it.
std::string calloutline(const records::AccountRecord& account, Cents amount);

// The caller's request file, "%u.REQ" with the caller's user number.
std::string requestname(const DoorState& ds);

// Leaves the caller's request for `amount` (the order's total, tax and fee
// included), flushed to stable storage. True when it was written; false when
// a request of this caller is still pending (it is never replaced), the
// card number holds no digit, or the file could not be written (then none
// is left).
bool writecallout(DoorState& ds, Cents amount);
// Deletes the caller's request again, for an order that did not land.
bool removecallout(DoorState& ds);

}  // namespace door
