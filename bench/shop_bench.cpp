// The sister door's catalogs in the sysop utility, timed in the benchmark's
// process: adding a product to a catalog of 10,000 slots whose only free
// slot is the last (the free-slot search reads CATALOG.ccc in blocks), set
// against the same addition with no search and against the search done one
// byte per read; and INS of a catalog in front of 98 others, each with 100
// extended descriptions (98 x 102 renames), set against the same renames
// done bare. The files live in /dev/shm when there is one, so that the
// disk's flushes of other work do not hide the utility's own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/kit.h"
#include "kit/localterminal.h"
#include "platform/files.h"
#include "records/catalogentry.h"
#include "records/product.h"
#include "sysop/catalogs.h"
#include "sysop/products.h"
#include "sysop/startup.h"
#include "sysop/sysopstate.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSlots = 10000;
constexpr int kCatalogs = 98;
constexpr int kDescriptions = 100;
constexpr int kRuns = 7;
constexpr int INS = kit::KEY_EXTENDED | 82;
constexpr int DEL = kit::KEY_EXTENDED | 83;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A screen that is never looked at and a keyboard of given keys, then ESC.
class Keys : public kit::ScreenDevice {
public:
    std::vector<int> keys;
    void show(kit::TextScreen&) override {}
    int readkey(int timeout_ms) override
    {
        if (timeout_ms == 0) return -1;
        if (next_ < keys.size()) return keys[next_++];
        return 27;
    }

private:
    std::size_t next_ = 0;
};

std::string base()
{
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
}

void enter(const std::string& dir)
{
    if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
}

// The sysop utility started on a keyboard.
struct Utility {
    Keys keys;
    kit::LocalTerminal term{keys};
    sysop::SysopState st;
    explicit Utility(std::vector<int> k = {})
    {
        keys.keys = std::move(k);
        st.kit.onexit = [](int code) { throw std::runtime_error("the utility ended with " + std::to_string(code)); };
        sysop::startsysop(st, term, kit::systemclock());
    }
};

// CATALOG.001 of kSlots slots, all in use but (with `lastfree`) the last;
// INDEX.001 lists the slots in use.
void writecatalog(bool lastfree)
{
    std::vector<records::ProductRecord> slots(kSlots);
    std::vector<std::uint16_t> order;
    for (int s = 0; s < kSlots; ++s) {
        slots[std::size_t(s)].prodname = "Product " + std::to_string(s);
        order.push_back(std::uint16_t(s));
    }
    if (lastfree) {
        slots.back().prodname.clear();
        order.pop_back();
    } else {
        slots.pop_back();
        order.pop_back();
    }
    hostbbs::writefile("CATALOG.001", hostbbs::productsbytes(slots));
    hostbbs::writefile("INDEX.001", records::encodeindex(order));
}

double timeadd(bool lastfree)
{
    writecatalog(lastfree);
    Utility u;
    u.st.catalogcount = 1;
    u.st.catalogtable[0].productcount = sysop::loadindex(u.st, 1);
    Clock::time_point t0 = Clock::now();
    if (!sysop::addproduct(u.st, 1, int(u.st.productindex.size()), records::ProductRecord{}))
        throw std::runtime_error("addproduct failed");
    double t = seconds(t0);
    if (u.st.productindex.back() != kSlots - 1) throw std::runtime_error("not the last slot");
    return t;
}

// The free slot found one byte per read, as the search once read it.
double timebytesearch()
{
    writecatalog(true);
    Clock::time_point t0 = Clock::now();
    platform::File f = platform::File::open("CATALOG.001", platform::ACC_READ, platform::Share::denywrite);
    std::int64_t slot = 0;
    for (std::uint8_t b = 1; f.seek(slot * 71) && f.read(&b, 1) == 1 && b != 0;) ++slot;
    double t = seconds(t0);
    if (slot != kSlots - 1) throw std::runtime_error("byte search missed");
    return t;
}

void writecatalogs()
{
    std::vector<records::CatalogEntry> entries(kCatalogs);
    std::filesystem::create_directory("EXTENDED");
    char name[32];
    for (int c = 1; c <= kCatalogs; ++c) {
        entries[std::size_t(c - 1)].catname = "Catalog " + std::to_string(c);
        hostbbs::writefile(hostbbs::catalogname(c), hostbbs::productsbytes({records::ProductRecord{}}));
        hostbbs::writefile(hostbbs::indexname(c), records::encodeindex({0}));
        for (int s = 0; s < kDescriptions; ++s) {
            std::snprintf(name, sizeof name, "EXTENDED/%2.2d%4.4d.EXT", c, s);
            hostbbs::writefile(name, "            a line");
        }
    }
    hostbbs::writefile("VEMPORIA.CFG", records::ShopConfig{}.format());
    hostbbs::writefile("VEMPORIA.CAT", hostbbs::catalogsbytes(entries));
}

// The catalog screen with the keys (then ESC), whole.
double timescreen(std::vector<int> keys)
{
    Utility u(std::move(keys));
    Clock::time_point t0 = Clock::now();
    sysop::catalogmaintenance(u.st);
    return seconds(t0);
}

// Every file of catalogs 1..98 renamed one number up (or down) with bare
// renames, the highest first (the lowest first going down).
double timebarerenames(int step)
{
    Clock::time_point t0 = Clock::now();
    char from[32], to[32];
    for (int i = 0; i < kCatalogs; ++i) {
        int c = step > 0 ? kCatalogs - i : 2 + i;
        std::rename(hostbbs::catalogname(c).c_str(), hostbbs::catalogname(c + step).c_str());
        std::rename(hostbbs::indexname(c).c_str(), hostbbs::indexname(c + step).c_str());
        for (int s = 0; s < kDescriptions; ++s) {
            std::snprintf(from, sizeof from, "EXTENDED/%2.2d%4.4d.EXT", c, s);
            std::snprintf(to, sizeof to, "EXTENDED/%2.2d%4.4d.EXT", c + step, s);
            std::rename(from, to);
        }
    }
    return seconds(t0);
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main()
{
    std::string under = base();
    hostbbs::TempDir adddir("shopbench", under), insdir("shopbench", under);

    enter(adddir.path());
    std::vector<double> search, nosearch, bytes;
    for (int run = 0; run < kRuns; ++run) {
        search.push_back(timeadd(true));
        nosearch.push_back(timeadd(false));
        bytes.push_back(timebytesearch());
    }
    double added = best(search) - best(nosearch);
    std::printf("shop benchmark (files in %s), best of %d runs\n", under.empty() ? "the temporary directory" : under.c_str(),
                kRuns);
    std::printf("adding a product to a catalog of %d slots\n", kSlots);
    std::printf("  only free slot the last (search)   : %8.3f ms\n", best(search) * 1e3);
    std::printf("  every slot in use (no search)      : %8.3f ms\n", best(nosearch) * 1e3);
    std::printf("  what the search adds               : %8.3f ms\n", added * 1e3);
    std::printf("  the search one byte per read alone : %8.3f ms\n", best(bytes) * 1e3);
    std::printf("  aim: the search adds under 1 ms: %s\n", added < 1e-3 ? "met" : "NOT met");

    enter(insdir.path());
    writecatalogs();
    std::vector<double> ins, del, esc, barein, bareout;
    for (int run = 0; run < kRuns; ++run) {
        esc.push_back(timescreen({}));
        ins.push_back(timescreen({INS}));
        del.push_back(timescreen({DEL}));
        barein.push_back(timebarerenames(+1));
        bareout.push_back(timebarerenames(-1));
    }
    if (!hostbbs::exists("CATALOG.001") || hostbbs::exists("CATALOG.099") || !hostbbs::exists("EXTENDED/980099.EXT"))
        throw std::runtime_error("the catalogs did not come back");
    double insert = best(ins) - best(esc), remove = best(del) - best(esc);
    std::printf("INS and DEL of catalog 1 in front of %d catalogs with %d descriptions each (%d renames)\n", kCatalogs,
                kDescriptions, kCatalogs * (kDescriptions + 2));
    std::printf("  INS (the screen's run less ESC)    : %8.1f ms\n", insert * 1e3);
    std::printf("  DEL (the same)                     : %8.1f ms\n", remove * 1e3);
    std::printf("  the screen with ESC alone          : %8.1f ms\n", best(esc) * 1e3);
    std::printf("  the same renames bare, up / down   : %8.1f / %.1f ms\n", best(barein) * 1e3, best(bareout) * 1e3);
    std::printf("  INS / bare renames                 : %8.2fx\n", insert / best(barein));
    std::printf("  aim: within 3x the bare renames: %s\n", insert <= 3 * best(barein) ? "met" : "NOT met");
    return 0;
}
