// Validate your account: the caller asks the sysop to validate the card for
// the default amount, which files a printable request in VBOOTH.REQ.
#pragma once

#include <cstdint>
#include <string>

#include "door/doorstate.h"

namespace door {

// The whole flow from the main menu: account entry or review, the sysop's
// notes, the question, the request.
void requestvalidation(DoorState& ds);

// Appends one request for the caller to VBOOTH.REQ and tells the sysop.
void writevalrequest(DoorState& ds);

// The bytes of one request, for the time `now` (seconds since 1970).
std::string valrequesttext(const DoorState& ds, std::int64_t now);

// Local date and time in the 24 characters the invoices use:
// "Mon Jan 02 15:04:05 2006".
std::string datetext(std::int64_t now);

}  // namespace door
