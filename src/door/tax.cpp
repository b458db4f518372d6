// The tax rule, in the single-precision arithmetic the door has always used,
// so a price shows the same cents on the screen, the invoice and the order.
#include "door/tax.h"

#include <cmath>
#include <cstdint>

#include "records/money.h"
#include "records/text.h"

namespace door {

namespace {

// Amount in units × rate in percent, plus one half: the tax in hundredths
// before truncation.
double taxraw(const DoorState& ds, Cents amount) {
    float product = records::centstofloat(amount) * records::centstofloat(ds.cfg.taxrate);
    return double(product) + 0.5;
}

// Truncation toward zero into 32 bits; values out of range wrap as the
// 32-bit arithmetic of the totals does.
Cents truncated(long double x) {
    long double t = std::trunc(x);
    if (!(t > -9.2e18L && t < 9.2e18L)) return 0;
    return Cents(std::uint32_t(std::int64_t(t)));
}

}  // namespace

bool taxapplies(const DoorState& ds) {
    // A caller without an account record has no state and pays no tax, also
    // when no tax state is configured.
    if (ds.cfg.taxrate == 0 || ds.account.state.empty()) return false;
    return records::sameletters(ds.cfg.taxstate, ds.account.state);
}

Cents taxof(const DoorState& ds, Cents amount) { return truncated(taxraw(ds, amount)); }

Cents withtax(const DoorState& ds, Cents amount) {
    // The amount is added exactly before the truncation.
    return truncated((long double)amount + (long double)taxraw(ds, amount));
}

}  // namespace door
