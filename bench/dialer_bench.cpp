// How the callout utility scales with requests and PERM.INV's size: the
// answers written over the status markers in this process, and whole vdialer
// runs with an authoriser that answers at once. A run reads each invoice file
// once, so its cost should grow with the requests plus the file size, not
// with their product; the grid of 10 and 20 MB by 1,000 and 2,000 requests
// shows which.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialer/dialer.h"
#include "dialer/markerindex.h"
#include "dialer/putresponse.h"
#include "hostbbs/hostbbs.h"
#include "kit/terminal.h"
#include "platform/files.h"
#include "support/benchrun.h"
#include "support/doortree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUsers = 5000;
constexpr int kRuns = 3;
constexpr int kDialerRuns = 3;
constexpr int kSizesMB[2] = {10, 20};
constexpr int kRequests[2] = {1000, 2000};

// About 900 bytes: the shape of a door invoice with its status marker.
std::string invoice(long number, int user) {
    char head[256];
    std::snprintf(head, sizeof head,
                  "\r\n%32sVorlan CreditBooth\r\n%37sINVOICE\r\n\r\n\r\nINVOICE #%ld\r\n\r\nBILL TO: Ann Holder "
                  "(John Caller)\r\n         1 Main Street",
                  "", "", number);
    std::string s = head;
    s += "\r\n         Springfield, CA 90210\r\n         555-555-0123\r\n\r\nTERMS  : VISA 4111-1111-1111-1111  "
         "Exp. 05/97\r\nDATE   : Tue Nov 14 22:13:20 2023\r\n";
    s += "\r\nSTATUS : @" + std::to_string(user) + std::string(50, ' ');
    s += "\r\n\r\nQty Description" + std::string(41, ' ') + "Price Ea.    Total\r\n--- " + std::string(50, '-') +
         "  ---------  ---------";
    for (int set = 1; set <= 3; ++set)
        s += "\r\n001 Instant Validation Set #" + std::to_string(set) + std::string(27, ' ') + "    10.00      10.00";
    s += "\r\n\r\n\r\n\r\n" + std::string(56, ' ') + "Sub-Total $    30.00\r\n" + std::string(60, ' ') +
         "Total $    30.00\f";
    return s;
}

// Invoices of users 1, 2, ... kUsers, 1, 2, ... until the file has `bytes`.
std::string invoicefile(std::size_t bytes) {
    std::string s;
    for (long n = 0; s.size() < bytes; ++n) s += invoice(1000 + n, int(n % kUsers) + 1);
    return s;
}

// Milliseconds for `requests` responses in one run, on a fresh copy of the file.
double timepatch(const std::string& path, const std::string& bytes, int requests) {
    hostbbs::writefile(path, bytes);
    kit::NullTerminal quiet;
    dialer::DialerState st;
    st.kit.term = &quiet;
    st.kit.clock = &kit::systemclock();
    auto t0 = Clock::now();
    // The last users first: their first markers lie furthest in.
    for (int i = 0; i < requests; ++i) {
        std::string user = std::to_string(kUsers - i);
        if (dialer::putresponse(st, user, path, "APPROVED 000123 " + user) != dialer::PutResult::written)
            throw std::runtime_error("no marker for user " + user);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Milliseconds to read the whole file for markers once.
double timescan(const std::string& path, const std::string& bytes) {
    hostbbs::writefile(path, bytes);
    double best = 1e300;
    for (int run = 0; run < 2 * kRuns; ++run) {
        platform::File f = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
        dialer::MarkerIndex index;
        auto t0 = Clock::now();
        index.take(f, "no such user");
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

// Milliseconds for `requests` answers' worth of writes and flushes alone: an
// answer's bytes over a marker and the fsync that puts them on the disk
// before the request is deleted.
double timeflush(const std::string& path, const std::string& bytes, int requests) {
    hostbbs::writefile(path, bytes);
    platform::File f = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall);
    const std::string answer(50, 'A');
    auto t0 = Clock::now();
    for (int i = 0; i < requests; ++i)
        if (!f.seek(std::int64_t(i) * 4096) || f.write(answer) != long(answer.size()) || !f.sync())
            throw std::runtime_error("flush");
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A door directory holding the utility (by a link: it must live there) and
// an authoriser directory holding the stand-in authoriser.
struct DialerTree {
    explicit DialerTree(const std::string& root) : door(root + "DOOR/"), auth(root + "TELEPC/") {
        std::filesystem::create_directories(door);
        std::filesystem::create_directories(auth);
        std::filesystem::create_symlink(testing_support::programpath("vdialer"), door + "vdialer");
        std::filesystem::create_symlink(testing_support::programpath("benchauth"), auth + "telepc-b");
    }
    std::string door, auth;
};

// One whole vdialer run answering `requests` pending requests, PERM.INV
// holding `bytes`: wall and processor milliseconds (its own and the
// authorisers').
std::pair<double, double> timedialer(const DialerTree& tree, const std::string& bytes, int requests) {
    hostbbs::writefile(tree.door + "PERM.INV", bytes);
    for (int i = 0; i < requests; ++i)
        hostbbs::writefile(tree.door + std::to_string(kUsers - i) + ".REQ", "4111111111111111,0537,10.83");
    int code = 0;
    rusage usage{};
    double s = bench::timeprogram({tree.door + "vdialer", tree.auth, "/TELEPC.CFG"}, &code, &usage);
    if (code != 0 || !platform::findfiles(tree.door + "*.REQ").empty())
        throw std::runtime_error("vdialer left requests behind (exit code " + std::to_string(code) + ")");
    return {s * 1e3, bench::cpuseconds(usage) * 1e3};
}

// Times for 10 and 20 MB, 1,000 and 2,000 requests: t[size][requests], each
// the best of its runs. The runs of the four go round in turn, so a busy
// spell of the machine does not fall on one of them only.
struct Grid {
    double t[2][2] = {{1e300, 1e300}, {1e300, 1e300}};
    double worst[2][2] = {};
    void add(int s, int r, double v) {
        t[s][r] = std::min(t[s][r], v);
        worst[s][r] = std::max(worst[s][r], v);
    }
    // How much the runs of one cell differ, as a share of the best.
    double spread() const {
        double most = 0;
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 2; ++r) most = std::max(most, (worst[s][r] - t[s][r]) / t[s][r]);
        return most;
    }
};

void report(const char* what, const Grid& g) {
    std::printf("%s\n", what);
    std::printf("  %8s %9s %10s %12s\n", "file MB", "requests", "ms", "ms/request");
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 2; ++r)
            std::printf("  %8d %9d %10.1f %12.3f\n", kSizesMB[s], kRequests[r], g.t[s][r], g.t[s][r] / kRequests[r]);
    double base = g.t[0][0];
    // Costs that add make the interaction near 0 (doubling both costs the
    // two single doublings' extra together); a cost of requests times file
    // size gives 4x for both and an interaction of 1.
    double interaction = (g.t[1][1] - g.t[1][0] - g.t[0][1] + base) / base;
    std::printf("  twice the requests: %.2fx   twice the file: %.2fx   both: %.2fx (a product would be 4x)\n",
                g.t[0][1] / base, g.t[1][0] / base, g.t[1][1] / base);
    std::printf("  interaction (t[20,2000] - t[20,1000] - t[10,2000] + t[10,1000]) / t[10,1000]: %+.2f"
                "   (0: costs add, 1: they multiply)\n",
                interaction);
}

}  // namespace

int main() {
    // The grids work in a file system in memory when there is one, so that
    // they show the utility's own work: every answer is flushed to the disk
    // before its request goes, and on a disk shared with other work those
    // flushes wait on everybody's writes. They are measured apart, on /tmp.
    bool inmemory = platform::isdirectory("/dev/shm/");
    hostbbs::TempDir tmp("vdb", inmemory ? "/dev/shm" : "");
    hostbbs::TempDir disk("vdbdisk");
    std::printf("files of the grids in %s; the flushes to a disk measured apart in %s\n\n", tmp.path().c_str(),
                disk.path().c_str());
    std::string path = tmp.path() + "PERM.INV";
    std::string files[2] = {invoicefile(std::size_t(kSizesMB[0]) << 20), invoicefile(std::size_t(kSizesMB[1]) << 20)};

    Grid patch;
    for (int run = 0; run < kRuns; ++run)
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 2; ++r) patch.add(s, r, timepatch(path, files[s], kRequests[r]));
    double scan10 = timescan(path, files[0]);
    double scan20 = timescan(path, files[1]);
    double flush = 1e300;
    for (int run = 0; run < kRuns; ++run)
        flush = std::min(flush, timeflush(disk.path() + "PERM.INV", files[0], kRequests[0]));
    report("Answers written over the status markers of PERM.INV, in this process (best of 3):", patch);
    std::printf("  measured alone: the file's share, one read for markers, %.1f ms (10 MB) and %.1f ms (20 MB);\n"
                "  1,000 answers written and each flushed to the disk (fsync, on %s), %.1f ms\n",
                scan10, scan20, disk.path().c_str(), flush);
    std::printf("  reading the file again for every request instead would add 999 reads: about %.0f ms for 1,000"
                " answers into 10 MB (computed from the one read, not run)\n\n",
                scan10 * 999);
    std::fflush(stdout);

    DialerTree tree(tmp.path());
    Grid wall, cpu;
    for (int run = 0; run < kDialerRuns; ++run)
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 2; ++r) {
                auto [w, c] = timedialer(tree, files[s], kRequests[r]);
                wall.add(s, r, w);
                cpu.add(s, r, c);
            }
    report("Whole vdialer runs, one stand-in authoriser started per request: processor time (best of 3):", cpu);
    std::printf("\n");
    report("The same runs, wall time (best of 3):", wall);
    // In a whole run the file costs one read for markers; next to the hand-offs
    // that is less than the runs differ from each other, so doubling the file
    // cannot show there. The answers in this process above show its share.
    std::printf("\n  the file's share of a whole run: one read for markers, %.1f ms of %.0f ms (10 MB) and %.1f ms"
                " of %.0f ms (20 MB),\n  %.1f%% at most, while the runs of one cell differ by up to %.1f%%:"
                " twice the file in whole runs is noise\n",
                scan10, wall.t[0][0], scan20, wall.t[1][0], 100 * std::max(scan10 / wall.t[0][0], scan20 / wall.t[1][0]),
                100 * wall.spread());
    return 0;
}
