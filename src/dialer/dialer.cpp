// The callout utility's run, from the command line to the last request.
#include "dialer/dialer.h"

#include <cerrno>

#include "dialer/authoriser.h"
#include "dialer/commandline.h"
#include "dialer/lockfile.h"
#include "dialer/putresponse.h"
#include "dialer/requests.h"
#include "platform/files.h"
#include "platform/programinfo.h"
#include "platform/system.h"

namespace dialer {

namespace {

constexpr const char* TITLE = "\r\nVorlan CreditBooth Callout Utility v2.20c\r\n";

void showusage(DialerState& st) {
    say(st, TITLE);
    say(st, "\r\n     Usage: VDIALER [TelePC Path] /[Config file to use]\r\n");
    say(st, "\r\nWhere [TelePC Path] is the path where your TELEPC-B.EXE file is.");
    say(st, "\r\nAnd   /[Config file to use] is the TELEPC.CFG file name to use for that node.\r\n");
}

enum class Outcome { next, stop };

// One request: hand it over, run the authoriser, record its answer. A
// request stays whenever its answer was not recorded, so the next run tries
// it again.
Outcome handle(DialerState& st, const Request& req, const std::string& configname) {
    std::string program = findauthoriser();
    if (program.empty()) {
        say(st, "\aERROR: Unable to find TELEPC-B.EXE\r\n");
        platform::logfailure(st.kit.program, "find the authoriser", "TELEPC-B.EXE", ENOENT,
                             "nor telepc-b, in any letter case");
        return Outcome::stop;
    }
    switch (handrequest(st, req)) {
    case HandOff::gone: return Outcome::next;
    case HandOff::failed:
        platform::logfailure(st.kit.program, "write", "REQUEST.TXT", errno);
        say(st, "\aERROR: Unable to write REQUEST.TXT\r\n");
        return Outcome::stop;
    case HandOff::ready: break;
    }
    // An answer left over from an earlier run must never count for this one.
    removeresponsetext();
    bool ran = runauthoriser(st, program, configname);
    int error = errno;
    removerequesttext();
    if (!ran) {
        say(st, "\aERROR: Unable to run TELEPC-B.EXE\r\n");
        platform::logfailure(st.kit.program, "start the authoriser", program, error);
        return Outcome::stop;
    }
    std::optional<std::string> response = readresponse();
    if (!response) {
        error = errno;
        say(st, "\aERROR: Unable to read RESPONSE.TXT");
        platform::logfailure(st.kit.program, "read the authoriser's answer", "RESPONSE.TXT", error,
                             "the request stays for the next run");
        return Outcome::stop;
    }
    // A leading '*' means: not to be recorded, ask again next run.
    if (response->empty() || (*response)[0] != '*') {
        bool failed = false;
        for (const char* name : {"VORLAN.INV", "PERM.INV"}) {
            std::string path = st.homedir + name;
            if (!platform::isregularfile(path)) continue;
            say(st, "Writing response to " + path + "...\r\n");
            if (putresponse(st, req.user, path, *response) == PutResult::failed) failed = true;
        }
        // An answer that did not reach every invoice file keeps its request:
        // the caller cannot order again while it waits, so the next run finds
        // no other marker of this caller than the one still unanswered.
        // Its deletion is flushed too: a request that came back after a
        // power cut would be handed on, and charged, once more.
        if (!failed && platform::removefile(req.path)) platform::syncdir(st.homedir);
    }
    removeresponsetext();
    return Outcome::next;
}

}  // namespace

const platform::ProgramInfo DIALERINFO = {
    "vdialer", "2.20c",
    "Usage: vdialer [AUTHDIR] /[CONFIG]\n"
    "Hands the CreditBooth door's pending callout requests (N.REQ, N the caller's\n"
    "user number) one at a time to the card authoriser, and writes each answer\n"
    "over the caller's status marker in VORLAN.INV and PERM.INV.\n"
    "\n"
    "The door directory is the directory of the path vdialer was started by:\n"
    "start it by a link in the door directory, such as /bbs/xtrn/booth/vdialer.\n"
    "\n"
    "  AUTHDIR      the authoriser's directory, which holds telepc-b or\n"
    "               TELEPC-B.EXE (any letter case); each request is copied there\n"
    "               as REQUEST.TXT, and the authoriser leaves RESPONSE.TXT\n"
    "  /CONFIG      configuration name handed to the authoriser, without the\n"
    "               \"/\" (default TELEPC.CFG)\n"
    "  /?           as the first argument: show the usage text and end\n"
    "  --help       show this help and end (as the only argument)\n"
    "  --version    show the program's version and end (as the only argument)\n"
    "\n"
    "An argument naming an existing directory is AUTHDIR; any other holding a\n"
    "\"/\" is CONFIG.\n"
    "\n"
    "Exit status:\n"
    "  0  every request was handled, none was pending, another run was busy,\n"
    "     or the usage text or this help was shown\n"
    "  1  the run could not start (no usable AUTHDIR, the lock file VDIALER.LOC\n"
    "     not creatable) or had to stop (authoriser missing or not startable,\n"
    "     no RESPONSE.TXT); the requests left stay for the next run, and\n"
    "     standard error tells the sysop why\n"
    "\n"
    "See vdialer(8).\n"};

void say(DialerState& st, std::string_view text) {
    if (st.kit.term) st.kit.term->put(text);
}

int dialerrun(DialerState& st, const std::vector<std::string>& args) {
    DialerArgs a = parsecommandline(args);
    if (a.usage) {
        showusage(st);
        return EXIT_DONE;
    }
    RunLock lock;
    LockResult locked = lock.acquire(st.homedir + "VDIALER.LOC");
    int lockerror = errno;
    // Another run is at work and will see to the requests.
    if (locked == LockResult::busy) return EXIT_DONE;
    if (!a.hasdirectory || !platform::changedir(a.directory)) {
        if (a.hasdirectory)
            platform::logfailure(st.kit.program, "change to the authoriser directory", a.directory, errno);
        else
            platform::logline(st.kit.program, "no authoriser directory given (see vdialer --help)");
        say(st, "\r\nIncorrect path to TelePC given!\a");
        return EXIT_STOPPED;
    }
    if (locked != LockResult::held) {
        platform::logfailure(st.kit.program, "create the lock file", st.homedir + "VDIALER.LOC", lockerror);
        return EXIT_STOPPED;
    }
    if (st.kit.term) st.kit.term->clearlocal();
    say(st, TITLE);
    for (const Request& req : findrequests(st.homedir))
        if (handle(st, req, a.configname) == Outcome::stop) return EXIT_STOPPED;
    return EXIT_DONE;
}

}  // namespace dialer
