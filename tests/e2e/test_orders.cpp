// Instant upgrades as a caller places them: the door runs in a pseudo-terminal
// under a host BBS tree, and the files an order leaves are read back byte for
// byte (MODUSER.DAT, INVOICE.NUM, VORLAN.INV, PERM.INV, the request, the record).
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "records/validationset.h"
#include "support/doortree.h"
#include "support/filebytes.h"
#include "support/orderscript.h"

using namespace testing_support;

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The DATE line as the door writes it for a moment in [from, to], local time.
std::set<std::string> datesbetween(std::int64_t from, std::int64_t to) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::set<std::string> out;
    for (std::int64_t s = from; s <= to; ++s) {
        std::time_t t = std::time_t(s);
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %4d", days[tm.tm_wday], months[tm.tm_mon], tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
        out.insert(buf);
    }
    return out;
}

// MODUSER.DAT from its eleven lines.
std::string moduser(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\r\n";
    return out;
}

// The caller has a full, validated record with 50.00 to spend; credits come
// in 1024K blocks at 5.00, minutes in blocks of 30 at 1.50, and sets 2 and 5
// are on offer. Menu items: 1 credits, 2 minutes, 3 set #2, 4 set #5.
class Orders : public ::testing::Test {
protected:
    DoorTree t;
    records::AccountRecord acct;
    std::unique_ptr<PtyProgram> door;
    std::int64_t started = 0;

    Orders() {
        records::DoorConfig& c = *t.cfg;
        c.taxrate = 0;
        c.taxstate = "TX";
        c.creditcost = 500;
        c.minpurchase = 1000;
        c.maxinstant = 0;
        c.minutecost = 150;
        c.minutesperblock = 30;
        c.creditbase = 1024;
        c.blocksize = 1024;
        c.options = records::OPT_VISA | records::OPT_MASTERCARD;
        c.options2 = 0;

        acct = cardholder(t.caller.name, records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED, 5000);

        records::ValidationSet s2;
        s2.level = 60;
        s2.cost = 1000;
        s2.description = "Sixty with flags";
        s2.flagset1 = 0x1 | 0x4;  // A, C
        s2.days = 30;
        s2.credits = 100;
        t.bbs.writevalset(2, s2);
        records::ValidationSet s5;
        s5.level = 55;
        s5.cost = 2500;
        s5.exemptions = 0x2;     // B
        s5.restrictions = 0x8;   // D
        s5.minutes = 45;
        t.bbs.writevalset(5, s5);
        t.bbs.writeinvoicenum(41);
    }

    std::int64_t now() const { return std::int64_t(std::time(nullptr)); }

    // Starts the door and opens the instant menu (the review form is confirmed).
    void enter(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        t.bbs.writeaccounts({acct});
        started = now();
        door = t.start(args, env);
        ASSERT_TRUE(door->waitforplain("Command:"));
        openmenu();
    }
    void openmenu() {
        door->send("I");
        ASSERT_TRUE(door->waitforplain("Edit Which"));
        door->send("Q");
        ASSERT_TRUE(door->waitforplain("Select a Number [Q=Quit]: "));
    }
    // One pass of a block screen: the count (which must end the entry by
    // itself), then Yes.
    void buyblocks(const char* item, const char* count) {
        door->send(item);
        ASSERT_TRUE(door->waitforplain("Withdraw how many"));
        door->send(count);
        ASSERT_TRUE(door->waitforplain("Correct (y/N) ? "));
        door->send("Y");
        ASSERT_TRUE(door->waitforplain("You will be upgraded as soon as you leave the CreditBooth"));
        ASSERT_TRUE(door->waitforplain("Withdraw how many"));
        door->send("Q");
        ASSERT_TRUE(door->waitforplain("Select a Number"));
    }
    void buyset(const char* item) {
        door->send(item);
        ASSERT_TRUE(door->waitforplain("Do you wish to purchase it (y/N) ? "));
        door->send("Y");
        ASSERT_TRUE(door->waitforplain("You will be upgraded as soon as you leave the CreditBooth"));
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Select a Number"));
    }
    // Q at the menu, past the summary, and the answer to "Ok to place".
    void leave(const char* answer) {
        door->send("Q");
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Ok to place this order (y/N) ? "));
        door->send(answer);
    }
    // "No" to "Ok to place", back at the main menu.
    void cancel() {
        leave("N");
        ASSERT_TRUE(door->waitforplain("Order Aborted!"));
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Command:"));
    }
    // From the main menu: what the credit blocks screen offers, then back to
    // the instant menu.
    void allowance(const std::string& amount) {
        openmenu();
        door->send("1");
        ASSERT_TRUE(door->waitforplain("You are allowed to withdraw up to " + amount + "."));
        door->send("Q");
        ASSERT_TRUE(door->waitforplain("Select a Number"));
    }
    void place() {
        leave("Y");
        ASSERT_TRUE(door->waitforplain("Order Placed!"));
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Command:"));
    }
    void quit() {
        door->send("Q");
        EXPECT_EQ(door->exitcode(), 0);
    }

    // The invoice the door must have written for this caller: `rows` are the
    // table lines without their leading CR LF.
    std::string invoice(int number, const std::string& date, const std::string& status,
                        const std::vector<std::string>& rows, const std::string& subtotal, const std::string& tax,
                        const std::string& total) const {
        std::string s = "\r\n" + blanks(32) + "Vorlan CreditBooth\r\n" + blanks(37) + "INVOICE\r\n" +
                        "\r\n\r\nINVOICE #" + std::to_string(number) + "\r\n\r\nBILL TO: John Q Caller (" +
                        t.caller.name + ")\r\n         1 Main Street\r\n         Springfield, " + acct.state +
                        " 75001\r\n         214-555-0123\r\n\r\nTERMS  : VISA 4111-1111-1111-1111  Exp. 05/37" +
                        "\r\nDATE   : " + date + "\r\n\r\nSTATUS : " + status + "\r\n\r\nQty Description" +
                        blanks(41) + "Price Ea.    Total\r\n--- " + std::string(50, '-') + "  " +
                        std::string(9, '-') + "  " + std::string(9, '-');
        for (const std::string& r : rows) s += "\r\n" + r;
        s += "\r\n\r\n\r\n\r\n" + blanks(56) + "Sub-Total $" + subtotal;
        if (!tax.empty()) s += "\r\n" + blanks(62) + "Tax $" + tax;
        s += "\r\n" + blanks(60) + "Total $" + total + "\f";
        return s;
    }

    // The DATE of the n-th invoice (0-based) of a file, checked against the
    // time the door ran, so the rest can be compared exactly.
    std::string dateof(const std::string& file, int n = 0) const {
        std::size_t at = 0;
        for (int i = 0; i <= n; ++i) {
            at = file.find("DATE   : ", at);
            if (at == std::string::npos) return "(no DATE line)";
            at += 9;
        }
        std::string date = file.substr(at, 24);
        std::set<std::string> possible = datesbetween(started, now());
        EXPECT_TRUE(possible.count(date)) << date;
        return date;
    }

    records::AccountRecord record() const {
        auto all = t.bbs.accounts();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? records::AccountRecord{} : all[0];
    }

    std::string creditrow(const char* qty, const char* description, const char* price, const char* total) const {
        std::string d = description;
        return std::string(qty) + " " + d + blanks(50 - d.size()) + "  " + price + "  " + total;
    }
};

const std::string kSet2Row = "001 Instant Validation Set #2" + blanks(27) + "    10.00      10.00";
const std::string kSet5Row = "001 Instant Validation Set #5" + blanks(27) + "    25.00      25.00";

TEST_F(Orders, CreditBlocks) {
    enter();
    buyblocks("1", "3");
    place();
    quit();

    EXPECT_TRUE(door->plain().find("Purchase 3072K for $15.00") != std::string::npos);
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), moduser({"3145728", "50", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(42));
    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_EQ(inv, invoice(41, dateof(inv), "VALIDATED",
                           {creditrow("003", "Credit Blocks (3 million credits total)", "     5.00", "    15.00")},
                           "    15.00", "", "    15.00"));
    EXPECT_FALSE(t.doorexists("PERM.INV"));
    records::AccountRecord after = acct;
    after.validatedamount = 3500;
    EXPECT_EQ(bytesof(record()), bytesof(after));
    // The sysop hears of it.
    std::string msg = hostbbs::readfile(t.bbs.datadir() + "MSGS/0001.MSG");
    EXPECT_NE(msg.find(t.caller.name), std::string::npos) << msg;
    EXPECT_NE(msg.find("placed an order."), std::string::npos) << msg;
}

TEST_F(Orders, MinuteBlocksAlsoGoToThePermanentFile) {
    t.cfg->options2 = records::OPT2_PERMINVOICE;
    enter();
    // Min 6 and Max 33 blocks at 1.50.
    door->send("2");
    ASSERT_TRUE(door->waitforplain("allowed to withdraw up to 33 blocks."));
    ASSERT_TRUE(door->waitforplain("[Min=6, Max=33, Q=Quit]: "));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    buyblocks("2", "7");
    place();
    quit();

    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), moduser({"", "50", "", "", "", "", "", "", "210", "", ""}));
    std::string inv = t.doorfile("VORLAN.INV");
    std::string expected = invoice(41, dateof(inv), "VALIDATED",
                                   {creditrow("007", "Minute Blocks (210 minutes total)", "     1.50", "    10.50")},
                                   "    10.50", "", "    10.50");
    EXPECT_EQ(inv, expected);
    EXPECT_EQ(t.doorfile("PERM.INV"), expected);
    EXPECT_EQ(record().validatedamount, 3950);
}

TEST_F(Orders, SetsTwoAndFive) {
    t.caller.expiration = 0;  // never set: counted from now
    enter();
    buyset("3");
    // A set in the order cannot be chosen again: the menu just comes back.
    door->send("3");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    buyset("4");
    place();
    quit();

    std::string mod = t.bbs.nodefile(1, "MODUSER.DAT");
    // Line 8: the new expiration in hexadecimal, from now plus 30 days.
    std::size_t l8 = 0;
    for (int i = 0; i < 7; ++i) l8 = mod.find("\r\r\n", l8) + 3;
    std::string hex = mod.substr(l8, mod.find("\r\r\n", l8) - l8);
    std::int64_t expires = std::stoll(hex, nullptr, 16);
    EXPECT_GE(expires, started + 30 * 86400);
    EXPECT_LE(expires, now() + 30 * 86400);
    EXPECT_EQ(mod, moduser({"100", "60", "", "A C" + blanks(23), "", " B" + blanks(24), "-   D" + blanks(22), hex,
                            "45", "", ""}));

    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_EQ(inv, invoice(41, dateof(inv), "VALIDATED", {kSet2Row, kSet5Row}, "    35.00", "", "    35.00"));
    EXPECT_EQ(record().validatedamount, 1500);
    EXPECT_TRUE(record().status & records::ACCT_VALIDATED);
}

TEST_F(Orders, MixedOrderPaysTaxInTheTaxStateWhateverTheCase) {
    acct.state = "tx";
    t.cfg->taxrate = 825;
    enter();
    // Shown prices include tax: 10.00 shows 10.83.
    door->send("3");
    ASSERT_TRUE(door->waitforplain("The total cost for this validation set is $10.83."));
    door->send("Y");
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    buyblocks("1", "3");
    buyblocks("2", "7");
    place();
    quit();

    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT").substr(0, 15), "3145828\r\r\n60\r\r\n");
    std::string inv = t.doorfile("VORLAN.INV");
    // The tax is taken once on the Sub-Total: 35.50 at 8.25 % is 2.93.
    EXPECT_EQ(inv, invoice(41, dateof(inv), "VALIDATED",
                           {kSet2Row, creditrow("003", "Credit Blocks (3 million credits total)", "     5.00", "    15.00"),
                            creditrow("007", "Minute Blocks (210 minutes total)", "     1.50", "    10.50")},
                           "    35.50", "     2.93", "    38.43"));
    // The allowance pays prices without tax.
    EXPECT_EQ(record().validatedamount, 1450);
}

TEST_F(Orders, NewApplicantPaysTheFeeAndIsNotUpgraded) {
    t.bbs.writedoorfile("NOVAL.TXT", "New applicants are upgraded by the sysop.\r\n");
    hostbbs::writefile(t.bbs.nodedir(1) + "MODUSER.DAT", "left by the host");
    enter({"/LEVEL=60", "/EXTRA=5"});
    buyblocks("1", "3");
    leave("Y");
    ASSERT_TRUE(door->waitforplain("New applicants are upgraded by the sysop."));
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Order Placed!"));
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Command:"));
    quit();

    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), "left by the host");
    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_EQ(inv, invoice(41, dateof(inv), "VALIDATED",
                           {creditrow("003", "Credit Blocks (3 million credits total)", "     5.00", "    15.00"),
                            creditrow("001", "New Applicant Fee", "     5.00", "     5.00")},
                           "    20.00", "", "    20.00"));
    // The fee is not taken from the allowance.
    EXPECT_EQ(record().validatedamount, 3500);
}

// Without /LEVEL= nobody is a new applicant: a caller whose level is above
// 127 (negative as a signed byte) pays and must be upgraded, at the level the
// host gave, and pays no applicant fee.
TEST_F(Orders, HighLevelCallerWithoutLevelOptionIsUpgraded) {
    t.caller.level = 200;
    t.bbs.writedoorfile("NOVAL.TXT", "New applicants are upgraded by the sysop.\r\n");
    enter({"/EXTRA=5"});
    buyblocks("1", "3");
    place();
    quit();

    EXPECT_EQ(door->plain().find("New applicants are upgraded"), std::string::npos);
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), moduser({"3145728", "200", "", "", "", "", "", "", "", "", ""}));
    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_EQ(inv, invoice(41, dateof(inv), "VALIDATED",
                           {creditrow("003", "Credit Blocks (3 million credits total)", "     5.00", "    15.00")},
                           "    15.00", "", "    15.00"));
    EXPECT_EQ(record().validatedamount, 3500);
}

TEST_F(Orders, CalloutModeLeavesTheRequestAndRefusesTheNextOrder) {
    t.caller.number = 7;
    t.cfg->options = records::OPT_VISA | records::OPT_CALLOUT;
    t.cfg->options2 = records::OPT2_PERMINVOICE;
    t.cfg->taxrate = 825;
    acct.status = records::ACCT_INSTANTGRANTED;  // callout mode needs no validation
    enter();
    buyset("3");
    place();

    // The request holds the card digits, the expiry MMYY and the total with tax.
    EXPECT_EQ(t.doorfile("7.REQ"), "4111111111111111,0537,10.83");
    std::string inv = t.doorfile("VORLAN.INV");
    std::string expected = invoice(41, dateof(inv), "@7" + blanks(50), {kSet2Row}, "    10.00", "      .83", "    10.83");
    EXPECT_EQ(inv, expected);
    EXPECT_EQ(t.doorfile("PERM.INV"), expected);
    // Start-up gave 100.00 above the minimum purchase.
    EXPECT_EQ(record().validatedamount, 11000 - 1000);

    // The request is still waiting for the callout utility.
    door->send("I");
    ASSERT_TRUE(door->waitforplain("Edit Which"));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("You have an order request pending!"));
    ASSERT_TRUE(door->waitforplain("NOTE: Most awaiting orders are processed immediately after you logoff."));
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Command:"));
    quit();
    EXPECT_EQ(door->plain().find("Select a Number", door->plain().find("pending!")), std::string::npos);
}

// /NOCHECK takes a card number of blanks and dashes; it has nothing to charge,
// so the order is not placed and no request is left.
TEST_F(Orders, CardWithoutADigitLeavesNoRequest) {
    t.caller.number = 7;
    t.cfg->options = records::OPT_VISA | records::OPT_CALLOUT;
    acct.status = records::ACCT_INSTANTGRANTED;
    acct.cardnumber = "- -";
    enter({"/NOCHECK"});
    buyset("3");
    leave("Y");
    ASSERT_TRUE(door->waitforplain("No card number to send!"));
    ASSERT_TRUE(door->waitforplain("Your order could not be placed, and nothing was charged."));
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Select a Number [Q=Quit]: "));
    EXPECT_FALSE(t.doorexists("7.REQ"));
    EXPECT_FALSE(t.doorexists("VORLAN.INV"));
    EXPECT_EQ(record().cardnumber, "- -");
    cancel();
    quit();
}

// A link planted under the name of a file an order writes would have taken
// card data to its target, created outside the door directory or appended
// to: the order is not placed, the target stays as it was, and the sysop's
// log names the file.
TEST_F(Orders, LinksUnderTheOrderFilesAreNeverWrittenThrough) {
    t.caller.number = 7;
    t.cfg->options = records::OPT_VISA | records::OPT_CALLOUT;
    t.cfg->options2 = records::OPT2_PERMINVOICE;
    acct.status = records::ACCT_INSTANTGRANTED;
    const std::string outside = t.tmp.path() + "outside.txt";
    const std::string invoicenum = t.doorfile("INVOICE.NUM");
    struct Case {
        const char* name;
        bool dangling;
    };
    for (const Case& c : {Case{"VORLAN.INV", true}, Case{"VORLAN.INV", false}, Case{"PERM.INV", true},
                          Case{"PERM.INV", false}, Case{"INVOICE.NUM", false}, Case{"7.REQ", true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.dangling ? " dangling" : " to a file"));
        const std::string link = t.bbs.doordir() + c.name;
        std::filesystem::remove(link);
        std::filesystem::remove(outside);
        const std::string before = std::string(c.name) == "INVOICE.NUM" ? invoicenum : "the sysop's own file\r\n";
        if (!c.dangling) hostbbs::writefile(outside, before);
        std::filesystem::create_symlink(outside, link);

        enter();
        buyset("3");
        leave("Y");
        ASSERT_TRUE(door->waitforplain("Your order could not be placed, and nothing was charged."));
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Select a Number [Q=Quit]: "));
        cancel();
        quit();

        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (c.dangling) {
            EXPECT_FALSE(std::filesystem::exists(outside));
        } else {
            EXPECT_EQ(hostbbs::readfile(outside), before);
        }
        const std::string logged = std::string(c.name) == "7.REQ"
                                       ? "vbooth: cannot create the callout request " + link +
                                             ": File exists (something else has its name)\n"
                                       : "vbooth: cannot open " + link + ": a symbolic link (refused)\n";
        EXPECT_NE(door->errors().find(logged), std::string::npos) << door->errors();
        for (const char* other : {"VORLAN.INV", "PERM.INV", "7.REQ"}) {
            if (std::string(other) != c.name) {
                EXPECT_FALSE(t.doorexists(other)) << other;
            }
        }
        // What start-up gave in callout mode, nothing taken.
        EXPECT_EQ(record().validatedamount, 11000);
        std::filesystem::remove(link);
        hostbbs::writefile(t.bbs.doordir() + "INVOICE.NUM", invoicenum);
    }
}

TEST_F(Orders, RequestFileIsIgnoredOutsideCalloutMode) {
    t.caller.number = 2;
    t.bbs.writedoorfile("2.REQ", "4111111111111111,0537,1.00");
    enter();
    buyblocks("1", "3");
    place();
    quit();
    EXPECT_EQ(t.doorfile("2.REQ"), "4111111111111111,0537,1.00");
    EXPECT_TRUE(t.doorexists("VORLAN.INV"));
}

TEST_F(Orders, CancelWritesNothing) {
    enter();
    buyblocks("1", "3");
    ASSERT_NO_FATAL_FAILURE(cancel());
    // The allowance is back.
    ASSERT_NO_FATAL_FAILURE(allowance("$50.00"));
    door->send("Q");  // an empty order: straight back
    ASSERT_TRUE(door->waitforplain("Command:"));
    quit();

    EXPECT_FALSE(hostbbs::exists(t.bbs.nodedir(1) + "MODUSER.DAT"));
    EXPECT_FALSE(t.doorexists("VORLAN.INV"));
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(41));
    EXPECT_EQ(bytesof(record()), bytesof(acct));
}

// The caller buys the allowance down below the minimum (validation and all)
// and cancels: the main menu shown right after offers the upgrades again and
// no validation request, from the state in memory, before anything is read
// again.
TEST_F(Orders, CancelGivesTheMenuBackAtOnce) {
    enter();
    buyblocks("1", "9");
    ASSERT_NO_FATAL_FAILURE(cancel());
    std::string menu = door->plain().substr(door->plain().rfind("Order Aborted!"));
    EXPECT_NE(menu.find("NSTANT Account Upgrades"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("alidate your account"), std::string::npos) << menu;
    quit();
    EXPECT_EQ(bytesof(record()), bytesof(acct));
}

// Minimum 10.00 and blocks at 3.00: Min is 3 blocks; 20.00 allows 6. Buying
// down below the minimum spends the allowance and the validation with it.
TEST_F(Orders, MinimumAndMaximum) {
    t.cfg->creditcost = 300;
    acct.validatedamount = 2000;
    enter();
    door->send("1");
    ASSERT_TRUE(door->waitforplain("[Min=3, Max=6, Q=Quit]: "));
    door->send("7");  // above Max: the entry refuses the digit
    door->send("2");
    ASSERT_TRUE(door->waitforplain("That is below the minimum required purchase!"));
    ASSERT_TRUE(door->waitforplain("[Min=3, Max=6, Q=Quit]: "));
    door->send("3");
    ASSERT_TRUE(door->waitforplain("Purchase 3072K for $9.00 Correct (y/N) ? "));
    door->send("Y");
    ASSERT_TRUE(door->waitforplain("You are allowed to withdraw up to $11.00."));
    ASSERT_TRUE(door->waitforplain("[Min=3, Max=3, Q=Quit]: "));
    door->send("3");
    ASSERT_TRUE(door->waitforplain("Correct (y/N) ? "));
    door->send("Y");
    // 2.00 left is below the minimum: nothing more can be bought.
    ASSERT_TRUE(door->waitforplain("You are allowed to withdraw up to $0.00."));
    ASSERT_TRUE(door->waitforplain("[Min=3, Max=0, Q=Quit]: "));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    place();
    quit();

    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_EQ(inv, invoice(41, dateof(inv), "NOT VALIDATED",
                           {creditrow("006", "Credit Blocks (6 million credits total)", "     3.00", "    18.00")},
                           "    18.00", "", "    18.00"));
    records::AccountRecord r = record();
    EXPECT_EQ(r.validatedamount, 0);
    EXPECT_FALSE(r.status & records::ACCT_VALIDATED);
}

// Two orders in one run: each invoice holds only its own purchases, and
// MODUSER.DAT holds both, with the days counted once.
TEST_F(Orders, SecondOrderInvoicesOnlyItsOwnPurchases) {
    t.caller.expiration = 2000000000;
    enter();
    buyset("3");
    place();
    openmenu();
    door->send("3");  // placed earlier in this run: nothing happens
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    buyblocks("1", "3");
    place();
    quit();

    std::string inv = t.doorfile("VORLAN.INV");
    std::size_t cut = inv.find('\f') + 1;
    EXPECT_EQ(inv.substr(0, cut), invoice(41, dateof(inv, 0), "VALIDATED", {kSet2Row}, "    10.00", "", "    10.00"));
    EXPECT_EQ(inv.substr(cut),
              invoice(42, dateof(inv, 1), "VALIDATED",
                      {creditrow("003", "Credit Blocks (3 million credits total)", "     5.00", "    15.00")},
                      "    15.00", "", "    15.00"));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(2000000000 + 30 * 86400));
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"),
              moduser({"3145828", "60", "", "A C" + blanks(23), "", "", "", hex, "", "", ""}));
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(43));
    EXPECT_EQ(record().validatedamount, 2500);
}

// A cancel after a placed order goes back to what that order left, not to
// the allowance at door start.
TEST_F(Orders, CancelAfterPlacedOrderGivesNothingBack) {
    enter();
    buyblocks("1", "3");
    place();
    openmenu();
    buyblocks("1", "2");
    ASSERT_NO_FATAL_FAILURE(cancel());
    ASSERT_NO_FATAL_FAILURE(allowance("$35.00"));
    // A last order reaches the disk with what is really left.
    buyblocks("1", "2");
    place();
    quit();
    EXPECT_EQ(record().validatedamount, 2500);
}

// A cancel never validates a caller the sysop did not validate.
TEST_F(Orders, CancelKeepsAnUnvalidatedCallerUnvalidated) {
    acct.status = records::ACCT_INSTANTGRANTED;
    t.cfg->options2 = records::OPT2_UNVALIDATEDCREDITS;
    enter();
    buyblocks("1", "3");
    ASSERT_NO_FATAL_FAILURE(cancel());
    openmenu();
    // Only the block items are open to an unvalidated caller.
    EXPECT_EQ(door->plain().find("Validation Set #2", door->plain().rfind("INSTANT Account Upgrades")),
              std::string::npos);
    buyblocks("1", "2");
    place();
    quit();

    std::string inv = t.doorfile("VORLAN.INV");
    EXPECT_NE(inv.find("\r\nSTATUS : NOT VALIDATED\r\n"), std::string::npos);
    records::AccountRecord r = record();
    EXPECT_FALSE(r.status & records::ACCT_VALIDATED);
    EXPECT_EQ(r.validatedamount, 4000);
}

// What the node directory holds besides MODUSER.DAT and the drop file:
// nothing, once the door has written its file aside and renamed it.
std::vector<std::string> leftover(const std::string& nodedir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(nodedir)) {
        std::string name = e.path().filename();
        if (name != "MODUSER.DAT" && name != "XTRN.DAT") names.push_back(name);
    }
    return names;
}

#ifdef BOOTH_FAULT_SEAM
// A MODUSER.DAT whose write fails, or does not reach the disk, ends the door
// like one that cannot be made, and the file the host will apply stays as it
// was.
TEST_F(Orders, FailedModUserWriteKeepsTheFileAndEndsTheDoor) {
    std::string path = t.bbs.nodedir(1) + "MODUSER.DAT";
    struct Case {
        const char* fault;
        const char* reason;
    } cases[] = {{"MODUSER.DAT:full", "No space left on device"},
                 {"MODUSER.DAT:sync", "Input/output error"},
                 {"NODE1:sync", "Input/output error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        hostbbs::writefile(path, "from an earlier order\r\r\n");
        enter({}, {std::string("BOOTH_FAULTS=") + c.fault});
        buyblocks("1", "3");
        leave("Y");
        ASSERT_TRUE(door->waitforplain("Error writing " + path));
        EXPECT_EQ(door->exitcode(), 1);
        EXPECT_EQ(door->errors(), "vbooth: cannot write " + path + ": " + c.reason +
                                      " (written aside, then renamed over it)\n");
        EXPECT_EQ(hostbbs::readfile(path), "from an earlier order\r\r\n");
        EXPECT_EQ(leftover(t.bbs.nodedir(1)), std::vector<std::string>{});
        EXPECT_FALSE(t.doorexists("VORLAN.INV"));
        EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(41));
    }
}
#endif

// MODUSER.DAT is written aside under a hidden name of the door's own first,
// made afresh: a link planted under that name is never written through, and
// the file it points to stays as it was.
TEST_F(Orders, HiddenNameOfModUserIsNeverWrittenThrough) {
    hostbbs::writefile(t.tmp.path() + "PRECIOUS", "not the door's");
    enter();
    std::string planted = "." + std::to_string(door->pid()) + ".0.MODUSER.DAT";
    std::filesystem::create_symlink(t.tmp.path() + "PRECIOUS", t.bbs.nodedir(1) + planted);
    buyblocks("1", "3");
    place();
    quit();
    EXPECT_EQ(hostbbs::readfile(t.tmp.path() + "PRECIOUS"), "not the door's");
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT"), moduser({"3145728", "50", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(leftover(t.bbs.nodedir(1)), std::vector<std::string>{planted});
}

// Blocks of a million credits at a cent each: 2048 blocks would be 2^31
// credits, which the host's field cannot hold.
TEST_F(Orders, PurchaseBeyondThirtyTwoBitsIsRefused) {
    t.cfg->creditcost = 1;
    acct.validatedamount = 100000000;  // 1,000,000.00: Max 100000000 blocks
    enter();
    door->send("1");
    ASSERT_TRUE(door->waitforplain("[Min=1000, Max=100000000, Q=Quit]: "));
    door->send("2048\r");
    ASSERT_TRUE(door->waitforplain("That is higher than your withdrawal limit!"));
    ASSERT_TRUE(door->waitforplain("Withdraw how many"));
    door->send("2047\r");
    ASSERT_TRUE(door->waitforplain("Purchase 2096128K for $20.47 Correct (y/N) ? "));
    door->send("Y");
    ASSERT_TRUE(door->waitforplain("Withdraw how many"));
    door->send("1\r");  // one more block would pass 2^31 - 1 in the order
    ASSERT_TRUE(door->waitforplain("That is higher than your withdrawal limit!"));
    ASSERT_TRUE(door->waitforplain("Withdraw how many"));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    place();
    quit();
    EXPECT_EQ(t.bbs.nodefile(1, "MODUSER.DAT").substr(0, 13), "2146435072\r\r\n");
    EXPECT_EQ(record().validatedamount, 100000000 - 2047);
}

TEST_F(Orders, UnwritableModUserEndsTheDoorBeforeAnythingElse) {
    std::filesystem::create_directory(t.bbs.nodedir(1) + "MODUSER.DAT");
    enter();
    buyblocks("1", "3");
    leave("Y");
    ASSERT_TRUE(door->waitforplain("Can't open " + t.bbs.nodedir(1) + "MODUSER.DAT"));
    EXPECT_EQ(door->exitcode(), 1);
    EXPECT_EQ(door->errors(), "vbooth: cannot write " + t.bbs.nodedir(1) +
                                  "MODUSER.DAT: Is a directory (written aside, then renamed over it)\n");
    EXPECT_FALSE(t.doorexists("VORLAN.INV"));
    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(41));
    EXPECT_EQ(bytesof(record()), bytesof(acct));
    EXPECT_EQ(leftover(t.bbs.nodedir(1)), std::vector<std::string>{});
}

#ifdef BOOTH_FAULT_SEAM
// A node directory the door may not write in: the caller sees the host's
// message, the sysop's log why.
TEST_F(Orders, ModUserInAClosedNodeDirectoryIsReportedToTheSysop) {
    enter({}, {"BOOTH_FAULTS=MODUSER.DAT:denyopen"});
    buyblocks("1", "3");
    leave("Y");
    ASSERT_TRUE(door->waitforplain("Can't open " + t.bbs.nodedir(1) + "MODUSER.DAT"));
    EXPECT_EQ(door->exitcode(), 1);
    EXPECT_EQ(door->errors(), "vbooth: cannot write " + t.bbs.nodedir(1) +
                                  "MODUSER.DAT: Permission denied (written aside, then renamed over it)\n");
    EXPECT_FALSE(t.doorexists("VORLAN.INV"));
}
#endif

// Two callers on two nodes confirm their orders at the same moment: each
// takes its own invoice number, and both invoices are whole.
TEST_F(Orders, TwoNodesOrderAtOnce) {
    hostbbs::Caller other = t.caller;
    other.name = "Jane Other";
    other.number = 3;
    t.bbs.writeusers({"The Sysop", t.caller.name, other.name});
    records::AccountRecord acct2 = acct;
    acct2.alias = other.name;
    t.bbs.writeaccounts({acct, acct2});
    t.bbs.writedropfile(1, t.caller);
    t.bbs.writedropfile(2, other);
    hostbbs::writefile(t.bbs.doordir() + "VBOOTH.CFG", t.cfg->format());
    started = now();
    std::unique_ptr<PtyProgram> doors[2] = {startdoor(t.bbs, 1), startdoor(t.bbs, 2)};
    for (auto& d : doors) {
        door.swap(d);
        ASSERT_TRUE(door->waitforplain("Command:"));
        openmenu();
        buyblocks("1", "3");
        door->send("Q");
        ASSERT_TRUE(door->waitforplain("[Hit a key]"));
        door->send(" ");
        ASSERT_TRUE(door->waitforplain("Ok to place this order (y/N) ? "));
        door.swap(d);
    }
    doors[0]->send("Y");
    doors[1]->send("Y");
    for (auto& d : doors) {
        ASSERT_TRUE(d->waitforplain("Order Placed!"));
        d->send(" ");
        ASSERT_TRUE(d->waitforplain("Command:"));
        d->send("Q");
        EXPECT_EQ(d->exitcode(), 0);
    }

    EXPECT_EQ(t.doorfile("INVOICE.NUM"), numberfile(43));
    std::string inv = t.doorfile("VORLAN.INV");
    std::size_t cut = inv.find('\f') + 1;
    ASSERT_EQ(inv.find('\f', cut), inv.size() - 1);
    std::string first = inv.substr(0, cut), second = inv.substr(cut);
    std::set<std::string> numbers;
    for (const std::string* one : {&first, &second}) {
        bool jane = one->find("(Jane Other)") != std::string::npos;
        std::size_t at = one->find("INVOICE #") + 9;
        std::string number = one->substr(at, 2);
        numbers.insert(number);
        std::string expected = invoice(std::stoi(number), dateof(*one), "VALIDATED",
                                       {creditrow("003", "Credit Blocks (3 million credits total)", "     5.00",
                                                  "    15.00")},
                                       "    15.00", "", "    15.00");
        if (jane) {
            std::size_t p = expected.find("(" + t.caller.name + ")");
            expected.replace(p, t.caller.name.size() + 2, "(Jane Other)");
        }
        EXPECT_EQ(*one, expected);
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"41", "42"}));
}

}  // namespace
