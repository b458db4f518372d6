// Invoices byte for byte as the door appends them to VORLAN.INV and PERM.INV,
// for tests of the programs that read or patch those files.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// An invoice's bytes and where its status marker begins.
struct Invoice {
    std::string bytes;
    std::size_t marker = std::string::npos;  // offset of the at sign; npos without one
};

// One invoice for validation set 1 at 10.00. In callout mode the STATUS line
// holds the status marker: "@", the user number and 50 blanks.
inline Invoice invoicetext(long number, int user, bool callout = true, std::string_view realname = "Ann Holder",
                           std::string_view callername = "John Caller") {
    auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    char buf[160];
    Invoice inv;
    std::string& s = inv.bytes;
    s += "\r\n" + blanks(32) + "Vorlan CreditBooth";
    s += "\r\n" + blanks(37) + "INVOICE\r\n";
    std::snprintf(buf, sizeof buf, "\r\n\r\nINVOICE #%ld", number);
    s += buf;
    s += "\r\n\r\nBILL TO: " + std::string(realname) + " (" + std::string(callername) + ")\r\n         1 Main Street";
    s += "\r\n         Springfield, CA 90210\r\n         555-555-0123";
    s += "\r\n\r\nTERMS  : VISA 4111-1111-1111-1111  Exp. 05/97";
    s += "\r\nDATE   : Tue Nov 14 22:13:20 2023\r\n";
    if (callout) {
        std::snprintf(buf, sizeof buf, "\r\nSTATUS : @%d", user);
        inv.marker = s.size() + std::string("\r\nSTATUS : ").size();
        s += buf + blanks(50);
    } else {
        s += "\r\nSTATUS : VALIDATED";
    }
    s += "\r\n\r\nQty Description" + blanks(41) + "Price Ea." + blanks(4) + "Total";
    s += "\r\n--- " + std::string(50, '-') + "  " + std::string(9, '-') + "  " + std::string(9, '-');
    std::snprintf(buf, sizeof buf, "\r\n001 Instant Validation Set #%d%s%9s  %9s", 1, blanks(27).c_str(), "10.00", "10.00");
    s += buf;
    std::snprintf(buf, sizeof buf, "\r\n\r\n\r\n\r\n%sSub-Total %c%9s", blanks(56).c_str(), '$', "10.00");
    s += buf;
    std::snprintf(buf, sizeof buf, "\r\n%sTotal %c%9s", blanks(60).c_str(), '$', "10.00");
    s += buf;
    s += '\f';
    return inv;
}

// Invoices one after another, as a file of them; markers[i] is the offset of
// the i-th invoice's at sign in the whole file.
struct InvoiceFile {
    std::string bytes;
    std::vector<std::size_t> markers;
    void add(long number, int user, bool callout = true, std::string_view realname = "Ann Holder") {
        Invoice inv = invoicetext(number, user, callout, realname);
        markers.push_back(inv.marker == std::string::npos ? inv.marker : bytes.size() + inv.marker);
        bytes += inv.bytes;
    }
    // Writes `response` over the i-th invoice's marker, as the callout
    // utility does; a test keeps a copy of the file as it should become.
    void answer(std::size_t i, std::string_view response) { bytes.replace(markers[i], response.size(), response); }
};

}  // namespace testing_support
