// A caller placing instant-upgrade orders at the door, step by step, and the
// invoice bytes such an order must leave, for tests that place many orders
// or break the disk under one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/accountrecord.h"
#include "support/pty.h"

namespace testing_support {

// Each step types the caller's keys and waits for the door's next prompt.
// The caller's terminal has no ANSI (drop-file terminal N), so the door's
// texts arrive exactly as shown and are matched in the raw output. The
// results carry what the door showed when a prompt did not come, so a test
// driving several doors from threads can collect them.
//
// From the main menu to the instant upgrades menu, past the account review.
::testing::AssertionResult openinstantmenu(PtyProgram& door, int timeout_ms = kWaitMs);
// Buys blocks with the menu item `item`; `count` holds the digits and, when
// the entry would wait for more, the Enter.
::testing::AssertionResult buyblocks(PtyProgram& door, std::string_view item, std::string_view count,
                                     int timeout_ms = kWaitMs);
// Leaves the menu, confirms the order and comes back to the main menu.
::testing::AssertionResult placeorder(PtyProgram& door, int timeout_ms = kWaitMs);
// Leaves the menu and confirms the order, which cannot be placed: the door
// says so and the instant upgrades menu comes back, the order still in it.
::testing::AssertionResult placeorderfails(PtyProgram& door, int timeout_ms = kWaitMs);
// Leaves the menu and cancels the order, back at the main menu.
::testing::AssertionResult cancelorder(PtyProgram& door, int timeout_ms = kWaitMs);

// John Q Caller of Springfield, TX, with a VISA card that expires in 2037
// and an allowance (cents) good until 2033: a record that passes every check.
records::AccountRecord cardholder(const std::string& alias, std::uint32_t status, std::int32_t allowance);

// What an invoice says, for building its bytes.
struct InvoiceFacts {
    long number = 0;
    std::string callername;
    records::AccountRecord account;
    std::string date = kDateToken;
    std::string status;             // "VALIDATED", or the marker or answer in callout mode
    std::vector<std::string> rows;  // table lines without their CR LF
    std::int32_t subtotal = 0;      // cents
    std::int32_t tax = -1;          // cents; -1: no tax line
    std::int32_t total = 0;         // cents

    static constexpr const char* kDateToken = "Www Mmm dd hh:mm:ss yyyy";
};

// The bytes the door appends for one invoice, form feed included.
std::string invoicebytes(const InvoiceFacts& f);
// A table line of blocks: quantity, description, price each, line total.
std::string blockrow(long quantity, std::string_view description, std::int32_t price, std::int32_t total);
// An amount as the invoice prints it, right-aligned in 9 characters.
std::string amount9(std::int32_t cents);

// The bytes with the date of every DATE line that looks like a date replaced
// by InvoiceFacts::kDateToken, so invoices written at any moment compare.
std::string nodates(std::string bytes);

// The invoices of an invoice file, each with its form feed. Bytes after the
// last form feed (a torn invoice) come last, without one.
std::vector<std::string> splitinvoices(std::string_view file);

}  // namespace testing_support
