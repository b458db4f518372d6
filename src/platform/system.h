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
// (errno tells why). With a limit (seconds, 0: none) the program runs in a
// process group of its own, which gets the terminal while it runs when we
// have it; past the limit the whole group is stopped (SIGTERM, then SIGKILL
// for what is left after a few seconds), and the result is RUN_TIMEDOUT.
constexpr int RUN_TIMEDOUT = -2;
int runprogram(const std::string& program, const std::vector<std::string>& argv, int limitsecs = 0);

// Runs `program` the same way, but found on the PATH when its name holds no
// "/", with `input` on its standard input and its standard output thrown
// away; what it writes to standard error (the first 4 KiB) is left in
// `errors`, so that it never lands on the terminal. Returns as runprogram.
int runquiet(const std::string& program, const std::vector<std::string>& argv, std::string_view input,
             std::string& errors);

// Local midnight of a calendar date (year, month 1-12, day 1-31), in seconds
// since 1970 (honours TZ); nullopt for a date that does not exist.
std::optional<std::int64_t> localmidnight(int year, int month, int day);

// Process id (for temporary names and logs).
long processid();

}  // namespace platform
