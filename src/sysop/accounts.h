// U: user account maintenance: the card holders of VORLAN.USR, one record at
// a time, with the three validation fields the sysop sets and the deleted
// mark. Doors write the same records while the screen shows them, so the
// screen writes only what the sysop changed, into the record as it is on
// disk at that moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/accountrecord.h"
#include "sysop/sysopstate.h"

namespace sysop {

// The card holder on the screen: the record as last read, and the number it
// was read from (0: none, so nothing of it is ever written back).
struct AccountMemory {
    records::AccountRecord record;
    std::int32_t number = 0;
};

// What the sysop changed in the record on the screen; only these fields are
// written.
enum : unsigned {
    ACCTSET_VALIDATED = 0x1,  // the ACCT_VALIDATED bit
    ACCTSET_AMOUNT = 0x2,     // validatedamount
    ACCTSET_EXPIRES = 0x4,    // validationexpires
};

// Sets the account count from VORLAN.USR's length and reads record `number`
// (1-based) into `acct`, its card-holder texts trimmed. Number 0 only sets
// the count; a negative number, or no VORLAN.USR, does nothing. A number
// beyond the count says "No such user number!" and pauses; `acct` keeps its
// texts but no longer counts as read.
// With `toggle` the record's deleted bit is flipped on disk, within the
// same exclusive open that reads it. A file that cannot be opened ends the
// program with "Error opening user data file".
void acctload(SysopState& st, AccountMemory& acct, std::int32_t number, bool toggle);

// Writes the fields named in `changed` from `acct` into record `number` as
// it is on disk now, within one exclusive open; every other byte stays as
// the file holds it. Writes nothing when nothing changed, when `acct` was
// not read from that record, or when the file no longer holds it whole.
void acctsave(SysopState& st, const AccountMemory& acct, std::int32_t number, unsigned changed);

// A time as the local date MM/DD/YY (two-digit year); 0 is 01/01/80.
std::string datetext(std::int32_t seconds);
// Local midnight of a date written MM/DD/YY, a year below 80 lying in the
// 2000s; nullopt for anything else (no such date, letters, beyond what the
// 32-bit time holds).
std::optional<std::int32_t> parsedate(std::string_view text);

// The screen of the main menu's key; returns to the menu.
void accountscreen(SysopState& st);

}  // namespace sysop
