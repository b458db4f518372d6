// The order as a table: the caller's summary before the order is confirmed,
// and the invoice appended to VORLAN.INV and PERM.INV when it is placed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "door/doorstate.h"
#include "kit/shared.h"

namespace door {

// One line of the order table. Amounts are without tax.
struct OrderLine {
    int setnumber = 0;          // 1..8 for a validation set line, else 0
    std::int64_t quantity = 0;  // blocks, or 1
    std::string description;
    Cents price = 0;            // each
    std::int64_t total = 0;     // the line's total
};

// The table of one order with its Sub-Total, tax and Total. Kept in 64 bits
// so a caller of it can tell whether the figures still fit the 32-bit
// fields they end up in.
struct OrderTotals {
    std::vector<OrderLine> lines;
    std::int64_t subtotal = 0;
    bool taxed = false;
    std::int64_t tax = 0;
    std::int64_t total = 0;
};

// The lines of `order`: validation sets, credit blocks, minute blocks and,
// for a caller below the applicant level, the new applicant fee.
OrderTotals ordertotals(const DoorState& ds, const DoorOrder& order);

// Whether a 64-bit figure fits a signed 32-bit field.
inline bool fits32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The 24 characters of the DATE line, such as "Mon May 05 14:03:09 1997".
std::string invoicedate(const std::tm& when);

// The bytes of one invoice for the table `t`, dated `when`, form feed
// included.
std::string invoicetext(const DoorState& ds, const OrderTotals& t, const std::tm& when);

// Shows the table of the current order (ds.order) and pauses.
void ordersummary(DoorState& ds);

// Appends the invoice of the current order to `filename` in the door
// directory, in one write under the exclusive open, and flushes it to stable
// storage. A failed write is cut back so no half invoice stays in the file.
// True when the invoice is on the disk; `where` then learns where it went,
// so that an order that fails later can take it out again. The callout
// request is left by the caller of this, once every file of the order is
// written.
bool writeinvoice(DoorState& ds, std::string_view filename, kit::Appended* where = nullptr);

}  // namespace door
