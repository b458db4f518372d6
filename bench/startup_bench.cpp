// How the door's start-up copes with big host and door files: the real vbooth
// started in a pseudo-terminal until its main menu shows, with a VORLAN.USR of
// 100,000 records (the caller's last) and with a USER/NAME.DAT of 100,000
// users. What the big file adds to the door's fixed start-up is set against
// reading the same file through in this process, in the same run: like with
// like, neither side counts a program's start. And the sysop utility's
// start-up to its main menu with that VORLAN.USR against an empty door
// directory.
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/kit.h"
#include "kit/usernames.h"
#include "platform/files.h"
#include "records/accountrecord.h"
#include "support/benchrun.h"
#include "support/doortree.h"
#include "support/pty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 100000;
constexpr int kRuns = 9;
// User numbers are 16-bit (drop file, node records, the lookups), so this is
// the last user of a big NAME.DAT that a number can name.
constexpr int kLastNumbered = 65535;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Seconds from starting the door to its "Command:" prompt; with nodelist,
// until the caller's name is shown in the Ctrl-U list of nodes as well.
double timedoor(const bench::DoorBench& tree, bool nodelist) {
    auto t0 = Clock::now();
    auto door = tree.start();
    if (!door->waitfor("Command:", bench::kWaitMs)) throw std::runtime_error("no main menu:\n" + door->output());
    if (nodelist) {
        door->send("\x15");
        if (!door->waitfor(tree.caller.name, bench::kWaitMs)) throw std::runtime_error("no node list:\n" + door->output());
    }
    double s = seconds(t0);
    door->send("Q");
    if (!door->exitcode(bench::kWaitMs)) throw std::runtime_error("the door did not end on Q");
    return s;
}

records::AccountRecord holder(const std::string& alias) {
    records::AccountRecord a;
    a.status = records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED;
    a.alias = alias;
    a.realname = "Card Holder " + alias;
    a.street = "1 Main Street";
    a.city = "Springfield";
    a.state = "CA";
    a.zip = "90210";
    a.phone = "555-555-0123";
    a.cardtype = "VISA";
    a.cardnumber = "4111-1111-1111-1111";
    a.cardexpiry = "05/37";
    a.validatedamount = 5000;
    a.validationexpires = 2000000000;  // 2033: not lapsed
    return a;
}

std::string accountbytes(int others, const std::string& caller) {
    std::string bytes;
    bytes.reserve(std::size_t(others + 1) * records::AccountRecord::size);
    char alias[32];
    for (int i = 0; i <= others; ++i) {
        std::snprintf(alias, sizeof alias, "Member %06d", i + 1);
        auto rec = holder(i == others ? caller : alias).encode();
        bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
    }
    return bytes;
}

struct Figures {
    double big, small, read;
};

void report(const char* what, const Figures& f) {
    double extra = f.big - f.small;
    std::printf("%s\n", what);
    std::printf("  door, big file     : %8.2f ms\n", f.big * 1e3);
    std::printf("  door, small file   : %8.2f ms  (the fixed start-up cost)\n", f.small * 1e3);
    std::printf("  reading the file   : %8.2f ms  (64 KiB reads in this process: the least it can take)\n",
                f.read * 1e3);
    std::printf("  (big - small)/read : %8.2fx   aim: what the file adds <= 2 x reading it: %s\n", extra / f.read,
                extra <= 2 * f.read ? "met" : "NOT met");
}

// The caller's record last in 100,000: findaccount reads the whole file.
Figures accountfile(const std::string& root) {
    hostbbs::Caller caller;
    bench::DoorBench big(root + "big", caller), small(root + "small", caller);
    big.bbs.writedoorfile("VORLAN.USR", accountbytes(kRecords - 1, caller.name));
    small.bbs.writedoorfile("VORLAN.USR", accountbytes(0, caller.name));
    std::string path = big.bbs.doordir() + "VORLAN.USR";
    bench::Best b, s, r;
    for (int run = 0; run < kRuns; ++run) {
        s.add(timedoor(small, false));
        b.add(timedoor(big, false));
        r.add(bench::timeread(path));
    }
    return {b.value, s.value, r.value};
}

std::vector<std::string> usernames(int count, int callerat, const std::string& caller) {
    std::vector<std::string> names;
    names.reserve(std::size_t(count));
    char name[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "Member %06d", i);
        names.emplace_back(i == callerat ? caller : name);
    }
    return names;
}

// The door reads NAME.DAT at start-up only for its name width; it looks
// names up by number when it lists the nodes (Ctrl-U), so the list shows the
// caller, the last user a number can name.
Figures namefile(const std::string& root) {
    hostbbs::Caller caller;
    caller.number = kLastNumbered;
    bench::DoorBench big(root + "nbig", caller);
    big.bbs.writeusers(usernames(kRecords, kLastNumbered, caller.name));
    hostbbs::Caller smallcaller;
    bench::DoorBench small(root + "nsmall", smallcaller);
    std::string path = big.bbs.datadir() + "USER/NAME.DAT";
    bench::Best b, s, r;
    for (int run = 0; run < kRuns; ++run) {
        s.add(timedoor(small, true));
        b.add(timedoor(big, true));
        r.add(bench::timeread(path));
    }
    return {b.value, s.value, r.value};
}

// usernumber, the kit's one lookup that reads the file through, for the last
// user a number can name, against reading the file through in this process.
void namelookup(const std::string& root) {
    hostbbs::HostBbs bbs(root + "lookup", 1);
    bbs.writeusers(usernames(kRecords, kLastNumbered, "Last Numbered"));
    std::string path = bbs.datadir() + "USER/NAME.DAT";
    kit::NullTerminal quiet;
    kit::Kit k;
    k.term = &quiet;
    k.clock = &kit::systemclock();
    k.session.datadir = bbs.datadir();
    k.namewidth = 25;
    bench::Best look, read;
    for (int run = 0; run < kRuns; ++run) {
        auto t0 = Clock::now();
        std::uint16_t n = kit::usernumber(k, "LAST NUMBERED");
        look.add(seconds(t0));
        if (n != kLastNumbered) throw std::runtime_error("usernumber found " + std::to_string(n));
        // The lookup reads 64 KiB blocks up to the block that holds the match.
        read.add(bench::timeread(path, std::size_t(kLastNumbered) * 27));
    }
    std::printf("usernumber of user 65,535 in a NAME.DAT of 100,000 users (%lld bytes), in this process\n",
                static_cast<long long>(platform::filesizeof(path)));
    std::printf("  usernumber         : %8.2f ms\n", look.value * 1e3);
    std::printf("  reading it         : %8.2f ms  (the same 64 KiB reads, up to user 65,535, nothing else)\n",
                read.value * 1e3);
    std::printf("  lookup/read        : %8.2fx   aim: within 2 x reading what it reads: %s\n", look.value / read.value,
                look.value <= 2 * read.value ? "met" : "NOT met");
}

// Seconds from starting vsysop in the door directory, in a pseudo-terminal
// of 80x25, until its main menu is drawn to the last line; then Q.
double timesysop(const std::string& doordir) {
    const testing_support::PtyOptions o = bench::sysopoptions(doordir);
    auto t0 = Clock::now();
    testing_support::PtyProgram sysop(o);
    if (!sysop.waitforplain("ESC Quit back to DOS", bench::kWaitMs))
        throw std::runtime_error("no main menu:\n" + sysop.plain());
    double s = seconds(t0);
    sysop.send("q");
    if (!sysop.exitcode(bench::kWaitMs)) throw std::runtime_error("vsysop did not end on Q");
    return s;
}

// The utility counts the accounts from the file's length alone, so 100,000
// records should cost what none do.
void sysopstartup() {
    hostbbs::TempDir big("vsbig"), empty("vsempty");
    hostbbs::writefile(big.path() + "VORLAN.USR", accountbytes(kRecords - 1, "Last Caller"));
    bench::Best b, e;
    for (int run = 0; run < kRuns; ++run) {
        e.add(timesysop(empty.path()));
        b.add(timesysop(big.path()));
    }
    std::printf("vsysop start-up to the main menu, best of %d runs each\n", kRuns);
    std::printf("  VORLAN.USR of 100,000 records (41.5 MB) : %8.2f ms\n", b.value * 1e3);
    std::printf("  empty door directory                    : %8.2f ms\n", e.value * 1e3);
    std::printf("  big/empty                               : %8.2fx   aim: within 1.5x: %s\n", b.value / e.value,
                b.value <= 1.5 * e.value ? "met" : "NOT met");
}

}  // namespace

int main() {
    hostbbs::TempDir tmp("sbench");
    std::printf("door start-up to the main menu, best of %d runs each\n\n", kRuns);
    report("VORLAN.USR of 100,000 records, the caller's last (41.5 MB):", accountfile(tmp.path()));
    std::printf("\n");
    report("USER/NAME.DAT of 100,000 users, menu and Ctrl-U node list naming the caller (user 65,535):",
           namefile(tmp.path()));
    std::printf("\n");
    namelookup(tmp.path());
    std::printf("\n");
    sysopstartup();
    return 0;
}
