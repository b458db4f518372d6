// Reading the callout utility's arguments.
#include "dialer/commandline.h"

#include "platform/files.h"

namespace dialer {

DialerArgs parsecommandline(const std::vector<std::string>& args) {
    DialerArgs a;
    if (!args.empty() && args.front() == "/?") {
        a.usage = true;
        return a;
    }
    for (const std::string& arg : args) {
        // Linux paths hold "/", so an existing directory is taken as one
        // before the "/" rule of the configuration name.
        if (arg.find('/') == std::string::npos || platform::isdirectory(arg)) {
            a.directory = arg;
            a.hasdirectory = true;
        } else {
            a.configname = arg.substr(1);
        }
    }
    return a;
}

}  // namespace dialer

namespace dialer {

std::optional<int> parseauthlimit(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    if (seconds < 1 || seconds > 86400) return std::nullopt;
    return seconds;
}

}  // namespace dialer
