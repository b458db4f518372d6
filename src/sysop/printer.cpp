// Printing to the sysop's printers: lp for a CUPS destination, an append for
// a path.
#include "sysop/printer.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace sysop {

namespace {

// The last line lp wrote to standard error: its own reason ("lp: Error -
// The printer or class does not exist.").
std::string lastline(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::size_t nl = text.find_last_of("\r\n");
    std::string line = nl == std::string::npos ? text : text.substr(nl + 1);
    // Shown on the screen as it stands: no byte of it may pass for a colour.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return line;
}

}  // namespace

bool printbytes(int printer, std::string_view title, std::string_view bytes, std::string& reason)
{
    std::string setting = "VSYSOP_LPT" + std::to_string(printer);
    std::string target = platform::getenvvar(setting.c_str()).value_or("");
    if (target.empty() && printer != 1) {
        reason = setting + " is not set: there is no printer " + std::to_string(printer);
        return false;
    }
    if (!target.empty() && target[0] == '/') {
        if (platform::appendto(target, bytes)) return true;
        reason = target + ": " + std::strerror(errno);
        return false;
    }
    // The bytes go on lp's standard input: what prints is exactly what was
    // read from the file under its lock, never a door's append half done.
    std::vector<std::string> argv = {"lp"};
    if (!target.empty()) argv.insert(argv.end(), {"-d", target});
    argv.insert(argv.end(), {"-o", "raw", "-t", std::string(title)});
    std::string errors;
    int status = platform::runquiet("lp", argv, bytes, errors);
    if (status == 0) return true;
    if (status < 0) {
        reason = std::string("lp could not be started: ") + std::strerror(errno);
    } else {
        reason = lastline(errors);
        if (reason.empty()) reason = "lp ended with status " + std::to_string(status);
    }
    return false;
}

}  // namespace sysop
