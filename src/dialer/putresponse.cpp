// The in-place patch of an invoice file.
#include "dialer/putresponse.h"

#include "kit/shared.h"
#include "platform/files.h"

namespace dialer {

bool putresponse(DialerState& st, std::string_view user, const std::string& path, std::string_view response) {
    if (!platform::isregularfile(path)) return false;
    // Exclusive, as the door appends: a patch never lands in the middle of
    // an invoice that is being written.
    platform::File f = kit::nopen(st.kit, path, platform::ACC_READWRITE);
    if (!f) {
        say(st, "\aERROR: Unable to open " + path);
        return false;
    }
    std::optional<std::int64_t> pos = st.markers[path].take(f, user);
    if (!pos) return false;
    if (!f.seek(*pos) || f.write(response) != long(response.size())) {
        say(st, "\aERROR: Unable to write " + path);
        return false;
    }
    return true;
}

}  // namespace dialer
