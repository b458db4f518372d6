// Rewriting a whole file in place inside the one exclusive open that read
// it, with the old content put back when the disk did not take the new.
#include "sysop/rewrite.h"

#include <cstdint>

#include "kit/shared.h"

namespace sysop {

bool rewriteopen(SysopState& st, platform::File& f, std::string_view name, bool existed, std::string_view old,
                 std::string_view bytes, bool cut)
{
    if (f.seek(0) && f.write(bytes) == long(bytes.size()) && (!cut || f.truncate(std::int64_t(bytes.size()))) &&
        f.sync() && f.close())
        return true;
    // A failed close has given the descriptor up: the file is opened again
    // to put it right.
    if (!f.valid()) f = kit::nopen(st.kit, name, platform::ACC_READWRITE);
    if (f) {
        if (existed) {
            if (f.seek(0) && f.write(old) == long(old.size()) && f.truncate(std::int64_t(old.size()))) f.sync();
        } else if (platform::removefile(f.path())) {
            platform::syncdir(platform::parentdir(f.path()));
        }
    }
    f.close();
    return false;
}

}  // namespace sysop
