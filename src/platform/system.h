// Time, environment and programs.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Seconds since 1970-01-01 00:00 UTC.
std::int64_t nowseconds();
// Local calendar time (honours TZ).
std::tm localtimeof(std::int64_t seconds);
// Sleeps about ms milliseconds (flushes nothing; callers flush first).
// Returns false when a Ctrl-Break or a hang-up cut the sleep short.
bool sleepms(unsigned ms);

std::optional<std::string> getenvvar(const char* name);

// The directory of the running program, from the path it was started by
// (argv[0]); for a bare name found on the PATH, the directory of the
// executable. Ends with "/".
std::string programdir(const char* argv0);
bool changedir(std::string_view dir);

// Runs `program` (a path, looked up like every other; no PATH search) with
// the argument vector `argv` (argv[0] included) in the current directory,
// without a shell, and waits for it. Returns the exit status (128 + the
// signal number when a signal ended it), or -1 when it could not be started
// (errno tells why).
int runprogram(const std::string& program, const std::vector<std::string>& argv);

// Process id (for temporary names and logs).
long processid();

}  // namespace platform
