// The callout utility's run: every pending callout request goes to the card
// authoriser, and its answer is written over the caller's status markers.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/markerindex.h"
#include "kit/kit.h"
#include "platform/programinfo.h"

namespace dialer {

// Exit codes of a run.
constexpr int EXIT_DONE = 0;     // requests handled, none pending, or another run is busy
constexpr int EXIT_STOPPED = 1;  // the run could not start or had to stop; requests left stay

// The authoriser's time for one request unless VDIALER_AUTHLIMIT says
// otherwise: a call, its answer and a modem's redials fit well within it.
constexpr int AUTHLIMIT_DEFAULT = 600;

// Everything one run works with. Tests make their own.
struct DialerState {
    DialerState() { kit.program = "vdialer"; }

    // Console for the messages and the shared open of the invoice files.
    kit::Kit kit;
    // The door directory: requests, invoices and the lock file. Ends with "/".
    std::string homedir;
    // Marker positions of each invoice file, by its path, kept for the run.
    std::map<std::string, MarkerIndex> markers;
    // Seconds the authoriser may take for one request before it is stopped
    // (VDIALER_AUTHLIMIT).
    int authlimit = AUTHLIMIT_DEFAULT;
};

// The name, version and help text of --help and --version.
extern const platform::ProgramInfo DIALERINFO;

// Text for the console, as given.
void say(DialerState& st, std::string_view text);

// The whole run for the arguments after the program name; returns the exit code.
int dialerrun(DialerState& st, const std::vector<std::string>& args);

}  // namespace dialer
