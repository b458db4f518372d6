// The caller's keys for an instant-upgrade order, and invoices built byte by
// byte from what they say.
#include "support/orderscript.h"

#include <cstdio>

namespace testing_support {

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Types `keys`, then waits for each text in turn.
::testing::AssertionResult step(PtyProgram& door, std::string_view keys, std::initializer_list<std::string_view> texts,
                                int timeout_ms) {
    // All the keys go out before any wait. Each waitfor moves the raw match position past its
    // text, so the texts must appear in the given order.
    door.send(keys);
    for (std::string_view text : texts) {
        ::testing::AssertionResult r = door.waitfor(text, timeout_ms);
        // The first failure is returned as it is, with the door's output since the last match.
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// A record's text field as the invoice prints it: at most the field's width.
std::string field(const std::string& text, std::size_t width) { return text.substr(0, width); }

}  // namespace

::testing::AssertionResult openinstantmenu(PtyProgram& door, int timeout_ms) {
    ::testing::AssertionResult r = step(door, "I", {"Edit Which"}, timeout_ms);
    if (!r) return r;
    // The "I" step must succeed before "Q" is typed, or the Q would reach whatever prompt the door
    // was showing.
    return step(door, "Q", {"Select a Number [Q=Quit]: "}, timeout_ms);
}

::testing::AssertionResult buyblocks(PtyProgram& door, std::string_view item, std::string_view count, int timeout_ms) {
    ::testing::AssertionResult r = step(door, item, {"Withdraw how many"}, timeout_ms);
    // Each later step runs only while r holds success, so r ends as the first failure or as
    // success.
    if (r) r = step(door, count, {"Correct (y/N) ? "}, timeout_ms);
    // After "Y" the door confirms and asks "Withdraw how many" again. Waiting for both makes the
    // following "Q" answer that prompt.
    if (r) r = step(door, "Y", {"You will be upgraded as soon as you leave the CreditBooth", "Withdraw how many"},
                    timeout_ms);
    if (r) r = step(door, "Q", {"Select a Number [Q=Quit]: "}, timeout_ms);
    return r;
}

namespace {

// Leaves the menu past the summary, answers "Ok to place", waits for what the
// door says then, and past the pause for the screen that follows.
::testing::AssertionResult confirm(PtyProgram& door, std::string_view answer, std::string_view said,
                                   std::string_view next, int timeout_ms) {
    ::testing::AssertionResult r = step(door, "Q", {"[Hit a key]"}, timeout_ms);
    // A space answers the "[Hit a key]" pause that follows the summary.
    if (r) r = step(door, " ", {"Ok to place this order (y/N) ? "}, timeout_ms);
    // The door's reply and a new pause are awaited together. The space in the next step passes
    // that pause.
    if (r) r = step(door, answer, {said, "[Hit a key]"}, timeout_ms);
    if (r) r = step(door, " ", {next}, timeout_ms);
    return r;
}

}  // namespace

::testing::AssertionResult placeorder(PtyProgram& door, int timeout_ms) {
    return confirm(door, "Y", "Order Placed!", "Command:", timeout_ms);
}

::testing::AssertionResult placeorderfails(PtyProgram& door, int timeout_ms) {
    // A failed order ends at the instant upgrades menu prompt, not at "Command:".
    return confirm(door, "Y", "Your order could not be placed, and nothing was charged.", "Select a Number [Q=Quit]: ",
                   timeout_ms);
}

::testing::AssertionResult cancelorder(PtyProgram& door, int timeout_ms) {
    return confirm(door, "N", "Order Aborted!", "Command:", timeout_ms);
}

records::AccountRecord cardholder(const std::string& alias, std::uint32_t status, std::int32_t allowance) {
    records::AccountRecord a;
    a.status = status;
    a.alias = alias;
    a.realname = "John Q Caller";
    a.street = "1 Main Street";
    a.city = "Springfield";
    a.state = "TX";
    a.zip = "75001";
    a.phone = "214-555-0123";
    a.cardtype = "VISA";
    a.cardnumber = "4111-1111-1111-1111";
    a.cardexpiry = "05/37";
    a.validatedamount = allowance;
    a.validationexpires = 2000000000;  // 2033
    a.northamerica = 1;
    return a;
}

// For example, 0 gives "     0.00", 5 gives "      .05" (no leading zero below one dollar) and
// 1234 gives "    12.34".
std::string amount9(std::int32_t cents) {
    char text[32], out[32];
    if (cents == 0)
        std::snprintf(text, sizeof text, "0.00");
    else if (cents < 100)
        std::snprintf(text, sizeof text, ".%02d", int(cents));
    else
        std::snprintf(text, sizeof text, "%d.%02d", int(cents / 100), int(cents % 100));
    // %9s pads to nine characters but does not cut a longer text.
    std::snprintf(out, sizeof out, "%9s", text);
    return out;
}

std::string blockrow(long quantity, std::string_view description, std::int32_t price, std::int32_t total) {
    char qty[16];
    // With precision 3 the quantity is zero-padded: 1 gives "001". A quantity of 1234 stays "1234"
    // and widens the row.
    std::snprintf(qty, sizeof qty, "%3.3ld", quantity);
    // Cutting the description to 50 keeps blanks(50 - d.size()) from wrapping around.
    std::string d(description.substr(0, 50));
    return std::string(qty) + " " + d + blanks(50 - d.size()) + "  " + amount9(price) + "  " + amount9(total);
}

std::string invoicebytes(const InvoiceFacts& f) {
    const records::AccountRecord& a = f.account;
    std::string s = "\r\n" + blanks(32) + "Vorlan CreditBooth\r\n" + blanks(37) + "INVOICE\r\n";
    s += "\r\n\r\nINVOICE #" + std::to_string(f.number);
    // Each record field is cut to its printed width. The caller name is not cut.
    s += "\r\n\r\nBILL TO: " + field(a.realname, 41) + " (" + f.callername + ")\r\n         " + field(a.street, 41);
    s += "\r\n         " + field(a.city, 21) + ", " + field(a.state, 5) + " " + field(a.zip, 11) + "\r\n         " +
         field(a.phone, 15);
    s += "\r\n\r\nTERMS  : " + field(a.cardtype, 11) + " " + field(a.cardnumber, 30) + "  Exp. " +
         field(a.cardexpiry, 6);
    s += "\r\nDATE   : " + f.date + "\r\n";
    s += "\r\nSTATUS : " + f.status;
    s += "\r\n\r\nQty Description" + blanks(41) + "Price Ea." + blanks(4) + "Total";
    s += "\r\n--- " + std::string(50, '-') + "  " + std::string(9, '-') + "  " + std::string(9, '-');
    for (const std::string& row : f.rows) s += "\r\n" + row;
    s += "\r\n\r\n\r\n\r\n" + blanks(56) + "Sub-Total $" + amount9(f.subtotal);
    // The three amounts line up. 56 blanks plus "Sub-Total $" (11), 62 plus "Tax $" (5) and 60
    // plus "Total $" (7) each put the amount at column 67. With tax below zero the line is left
    // out.
    if (f.tax >= 0) s += "\r\n" + blanks(62) + "Tax $" + amount9(f.tax);
    s += "\r\n" + blanks(60) + "Total $" + amount9(f.total) + "\f";
    return s;
}

std::string nodates(std::string bytes) {
    const std::string label = "\r\nDATE   : ";
    const std::string token = InvoiceFacts::kDateToken;
    // Searching again from at + 1 checks each DATE line once. The replacement keeps the length,
    // because the token and a date both have 24 characters.
    for (std::size_t at = bytes.find(label); at != std::string::npos; at = bytes.find(label, at + 1)) {
        std::size_t d = at + label.size();
        // The test below reads up to d + 19, so a date cut off by the end of the bytes stops the
        // search.
        if (d + token.size() > bytes.size()) break;
        // "Mon May 05 14:03:09 1997"
        bool looks = bytes[d + 3] == ' ' && bytes[d + 7] == ' ' && bytes[d + 10] == ' ' && bytes[d + 13] == ':' &&
                     bytes[d + 16] == ':' && bytes[d + 19] == ' ';
        if (looks) bytes.replace(d, token.size(), token);
    }
    return bytes;
}

std::vector<std::string> splitinvoices(std::string_view file) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Each piece keeps its form feed: "A\fB\fC" gives "A\f", "B\f" and "C".
    for (std::size_t ff = file.find('\f'); ff != std::string_view::npos; ff = file.find('\f', from)) {
        out.emplace_back(file.substr(from, ff + 1 - from));
        from = ff + 1;
    }
    // An empty file, or one that ends in a form feed, adds no trailing piece.
    if (from < file.size()) out.emplace_back(file.substr(from));
    return out;
}

}  // namespace testing_support
