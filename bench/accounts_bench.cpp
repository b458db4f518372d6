// How the sysop's account screen pages through a big VORLAN.USR: a RIGHT
// key on record 50,000 of 100,000, from the key to the screen shown again,
// against a RIGHT on a file of three records, in the same run. Each key
// reads the one record at its offset; nothing reads through the file.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/kit.h"
#include "kit/localterminal.h"
#include "records/accountrecord.h"
#include "support/orderscript.h"
#include "sysop/accounts.h"
#include "sysop/startup.h"
#include "sysop/sysopstate.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 100000;
constexpr int kFrom = 50000;
constexpr int kKeys = 2000;  // timed RIGHT keys in a run
constexpr int kRuns = 5;
constexpr int RIGHT = kit::KEY_EXTENDED | 77;

// The sysop's screen and keyboard: RIGHT keys, each timed from the moment it
// is handed to the screen to the moment the screen is shown again at the
// next key wait. Showing copies the frame out, as the terminal device does.
class TimedKeys : public kit::ScreenDevice {
public:
    TimedKeys(int untimed, int timed) : untimed_(untimed), timed_(timed) {}
    std::vector<double> times;

    void show(kit::TextScreen& s) override
    {
        std::copy(s.cells.begin(), s.cells.end(), frame_.begin());
        if (pending_) {
            times.push_back(std::chrono::duration<double>(Clock::now() - t0_).count());
            pending_ = false;
        }
    }
    int readkey(int timeout_ms) override
    {
        if (timeout_ms == 0) return -1;
        if (untimed_ > 0) {
            --untimed_;
            return RIGHT;
        }
        if (int(times.size()) < timed_) {
            pending_ = true;
            t0_ = Clock::now();
            return RIGHT;
        }
        return 27;  // ESC: back to the menu
    }

private:
    int untimed_, timed_;
    bool pending_ = false;
    Clock::time_point t0_;
    std::array<kit::Cell, kit::TextScreen::rows * kit::TextScreen::cols> frame_{};
};

void writeaccounts(const std::string& path, int count)
{
    std::string bytes;
    bytes.reserve(std::size_t(count) * records::AccountRecord::size);
    for (int n = 1; n <= count; ++n) {
        std::uint32_t status = records::ACCT_INSTANTGRANTED | (n % 3 ? 0u : std::uint32_t(records::ACCT_VALIDATED));
        auto b = testing_support::cardholder("Caller " + std::to_string(n), status, 5000).encode();
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    hostbbs::writefile(path, bytes);
}

// Per-key seconds of kKeys RIGHT keys in the account screen on the door
// directory's VORLAN.USR, after `untimed` RIGHT keys that bring it to the
// record where timing starts.
std::vector<double> runscreen(const std::string& doordir, int untimed)
{
    if (chdir(doordir.c_str()) != 0) throw std::runtime_error("chdir " + doordir);
    TimedKeys keys(untimed, kKeys);
    kit::LocalTerminal term(keys);
    sysop::SysopState st;
    st.kit.onexit = [](int code) { throw std::runtime_error("the utility ended with " + std::to_string(code)); };
    sysop::startsysop(st, term, kit::systemclock());
    sysop::accountscreen(st);
    return keys.times;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    hostbbs::TempDir big("abench"), small("abench");
    writeaccounts(big.path() + "VORLAN.USR", kRecords);
    writeaccounts(small.path() + "VORLAN.USR", 3);

    std::vector<double> bigtimes, smalltimes;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<double> b = runscreen(big.path(), kFrom - 1);
        std::vector<double> s = runscreen(small.path(), 0);
        bigtimes.insert(bigtimes.end(), b.begin(), b.end());
        smalltimes.insert(smalltimes.end(), s.begin(), s.end());
    }
    double bigkey = median(bigtimes), smallkey = median(smalltimes);
    double ratio = bigkey / smallkey;
    std::printf("accounts benchmark: RIGHT key to screen, median of %d keys in %d runs\n", kKeys * kRuns, kRuns);
    std::printf("  record %d of %d (%.1f MB)  : %8.1f us\n", kFrom, kRecords,
                double(kRecords) * records::AccountRecord::size / 1e6, bigkey * 1e6);
    std::printf("  a file of 3 records              : %8.1f us\n", smallkey * 1e6);
    std::printf("  big/small                        : %8.2fx\n", ratio);
    std::printf("  aim: within 1.5x: %s\n", ratio <= 1.5 ? "met" : "NOT met");
    return 0;
}
