// vbooth, the CreditBooth door: started by the host BBS for one caller, it
// talks to the caller over standard input and output until Q or a limit.
#include <string>
#include <vector>

#include "door/doorstate.h"
#include "door/mainmenu.h"
#include "door/startup.h"
#include "kit/kit.h"
#include "kit/stdioterminal.h"
#include "platform/files.h"
#include "platform/programinfo.h"
#include "platform/system.h"

int main(int argc, char** argv) {
#ifdef BOOTH_FAULT_SEAM
    // Test builds make chosen writes fail through BOOTH_FAULTS.
    platform::loadfaultsfromenv();
#endif
    static door::DoorState ds;
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (platform::answerinfo(door::DOORINFO, args)) return 0;
    // The command line decides the character set before the first byte goes out.
    bool run = door::readcommandline(ds, args, platform::getenvvar("SBBSNODE"));
    static kit::StdioTerminal term;
    kit::usestdio(ds.kit, term);
    if (!run) {
        door::showusage(ds);
        kit::endprogram(ds.kit, 0);
    }
    int code = door::startsession(ds);
    if (code < 0) {
        door::mainmenu(ds);
        code = 0;
    }
    kit::endprogram(ds.kit, code);
}
