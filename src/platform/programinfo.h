// What --help and --version print, the same way for every program of the
// system, and the lines each program leaves in the sysop's log (standard
// error) when it cannot start or go on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramInfo {
    std::string_view name;     // "vbooth", as the program is installed
    std::string_view version;  // "2.20c"
    std::string_view help;     // the --help text: usage, options, environment, exit status
};

// When the arguments after the program name are exactly "--help" or
// "--version", prints the help text or "NAME (CreditBooth) VERSION" on
// standard output and returns true. Anything else is the program's to read.
bool answerinfo(const ProgramInfo& program, const std::vector<std::string>& args);

// One line for the sysop's log on standard error, "NAME: TEXT", in one write,
// whatever the caller's terminal or the sysop's screen was shown.
void logline(std::string_view program, std::string_view text);

// "NAME: cannot ACTION PATH: REASON (NOTE)": the path as the sysop finds it
// on disk (absolute) and the system's reason for `error` (an errno value).
void logfailure(std::string_view program, std::string_view action, std::string_view path, int error,
                std::string_view note = {});

// The path made absolute from the current directory; "" stays "" .
std::string fullpath(std::string_view path);

}  // namespace platform
