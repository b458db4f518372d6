// The door's start-up, in the order the host BBS and the sysop rely on: the
// node directory first, then the host's data, then the door's own files.
#include "door/startup.h"

#include <cstdint>
#include <optional>
#include <string>

#include "door/accountfile.h"
#include "door/datafiles.h"
#include "kit/dropfile.h"
#include "kit/nodes.h"
#include "kit/output.h"
#include "platform/files.h"
#include "platform/system.h"
#include "records/text.h"

namespace door {

namespace {

void withseparator(std::string& dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
}

// The text after the first "=" of the argument.
std::size_t afterequals(const std::string& arg) {
    std::size_t eq = arg.find('=');
    return eq == std::string::npos ? arg.size() : eq + 1;
}


}  // namespace

const platform::ProgramInfo DOORINFO = {
    "vbooth", DOORVERSION,
    "Usage: vbooth [NODEDIR] [OPTION]...\n"
    "The CreditBooth door: sells account upgrades to one caller on one node.\n"
    "The host BBS starts it in the door directory, with the caller's connection\n"
    "on standard input and output.\n"
    "\n"
    "  NODEDIR      the node directory, which holds the drop file XTRN.DAT: an\n"
    "               argument without \"/\", or the path of an existing directory;\n"
    "               it replaces SBBSNODE\n"
    "  /C=x         currency symbol shown before amounts (default $)\n"
    "  /NOCHECK     card numbers are not checked; the short card prompt is used\n"
    "  /LEVEL=n     callers below security level n are new applicants: they are\n"
    "               invoiced but not upgraded (NOVAL.TXT is shown instead)\n"
    "  /EXTRA=n     new applicant fee of n whole currency units\n"
    "  /UTF8        the caller's terminal speaks UTF-8: the PC character set is\n"
    "               translated, and the Backspace key (byte 127) erases\n"
    "  /?           as the first argument: show the usage banner and end\n"
    "  --help       show this help and end (as the only argument)\n"
    "  --version    show the program's version and end (as the only argument)\n"
    "\n"
    "Options are found anywhere inside an argument, without regard to case.\n"
    "\n"
    "Environment:\n"
    "  SBBSNODE     the node directory, when no NODEDIR is given\n"
    "  TZ           the time zone of invoice dates and card expiry checks\n"
    "\n"
    "Exit status:\n"
    "  0  the caller quit, was turned away as a guest, idled too long (or took\n"
    "     none of the door's output for as long), ran out of time, hung up or\n"
    "     was refused three card or phone numbers; the account file VORLAN.USR\n"
    "     could not be read; the usage text or this help was shown\n"
    "  1  a fatal error: the drop file, NODE.DAB, USER/NAME.DAT or VBOOTH.CFG\n"
    "     cannot be read, the drop file names a directory longer than 127\n"
    "     bytes, or MODUSER.DAT cannot be written; standard error tells the\n"
    "     sysop which file and why\n"
    "\n"
    "See vbooth(1).\n"};

void showusage(DoorState& ds) {
    kit::showformat(ds.kit, "\r\nVorlan CreditBooth v%s/DoorKit v%s  %s", DOORVERSION, KITVERSION, MAKERNOTICE);
    kit::showtext(ds.kit, "\r\nUsage: VBOOTH\r\n\r\n");
}

bool readcommandline(DoorState& ds, const std::vector<std::string>& args,
                     const std::optional<std::string>& sbbsnode) {
    std::string& nodedir = ds.kit.session.nodedir;
    if (sbbsnode) {
        nodedir = *sbbsnode;
        withseparator(nodedir);
        ds.kit.session.nodedirsource = "SBBSNODE";
    }
    if (!args.empty() && records::upcased(args[0]) == "/?") return false;
    for (const std::string& given : args) {
        // A node directory is named without a "/" as the host always gave it,
        // or as a path that exists (a Linux path holds "/" too).
        if (given.find('/') == std::string::npos || platform::isdirectory(given)) {
            nodedir = given;
            withseparator(nodedir);
            ds.kit.session.nodedirsource = "the command line";
            if (given.find('/') != std::string::npos) continue;
        }
        // Options are found anywhere in an argument, after upper-casing, and
        // one argument may carry several.
        std::string arg = records::upcased(given);
        std::size_t value = afterequals(arg);
        // The symbol is the character after the first "=", which may be the
        // end of the argument (no symbol at all).
        if (arg.find("/C=") != std::string::npos) ds.currencychar = value < arg.size() ? arg[value] : '\0';
        if (arg.find("/NOCHECK") != std::string::npos) ds.nocheck = 1;
        if (arg.find("/LEVEL=") != std::string::npos) {
            ds.applicantlevel = std::int16_t(records::leadingnumber(std::string_view(arg).substr(value)));
            ds.levelgiven = true;
        }
        if (arg.find("/EXTRA=") != std::string::npos)
            ds.applicantfee = Cents(std::uint32_t(records::leadingnumber(std::string_view(arg).substr(value))) * 100u);
        if (arg.find("/UTF8") != std::string::npos) ds.kit.utf8 = true;
    }
    return true;
}

int settlecaller(DoorState& ds) {
    kit::SessionData& session = ds.kit.session;
    // Every caller gets at least half an hour in the door.
    if (session.timeleft < 1800) session.timeleft = 1800;
    if (records::upcased(session.callername).find("GUEST") != std::string::npos) {
        kit::showtext(ds.kit, "\r\n\x01r\x01hGuest accounts not allowed in here!\r\n");
        return 0;
    }
    ds.kit.con.hotkeytextattr = 5;
    ds.kit.con.hotkeyattr = 13;
    // Without its configuration the door cannot price anything; the sysop
    // must see the failure.
    if (!loaddoorconfig(ds)) return 1;

    bool found = findaccount(ds);
    records::AccountRecord& acct = ds.account;
    const records::DoorConfig& cfg = ds.cfg;
    if (found && cfg.maxinstant != 0 && !(acct.status & records::ACCT_INSTANTGRANTED)) {
        // The maximum instant amount is granted once per account.
        acct.validatedamount = cfg.maxinstant;
        acct.status |= records::ACCT_INSTANTGRANTED;
        saveaccount(ds);
    } else if (!found && cfg.maxinstant != 0) {
        acct.validatedamount = cfg.maxinstant;
    }
    if (cfg.options & (records::OPT_CALLOUT | records::OPT_NOVALIDATION))
        acct.validatedamount = cfg.minpurchase + 10000;
    if (found) saveaccount(ds);

    loadvalsets(ds);
    return -1;
}

int startsession(DoorState& ds) {
    kit::loadsession(ds.kit);
#ifdef BOOTH_FAULT_SEAM
    // Test builds take a shorter inactivity limit from BOOTH_IDLESECS, so a
    // test of a caller who stops reading need not wait five minutes.
    if (std::optional<std::string> idle = platform::getenvvar("BOOTH_IDLESECS")) {
        ds.kit.con.hangupsecs = std::uint16_t(records::leadingnumber(*idle));
        if (ds.kit.term) ds.kit.term->setidlelimit(ds.kit.con.hangupsecs);
    }
#endif
    kit::installnodepopups(ds.kit);
    return settlecaller(ds);
}

}  // namespace door
