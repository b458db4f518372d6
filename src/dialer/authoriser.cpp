// Talking to the card authoriser through its two files.
#include "dialer/authoriser.h"

#include <cerrno>
#include <vector>

#include "kit/shared.h"
#include "platform/files.h"
#include "platform/system.h"

namespace dialer {

namespace {

constexpr const char* REQUEST_TEXT = "REQUEST.TXT";
constexpr const char* RESPONSE_TEXT = "RESPONSE.TXT";

}  // namespace

std::string findauthoriser() {
    // Looked up here only, never on the PATH: the sysop's directory decides.
    for (const char* name : {"./TELEPC-B.EXE", "./TELEPC-B"}) {
        std::vector<std::string> found = platform::findfiles(name);
        if (!found.empty()) return found.front();
    }
    return {};
}

HandOff handrequest(DialerState& st, const Request& req) {
    removerequesttext();
    std::string bytes;
    {
        // Read under the door's share rules: never half a request. Only the
        // door's own file is handed on: never a link's target, a FIFO or a
        // device put under a request's name.
        platform::OpenError err = platform::OpenError::none;
        platform::File in = kit::nopen(st.kit, req.path, platform::ACC_READ | platform::ACC_NOLINK, &err);
        if (!in && err == platform::OpenError::notregular) return HandOff::refused;
        if (!in) return HandOff::gone;
        // A request is one short line; more than that was not written by
        // the door, and goes nowhere.
        bytes.resize(REQUEST_MAX + 1);
        long got = in.read(bytes.data(), bytes.size());
        if (got < 0) return HandOff::gone;
        if (std::size_t(got) > REQUEST_MAX) {
            errno = EFBIG;
            return HandOff::refused;
        }
        bytes.resize(std::size_t(got));
        // A request is never empty: this one was found in the moment between
        // a door creating it and taking it in hand to write it. It is left
        // for the next run.
        if (bytes.empty()) return HandOff::gone;
    }
    // Made afresh: a link or any other file left under the name (one that
    // was no regular file to remove) is never written through.
    platform::File out = platform::File::createnew(REQUEST_TEXT);
    long written = out ? out.write(bytes) : -1;
    if (written != long(bytes.size())) {
        // errno keeps the reason for the sysop's log; a write cut short
        // without an error is taken for a full disk.
        int error = written < 0 ? errno : ENOSPC;
        bool made = out.valid();
        out.close();
        if (made) removerequesttext();
        errno = error;
        return HandOff::failed;
    }
    return HandOff::ready;
}

RunResult runauthoriser(DialerState& st, const std::string& program, const std::string& configname) {
    // The authoriser writes to the same console.
    if (st.kit.term) st.kit.term->flush();
    int code = platform::runprogram(program, {"telepc-b.exe", configname}, st.authlimit);
    if (code == platform::RUN_TIMEDOUT) return RunResult::timedout;
    return code >= 0 ? RunResult::ended : RunResult::notstarted;
}

std::optional<std::string> readresponse() {
    // Only a regular file: a FIFO under the name would hold the run.
    platform::File f = platform::File::open(RESPONSE_TEXT, platform::ACC_READ | platform::ACC_REGULAR,
                                            platform::Share::denynone);
    if (!f) return std::nullopt;
    std::string response(RESPONSE_MAX, '\0');
    long got = f.read(response.data(), response.size());
    if (got < 0) return std::nullopt;
    response.resize(std::size_t(got));
    return response;
}

std::string cleanresponse(std::string_view response) {
    // Control bytes could end the STATUS line and begin another with a
    // marker of some other caller, which a later answer would then fill.
    std::string clean;
    for (char c : response)
        if (static_cast<unsigned char>(c) >= 32) clean += c;
    // Written right after "STATUS : ", a leading at sign would be a live
    // marker again.
    if (!clean.empty() && clean.front() == '@') clean.front() = ' ';
    return clean;
}

void removerequesttext() {
    if (platform::isregularfile(REQUEST_TEXT)) platform::removefile(REQUEST_TEXT);
}

void removeresponsetext() {
    if (platform::isregularfile(RESPONSE_TEXT)) platform::removefile(RESPONSE_TEXT);
}

}  // namespace dialer
