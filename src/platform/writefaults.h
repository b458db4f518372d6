// The seam between File::write and the faults tests arm (see files.h).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// What the next write of `n` bytes to the file at `path` must do instead of
// writing normally; counts the write against every armed fault that matches.
struct WriteFault {
    bool active = false;
    std::size_t keep = 0;  // bytes to write before failing (at most n)
    int error = 0;         // errno to report; 0: just return the short count
};
WriteFault takewritefault(std::string_view path, std::size_t n);

// Whether an open of the file at `path` for writing or creating must be
// refused as a write-protected file would be; counts the open against every
// armed denyopen fault that matches.
bool takeopenfault(std::string_view path);

}  // namespace platform
