// Validation requests: the flow behind key V of the main menu and the
// request appended to VBOOTH.REQ for the sysop to print.
#include "door/valrequest.h"

#include <cstdio>
#include <ctime>

#include "door/accountentry.h"
#include "kit/nodes.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/system.h"
#include "records/money.h"

namespace door {

namespace {

// A text field of the record as the file shows it: at most the field's width.
std::string field(const std::string& text, std::size_t width) { return text.substr(0, width); }

}  // namespace

std::string datetext(std::int64_t now) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t = platform::localtimeof(now);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %4d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return buf;
}

std::string valrequesttext(const DoorState& ds, std::int64_t now) {
    const records::AccountRecord& a = ds.account;
    std::string r;
    r += "\r\n\r\n" + std::string(80, '=');
    r += "\r\n" + std::string(31, ' ') + "VALIDATION REQUEST\r\n";
    r += "\r\n\r\nREQUESTOR: " + field(a.realname, 41) + " (" + ds.kit.session.callername + ")\r\n           " +
         field(a.street, 41);
    r += "\r\n           " + field(a.city, 21) + ", " + field(a.state, 5) + " " + field(a.zip, 11) +
         "\r\n           " + field(a.phone, 15);
    r += "\r\n\r\nTERMS    : " + field(a.cardtype, 11) + " " + field(a.cardnumber, 30) + "  Exp. " +
         field(a.cardexpiry, 6);
    // The date keeps the line feed the date text always ended with.
    r += "\r\nDATE     : " + datetext(now) + "\n";
    r += "\r\nTHIS IS A REQUEST FOR VALIDATION ONLY!\r\nPLEASE VALIDATE THIS USERS CARD FOR ";
    r += ds.currencychar;
    r += records::centstotext(ds.cfg.defaultvalidation);
    r += '\f';
    return r;
}

void writevalrequest(DoorState& ds) {
    std::int64_t now = ds.kit.clock ? ds.kit.clock->now() : platform::nowseconds();
    // One write, so requests from several nodes never mix. A write that fails
    // half way is taken back: the sysop never prints a torn request, and is
    // not told about a request that is not there.
    switch (kit::appendwhole(ds.kit, "VBOOTH.REQ", valrequesttext(ds, now))) {
    case kit::AppendResult::openfailed: kit::printdirect(ds.kit, "Error opening catalog file\r\n"); return;
    case kit::AppendResult::writefailed: kit::printdirect(ds.kit, "Error writing catalog file\r\n"); return;
    case kit::AppendResult::done: break;
    }

    char notice[256];
    std::snprintf(notice, sizeof notice, "\a\1m\1hVorlan CreditBooth \1g%s \1yis requesting validation!\r\n",
                  ds.kit.session.callername.c_str());
    kit::sendusermsg(ds.kit, 1, notice);
}

void requestvalidation(DoorState& ds) {
    kit::Kit& k = ds.kit;
    if (!readyaccount(ds)) return;

    kit::clearscreen(k);
    kit::printfile(k, "REQUEST.NFO");
    k.con.linecount = 0;
    kit::showformat(k, "\1g\1h\r\n%s is currently validating cards for %c%s.", k.session.sysopname.c_str(),
                    ds.currencychar, records::centstotext(ds.cfg.defaultvalidation).c_str());
    if (kit::askno(k, "\r\nOK to validate your card for this amount")) return;

    writevalrequest(ds);
    kit::showtext(k, "\1g\1h\r\nPlease allow time for the Sysop to process this request.\r\n\r\n");
    kit::pagepause(k);
}

}  // namespace door
