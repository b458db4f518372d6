// Entering and reviewing the caller's card-holder data: the first entry, the
// review form "Your Account Information" and the payment method menu.
#pragma once

#include "door/doorstate.h"

namespace door {

// First entry for a caller without a record. True when the data was entered
// and the record saved; false when the caller gave up. Three refused phone or
// card numbers end the door (exit code 0).
bool newaccount(DoorState& st);

// The review form. `newflag` is set right after newaccount: confirming then
// grants the instant allowance once. True when the caller chose Done; false
// on Abort or after three refusals in a row.
bool editaccount(DoorState& st, bool newflag);

// The menu of accepted payment methods. True with cardtype set; false on Q.
bool choosepayment(DoorState& st);

// What the validation request and the instant upgrades do before they go on:
// the caller's record is looked up, entered when missing, and reviewed.
// True when the caller confirmed the data.
bool readyaccount(DoorState& st);

}  // namespace door
