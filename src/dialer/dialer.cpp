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
    case HandOff::refused: {
        // Not the door's request: left where it is for the sysop to look at,
        // and the next request is handled.
        int error = errno;
        const char* what = error == EFBIG ? "larger than a request can be"
                                          : error == ELOOP ? "a symbolic link" : "not a regular file";
        say(st, "\aERROR: " + req.name + " is " + what + ", left alone\r\n");
        // The open has named a link or other file in the log already.
        if (error == EFBIG)
            platform::logline(st.kit.program, "refused the request " + platform::fullpath(req.path) + ": " + what +
                                                  " (left alone, not handed to the authoriser)");
        return Outcome::next;
    }
    case HandOff::failed:
        platform::logfailure(st.kit.program, "write", "REQUEST.TXT", errno,
                             errno == EEXIST ? "made afresh each time; a link or other file is in its way" : "");
        say(st, "\aERROR: Unable to write REQUEST.TXT\r\n");
        return Outcome::stop;
    case HandOff::ready: break;
    }
    // An answer left over from an earlier run must never count for this one.
    removeresponsetext();
    RunResult ran = runauthoriser(st, program, configname);
    int error = errno;
    removerequesttext();
    if (ran == RunResult::notstarted) {
        say(st, "\aERROR: Unable to run TELEPC-B.EXE\r\n");
        platform::logfailure(st.kit.program, "start the authoriser", program, error);
        return Outcome::stop;
    }
    if (ran == RunResult::timedout) {
        // Whatever it left is no answer to go by.
        removeresponsetext();
        say(st, "\aERROR: TELEPC-B.EXE did not finish in time\r\n");
        platform::logline(st.kit.program, "stopped the authoriser " + platform::fullpath(program) + " after " +
                                              std::to_string(st.authlimit) + " seconds (VDIALER_AUTHLIMIT); " +
                                              req.name + " stays for the next run");
        return Outcome::stop;
    }
    std::optional<std::string> response = readresponse();
    if (response) *response = cleanresponse(*response);
    // An empty answer is no answer: recorded, it would leave the marker
    // for the caller's next answer while the request was gone.
    if (!response || response->empty()) {
        error = response ? ENODATA : errno;
        removeresponsetext();
        say(st, "\aERROR: Unable to read RESPONSE.TXT");
        platform::logfailure(st.kit.program, "read the authoriser's answer", "RESPONSE.TXT", error,
                             "the request stays for the next run");
        return Outcome::stop;
    }
    // A leading '*' means: not to be recorded, ask again next run.
    if ((*response)[0] != '*') {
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
    "Environment:\n"
    "  VDIALER_AUTHLIMIT  seconds the authoriser may take for one request\n"
    "                     (1 to 86400, default 600); past them it is stopped\n"
    "                     with every process it started\n"
    "\n"
    "Run it as the BBS user that owns the door directory, never as root.\n"
    "\n"
    "Exit status:\n"
    "  0  every request was handled, none was pending, another run was busy\n"
    "     (standard error says so), or the usage text or this help was shown\n"
    "  1  the run could not start (no usable AUTHDIR, the lock file VDIALER.LOC\n"
    "     not creatable) or had to stop (authoriser missing, not startable or\n"
    "     past its time limit, no RESPONSE.TXT or an empty one); the requests\n"
    "     left stay for the next run, and standard error tells the sysop why\n"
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
    if (locked == LockResult::busy) {
        platform::logline(st.kit.program, "another run holds " + st.homedir +
                                              "VDIALER.LOC and handles the requests; this one ends");
        return EXIT_DONE;
    }
    if (!a.hasdirectory || !platform::changedir(a.directory)) {
        if (a.hasdirectory)
            platform::logfailure(st.kit.program, "change to the authoriser directory", a.directory, errno);
        else
            platform::logline(st.kit.program, "no authoriser directory given (see vdialer --help)");
        say(st, "\r\nIncorrect path to TelePC given!\a");
        return EXIT_STOPPED;
    }
    if (locked != LockResult::held) {
        bool refused = lockerror == ELOOP || lockerror == EINVAL;
        platform::logfailure(st.kit.program, "create the lock file", st.homedir + "VDIALER.LOC", lockerror,
                             refused ? "a link or no regular file is never written through" : "");
        return EXIT_STOPPED;
    }
    if (st.kit.term) st.kit.term->clearlocal();
    say(st, TITLE);
    for (const Request& req : findrequests(st.homedir))
        if (handle(st, req, a.configname) == Outcome::stop) return EXIT_STOPPED;
    return EXIT_DONE;
}

}  // namespace dialer
