// The seam between the file operations and the faults tests arm (see
// files.h). Without BOOTH_FAULT_SEAM every hook is an empty inline function,
// so an installed program has no trace of it.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// What the next write of `n` bytes to the file at `path` must do instead of
// writing normally.
struct WriteFault {
    bool active = false;
    std::size_t keep = 0;  // bytes to write before failing (at most n)
    int error = 0;         // errno to report; 0: just return the short count
};

#ifdef BOOTH_FAULT_SEAM
// Counts the write against every armed fault that matches.
WriteFault takewritefault(std::string_view path, std::size_t n);
// Whether an open of the file at `path` for writing or creating must be
// refused as a write-protected file would be; counts the open against every
// armed denyopen fault that matches.
bool takeopenfault(std::string_view path);
// Whether this sync (of a file, or of a directory) or close of `path` must
// report EIO; counts it against the armed faults of its kind that match.
bool takesyncfault(std::string_view path);
bool takeclosefault(std::string_view path);
#else
inline WriteFault takewritefault(std::string_view, std::size_t) { return {}; }
inline bool takeopenfault(std::string_view) { return false; }
inline bool takesyncfault(std::string_view) { return false; }
inline bool takeclosefault(std::string_view) { return false; }
#endif

}  // namespace platform
