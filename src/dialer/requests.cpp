// The callout request search.
#include "dialer/requests.h"

#include <cctype>

#include "platform/files.h"

namespace dialer {

std::string requestuser(std::string_view name) {
    constexpr std::string_view ext = ".REQ";
    // A name of four characters or fewer has no base left before the extension, so ".REQ" alone
    // yields no user.
    if (name.size() <= ext.size()) return {};
    std::string_view base = name.substr(0, name.size() - ext.size());
    std::string_view tail = name.substr(base.size());
    // The extension matches in any case: "17.req" gives "17".
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != ext[i]) return {};
    // Only an all-digit base names a user, so "VBOOTH.REQ" yields empty.
    for (char c : base)
        if (c < '0' || c > '9') return {};
    return std::string(base);
}

std::vector<Request> findrequests(const std::string& homedir) {
    std::vector<Request> found;
    for (std::string& path : platform::findfiles(platform::joinpath(homedir, "*.REQ"))) {
        // The name is what follows the last slash, or the whole path without one.
        std::size_t slash = path.find_last_of('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string user = requestuser(name);
        if (user.empty()) continue;
        found.push_back(Request{std::move(path), std::move(name), std::move(user)});
    }
    return found;
}

}  // namespace dialer
