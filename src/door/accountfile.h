// The card holders' file VORLAN.USR and the invoice counter INVOICE.NUM.
#pragma once

#include <cstdint>
#include <string>

#include "door/doorstate.h"

namespace door {

// Looks up the caller's record. True when found: it becomes ds.account, its
// slot ds.accountindex. A lapsed validation is cleared and saved. A miss
// leaves the record in memory as it was. Ends the door when the file exists
// but cannot be read.
bool findaccount(DoorState& ds);
// The slot for a new record (also put in ds.accountindex): the first deleted
// one, else the end of the file. Ends the door as findaccount does.
std::int32_t findnewslot(DoorState& ds);

// What a save replaced, so that an order that fails later can put it back.
struct SlotBefore {
    std::int32_t index = -1;      // -1: nothing was saved
    std::int64_t filesize = -1;   // -1: the file was not there
    std::string bytes;            // the slot's bytes, up to 415
    bool hadaccount = false;      // ds.hasaccount before the save
};
// Writes ds.account to its slot and flushes it to stable storage. A record
// not yet on file is placed in a slot that is still free at the moment of
// writing. True when the record is on the disk; a failure is reported and
// leaves the file as it was. `before`, when given, learns what was replaced.
bool saveaccount(DoorState& ds, SlotBefore* before = nullptr);
// Puts back what a save replaced. False (and a message) when it could not.
bool restoreaccount(DoorState& ds, const SlotBefore& before);

// What INVOICE.NUM held before a number was taken.
struct CounterBefore {
    std::int64_t filesize = -1;   // -1: the file was not there
    std::string bytes;            // its first 4 bytes at most
    std::int32_t taken = 0;       // the number taken; 0: none
};
// Takes the next invoice number into ds.invoicenumber and advances the
// counter on stable storage. True when the number is taken; otherwise
// ds.invoicenumber is 0, the counter is as it was and a message says so.
bool nextinvoice(DoorState& ds, CounterBefore* before = nullptr);
// Gives the number back, but only while no other node has taken a later one
// (a gap in the numbers is better than a number handed out twice).
bool restoreinvoicenumber(DoorState& ds, const CounterBefore& before);

}  // namespace door
