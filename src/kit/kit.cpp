// How the program ends, and the real clock behind the kit.
#include "kit/kit.h"

#include <cstdlib>

#include "kit/output.h"
#include "platform/system.h"

namespace kit {

void endprogram(Kit& kit, int code)
{
    // The last words (a time limit's message) may still be collected.
    if (kit.term) flushoutput(kit);
    if (kit.onexit) kit.onexit(code);
    // onexit either leaves the process or throws; one that returns still
    // must not let the program go on.
    defaultexit(kit, code);
}

void defaultexit(Kit& kit, int code)
{
    if (kit.term) {
        kit.term->flush();
        kit.term->restore();
    }
    std::exit(code);
}

void usedefaultexit(Kit& kit)
{
    kit.onexit = [&kit](int code) { defaultexit(kit, code); };
}

std::int64_t SystemClock::now() { return platform::nowseconds(); }

void SystemClock::sleepms(unsigned ms) { platform::sleepms(ms); }

SystemClock& systemclock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace kit
