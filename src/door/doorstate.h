// The door's state for one run: the kit, the command-line values, the
// configuration and sets, the caller's record and the current order.
#pragma once

#include <cstdint>
#include <string>

#include "kit/kit.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "records/validationset.h"

namespace door {

using records::Cents;

struct DoorOrder {
    std::uint16_t orderedsets = 0;     // bit n-1: validation set n
    std::int32_t orderedcredits = 0;   // credits, not blocks
    std::int32_t orderedminutes = 0;   // minutes, not blocks
    bool empty() const { return orderedsets == 0 && orderedcredits == 0 && orderedminutes == 0; }
};

struct DoorState {
    kit::Kit kit;

    // Command line.
    char currencychar = '$';
    std::uint16_t nocheck = 0;
    std::int16_t applicantlevel = 0;
    bool levelgiven = false;  // /LEVEL= was given: without it nobody is a new applicant
    Cents applicantfee = 0;

    records::DoorConfig cfg;
    records::ValidationSet valsets[10];  // slots 1..9 used

    // The caller's record in memory and its slot in VORLAN.USR.
    records::AccountRecord account;
    std::int32_t accountindex = 0;
    bool hasaccount = false;

    // The order being collected since the last placed order, and everything
    // placed in this run (for MODUSER.DAT, which the host applies once).
    DoorOrder order;
    DoorOrder placed;

    std::int32_t invoicenumber = 0;
};

// A caller below the new-applicant level of /LEVEL= is invoiced (with the
// applicant fee) but not upgraded; without the option there are no
// applicants, whatever the caller's level.
inline bool newapplicant(const DoorState& ds) {
    return ds.levelgiven && ds.kit.session.level < ds.applicantlevel;
}

}  // namespace door
