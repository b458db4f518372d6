// Writing the callout request the callout utility passes to the card
// authorisation program. While it exists the caller cannot order again.
#include "door/callout.h"

#include <cstdio>

#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/money.h"

namespace door {

namespace {

// The decimal number at the start of a text, as the expiry has always been
// read: leading blanks, an optional sign, digits; 0 when there are none.
int leadingnumber(const std::string& text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && value < 100000) value = value * 10 + (text[pos++] - '0');
    return int(negative ? -value : value);
}

}  // namespace

std::string calloutline(const records::AccountRecord& account, Cents amount) {
    std::string digits;
    for (char c : account.cardnumber)
        if (c != '-') digits += c;
    int month = leadingnumber(account.cardexpiry, 0);
    std::size_t slash = account.cardexpiry.find('/');
    int year = slash == std::string::npos ? 0 : leadingnumber(account.cardexpiry, slash + 1);
    char expiry[32];
    std::snprintf(expiry, sizeof expiry, "%02d%02d", month, year);
    return digits + "," + expiry + "," + records::centstotext(amount);
}

std::int16_t writecallout(DoorState& ds, Cents amount) {
    char name[16];
    std::snprintf(name, sizeof name, "%u.REQ", unsigned(ds.kit.session.callernumber));
    // A pending request stands: the second invoice of an order (PERM.INV)
    // must not write a second one.
    if (kit::fileexists(name)) return 1;
    platform::File f = kit::nopen(ds.kit, name, platform::ACC_WRITE | platform::ACC_CREATE | platform::ACC_TRUNCATE);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening request file\r\n");
        return 1;
    }
    std::string line = calloutline(ds.account, amount);
    if (f.write(line) != long(line.size())) {
        // A cut request would charge a wrong amount: leave none.
        f.close();
        platform::removefile(name);
        kit::printdirect(ds.kit, "Error writing %s\r\n", name);
        return 1;
    }
    return 0;
}

}  // namespace door
