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
        // Read under the door's share rules: never half a request.
        platform::File in = kit::nopen(st.kit, req.path, platform::ACC_READ);
        if (!in || !in.readall(bytes)) return HandOff::gone;
        // A request is never empty: this one was found in the moment between
        // a door creating it and taking it in hand to write it. It is left
        // for the next run.
        if (bytes.empty()) return HandOff::gone;
    }
    platform::File out = platform::File::open(
        REQUEST_TEXT, platform::ACC_CREATE | platform::ACC_WRITE | platform::ACC_TRUNCATE, platform::Share::denyall);
    long written = out ? out.write(bytes) : -1;
    if (written != long(bytes.size())) {
        // errno keeps the reason for the sysop's log; a write cut short
        // without an error is taken for a full disk.
        int error = written < 0 ? errno : ENOSPC;
        out.close();
        removerequesttext();
        errno = error;
        return HandOff::failed;
    }
    return HandOff::ready;
}

bool runauthoriser(DialerState& st, const std::string& program, const std::string& configname) {
    // The authoriser writes to the same console.
    if (st.kit.term) st.kit.term->flush();
    return platform::runprogram(program, {"telepc-b.exe", configname}) >= 0;
}

std::optional<std::string> readresponse() {
    platform::File f = platform::File::open(RESPONSE_TEXT, platform::ACC_READ, platform::Share::denynone);
    if (!f) return std::nullopt;
    std::string response(RESPONSE_MAX, '\0');
    long got = f.read(response.data(), response.size());
    if (got < 0) return std::nullopt;
    response.resize(std::size_t(got));
    return response;
}

void removerequesttext() {
    if (platform::isregularfile(REQUEST_TEXT)) platform::removefile(REQUEST_TEXT);
}

void removeresponsetext() {
    if (platform::isregularfile(RESPONSE_TEXT)) platform::removefile(RESPONSE_TEXT);
}

}  // namespace dialer
