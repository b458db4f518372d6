// Screening of what a caller types as card-holder data: phone numbers, card
// numbers with their check digit, expiration dates, the sysop's trashcan
// files, and the log of refused card numbers.
#pragma once

#include <string>
#include <string_view>

#include "door/doorstate.h"

namespace door {

// Tests the phone number of the record in memory; 1 valid, 0 refused. Ten
// digits are rewritten as AAA-PPP-SSSS. Looks the number up in BADPHONE.FIL.
int checkphone(DoorState& st);

// Tests the card number of the record in memory; non-zero valid, 0 refused.
// 13 and 16 digits are rewritten with dashes. Looks the digits up in
// BADCARD.FIL. A number holding anything but digits, blanks and dashes is
// refused; with /NOCHECK every other number passes untouched.
int checkcard(DoorState& st);

// Appends the refused card number, masked, to VERROR.LOG.
void logbadcard(DoorState& st);

// The expiration text with only its digits, and "/" before the third character.
std::string formatexpiry(std::string_view text);

// The rules without files, for the entry loops and for tests.

// Steps of checkphone before the trashcan: may rewrite `phone`.
bool phonerule(std::string& phone);
// Steps of checkcard without the trashcan and /NOCHECK: the first digit when
// valid, 0 when refused; may rewrite `card`.
int cardrule(std::string& card);
// Only digits, blanks and dashes (an empty text too).
bool cardcharsok(std::string_view card);
// Just the digits of a text.
std::string digitsof(std::string_view text);
// The card text for the error log: the first six and the last four digits
// kept, every other digit "*", everything else as typed. Ten digits or fewer
// keep only the last four.
std::string maskcardnumber(std::string_view text);

// Month value (year × 12 + month) of a formatted expiration date; the year is
// 20YY below 80, else 19YY. `month` and `year` receive MM and YY when given.
long expirymonthvalue(std::string_view text, long* month = nullptr, long* year = nullptr);
// Typing a date: refused when MM or YY is 0 or the card month is past.
bool expiryentryok(std::string_view text, long currentmonth);
// A stored date: past when the card month lies before the current one.
bool expirypast(std::string_view text, long currentmonth);
// This month as year × 12 + month (1-12), from the door's clock, local time.
long currentmonthvalue(DoorState& st);

}  // namespace door
