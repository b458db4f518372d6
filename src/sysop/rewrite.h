// Rewriting a whole file in place inside the one exclusive open that read
// it, so that a door sees the old content or the new, never a torn file.
#pragma once

#include <string_view>

#include "platform/files.h"
#include "sysop/sysopstate.h"

namespace sysop {

// Writes `bytes` over the start of `f` (opened read/write by nopen as
// `name`, its content before being `old`), cuts the file to the new length
// when `cut` is set, and flushes it to the disk. When the disk does not take
// it whole, the old content goes back, or the file goes again when this open
// made it (`existed` false). True when the new content is on the disk; `f`
// is closed either way.
bool rewriteopen(SysopState& st, platform::File& f, std::string_view name, bool existed, std::string_view old,
                 std::string_view bytes, bool cut);

}  // namespace sysop
