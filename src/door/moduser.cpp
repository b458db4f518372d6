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

namespace {

// A failed replace of MODUSER.DAT as the Part has always reported it: a
// write error or a full disk as such, anything else as a file that could not
// be made.
bool writeerror(int error) { return error == ENOSPC || error == EDQUOT || error == EIO || error == EFBIG; }

}  // namespace

void writemoduser(DoorState& ds, ModUserBefore* before) {
    kit::Kit& k = ds.kit;
    if (newapplicant(ds)) {
        kit::printfile(k, "NOVAL.TXT");
        kit::pagepause(k);
        return;
    }
    std::string path = k.session.nodedir + "MODUSER.DAT";
    ModUserBefore was;
    was.existed = platform::isregularfile(path);
    if (was.existed) {
        platform::File old = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
        if (!old || !old.readall(was.bytes)) {
            int error = errno;
            kit::printdirect(k, "Can't open %s\r\n", path.c_str());
            platform::logfailure(k.program, "read", path, error, "to keep it until the order is placed");
            kit::endprogram(k, 1);
        }
    }
    // Written aside and renamed over the file in one step, both on the disk,
    // so a failed write never leaves the host a torn file or loses what an
    // earlier order of this run put there.
    if (!platform::replacefile(path, modusertext(ds, k.clock->now()))) {
        int error = errno;
        // The new file may have its name already, but not on the disk: the
        // old one goes back, as it would after a power cut.
        was.written = true;
        restoremoduser(ds, was);
        kit::printdirect(k, writeerror(error) ? "Error writing %s\r\n" : "Can't open %s\r\n", path.c_str());
        platform::logfailure(k.program, "write", path, error, "written aside, then renamed over it");
        kit::endprogram(k, 1);
    }
    was.written = true;
    if (before) *before = std::move(was);
}

bool restoremoduser(DoorState& ds, const ModUserBefore& before) {
    if (!before.written) return true;
    kit::Kit& k = ds.kit;
    std::string path = k.session.nodedir + "MODUSER.DAT";
    // A replace that failed before its rename left the file as it was.
    std::string now;
    bool there = platform::isregularfile(path);
    if (there) {
        // Unreadable, it is put back all the same.
        platform::File f = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
        if (!f || !f.readall(now)) now = before.bytes + "?";
    }
    if (there == before.existed && (!there || now == before.bytes)) return true;
    bool ok = before.existed ? platform::replacefile(path, before.bytes)
                             : !platform::isregularfile(path) ||
                                   (platform::removefile(path) && platform::syncdir(k.session.nodedir));
    if (!ok) {
        int error = errno;
        kit::printdirect(k, "Error restoring %s\r\n", path.c_str());
        platform::logfailure(k.program, "restore", path, error, "as it was before an order that was not placed");
    }
    return ok;
}

}  // namespace door
