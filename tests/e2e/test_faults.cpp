// A caller places an order while the disk fails under the door: a write
// cut short, a file held by another program past every retry, a door
// directory the door may not write. Every file the order touches must end up
// either as it was or holding the whole order, never torn.
#include <gtest/gtest.h>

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

using namespace testing_support;

namespace {

// Every file an order writes, by name: its bytes, or nullopt when missing.
using Files = std::map<std::string, std::optional<std::string>>;

const std::string kEarlierInvoice = "an earlier invoice\f";
const std::string kEarlierMessage = "an earlier message\r\n";
const std::string kNotice = "\a\001m\001hVorlan CreditBooth\001g John Caller \001n\001gplaced an order.\r\n";

// Caller 7 on node 1, the sysop on node 2, callout mode with the permanent
// invoice file. The caller buys three 1024K blocks at 5.00 out of the 110.00
// that callout mode allows.
class Faults : public ::testing::Test {
protected:
    DoorTree t;
    records::AccountRecord other, acct;
    records::NodeRecord callernode, sysopnode;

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
        t.bbs.writeaccounts({other, acct});

        callernode.status = records::NODE_INUSE;
        callernode.action = 8;
        callernode.aux = 1;
        callernode.user = 7;
        callernode.auxlong = 0x12345678;
        sysopnode.status = records::NODE_INUSE;
        sysopnode.user = 1;
        sysopnode.auxlong = 0x0BADF00D;
        t.bbs.writenodes({callernode, sysopnode});

        t.bbs.writeinvoicenum(41);
        t.bbs.writedoorfile("VORLAN.INV", kEarlierInvoice);
        t.bbs.writedoorfile("PERM.INV", kEarlierInvoice);
        hostbbs::writefile(msgpath(), kEarlierMessage);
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

    // The files as a whole order leaves them.
    Files whole() const {
        Files f = files();
        f["VORLAN.INV"] = f["PERM.INV"] = kEarlierInvoice + invoice(41);
        f["INVOICE.NUM"] = numberfile(42);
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

    // Places the order with the faults armed and quits; the door ends with 0.
    std::unique_ptr<PtyProgram> order(const std::string& faults) {
        std::unique_ptr<PtyProgram> door = t.start({}, {"BOOTH_FAULTS=" + faults});
        EXPECT_TRUE(door->waitfor("Command:"));
        EXPECT_TRUE(openinstantmenu(*door));
        EXPECT_TRUE(buyblocks(*door, "1", "3"));
        EXPECT_TRUE(placeorder(*door));
        door->send("Q");
        EXPECT_EQ(door->exitcode(), 0);
        return door;
    }
};

struct FaultCase {
    const char* name;
    const char* faults;                // BOOTH_FAULTS
    std::vector<std::string> shown;    // what the caller's screen says about it
    // From the files of a whole order to what this fault must leave, given
    // the files as they were before the order.
    std::function<void(Files& expect, const Files& before)> leaves;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FailedWrites : public Faults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedWrites, LeaveEveryFileWholeOrAsItWas) {
    const FaultCase& c = GetParam();
    Files before = files();
    Files expect = whole();
    c.leaves(expect, before);
    std::unique_ptr<PtyProgram> door = order(c.faults);
    for (const std::string& text : c.shown)
        EXPECT_NE(door->output().find(text), std::string::npos) << text << "\n" << visible(door->output());
    Files after = files();
    for (const auto& [name, bytes] : expect) {
        ASSERT_EQ(after[name].has_value(), bytes.has_value()) << name;
        if (bytes) {
            EXPECT_EQ(visible(*after[name]), visible(*bytes)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrites,
    ::testing::Values(
        // The permanent copy fails; the order still reaches the card through
        // the invoice in VORLAN.INV.
        FaultCase{"PermanentInvoiceAppend", "PERM.INV:short:1:100", {"Error writing PERM.INV"},
                  [](Files& e, const Files& b) { e["PERM.INV"] = b.at("PERM.INV"); }},
        // The sysop's notice is not delivered, so the sysop's node is not
        // told of one, and no half notice waits in the file.
        FaultCase{"SysopMessageAppend", "0001.MSG:short:1:10", {"Error writing " + std::to_string(kNotice.size()) + " bytes to ", "0001.MSG"},
                  [](Files& e, const Files& b) {
                      e["0001.MSG"] = b.at("0001.MSG");
                      e["NODE.DAB"] = b.at("NODE.DAB");
                  }},
        // The counter stays as it was, and the invoices carry 0: never a
        // number another order has, nor one from a torn counter.
        FaultCase{"InvoiceCounterRewrite", "INVOICE.NUM:short:1:2", {"Error writing invoice number file"},
                  [](Files& e, const Files& b) {
                      e["INVOICE.NUM"] = b.at("INVOICE.NUM");
                      for (const char* name : {"VORLAN.INV", "PERM.INV"}) {
                          std::string& inv = *e[name];
                          inv.replace(inv.find("INVOICE #41"), 11, "INVOICE #0");
                      }
                  }},
        // Start-up saves the record once; the order's save fails part way.
        // The slot keeps the record as it was, whole.
        FaultCase{"AccountRecordRewrite", "VORLAN.USR:short:2:100", {"Error writing user data file"},
                  [](Files& e, const Files& b) { e["VORLAN.USR"] = b.at("VORLAN.USR"); }},
        // A write-protected door directory: nothing in it changes, no
        // request charges a card without an invoice; the host still gets
        // MODUSER.DAT and the sysop the notice, which live elsewhere.
        FaultCase{"DoorDirectoryWriteProtected",
                  "VORLAN.USR:denyopen,INVOICE.NUM:denyopen,.INV:denyopen,.REQ:denyopen",
                  {"Error opening user data file", "Error opening invoice number file", "Error opening catalog file"},
                  [](Files& e, const Files& b) {
                      for (const char* name : {"VORLAN.INV", "PERM.INV", "INVOICE.NUM", "VORLAN.USR", "7.REQ"})
                          e[name] = b.at(name);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A second order in the same run whose counter cannot move must not take the
// first order's number again.
TEST_F(Faults, SecondInvoiceNeverRepeatsTheFirstNumber) {
    t.cfg->options = records::OPT_VISA;  // no pending request between the orders
    t.cfg->options2 = 0;
    acct.status |= records::ACCT_VALIDATED;
    acct.validatedamount = 5000;
    t.bbs.writeaccounts({other, acct});
    std::unique_ptr<PtyProgram> door = t.start({}, {"BOOTH_FAULTS=INVOICE.NUM:fail:2"});
    ASSERT_TRUE(door->waitfor("Command:"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(openinstantmenu(*door));
        ASSERT_TRUE(buyblocks(*door, "1", "3"));
        ASSERT_TRUE(placeorder(*door));
    }
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(42));
    std::vector<std::string> invoices = splitinvoices(t.doorfile("VORLAN.INV"));
    ASSERT_EQ(invoices.size(), 3u);
    EXPECT_NE(invoices[1].find("\r\n\r\nINVOICE #41\r\n"), std::string::npos) << invoices[1];
    EXPECT_NE(invoices[2].find("\r\n\r\nINVOICE #0\r\n"), std::string::npos) << invoices[2];
}

// Another program holds VORLAN.USR past every retry of the shared open: the
// door cannot know the caller's account, says so and ends without touching it.
TEST_F(Faults, AccountFileLockedPastTheRetries) {
    std::string before = t.doorfile("VORLAN.USR");
    platform::File holder =
        platform::File::open(t.bbs.doordir() + "VORLAN.USR", platform::ACC_READWRITE, platform::Share::denyall);
    ASSERT_TRUE(holder);
    std::unique_ptr<PtyProgram> door = t.start();
    EXPECT_TRUE(door->waitfor("NOPEN: ACCESS DENIED", 15000));
    EXPECT_TRUE(door->waitfor("Error opening user data file"));
    EXPECT_EQ(door->exitcode(), 0);
    EXPECT_EQ(door->output().find("Command:"), std::string::npos);
    holder.close();
    EXPECT_EQ(t.doorfile("VORLAN.USR"), before);
}

}  // namespace
