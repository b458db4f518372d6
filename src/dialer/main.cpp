// vdialer: hands the door's pending callout requests to the card authoriser
// and records its answers on the invoices. Run by the sysop or a batch job.
#include <optional>
#include <string>
#include <vector>

#include "dialer/commandline.h"
#include "dialer/consoleterminal.h"
#include "dialer/dialer.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/programinfo.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (platform::answerinfo(dialer::DIALERINFO, args)) return 0;
#ifdef BOOTH_FAULT_SEAM
    // Test builds make chosen writes fail through BOOTH_FAULTS.
    platform::loadfaultsfromenv();
#endif
    // Standard output only; the terminal is left as it is.
    platform::StdioConsole console;
    dialer::ConsoleTerminal term(console);
    dialer::DialerState st;
    st.kit.term = &term;
    st.kit.clock = &kit::systemclock();
    st.homedir = platform::programdir(argc > 0 ? argv[0] : nullptr);
    if (std::optional<std::string> limit = platform::getenvvar("VDIALER_AUTHLIMIT")) {
        if (std::optional<int> seconds = dialer::parseauthlimit(*limit))
            st.authlimit = *seconds;
        else
            platform::logline(st.kit.program, "VDIALER_AUTHLIMIT=" + *limit +
                                                  " is no number of seconds from 1 to 86400; the limit stays " +
                                                  std::to_string(st.authlimit) + " seconds");
    }
    int code = dialer::dialerrun(st, args);
    term.flush();
    return code;
}
