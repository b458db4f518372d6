// A caller places an order while the disk fails under the door: a write cut
// short, a sync or close that reports a write lost, a file held by another
// program past every retry, a door directory the door may not write, a disk
// that is really full. An order lands whole or not at all: every file it
// touches ends up either holding the whole order or exactly as it was, the
// caller is told that nothing was charged, and the order stays in the menu
// for a retry, which then lands whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "records/noderecord.h"
#include "support/ansi.h"
#include "support/doortree.h"
#include "support/filebytes.h"
#include "support/orderscript.h"
#include "support/smalldisk.h"

using namespace testing_support;

namespace {

// Every file an order writes, by name: its bytes, or nullopt when missing.
using Files = std::map<std::string, std::optional<std::string>>;

const std::string kEarlierInvoice = "an earlier invoice\f";
const std::string kEarlierMessage = "an earlier message\r\n";
const std::string kEarlierModUser = "from an earlier run\r\r\n";
const std::string kNotice = "\a\001m\001hVorlan CreditBooth\001g John Caller \001n\001gplaced an order.\r\n";

// Caller 7 on node 1, the sysop on node 2, callout mode with the permanent
// invoice file. The caller buys three 1024K blocks at 5.00 out of the 110.00
// that callout mode allows.
class Faults : public ::testing::Test {
protected:
    DoorTree t;
    records::AccountRecord other, acct;
    records::NodeRecord callernode, sysopnode;
    std::unique_ptr<PtyProgram> door;

    Faults() {
        t.caller.number = 7;
        t.caller.terminal = 'N';
        records::DoorConfig& c = *t.cfg;
        c.taxrate = 0;
        c.creditcost = 500;
        c.creditbase = 1024;
        c.blocksize = 1024;
        c.minpurchase = 1000;
        c.maxinstant = 0;
        c.minutecost = 0;
        c.options = records::OPT_VISA | records::OPT_CALLOUT;
        c.options2 = records::OPT2_PERMINVOICE;

        other.alias = "Somebody Else";
        other.realname = "Some Body";
        other.status = records::ACCT_INSTANTGRANTED;
        // 110.00: what start-up settles in callout mode.
        acct = cardholder(t.caller.name, records::ACCT_INSTANTGRANTED, 11000);

        callernode.status = records::NODE_INUSE;
        callernode.action = 8;
        callernode.aux = 1;
        callernode.user = 7;
        callernode.auxlong = 0x12345678;
        sysopnode.status = records::NODE_INUSE;
        sysopnode.user = 1;
        sysopnode.auxlong = 0x0BADF00D;
        writefiles();
    }

    // The files as they are before the order.
    void writefiles() {
        t.bbs.writeaccounts({other, acct});
        t.bbs.writenodes({callernode, sysopnode});
        t.bbs.writeinvoicenum(41);
        t.bbs.writedoorfile("VORLAN.INV", kEarlierInvoice);
        t.bbs.writedoorfile("PERM.INV", kEarlierInvoice);
        hostbbs::writefile(msgpath(), kEarlierMessage);
        hostbbs::writefile(t.bbs.nodedir(1) + "MODUSER.DAT", kEarlierModUser);
    }

    std::string msgpath() const { return t.bbs.datadir() + "MSGS/0001.MSG"; }

    Files files() const {
        auto get = [](const std::string& path) -> std::optional<std::string> {
            if (!hostbbs::exists(path)) return std::nullopt;
            return nodates(hostbbs::readfile(path));
        };
        Files f;
        for (const char* name : {"VORLAN.INV", "PERM.INV", "INVOICE.NUM", "VORLAN.USR", "7.REQ"})
            f[name] = get(t.bbs.doordir() + name);
        f["MODUSER.DAT"] = get(t.bbs.nodedir(1) + "MODUSER.DAT");
        // Nothing written aside may stay beside MODUSER.DAT.
        std::string aside;
        for (const auto& e : std::filesystem::directory_iterator(t.bbs.nodedir(1)))
            if (e.path().filename().string().front() == '.') aside += e.path().filename().string() + " ";
        f["hidden files of the node directory"] = aside;
        f["0001.MSG"] = get(msgpath());
        f["NODE.DAB"] = get(t.bbs.ctrldir() + "NODE.DAB");
        return f;
    }

    std::string invoice(long number) const {
        InvoiceFacts f;
        f.number = number;
        f.callername = t.caller.name;
        f.account = acct;
        f.status = "@7" + std::string(50, ' ');
        f.rows = {blockrow(3, "Credit Blocks (3 million credits total)", 500, 1500)};
        f.subtotal = f.total = 1500;
        return invoicebytes(f);
    }

    // The files as a whole order numbered `number` leaves them, from the
    // files as they were before it.
    Files whole(const Files& before, long number = 41) const {
        Files f = before;
        f["VORLAN.INV"] = *before.at("VORLAN.INV") + invoice(number);
        f["PERM.INV"] = *before.at("PERM.INV") + invoice(number);
        f["INVOICE.NUM"] = numberfile(std::int32_t(number + 1));
        records::AccountRecord after = acct;
        after.validatedamount = 11000 - 1500;
        f["VORLAN.USR"] = bytesof(other) + bytesof(after);
        f["7.REQ"] = "4111111111111111,0537,15.00";
        std::string moduser = "3145728\r\r\n50\r\r\n";
        for (int i = 0; i < 9; ++i) moduser += "\r\r\n";
        f["MODUSER.DAT"] = moduser;
        f["0001.MSG"] = kEarlierMessage + kNotice;
        records::NodeRecord told = sysopnode;
        told.flags |= records::NODEF_USERMSG;
        f["NODE.DAB"] = bytesof(callernode) + bytesof(told);
        return f;
    }

    void expectfiles(const Files& expect, const char* when) {
        Files now = files();
        for (const auto& [name, bytes] : expect) {
            EXPECT_EQ(now[name].has_value(), bytes.has_value()) << name << " " << when;
            if (bytes && now[name]) {
                EXPECT_EQ(visible(*now[name]), visible(*bytes)) << name << " " << when;
            }
        }
    }

    // Starts the door (with faults armed, in a test build) and puts the
    // three blocks in the order.
    void startorder(const std::string& faults = "") {
        std::vector<std::string> env;
        if (!faults.empty()) env.push_back("BOOTH_FAULTS=" + faults);
        door = t.start({}, env);
        ASSERT_TRUE(door->waitfor("Command:"));
        ASSERT_TRUE(openinstantmenu(*door));
        ASSERT_TRUE(buyblocks(*door, "1", "3"));
    }
    void quit() {
        door->send("Q");
        EXPECT_EQ(door->exitcode(), 0);
    }
};

#ifdef BOOTH_FAULT_SEAM
struct FaultCase {
    const char* name;
    const char* faults;                // BOOTH_FAULTS: one step fails, once
    std::vector<std::string> shown;    // what the caller's screen says about it
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FailedStep : public Faults, public ::testing::WithParamInterface<FaultCase> {};

// Whichever step fails, the steps before it are taken back: every file is
// as it was, MODUSER.DAT included, no request can charge the card and the
// sysop's node is not told. The caller tries again, and the order lands.
TEST_P(FailedStep, LeavesEveryFileAsItWasAndTheRetryLandsWhole) {
    const FaultCase& c = GetParam();
    Files before = files();
    ASSERT_NO_FATAL_FAILURE(startorder(c.faults));
    ASSERT_TRUE(placeorderfails(*door));
    for (const std::string& text : c.shown)
        EXPECT_NE(door->output().find(text), std::string::npos) << text << "\n" << visible(door->output());
    EXPECT_EQ(door->output().find("Order Placed!"), std::string::npos);
    expectfiles(before, "after the failed order");

    ASSERT_TRUE(placeorder(*door));
    quit();
    expectfiles(whole(before), "after the retry");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedStep,
    ::testing::Values(
        FaultCase{"InvoiceCounterRewrite", "INVOICE.NUM:short:1:2", {"Error writing invoice number file"}},
        FaultCase{"InvoiceCounterSync", "INVOICE.NUM:sync", {"Error writing invoice number file"}},
        FaultCase{"InvoiceAppend", "VORLAN.INV:short:1:100", {"Error writing VORLAN.INV"}},
        FaultCase{"PermanentInvoiceAppend", "PERM.INV:short:1:100", {"Error writing PERM.INV"}},
        FaultCase{"PermanentInvoiceClose", "PERM.INV:close", {"Error writing PERM.INV"}},
        // Start-up saves the record once; the order's save is the second.
        FaultCase{"AccountRecordRewrite", "VORLAN.USR:short:2:100", {"Error writing user data file"}},
        FaultCase{"AccountRecordSync", "VORLAN.USR:sync:2", {"Error writing user data file"}},
        FaultCase{"SysopNotice",
                  "0001.MSG:short:1:10",
                  {"Error writing " + std::to_string(kNotice.size()) + " bytes to ", "0001.MSG"}},
        // The request comes last: everything else is on the disk by then,
        // and all of it is taken back.
        FaultCase{"CalloutRequest", "7.REQ:short:1:5", {"Error writing 7.REQ"}},
        FaultCase{"CalloutRequestSync", "7.REQ:sync", {"Error writing 7.REQ"}},
        FaultCase{"CalloutRequestClose", "7.REQ:close", {"Error writing 7.REQ"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The power fails half way through the order. Whatever is on the disk then,
// a callout request that could charge the card is there only when the
// deduction from the caller's allowance is there too.
TEST_F(Faults, PowerCutNeverLeavesARequestWithoutItsDeduction) {
    struct Cut {
        const char* faults;
        bool deducted;
    } cuts[] = {{"VORLAN.USR:crash:2", false}, {"0001.MSG:crash", true}, {"7.REQ:crash", true}};
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.faults);
        writefiles();
        ASSERT_NO_FATAL_FAILURE(startorder(c.faults));
        door->send("Q");
        ASSERT_TRUE(door->waitfor("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitfor("Ok to place this order (y/N) ? "));
        door->send("Y");
        EXPECT_EQ(door->exitcode(), platform::CRASHCODE);
        EXPECT_EQ(t.bbs.accounts()[1].validatedamount, c.deducted ? 11000 - 1500 : 11000);
        // A request the cut left unwritten charges nothing.
        EXPECT_EQ(t.doorfile("7.REQ"), "");
        EXPECT_EQ(t.bbs.node(2).flags, sysopnode.flags);
        std::error_code ec;
        std::filesystem::remove(t.bbs.doordir() + "7.REQ", ec);
    }
}

// A write-protected door directory: the order can never be placed there.
// The caller is told each time, and cancels; nothing changed anywhere,
// MODUSER.DAT in the node directory included.
TEST_F(Faults, DoorDirectoryWriteProtected) {
    Files before = files();
    ASSERT_NO_FATAL_FAILURE(startorder("VORLAN.USR:denyopen,INVOICE.NUM:denyopen,.INV:denyopen,.REQ:denyopen"));
    ASSERT_TRUE(placeorderfails(*door));
    EXPECT_NE(door->output().find("Error opening invoice number file"), std::string::npos);
    ASSERT_TRUE(placeorderfails(*door));
    ASSERT_TRUE(cancelorder(*door));
    quit();
    expectfiles(before, "after the cancel");
}

// The second order of a run fails: MODUSER.DAT goes back to the first
// order's alone, and the retry adds the second to it, numbered after the
// first.
TEST_F(Faults, SecondOrderOfTheRunFailsAndIsPlacedAgain) {
    t.cfg->options = records::OPT_VISA;  // no pending request between the orders
    t.cfg->options2 = 0;
    acct.status |= records::ACCT_VALIDATED;
    acct.validatedamount = 5000;
    t.bbs.writeaccounts({other, acct});
    ASSERT_NO_FATAL_FAILURE(startorder("INVOICE.NUM:fail:2"));
    ASSERT_TRUE(placeorder(*door));
    Files first = files();
    ASSERT_TRUE(openinstantmenu(*door));
    ASSERT_TRUE(buyblocks(*door, "1", "2"));
    ASSERT_TRUE(placeorderfails(*door));
    expectfiles(first, "after the failed second order");
    ASSERT_TRUE(placeorder(*door));
    quit();
    std::string moduser = "5242880\r\r\n50\r\r\n";
    for (int i = 0; i < 9; ++i) moduser += "\r\r\n";
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), moduser);
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(43));
    std::vector<std::string> invoices = splitinvoices(t.doorfile("VORLAN.INV"));
    ASSERT_EQ(invoices.size(), 3u);
    EXPECT_NE(invoices[1].find("\r\n\r\nINVOICE #41\r\n"), std::string::npos) << invoices[1];
    EXPECT_NE(invoices[2].find("\r\n\r\nINVOICE #42\r\n"), std::string::npos) << invoices[2];
    EXPECT_EQ(t.bbs.accounts()[1].validatedamount, 5000 - 2500);
}
#endif

// Another program holds VORLAN.USR past every retry of the shared open: the
// door cannot know the caller's account, says so and ends without touching it.
TEST_F(Faults, AccountFileLockedPastTheRetries) {
    std::string before = t.doorfile("VORLAN.USR");
    platform::File holder =
        platform::File::open(t.bbs.doordir() + "VORLAN.USR", platform::ACC_READWRITE, platform::Share::denyall);
    ASSERT_TRUE(holder);
    door = t.start();
    EXPECT_TRUE(door->waitfor("NOPEN: ACCESS DENIED", 15000));
    EXPECT_TRUE(door->waitfor("Error opening user data file"));
    EXPECT_EQ(door->exitcode(), 0);
    EXPECT_EQ(door->output().find("Command:"), std::string::npos);
    holder.close();
    EXPECT_EQ(t.doorfile("VORLAN.USR"), before);
}

// The door directory on a small file system of its own, filled to the last
// page while the caller shops: the next write that needs a page fails with
// ENOSPC from the kernel. The sysop then frees space and the caller tries
// again. (Mounting needs root; elsewhere these tests are skipped.)
struct FullDiskCase {
    const char* name;
    const char* shown;
    // What the door directory holds before the order, to make the step
    // that fails the first one to need a new page.
    std::function<void(DoorTree&)> prepare;
    long number;  // the invoice number the retry takes
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public Faults, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    SmallDisk disk;
};

TEST_P(FullDisk, FailedOrderLeavesEveryFileAsItWasAndTheRetryLandsWhole) {
    const FullDiskCase& c = GetParam();
    if (!disk.mount(t.bbs.doordir(), 64 * 1024))
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << disk.why() << "): the full-disk tests need root";
    c.prepare(t);
    Files before = files();
    ASSERT_NO_FATAL_FAILURE(startorder());
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(placeorderfails(*door));
    EXPECT_NE(door->output().find(c.shown), std::string::npos) << visible(door->output());
    expectfiles(before, "after the failed order");

    disk.free();
    ASSERT_TRUE(placeorder(*door));
    quit();
    expectfiles(whole(before, c.number), "after the retry");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FullDisk,
    ::testing::Values(
        // An empty counter has no page yet; its first 4 bytes need one.
        FullDiskCase{"InvoiceCounter", "Error writing invoice number file",
                     [](DoorTree& t) { t.bbs.writedoorfile("INVOICE.NUM", ""); }, 1},
        // An invoice file that fills its last page to the byte.
        FullDiskCase{"InvoiceAppend", "Error writing VORLAN.INV",
                     [](DoorTree& t) {
                         t.bbs.writedoorfile("VORLAN.INV", std::string(4095, ' ') + kEarlierInvoice.substr(18));
                     },
                     41},
        // Everything else fits the pages the files have: only the new
        // request needs one, and the whole order is taken back.
        FullDiskCase{"CalloutRequest", "Error writing 7.REQ", [](DoorTree&) {}, 41}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
