// Writing the callout request the callout utility passes to the card
// authorisation program. While it exists the caller cannot order again.
#include "door/callout.h"

#include <cstdio>

#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/money.h"
#include "records/text.h"

namespace door {

namespace {

}  // namespace

std::string calloutline(const records::AccountRecord& account, Cents amount) {
    std::string digits;
    for (char c : account.cardnumber)
        if (c != '-') digits += c;
    int month = records::leadingnumber(account.cardexpiry);
    std::size_t slash = account.cardexpiry.find('/');
    int year = slash == std::string::npos ? 0 : records::leadingnumber(std::string_view(account.cardexpiry).substr(slash + 1));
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
