// --help and --version; any other argument is a mistake.
#include "sysop/commandline.h"

#include <cstdio>

#include "sysop/sysopstate.h"

namespace sysop {

namespace {

// Printed by --help and, after the error line, for any unknown argument; its exit codes 0 for
// --help and --version and 2 for an unknown argument are the ones readcommandline returns.
constexpr const char* USAGE =
    "Usage: vsysop [--help | --version]\n"
    "\n"
    "The CreditBooth sysop utility: sets up the door (VBOOTH.CFG, the validation\n"
    "sets), keeps its accounts and invoices, and keeps the sister shopping door\n"
    "Emporia's configuration, catalogs and products, full-screen on this terminal.\n"
    "Start it in the door directory, in a terminal of at least 80x25.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the program's version and end\n"
    "\n"
    "Environment:\n"
    "  TERM       the terminal type (its colours, keys and line drawing)\n"
    "  LC_ALL, LC_CTYPE, LANG\n"
    "             a UTF-8 locale shows the PC's box lines and characters as\n"
    "             Unicode; any other shows the terminal's line drawing and \"?\"\n"
    "  VSYSOP_LPT1, VSYSOP_LPT2\n"
    "             printers 1 and 2: a CUPS destination, printed raw with lp, or a\n"
    "             device or file (a path starting with \"/\") the bytes are\n"
    "             appended to; unset, printer 1 is the default CUPS destination\n"
    "             and there is no printer 2\n"
    "  CUPS_SERVER\n"
    "             the CUPS server lp prints through, when not the usual one\n"
    "  TZ         the time zone of the account screen's dates\n"
    "\n"
    "Exit codes:\n"
    "  0  a normal end (Q or ESC at the main menu), --help, --version, and\n"
    "     when VORLAN.USR exists but cannot be opened\n"
    "  1  standard input and output are not a usable terminal\n"
    "  2  an unknown argument\n";

}  // namespace

// Gives the name, version and usage to the platform's shared --help and --version handling.
const platform::ProgramInfo SYSOPINFO = {"vsysop", SYSOPVERSION, USAGE};

int readcommandline(const std::vector<std::string>& args)
{
    // With no arguments the utility starts.
    if (args.empty()) return -1;
    // answerinfo decides whether the arguments are --help or --version and answers them; in that
    // case the exit code is 0.
    if (platform::answerinfo(SYSOPINFO, args)) return 0;
    // Anything else names only the first argument in the error, follows it with the whole usage on
    // standard error, and ends with code 2.
    std::string err = "vsysop: unknown argument \"" + args[0] + "\"\n" + USAGE;
    std::fputs(err.c_str(), stderr);
    return 2;
}

}  // namespace sysop
