// Writing the callout request the callout utility passes to the card
// authorisation program. While it exists the caller cannot order again.
#include "door/callout.h"

#include <cerrno>
#include <cstdio>

#include "door/screening.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/programinfo.h"
#include "records/money.h"
#include "records/text.h"

namespace door {

std::string calloutline(const records::AccountRecord& account, Cents amount) {
    // Only the digits: nothing the caller typed may add a field.
    std::string digits = digitsof(account.cardnumber);
    int month = records::leadingnumber(account.cardexpiry);
    std::size_t slash = account.cardexpiry.find('/');
    int year = slash == std::string::npos ? 0 : records::leadingnumber(std::string_view(account.cardexpiry).substr(slash + 1));
    char expiry[32];
    std::snprintf(expiry, sizeof expiry, "%02d%02d", month, year);
    return digits + "," + expiry + "," + records::centstotext(amount);
}

std::string requestname(const DoorState& ds) {
    char name[16];
    std::snprintf(name, sizeof name, "%u.REQ", unsigned(ds.kit.session.callernumber));
    return name;
}

bool writecallout(DoorState& ds, Cents amount) {
    std::string name = requestname(ds);
    // A pending request stands: it is never replaced.
    if (kit::fileexists(name)) return false;
    // A card without a digit (/NOCHECK takes one) has nothing to charge.
    if (digitsof(ds.account.cardnumber).empty()) {
        kit::printdirect(ds.kit, "No card number to send!\r\n");
        return false;
    }
    // Made afresh, never opened: a link or any other file already under the
    // name (a dangling link is no pending request) is never written through.
    platform::File f = platform::File::createnew(name);
    if (!f) {
        int error = errno;
        kit::printdirect(ds.kit, "Error opening request file\r\n");
        platform::logfailure(ds.kit.program, "create the callout request", name, error,
                             error == EEXIST ? "something else has its name" : "");
        return false;
    }
    // The callout utility may hand the request on the moment this open lets
    // go of it, so it is on the disk, name and all, before then.
    std::string line = calloutline(ds.account, amount);
    if (f.write(line) == long(line.size()) && f.sync() && platform::syncdir(platform::parentdir(f.path())) &&
        f.close())
        return true;
    // A cut request would charge a wrong amount: leave none.
    f.close();
    removecallout(ds);
    kit::printdirect(ds.kit, "Error writing %s\r\n", name.c_str());
    return false;
}

bool removecallout(DoorState& ds) { return platform::removefile(requestname(ds)) && platform::syncdir("."); }

}  // namespace door
