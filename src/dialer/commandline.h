// The callout utility's command line: the authoriser's directory and the
// configuration name it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialer {

struct DialerArgs {
    bool usage = false;            // "/?" first: show the usage text and end
    bool hasdirectory = false;     // false: no directory was given
    std::string directory;         // where the authoriser and its hand-off files live
    std::string configname = "TELEPC.CFG";
};

// Each argument in turn: one that names an existing directory is the
// authoriser's directory; one holding a "/" is the configuration name without
// its first character; any other is the directory. A later one of a kind
// replaces an earlier one.
DialerArgs parsecommandline(const std::vector<std::string>& args);

// The authoriser's time limit from VDIALER_AUTHLIMIT: whole seconds, 1 to
// 86400. nullopt for any other text.
std::optional<int> parseauthlimit(std::string_view text);

}  // namespace dialer
