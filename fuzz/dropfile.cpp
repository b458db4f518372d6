// Fuzz target: the host's drop file XTRN.DAT as the door's start-up reads it.
// Every field stays within its width, and a second read of other bytes into
// the same session leaves nothing of the first behind.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "kit/dropfile.h"

namespace {

// A well-formed drop file, read first into the reused session.
constexpr std::string_view FULL =
    "John Caller\r\nTest BBS\r\nThe Sysop\r\nThe Sysop\r\n/bbs/CTRL/\r\n./DATA/\r\n4\r\n2\r\n3600\r\nY\r\n"
    "24\r\n1000\r\n50\r\n0\r\n01/01/99\r\nN\r\n2\r\n555-555-0123\r\n1\r\n0\r\n3F8\r\n0\r\nY\r\nY\r\n"
    "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n1234\r\n2\r\nTradewars\r\nGlobal War\r\nx\r\nx\r\nx\r\nx\r\n5F5E0FF\r\n"
    "1 Main Street\r\nSpringfield\r\n90210\r\ny\r\ny\r\n3\r\nlast\r\n";

// Every field, in one text, so two sessions can be compared.
std::string dump(const kit::SessionData& s) {
    std::string out;
    auto add = [&](const std::string& t) { out += t + '\0'; };
    auto num = [&](long long v) { add(std::to_string(v)); };
    for (const std::string* t : {&s.nodedir, &s.callername, &s.systemname, &s.sysopname, &s.chatname, &s.ctrldir,
                                 &s.datadir, &s.line15text, &s.callerphone, &s.calleraddress, &s.callerlocation,
                                 &s.callerzip})
        add(*t);
    for (long long v : {(long long)s.totalnodes, (long long)s.nodenum, (long long)s.timeleft,
                        (long long)s.screenmode, (long long)s.screenrows, (long long)s.line12number,
                        (long long)s.level, (long long)s.line16char, (long long)s.callernumber,
                        (long long)s.watchhost, (long long)s.line20number, (long long)s.line21hex,
                        (long long)s.line22number, (long long)s.line2324flags, (long long)s.hoststatusaddr,
                        (long long)s.expiration, (long long)s.releasemode})
        num(v);
    for (const auto& t : s.linetexts) add(t);
    for (const auto& t : s.aftertexts) add(t);
    num((long long)s.programnames.size());
    for (const auto& t : s.programnames) add(t);
    return out;
}

bool endsinseparator(const std::string& dir) { return dir.empty() || dir.back() == '/' || dir.back() == '\\'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    kit::SessionData fresh;
    fresh.nodedir = "/bbs/NODE2/";
    kit::DropFileFault fault = kit::parsedropfile(fresh, input);
    // A directory line too long to keep is refused (kind 3), and that
    // directory is left empty rather than cut short.
    FUZZ_CHECK(fault.kind == 0 || fault.kind == 3);
    if (fault.kind == 3) FUZZ_CHECK((fault.index == 5 ? fresh.ctrldir : fresh.datadir).empty());
    // The text lines callers and other nodes are shown hold no byte below 32.
    for (const std::string* t : {&fresh.callername, &fresh.systemname, &fresh.sysopname, &fresh.chatname,
                                 &fresh.callerphone, &fresh.calleraddress, &fresh.callerlocation, &fresh.callerzip})
        for (char c : *t) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32);

    FUZZ_CHECK(fresh.callername.size() <= 25);
    FUZZ_CHECK(fresh.systemname.size() <= 40 && fresh.sysopname.size() <= 40 && fresh.chatname.size() <= 40);
    FUZZ_CHECK(fresh.ctrldir.size() <= 128 && endsinseparator(fresh.ctrldir));
    FUZZ_CHECK(fresh.datadir.size() <= 128 && endsinseparator(fresh.datadir));
    FUZZ_CHECK(fresh.line15text.size() <= 8 && fresh.callerphone.size() <= 12);
    FUZZ_CHECK(fresh.calleraddress.size() <= 30 && fresh.callerlocation.size() <= 30 && fresh.callerzip.size() <= 10);
    for (const auto& t : fresh.linetexts) FUZZ_CHECK(t.size() <= 40);
    for (int i = 0; i < 6; ++i) FUZZ_CHECK(fresh.aftertexts[i].size() <= 26);
    FUZZ_CHECK(fresh.aftertexts[6].size() <= 25);
    FUZZ_CHECK(fresh.screenmode == 0 || fresh.screenmode == 1 || fresh.screenmode == 3);

    kit::SessionData reused;
    reused.nodedir = fresh.nodedir;
    FUZZ_CHECK(kit::parsedropfile(reused, FULL).kind == 0);
    FUZZ_CHECK(kit::parsedropfile(reused, input).kind == fault.kind);
    FUZZ_CHECK(dump(reused) == dump(fresh));
    return 0;
}
