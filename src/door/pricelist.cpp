// The Cost of account upgrades screen: the validation sets in use with their
// prices (with tax where it is charged), then credit and time blocks.
#include "door/pricelist.h"

#include <string>

#include "door/display.h"
#include "door/tax.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "records/money.h"
#include "records/validationset.h"

namespace door {

void pricelist(DoorState& ds) {
    kit::Kit& k = ds.kit;
    kit::clearscreen(k);
    showcentered(ds, "\1m\1hAccount Upgrade Costs\r\n");

    // Sets are numbered as listed, so sets not in use leave no gap.
    int listed = 1;
    for (int n = 1; n <= 8; ++n) {
        const records::ValidationSet& set = ds.valsets[n];
        if (!(set.setflags & records::SET_INUSE)) continue;
        if (!set.description.empty()) {
            kit::showformat(k, "\r\n\1n\1m%d\1h) %s\r\n", listed, set.description.c_str());
        } else {
            kit::showformat(k, "\r\n\1n\1m%d\1h) Validation Set #%d", listed, n);
        }
        // The label names tax even where none is charged.
        Cents price = taxapplies(ds) ? withtax(ds, set.cost) : set.cost;
        kit::showformat(k, "\1n\1m   Total Cost (incl. tax): \1h%c%s", ds.currencychar,
                        records::centstotext(price).c_str());
        std::string extended = "VALSETD." + std::to_string(n);
        if (kit::fileexists(extended)) kit::printfile(k, extended);
        ++listed;
    }

    const records::DoorConfig& cfg = ds.cfg;
    if (cfg.blocksize != 0 && cfg.creditcost != 0) {
        kit::showformat(k, "\1n\1m\r\n\r\nThe current cost of credits is \1h%c%s\1n\1m per \1h%ldK\1n\1m block of credits.",
                        ds.currencychar, records::centstotext(cfg.creditcost).c_str(), long(cfg.blocksize));
    }
    if (cfg.minutecost != 0) {
        kit::showformat(k, "\1n\1m\r\n\r\nThe current cost of time is \1h%c%s\1n\1m per block of \1h%ld\1n\1m minute(s).",
                        ds.currencychar, records::centstotext(cfg.minutecost).c_str(), long(cfg.minutesperblock));
    }
    kit::showtext(k, "\r\n");
    kit::pagepause(k);
}

}  // namespace door
