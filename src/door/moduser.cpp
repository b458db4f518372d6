// Building and writing MODUSER.DAT. The host applies the file once, when the
// caller leaves the door, so it always holds everything placed in this run.
#include "door/moduser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "kit/kit.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/programinfo.h"
#include "records/money.h"

namespace door {

namespace {

// Every line ends with the door's own CR and the text-mode line end CR LF.
constexpr const char* LINEEND = "\r\r\n";

std::string number(std::int64_t v) { return v == 0 ? std::string() : std::to_string(v); }
std::string letters(std::uint32_t flags) { return flags == 0 ? std::string() : records::flagletters(flags); }

}  // namespace

ModUserTotals modusertotals(const DoorState& ds, const DoorOrder& order) {
    ModUserTotals m;
    // The level as the host wrote it in the drop file (0-255): levels above
    // 127 are negative as a signed byte, and the host must not get those back.
    m.level = std::uint8_t(ds.kit.session.level);
    for (int n = 1; n <= 8; ++n) {
        if (!(order.orderedsets & (1u << (n - 1)))) continue;
        const records::ValidationSet& v = ds.valsets[n];
        m.credits += v.credits;
        m.minutes += v.minutes;
        m.level = std::max(m.level, int(v.level));
        m.days += v.days;
        m.flagset1 |= v.flagset1;
        m.flagset2 |= v.flagset2;
        m.flagset3 |= v.flagset3;
        m.flagset4 |= v.flagset4;
        m.exemptions |= v.exemptions;
        m.restrictions |= v.restrictions;
    }
    m.credits += order.orderedcredits;
    m.minutes += order.orderedminutes;
    return m;
}

std::uint32_t newexpiration(std::uint32_t expiration, std::int64_t now, std::int64_t days) {
    std::int64_t from = std::max<std::int64_t>(expiration, now);
    std::int64_t to = from + days * 86400;
    return std::uint32_t(std::clamp<std::int64_t>(to, 0, std::int64_t(UINT32_MAX)));
}

std::string modusertext(const DoorState& ds, std::int64_t now) {
    ModUserTotals m = modusertotals(ds, ds.placed);
    std::string expires;
    if (m.days != 0) {
        // Counted once for the whole run from the expiration the caller came
        // in with, so a second order does not add the first one's days again.
        char hex[16];
        std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(newexpiration(ds.kit.session.expiration, now, m.days)));
        expires = hex;
    }
    const std::string lines[11] = {
        number(m.credits),
        number(m.level),
        "",
        letters(m.flagset1),
        letters(m.flagset2),
        letters(m.exemptions),
        m.restrictions == 0 ? std::string() : std::string(1, '-').append(records::flagletters(m.restrictions)),
        expires,
        number(m.minutes),
        letters(m.flagset3),
        letters(m.flagset4),
    };
    std::string out;
    for (const std::string& l : lines) out += l + LINEEND;
    return out;
}

void writemoduser(DoorState& ds) {
    kit::Kit& k = ds.kit;
    if (newapplicant(ds)) {
        kit::printfile(k, "NOVAL.TXT");
        kit::pagepause(k);
        return;
    }
    std::string bytes = modusertext(ds, k.clock->now());
    std::string path = k.session.nodedir + "MODUSER.DAT";
    // Written aside and renamed over the file in one step, so a failed write
    // never leaves the host a torn file or loses what an earlier order of
    // this run put there.
    std::string temp = k.session.nodedir + "MODUSER.TMP";
    platform::File f = platform::File::open(temp, platform::ACC_WRITE | platform::ACC_CREATE | platform::ACC_TRUNCATE,
                                            platform::Share::denyall);
    if (!f) {
        int error = errno;
        kit::printdirect(k, "Can't open %s\r\n", path.c_str());
        platform::logfailure(k.program, "create", temp, error, "written there first, then renamed to MODUSER.DAT");
        kit::endprogram(k, 1);
    }
    long written = f.write(bytes);
    // A write cut short without an error is a full disk.
    int error = written < 0 ? errno : ENOSPC;
    f.close();
    if (written != long(bytes.size())) {
        platform::removefile(temp);
        kit::printdirect(k, "Error writing %s\r\n", path.c_str());
        platform::logfailure(k.program, "write", temp, error, "written there first, then renamed to MODUSER.DAT");
        kit::endprogram(k, 1);
    }
    if (!platform::renamefile(temp, path)) {
        error = errno;
        platform::removefile(temp);
        kit::printdirect(k, "Can't open %s\r\n", path.c_str());
        platform::logfailure(k.program, "rename " + platform::fullpath(temp) + " to", path, error);
        kit::endprogram(k, 1);
    }
}

}  // namespace door
