// Eight callers order at once on the eight nodes of one BBS while the
// callout utility answers their requests and the sysop views and clears
// VORLAN.INV over and over: nothing of the shared files may be lost,
// doubled or torn (invoice numbers, both invoice files, the account file,
// the sysop's message file and the node file).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "kit/localterminal.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "records/noderecord.h"
#include "support/ansi.h"
#include "support/doortree.h"
#include "support/filebytes.h"
#include "support/orderscript.h"
#include "support/scriptterminal.h"
#include "sysop/orders.h"
#include "sysop/startup.h"
#include "sysop/sysopstate.h"

using namespace testing_support;

namespace {

constexpr int kNodes = 8;
constexpr int kOrders = 20;
// Generous: eight doors, the utility and its authoriser share the processor
// (and, in the sanitizer build, run several times slower). A wait only ends
// early on a hang; nothing is timed.
constexpr int kStepMs = 60000;

// Blocks of 1024K at 0.10 with a 1.00 minimum: the caller on node n buys
// 10 + n blocks per order, so every order of a caller has its own amount.
constexpr std::int32_t kBlockCost = 10;
constexpr std::int32_t kMinPurchase = 100;
// Callout mode gives every door run 100.00 above the minimum purchase.
constexpr std::int32_t kAllowance = kMinPurchase + 10000;

int blocksof(int node) { return 10 + node; }
std::int32_t amountof(int node) { return blocksof(node) * kBlockCost; }

std::string notice(const std::string& name) {
    return "\a\001m\001hVorlan CreditBooth\001g " + name + " \001n\001gplaced an order.\r\n";
}

// Failures seen by the threads, reported by the test thread afterwards.
class Failures {
public:
    void add(std::string what) {
        std::lock_guard<std::mutex> hold(m_);
        list_.push_back(std::move(what));
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> hold(m_);
        return std::move(list_);
    }

private:
    std::mutex m_;
    std::vector<std::string> list_;
};

// The sysop at the awaiting orders screen, again and again until told to
// stop: each visit views VORLAN.INV to its end and, when it was viewed, has
// it cleared; every invoice number shown in a visit that cleared the file
// is noted. Keys come from what the screen asks at each wait.
class SysopAtOrders : public kit::ScreenDevice {
public:
    std::atomic<bool> stop{false};
    std::set<long> shown;  // shown, then cleared
    int visits = 0, cleared = 0;

    void show(kit::TextScreen& s) override { screen_ = &s; }
    int readkey(int timeout_ms) override {
        if (timeout_ms == 0) return -1;  // a key is only ever given to a wait
        std::string line = row(screen_->row);
        if (has(line, "[Hit a key]")) {
            for (int r = 1; r <= kit::TextScreen::rows; ++r) {
                std::string text = row(r);
                std::size_t at = text.find("INVOICE #");
                if (at != std::string::npos) seen_.insert(std::stol(text.substr(at + 9)));
            }
            return ' ';
        }
        if (has(line, "View Invoices (Y/n)")) {
            viewed_ = true;
            return 'y';
        }
        if (has(line, "Delete Current Invoice File (Y/n)")) {
            // Only what was looked at in this visit may go. A sysop takes a
            // moment before saying yes, and doors append meanwhile.
            if (!viewed_) return 'n';
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            shown.insert(seen_.begin(), seen_.end());
            ++cleared;
            return 'y';
        }
        if (has(line, "(Y/n)")) return 'n';
        // The screen's menu: view first, then leave.
        if (!asked_ && !stop) {
            asked_ = true;
            return 'v';
        }
        return 'q';
    }
    // A visit of the screen begins.
    void begin() {
        ++visits;
        asked_ = viewed_ = false;
        seen_.clear();
    }

private:
    static bool has(const std::string& s, const char* text) { return s.find(text) != std::string::npos; }
    std::string row(int r) const {
        std::string s;
        for (int c = 1; c <= kit::TextScreen::cols; ++c) s.push_back(char(screen_->at(c, r).ch));
        return s;
    }
    kit::TextScreen* screen_ = nullptr;
    bool asked_ = false, viewed_ = false;
    std::set<long> seen_;
};

class Stress : public ::testing::Test {
protected:
    hostbbs::TempDir tmp{"vs"};
    hostbbs::HostBbs bbs{tmp.path() + "bbs", kNodes};
    std::string telepc = tmp.path() + "TELEPC/";
    std::vector<hostbbs::Caller> callers;  // [n - 1]: the caller on node n
    std::vector<records::AccountRecord> accounts;
    std::vector<records::NodeRecord> nodes;

    void SetUp() override {
        // The sysop (user 1) calls on node 1, so each order's notice also
        // flags a node in use; users 2..8 call on the other nodes.
        std::vector<std::string> names = {"The Sysop"};
        for (int n = 2; n <= kNodes; ++n) names.push_back("Stress Caller " + std::to_string(n));
        bbs.writeusers(names);
        for (int n = 1; n <= kNodes; ++n) {
            hostbbs::Caller c;
            c.name = names[std::size_t(n - 1)];
            c.number = n;
            c.terminal = 'N';
            c.programs = {"CreditBooth"};
            bbs.writedropfile(n, c);
            callers.push_back(c);

            records::AccountRecord a;
            a.status = records::ACCT_INSTANTGRANTED;
            a.alias = c.name;
            a.realname = "Holder " + std::to_string(n);
            a.street = std::to_string(n) + " Main Street";
            a.city = "Springfield";
            a.state = "TX";
            a.zip = "75001";
            a.phone = "214-555-010" + std::to_string(n);
            a.cardtype = "VISA";
            a.cardnumber = "4111-1111-1111-1111";
            a.cardexpiry = "05/37";
            a.validatedamount = 1;  // start-up settles it
            a.validationexpires = 2000000000;
            a.northamerica = 1;
            a.reserved[194] = std::uint8_t(n);  // kept as read
            accounts.push_back(a);

            records::NodeRecord r;
            r.status = records::NODE_INUSE;
            r.action = 8;
            r.aux = 1;
            r.user = std::uint16_t(n);
            r.rate = std::uint16_t(9600 + n);
            r.auxlong = 0xA5000000u + std::uint32_t(n);
            nodes.push_back(r);
        }
        bbs.writeaccounts(accounts);
        bbs.writenodes(nodes);

        records::DoorConfig c;
        c.taxrate = 0;
        c.creditcost = kBlockCost;
        c.creditbase = 1024;
        c.blocksize = 1024;
        c.minpurchase = kMinPurchase;
        c.maxinstant = 0;
        c.minutecost = 0;
        c.options = records::OPT_VISA | records::OPT_CALLOUT;
        c.options2 = records::OPT2_PERMINVOICE;
        bbs.writeconfig(c);
        bbs.writedoorfile("VBOOTH.HLP", "help\r\n");

        std::filesystem::create_directories(telepc);
        std::filesystem::create_symlink(programpath("vdialer"), bbs.doordir() + "vdialer");
        std::filesystem::create_symlink(programpath("fakeauth"), telepc + "telepc-b.exe");
    }

    // One run of the callout utility, as a batch job starts it.
    void rundialer(Failures& failures) {
        PtyOptions o;
        o.argv = {bbs.doordir() + "vdialer", telepc, "/TELEPC.CFG"};
        PtyProgram dialer(o);
        std::optional<int> code = dialer.exitcode(kStepMs);
        if (code != 0 || dialer.output().find("ERROR") != std::string::npos)
            failures.add("callout run ended with " + (code ? std::to_string(*code) : std::string("a time-out")) +
                         ":\n" + visible(dialer.output()));
    }

    bool requestpending(int node) const { return hostbbs::exists(bbs.doordir() + std::to_string(node) + ".REQ"); }

    // The caller on `node` places kOrders orders, each once the utility has
    // taken the previous one's request, and leaves.
    void caller(PtyProgram& door, int node, Failures& failures) {
        auto fail = [&](const std::string& where, const ::testing::AssertionResult& r) {
            failures.add("node " + std::to_string(node) + ", " + where + ": " + r.message());
        };
        ::testing::AssertionResult r = door.waitfor("Command:", kStepMs);
        if (!r) return fail("start-up", r);
        std::string count = std::to_string(blocksof(node)) + "\r";
        for (int i = 0; i < kOrders; ++i) {
            // A pending request blocks the next order until the utility has
            // consumed it; only this caller's door makes one, so once it is
            // gone here it is gone for the door too.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
            while (requestpending(node) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (requestpending(node)) return fail("order " + std::to_string(i), ::testing::AssertionFailure()
                                                                                     << "request never taken");
            std::string where = "order " + std::to_string(i);
            if (!(r = openinstantmenu(door, kStepMs))) return fail(where, r);
            if (!(r = buyblocks(door, "1", count, kStepMs))) return fail(where, r);
            if (!(r = placeorder(door, kStepMs))) return fail(where, r);
        }
        door.send("Q");
        std::optional<int> code = door.exitcode(kStepMs);
        if (code != 0) fail("quit", ::testing::AssertionFailure() << "exit code " << code.value_or(-1));
    }

    // The callout request of one order of the caller on `node`.
    static std::string request(int node) {
        std::string amount = amount9(amountof(node));
        amount.erase(0, amount.find_first_not_of(' '));
        return "4111111111111111,0537," + amount;
    }

    // The invoice the caller on `node` must have on file under `number`,
    // answered by the authoriser.
    std::string invoice(int node, long number) const {
        std::string answer = "APPROVED " + request(node);
        InvoiceFacts f;
        f.number = number;
        f.callername = callers[std::size_t(node - 1)].name;
        f.account = accounts[std::size_t(node - 1)];
        f.status = answer + std::string(2 + 50 - answer.size(), ' ');  // over "@n" and 50 blanks
        f.rows = {blockrow(blocksof(node),
                           "Credit Blocks (" + std::to_string(1024 * blocksof(node) / 1000) + " million credits total)",
                           kBlockCost, amountof(node))};
        f.subtotal = f.total = amountof(node);
        return invoicebytes(f);
    }

    // Checks an invoice file: kNodes * kOrders whole, answered invoices,
    // numbered 1 up without a gap or a double, kOrders for each caller;
    // with `cleared`, only those not among them, which the sysop was shown
    // before clearing them.
    void checkinvoices(const std::string& name, const std::set<long>* cleared = nullptr) {
        SCOPED_TRACE(name);
        std::vector<std::string> invoices = splitinvoices(nodates(bbs.doorfile(name)));
        if (cleared) {
            std::set<long> kept;
            for (const std::string& inv : invoices) {
                std::size_t at = inv.find("INVOICE #");
                ASSERT_NE(at, std::string::npos) << visible(inv);
                long number = std::stol(inv.substr(at + 9));
                EXPECT_TRUE(kept.insert(number).second) << "invoice #" << number << " twice";
                bool whole = false;
                for (int n = 1; n <= kNodes; ++n) whole = whole || inv == invoice(n, number);
                EXPECT_TRUE(whole) << visible(inv);
            }
            for (long number = 1; number <= kNodes * kOrders; ++number)
                EXPECT_TRUE(kept.count(number) || cleared->count(number)) << "invoice #" << number << " lost";
            return;
        }
        ASSERT_EQ(invoices.size(), std::size_t(kNodes * kOrders));
        std::map<long, int> numbers;  // invoice number -> node
        std::map<int, int> pernode;
        for (const std::string& inv : invoices) {
            std::size_t at = inv.find("INVOICE #");
            std::size_t open = inv.find(" (");
            std::size_t close = inv.find(")\r\n", open);
            ASSERT_TRUE(at != std::string::npos && open != std::string::npos && close != std::string::npos)
                << visible(inv);
            long number = std::stol(inv.substr(at + 9));
            std::string who = inv.substr(open + 2, close - open - 2);
            int node = 0;
            for (int n = 1; n <= kNodes; ++n)
                if (callers[std::size_t(n - 1)].name == who) node = n;
            ASSERT_NE(node, 0) << visible(inv);
            EXPECT_EQ(visible(inv), visible(invoice(node, number)));
            EXPECT_TRUE(numbers.emplace(number, node).second) << "invoice #" << number << " twice";
            ++pernode[node];
        }
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.begin()->first, 1);
        EXPECT_EQ(numbers.rbegin()->first, long(kNodes * kOrders));
        for (int n = 1; n <= kNodes; ++n) EXPECT_EQ(pernode[n], kOrders) << "node " << n;
    }
};

TEST_F(Stress, EightNodesOrderAtOnceWhileTheCalloutUtilityRuns) {
    // Every door is started before any thread runs, so no program started
    // later inherits a door's terminal.
    std::vector<std::unique_ptr<PtyProgram>> doors;
    for (int n = 1; n <= kNodes; ++n) doors.push_back(startdoor(bbs, n));

    Failures failures;
    std::atomic<int> running{kNodes};
    // The sysop works in the door directory, in this process.
    char here[4096];
    std::string back = getcwd(here, sizeof here) ? here : "/";
    ASSERT_EQ(chdir(bbs.doordir().c_str()), 0);
    SysopAtOrders atorders;
    std::thread sysop([&] {
        kit::LocalTerminal term(atorders);
        sysop::SysopState st;
        st.kit.onexit = [](int code) { throw ProgramEnded{code}; };
        try {
            sysop::startsysop(st, term, kit::systemclock());
            while (!atorders.stop) {
                atorders.begin();
                sysop::awaitingorders(st);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } catch (const ProgramEnded& e) {
            failures.add("the sysop utility ended with " + std::to_string(e.code));
        }
    });
    // The callout utility runs again and again while the doors order, as
    // batch jobs after each call would, patching invoices as doors append.
    std::thread dialer([&] {
        while (running > 0) {
            rundialer(failures);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::vector<std::thread> threads;
    for (int n = 1; n <= kNodes; ++n)
        threads.emplace_back([&, n] {
            caller(*doors[std::size_t(n - 1)], n, failures);
            --running;
        });
    for (std::thread& th : threads) th.join();
    atorders.stop = true;
    sysop.join();
    dialer.join();
    rundialer(failures);  // the requests of the last orders
    for (const std::string& f : failures.take()) ADD_FAILURE() << f;

    EXPECT_EQ(bbs.doorfile("INVOICE.NUM"), std::string("\xa1\0\0\0", 4));  // 161: the next one
    EXPECT_EQ(chdir(back.c_str()), 0);
    // Every invoice the sysop cleared was shown first; the rest are still there.
    EXPECT_GT(atorders.cleared, 0);
    checkinvoices("VORLAN.INV", &atorders.shown);
    checkinvoices("PERM.INV");
    EXPECT_FALSE(hostbbs::exists(bbs.doordir() + "VDIALER.LOC"));
    for (int n = 1; n <= kNodes; ++n) EXPECT_FALSE(requestpending(n)) << n;
    // The authoriser saw each order's request once, whole.
    std::string log = hostbbs::readfile(telepc + "FAKEAUTH.LOG");
    std::map<std::string, int> asked;
    for (std::size_t at = 0, nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = log.substr(at, nl - at);
        ++asked[line.substr(line.rfind(' ') + 1)];
    }
    std::map<std::string, int> orders;
    for (int n = 1; n <= kNodes; ++n) orders[request(n)] = kOrders;
    EXPECT_EQ(asked, orders);

    // Each record holds what its caller's run left of the allowance, and
    // every other byte as it was.
    std::string usr;
    for (int n = 1; n <= kNodes; ++n) {
        records::AccountRecord a = accounts[std::size_t(n - 1)];
        a.validatedamount = kAllowance - kOrders * amountof(n);
        usr += bytesof(a);
    }
    EXPECT_EQ(visible(bbs.doorfile("VORLAN.USR")), visible(usr));

    // The host applies each node's file once: it holds the whole run.
    for (int n = 1; n <= kNodes; ++n) {
        std::string credits = std::to_string(std::int64_t(kOrders) * blocksof(n) * 1024 * 1024);
        EXPECT_EQ(bbs.nodefile(n, "MODUSER.DAT").substr(0, credits.size() + 3), credits + "\r\r\n") << n;
    }

    // The sysop's message file: 160 whole notices, 20 from each caller.
    std::string msgs = hostbbs::readfile(bbs.datadir() + "MSGS/0001.MSG");
    std::map<std::string, int> notices;
    for (std::size_t at = 0; at < msgs.size();) {
        bool whole = false;
        for (const hostbbs::Caller& c : callers) {
            std::string one = notice(c.name);
            if (msgs.compare(at, one.size(), one) == 0) {
                ++notices[c.name];
                at += one.size();
                whole = true;
                break;
            }
        }
        ASSERT_TRUE(whole) << "torn notice at " << at << ": " << visible(msgs.substr(at, 80));
    }
    for (const hostbbs::Caller& c : callers) EXPECT_EQ(notices[c.name], kOrders) << c.name;

    // Only the sysop's node has been told of waiting messages.
    std::string dab;
    for (int n = 1; n <= kNodes; ++n) {
        records::NodeRecord r = nodes[std::size_t(n - 1)];
        if (n == 1) r.flags |= records::NODEF_USERMSG;
        dab += bytesof(r);
    }
    EXPECT_EQ(visible(hostbbs::readfile(bbs.ctrldir() + "NODE.DAB")), visible(dab));
}

}  // namespace
