// The in-place patch of an invoice file.
#include "dialer/putresponse.h"

#include <cerrno>

#include "kit/shared.h"
#include "platform/files.h"
#include "platform/programinfo.h"

namespace dialer {

PutResult putresponse(DialerState& st, std::string_view user, const std::string& path, std::string_view response) {
    if (!platform::isregularfile(path)) return PutResult::nomarker;
    // Exclusive, as the door appends: a patch never lands in the middle of
    // an invoice that is being written.
    platform::File f = kit::nopen(st.kit, path, platform::ACC_READWRITE);
    // The sysop may have cleared the file since it was looked for: its
    // invoices, markers and all, are gone, and nothing waits to be answered
    // there. Keeping the request would have the card charged again.
    if (!f && errno == ENOENT) return PutResult::nomarker;
    if (!f) {
        platform::logfailure(st.kit.program, "open", path, errno, "the request stays for the next run");
        say(st, "\aERROR: Unable to open " + path);
        return PutResult::failed;
    }
    std::optional<std::int64_t> pos = st.markers[path].take(f, user);
    if (!pos) return PutResult::nomarker;
    std::string before(response.size(), '\0');
    if (!f.seek(*pos) || f.read(before.data(), before.size()) != long(before.size())) {
        platform::logfailure(st.kit.program, "read", path, errno, "the request stays for the next run");
        say(st, "\aERROR: Unable to write " + path + "\r\n");
        return PutResult::failed;
    }
    // The answer counts as written only once it is on the disk: the request
    // is deleted after it, and a lost answer could never be asked for again.
    long written = f.seek(*pos) ? f.write(response) : -1;
    if (written == long(response.size()) && f.sync() && f.close()) return PutResult::written;
    // A write cut short without an error is taken for a full disk.
    int error = written >= 0 && written != long(response.size()) ? ENOSPC : errno;
    // Half an answer over a marker would hide it from every later run; the
    // marker is put back, and the request stays for the next run.
    if (!f.valid()) f = kit::nopen(st.kit, path, platform::ACC_READWRITE);
    if (f && f.seek(*pos) && f.write(before) == long(before.size())) f.sync();
    platform::logfailure(st.kit.program, "write", path, error, "the request stays for the next run");
    say(st, "\aERROR: Unable to write " + path + "\r\n");
    return PutResult::failed;
}

}  // namespace dialer
