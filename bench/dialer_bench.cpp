// How the callout utility's invoice patching scales: responses written over
// the status markers of a large PERM.INV, as a run does after each answer.
// A run reads each invoice file once, so its cost should grow with the
// requests plus the file size, not with their product. Reports the times of
// a few sizes and counts, and what reading the file once per request costs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dialer/dialer.h"
#include "dialer/markerindex.h"
#include "dialer/putresponse.h"
#include "hostbbs/hostbbs.h"
#include "kit/terminal.h"
#include "platform/files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kUsers = 5000;
constexpr int kRuns = 3;

// The console of the run; nothing is shown in a measurement.
class Quiet : public kit::Terminal {
public:
    void put(std::string_view) override {}
    int readkey() override { return -1; }
    void waitinput(int) override {}
    bool gone() override { return false; }
};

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
double timerun(const std::string& path, const std::string& bytes, int requests) {
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        hostbbs::writefile(path, bytes);
        Quiet quiet;
        dialer::DialerState st;
        st.kit.term = &quiet;
        st.kit.clock = &kit::systemclock();
        auto t0 = Clock::now();
        // The last users first: their first markers lie furthest in.
        for (int i = 0; i < requests; ++i) {
            std::string user = std::to_string(kUsers - i);
            if (!dialer::putresponse(st, user, path, "APPROVED 000123 " + user)) {
                std::fprintf(stderr, "no marker for user %s\n", user.c_str());
                return -1;
            }
        }
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

// Milliseconds to read the whole file for markers once.
double timescan(const std::string& path, const std::string& bytes) {
    hostbbs::writefile(path, bytes);
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        platform::File f = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
        dialer::MarkerIndex index;
        auto t0 = Clock::now();
        index.take(f, "no such user");
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    hostbbs::TempDir tmp("vdb");
    std::string path = tmp.path() + "PERM.INV";
    std::printf("%8s %9s %10s %12s\n", "file MB", "requests", "run ms", "ms/request");
    double ten1000 = 0, scan10 = 0;
    for (std::size_t mb : {5, 10}) {
        std::string bytes = invoicefile(mb << 20);
        for (int requests : {100, 1000}) {
            double ms = timerun(path, bytes, requests);
            std::printf("%8zu %9d %10.1f %12.3f\n", mb, requests, ms, ms / requests);
            if (mb == 10 && requests == 1000) ten1000 = ms;
        }
        if (mb == 10) scan10 = timescan(path, bytes);
    }
    std::printf("\nreading 10 MB for markers once: %.1f ms\n", scan10);
    std::printf("1,000 requests against 10 MB in one run: %.1f ms\n", ten1000);
    std::printf("the same reading the whole file once per request: about %.0f ms (%.0fx)\n", scan10 * 1000,
                scan10 * 1000 / ten1000);
    return 0;
}
