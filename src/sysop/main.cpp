// vsysop, the CreditBooth sysop utility: started by the sysop in the door
// directory, it runs its main menu on the terminal until Q or ESC.
#include <cstdio>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/localterminal.h"
#include "platform/files.h"
#include "sysop/commandline.h"
#include "sysop/cursesdevice.h"
#include "sysop/startup.h"
#include "sysop/sysopstate.h"

int main(int argc, char** argv)
{
    int code = sysop::readcommandline(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (code >= 0) return code;
#ifdef BOOTH_FAULT_SEAM
    // Test builds make chosen writes fail through BOOTH_FAULTS.
    platform::loadfaultsfromenv();
#endif
    std::string why;
    kit::ScreenDevice* device = sysop::cursesdevice(why);
    if (!device) {
        std::fprintf(stderr, "vsysop: %s\n", why.c_str());
        return 1;
    }
    static kit::LocalTerminal term(*device);
    static sysop::SysopState st;
    kit::usedefaultexit(st.kit);
    kit::endprogram(st.kit, sysop::runsysop(st, term, kit::systemclock()));
}
