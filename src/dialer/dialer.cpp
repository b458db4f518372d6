// The callout utility's run, from the command line to the last request.
#include "dialer/dialer.h"

#include "dialer/authoriser.h"
#include "dialer/commandline.h"
#include "dialer/lockfile.h"
#include "dialer/putresponse.h"
#include "dialer/requests.h"
#include "platform/files.h"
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
        return Outcome::stop;
    }
    switch (handrequest(st, req)) {
    case HandOff::gone: return Outcome::next;
    case HandOff::failed: say(st, "\aERROR: Unable to write REQUEST.TXT\r\n"); return Outcome::stop;
    case HandOff::ready: break;
    }
    // An answer left over from an earlier run must never count for this one.
    removeresponsetext();
    bool ran = runauthoriser(st, program, configname);
    removerequesttext();
    if (!ran) {
        say(st, "\aERROR: Unable to run TELEPC-B.EXE\r\n");
        return Outcome::stop;
    }
    std::optional<std::string> response = readresponse();
    if (!response) {
        say(st, "\aERROR: Unable to read RESPONSE.TXT");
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
        if (!failed) platform::removefile(req.path);
    }
    removeresponsetext();
    return Outcome::next;
}

}  // namespace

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
    // Another run is at work and will see to the requests.
    if (locked == LockResult::busy) return EXIT_DONE;
    if (!a.hasdirectory || !platform::changedir(a.directory)) {
        say(st, "\r\nIncorrect path to TelePC given!\a");
        return EXIT_STOPPED;
    }
    if (locked != LockResult::held) return EXIT_STOPPED;
    if (st.kit.term) st.kit.term->clearlocal();
    say(st, TITLE);
    for (const Request& req : findrequests(st.homedir))
        if (handle(st, req, a.configname) == Outcome::stop) return EXIT_STOPPED;
    return EXIT_DONE;
}

}  // namespace dialer
