// MODUSER.DAT: the account changes the host BBS applies to the caller when
// the caller returns from the door.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/doorstate.h"

namespace door {

// What the validation sets and blocks of an order add up to for the host.
// Counts are kept in 64 bits so the purchase screens can refuse an order
// whose figures would not fit the host's 32-bit fields.
struct ModUserTotals {
    std::int64_t credits = 0;
    std::int64_t minutes = 0;
    int level = 0;  // the caller's level, raised to the highest of the sets
    std::int64_t days = 0;
    std::uint32_t flagset1 = 0, flagset2 = 0, flagset3 = 0, flagset4 = 0;
    std::uint32_t exemptions = 0, restrictions = 0;
};

ModUserTotals modusertotals(const DoorState& ds, const DoorOrder& order);

// The caller's new expiration: the expiration the caller came in with, or
// `now` when that has passed, plus `days`; held within the 32-bit field.
std::uint32_t newexpiration(std::uint32_t expiration, std::int64_t now, std::int64_t days);

// The eleven lines of the file for everything placed in this run
// (ds.placed), each ending CR CR LF; a line whose value is 0 is empty.
std::string modusertext(const DoorState& ds, std::int64_t now);

// What MODUSER.DAT held before an order wrote it.
struct ModUserBefore {
    bool written = false;  // the order wrote the file (not so for a new applicant)
    bool existed = false;
    std::string bytes;
};
// Writes the file into the node directory and flushes it to stable storage,
// or shows NOVAL.TXT to a caller below the applicant level and writes
// nothing. A file that cannot be written ends the door with exit code 1
// before anything else of the order is written, and leaves the file as it
// was. `before`, when given, learns what the file held.
void writemoduser(DoorState& ds, ModUserBefore* before = nullptr);
// Puts back what the file held before an order that did not land wrote it.
bool restoremoduser(DoorState& ds, const ModUserBefore& before);

}  // namespace door
