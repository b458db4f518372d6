// The price list (key C) and validation requests (key V) through the real
// door: prices with and without tax, the exact bytes appended to VBOOTH.REQ
// and the notice left for the sysop, user 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/noderecord.h"
#include "records/validationset.h"
#include "support/ansi.h"
#include "support/doortree.h"

namespace {

using testing_support::DoorTree;
using testing_support::PtyProgram;
using testing_support::wire;

// Builds the one account every test uses, with every field filled so that the request text in
// expectedrequest can match it exactly; only the state varies, because the tax depends on whether
// it matches the configured tax state.
records::AccountRecord holder(const std::string& state) {
    records::AccountRecord a;
    a.status = records::ACCT_INSTANTGRANTED;
    a.alias = "John Caller";
    a.realname = "John Q Public";
    a.street = "12 Elm Street";
    a.city = "Springfield";
    a.state = state;
    a.zip = "62701";
    a.phone = "217-556-1234";
    a.cardtype = "VISA";
    a.cardnumber = "4111-1111-1111-1111";
    a.cardexpiry = "12/79";
    a.northamerica = 1;
    return a;
}

class Prices : public ::testing::Test {
protected:
    ::testing::AssertionResult answer(std::string_view prompt, std::string_view keys) {
        auto seen = door->waitforplain(wire(prompt));
        if (seen) door->send(keys);
        return seen;
    }
    // Pressing Q at the main menu must end the door with exit code 0; an ASSERT failure here
    // returns only from this helper, not from the test.
    void quit() {
        ASSERT_TRUE(answer("Command: ", "Q"));
        EXPECT_EQ(door->exitcode(), 0);
    }

    DoorTree tree;
    std::unique_ptr<PtyProgram> door;
};

TEST_F(Prices, ListWithAndWithoutTax) {
    // With a rate of 825 on the IL price, set 3 at 1000 cents comes to 1000 × 1.0825 = 1082.5,
    // shown as $10.83, and set 5 at 2500 comes to 2706.25, shown as $27.06; at 100 cents per
    // 30-minute block the time line reads $1.00.
    tree.cfg->taxrate = 825;
    tree.cfg->taxstate = "IL";
    tree.cfg->minutecost = 100;
    tree.cfg->minutesperblock = 30;
    records::ValidationSet plain;
    plain.cost = 1000;
    tree.bbs.writevalset(3, plain);
    records::ValidationSet gold;
    gold.cost = 2500;
    gold.description = "Gold membership";
    tree.bbs.writevalset(5, gold, {"Unlimited downloads"});

    struct Case {
        const char* state;  // nullptr: no account record
        const char* set3;
        const char* set5;
    };
    // The lowercase "il" case shows that the state matches regardless of case; both the missing
    // record and CA are billed without tax.
    for (const Case& c : {Case{nullptr, "$10.00", "$25.00"}, Case{"il", "$10.83", "$27.06"},
                          Case{"IL", "$10.83", "$27.06"}, Case{"CA", "$10.00", "$25.00"}}) {
        SCOPED_TRACE(c.state ? c.state : "no record");
        if (c.state) {
            tree.bbs.writeaccounts({holder(c.state)});
        } else {
            // The tree is shared across iterations, so the previous iteration's account file has
            // to be removed before the door can see no record at all.
            std::remove((tree.bbs.doordir() + "VORLAN.USR").c_str());
        }
        // Each case starts a new door so that it reads the account file and config as they stand
        // now.
        door = tree.start();
        ASSERT_TRUE(answer("Command: ", "C"));
        ASSERT_TRUE(door->waitforplain(wire("Account Upgrade Costs\r\n")));
        // Sets are numbered as listed: set 3 is the first.
        ASSERT_TRUE(door->waitforplain(wire(std::string("\r\n1) Validation Set #3   Total Cost (incl. tax): ") + c.set3 +
                                       "\r\n2) Gold membership\r\n   Total Cost (incl. tax): " + c.set5 +
                                       // the extended description, after a line feed of its own
                                       "\n          Unlimited downloads"
                                       "\r\n\r\nThe current cost of credits is $.50 per 1024K block of credits."
                                       "\r\n\r\nThe current cost of time is $1.00 per block of 30 minute(s).\r\n")));
        ASSERT_TRUE(answer("[Hit a key] ", " "));
        quit();
    }
}

// Without any validation sets, each of the credit and time lines appears only while its own price
// is non-zero.
TEST_F(Prices, CreditAndTimeLinesOnlyWhenPriced) {
    tree.cfg->blocksize = 0;
    tree.cfg->minutecost = 0;
    // The /C=# argument changes the currency sign, which is why the later time price shows as
    // #2.50 and not $2.50.
    door = tree.start({"/C=#"});
    ASSERT_TRUE(answer("Command: ", "C"));
    ASSERT_TRUE(door->waitforplain(wire("Account Upgrade Costs\r\n")));
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    std::string plain = door->plain();
    // No validation sets were written, so no price line may appear.
    EXPECT_EQ(plain.find("Total Cost"), std::string::npos);
    EXPECT_EQ(plain.find("current cost"), std::string::npos);
    quit();

    tree.cfg->blocksize = 100;
    tree.cfg->creditcost = 0;
    tree.cfg->minutecost = 250;
    tree.cfg->minutesperblock = 60;
    door = tree.start({"/C=#"});
    ASSERT_TRUE(answer("Command: ", "C"));
    // The three blank lines stand where the empty set list and the suppressed credit line would
    // be, and 250 cents per 60-minute block prints as #2.50.
    ASSERT_TRUE(door->waitforplain(wire("Account Upgrade Costs\r\n\r\n\r\n\r\nThe current cost of time is #2.50 per block of 60 minute(s).\r\n")));
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    EXPECT_EQ(door->plain().find("cost of credits"), std::string::npos);
    quit();
}

// The 24-character date of the first request in the text, when it names a
// second between the two moments; empty otherwise.
std::string datebetween(const std::string& text, std::time_t from, std::time_t to) {
    // The door stamps each request with the second at which it wrote it, so every second in the
    // window is tried in turn and the earliest one present in the text is returned.
    for (std::time_t t = from; t <= to; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        // The 24-character weekday-month-day-time-year form that the request's DATE line uses.
        std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tm);
        if (text.find(std::string("\r\nDATE     : ") + buf + "\n\r\n") != std::string::npos) return buf;
    }
    return "";
}

std::string expectedrequest(const std::string& date) {
    // A rule of 80 '=' followed by 31 spaces to centre the heading; the date ends with a bare line
    // feed before the next CRLF, and each request closes with a form feed.
    return "\r\n\r\n" + std::string(80, '=') + "\r\n" + std::string(31, ' ') +
           "VALIDATION REQUEST\r\n"
           "\r\n\r\nREQUESTOR: John Q Public (John Caller)\r\n           12 Elm Street"
           "\r\n           Springfield, IL 62701\r\n           217-556-1234"
           "\r\n\r\nTERMS    : VISA 4111-1111-1111-1111  Exp. 12/79"
           "\r\nDATE     : " +
           date +
           "\n"
           "\r\nTHIS IS A REQUEST FOR VALIDATION ONLY!\r\nPLEASE VALIDATE THIS USERS CARD FOR $250.00\f";
}

// The notice posted to user 1 once for each request that is written successfully.
const std::string NOTICE = "\a\x01m\x01hVorlan CreditBooth \x01gJohn Caller \x01yis requesting validation!\r\n";

class Requests : public Prices {
protected:
    Requests() {
        // Every request in these tests therefore asks for $250.00.
        tree.cfg->defaultvalidation = 25000;
        tree.bbs.writeaccounts({holder("IL")});
        // The sysop is on node 2.
        records::NodeRecord sysop;
        sysop.status = records::NODE_INUSE;
        sysop.user = 1;
        // The test later checks that this flag survives when the door adds the user-message flag.
        sysop.flags = records::NODEF_NOPAGE;
        tree.bbs.setnode(2, sysop);
    }
    // Key V, the review confirmed, the request confirmed.
    ::testing::AssertionResult request() {
        // An empty key string only waits for the line, so the amount is confirmed to be on screen
        // before the y/N prompt is answered.
        for (auto [prompt, keys] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Command: ", "V"},
                 {"Edit Which [#, Q=Done, A=Abort]: ", "Q"},
                 {"The Sysop is currently validating cards for $250.00.\r\n", ""},
                 {"OK to validate your card for this amount (y/N) ? ", "Y"},
             }) {
            auto seen = answer(prompt, keys);
            if (!seen) return seen;
        }
        return ::testing::AssertionSuccess();
    }
    // The message file that the sysop notices are appended to.
    std::string messages() const { return hostbbs::readfile(tree.bbs.datadir() + "MSGS/0001.MSG"); }
};

TEST_F(Requests, EachRequestAppendsItsBytesAndTellsTheSysop) {
    // The contents of REQUEST.NFO are shown to the caller after each request.
    tree.bbs.writedoorfile("REQUEST.NFO", "Validation takes a day.\r\n");
    std::time_t from = std::time(nullptr);
    door = tree.start();
    ASSERT_TRUE(request());
    ASSERT_TRUE(door->waitforplain(wire("Please allow time for the Sysop to process this request.\r\n\r\n")));
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    ASSERT_TRUE(request());
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    quit();
    std::time_t to = std::time(nullptr);

    EXPECT_NE(door->plain().find("Validation takes a day."), std::string::npos);
    std::string file = tree.doorfile("VBOOTH.REQ");
    std::string first = datebetween(file, from, to);
    ASSERT_FALSE(first.empty()) << file;
    // The search restarts after the first form feed so that it finds the second request's own
    // date.
    std::string second = datebetween(file.substr(file.find('\f')), from, to);
    ASSERT_FALSE(second.empty()) << file;
    // Two requests are appended one after the other, and nothing else is written to the file.
    EXPECT_EQ(file, expectedrequest(first) + expectedrequest(second));

    EXPECT_EQ(messages(), NOTICE + NOTICE);
    records::NodeRecord sysop = tree.bbs.node(2);
    // Only the sysop's node gains the user-message flag, and the caller's node 1 keeps no flags.
    EXPECT_EQ(sysop.flags, records::NODEF_NOPAGE | records::NODEF_USERMSG);
    EXPECT_EQ(tree.bbs.node(1).flags, 0);
}

TEST_F(Requests, DeclinedRequestWritesNothing) {
    door = tree.start();
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(answer("Edit Which [#, Q=Done, A=Abort]: ", "Q"));
    // A bare Enter takes the default N, so no request is made.
    ASSERT_TRUE(answer("OK to validate your card for this amount (y/N) ? ", "\r"));
    quit();
    // With no REQUEST.NFO in place, the door reports the missing file and carries on.
    EXPECT_NE(door->plain().find("File not Found: REQUEST.NFO"), std::string::npos);
    EXPECT_FALSE(tree.doorexists("VBOOTH.REQ"));
    EXPECT_FALSE(hostbbs::exists(tree.bbs.datadir() + "MSGS/0001.MSG"));
}

TEST_F(Requests, RequestFileThatCannotBeOpened) {
    // A directory with the request file's name makes opening the file fail.
    std::filesystem::create_directory(tree.bbs.doordir() + "VBOOTH.REQ");
    door = tree.start();
    ASSERT_TRUE(request());
    ASSERT_TRUE(door->waitforplain("Error opening catalog file\r\n"));
    ASSERT_TRUE(door->waitforplain(wire("Please allow time for the Sysop to process this request.")));
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    quit();
    // When the request could not be saved, no notice is posted and the sysop's node flags are left
    // unchanged.
    EXPECT_FALSE(hostbbs::exists(tree.bbs.datadir() + "MSGS/0001.MSG"));
    EXPECT_EQ(tree.bbs.node(2).flags, records::NODEF_NOPAGE);
}

#ifdef BOOTH_FAULT_SEAM
TEST_F(Requests, WriteThatFailsHalfWayLeavesTheFileWhole) {
    tree.bbs.writedoorfile("VBOOTH.REQ", "earlier requests\f");
    // The injected fault makes a write to VBOOTH.REQ fail partway through, and the file must keep
    // only its earlier contents.
    door = tree.start({}, {"BOOTH_FAULTS=VBOOTH.REQ:short:1:40"});
    ASSERT_TRUE(request());
    ASSERT_TRUE(door->waitforplain("Error writing catalog file\r\n"));
    ASSERT_TRUE(door->waitforplain(wire("Please allow time for the Sysop to process this request.")));
    ASSERT_TRUE(answer("[Hit a key] ", " "));
    quit();
    EXPECT_EQ(tree.doorfile("VBOOTH.REQ"), "earlier requests\f");
    EXPECT_FALSE(hostbbs::exists(tree.bbs.datadir() + "MSGS/0001.MSG"));
    EXPECT_EQ(tree.bbs.node(2).flags, records::NODEF_NOPAGE);
}
#endif

}  // namespace
