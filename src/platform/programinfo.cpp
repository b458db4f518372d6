// --help, --version and the sysop's log lines.
#include "platform/programinfo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace platform {

namespace {

// Loops until every byte is taken, since write may accept only part of it; a write cut short by a
// signal is retried, while any other failure or a zero count drops the rest without report.
void writeall(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(std::size_t(n));
    }
}

}  // namespace

// Only a single argument counts: {"--version"} prints name, fixed label and version on one line
// ending in a newline, while {"--help", "-x"} or no arguments return false and print nothing.
bool answerinfo(const ProgramInfo& program, const std::vector<std::string>& args) {
    if (args.size() != 1) return false;
    std::string text;
    if (args[0] == "--help") {
        text = program.help;
    } else if (args[0] == "--version") {
        text.append(program.name).append(" (CreditBooth) ").append(program.version).append("\n");
    } else {
        return false;
    }
    writeall(STDOUT_FILENO, text);
    return true;
}

void logline(std::string_view program, std::string_view text) {
    std::string line;
    line.append(program).append(": ").append(text).append("\n");
    writeall(STDERR_FILENO, line);
}

void logfailure(std::string_view program, std::string_view action, std::string_view path, int error,
                std::string_view note) {
    std::string text = "cannot ";
    text.append(action).append(" ").append(fullpath(resolvepath(path))).append(": ").append(std::strerror(error));
    if (!note.empty()) text.append(" (").append(note).append(")");
    logline(program, text);
}

std::string fullpath(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::string(path);
    char here[4096];
    // When the directory cannot be read, or is longer than the buffer, the relative path is
    // returned unchanged.
    if (!getcwd(here, sizeof here)) return std::string(path);
    std::string full = here;
    // Only the root directory already ends in '/', so in "/" the path "A" becomes "/A" and not
    // "//A".
    if (full.back() != '/') full += '/';
    // "./XTRN.DAT" reads better without its "./".
    while (path.starts_with("./")) path.remove_prefix(2);
    return full.append(path);
}

}  // namespace platform
