// The demo BBS that scripts/demo makes: a newcomer who follows the printed
// hints places an order of credits, as a caller at a real host would, and
// the sysop finds the card holders and the invoice in vsysop.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "hostbbs/hostbbs.h"
#include "support/ansi.h"
#include "support/doortree.h"
#include "support/pty.h"
#include "support/tmux.h"

using namespace testing_support;

namespace {

TEST(Demo, NewcomerFollowingTheHintsPlacesAnOrder) {
    hostbbs::TempDir tmp("demo");
    std::string dir = tmp.path() + "demo-bbs/";

    // The demo tree is built in a fresh temporary directory by the same maker program the demo
    // script runs, and must exit 0 before any caller is played.
    PtyOptions make;
    make.argv = {programpath("mkdemobbs"), dir};
    PtyProgram maker(make);
    ASSERT_EQ(maker.exitcode(), 0);
    std::string hints = maker.output();
    std::smatch m;
    // The card, expiry and phone are read from the maker's printed hints, so the order below uses
    // whatever values the demo actually printed.
    ASSERT_TRUE(std::regex_search(hints, m, std::regex("card ([0-9 ]+), expiry ([0-9/]+), phone ([0-9-]+)")))
        << hints;
    const std::string card = m[1], expiry = m[2], phone = m[3];
    EXPECT_NE(hints.find("You are \"Demo Caller\""), std::string::npos) << hints;
    EXPECT_NE(hints.find("Q at the main menu quits"), std::string::npos) << hints;

    // The door is started as a host would start it: the node directory comes through SBBSNODE and
    // the working directory is the door directory.
    PtyOptions o;
    o.argv = {programpath("vbooth"), "/UTF8"};
    o.env = {"SBBSNODE=" + dir + "NODE1/"};
    o.cwd = dir + "DOOR";
    PtyProgram door(o);
    // Each pair is a prompt to wait for and the keys to answer it with. An empty answer, as after
    // "Order Placed!", only waits for the text.
    const std::pair<const char*, std::string> steps[] = {
        {"Command: ", "I"},
        {"North America or Hawaii (Y/n) ? ", "Y"},
        {"as it appears on your card\r\n: ", "new comer\r"},
        {"include any apartment number\r\n: ", "1 main street\r"},
        {"Enter your city: ", "irvine\r"},
        {"Enter your 2 letter state abbreviation: ", "ca\r"},
        {"Enter your zip code: ", "92614\r"},
        {"[AAA-PPP-SSSS]: ", phone + "\r"},
        {"Select an option [Q to Abort]: ", "V"},
        {"[XXXX-XXXX-XXXX-XXXX]: ", card + "\r"},
        {"(MM/YY): ", expiry + "\r"},
        {"Edit Which [#, Q=Done, A=Abort]: ", "Q"},
        {"Select a Number [Q=Quit]: ", "1"},
        {"Withdraw how many", "4"},
        {"Correct (y/N) ? ", "Y"},
        {"Withdraw how many", "Q"},
        {"Select a Number [Q=Quit]: ", "Q"},
        {"[Hit a key]", " "},
        {"Ok to place this order (y/N) ? ", "Y"},
        {"Order Placed!", ""},
        {"[Hit a key]", " "},
        {"Command: ", "Q"},
    };
    // Prompts pass through wire() before matching, and a failed wait reports the prompt that never
    // came.
    for (const auto& [prompt, keys] : steps) {
        ASSERT_TRUE(door.waitforplain(wire(prompt))) << prompt;
        door.send(keys);
    }
    EXPECT_EQ(door.exitcode(), 0);
    // Four blocks of 512K credits for the host to add, and the invoice.
    EXPECT_EQ(hostbbs::readfile(dir + "NODE1/MODUSER.DAT").substr(0, 12), "2097152\r\r\n50");
    EXPECT_NE(hostbbs::readfile(dir + "DOOR/VORLAN.INV").find("Credit Blocks"), std::string::npos);
    // No error log in the door directory means the order went through without the door logging a
    // failure.
    EXPECT_FALSE(hostbbs::exists(dir + "DOOR/VERROR.LOG"));

    // scripts/demo sysop: the demo's card holders, the newcomer's last.
    TmuxTerminal sysop(TmuxOptions{{programpath("vsysop")}, {"LC_ALL=C.UTF-8"}, dir + "DOOR"});
    ASSERT_TRUE(sysop.waitfor("SysOp Functions"));
    // The accounts view opens on the first of the three card holders.
    sysop.keys({"u"});
    ASSERT_TRUE(sysop.waitfor("Account #1 of 3"));
    EXPECT_NE(sysop.screen().find("Jane Smith"), std::string::npos);
    EXPECT_NE(sysop.screen().find("Validated Cardholder ? Yes"), std::string::npos);
    // Left from account 1 lands on account 3, so stepping back wraps to the last record, the
    // newcomer's.
    sysop.keys({"Left"});
    ASSERT_TRUE(sysop.waitfor("Account #3 of 3"));
    EXPECT_NE(sysop.screen().find("Demo Caller"), std::string::npos);
    // Escape leaves the account view and p opens the awaiting orders.
    sysop.keys({"Escape", "p"});
    ASSERT_TRUE(sysop.waitfor("View/Print Awaiting Orders/Requests"));
    sysop.keys({"v", "y"});
    ASSERT_TRUE(sysop.waitfor("INVOICE #1001"));
    sysop.keys({"Space", "Space"});
    ASSERT_TRUE(sysop.waitforgone("INVOICE #1001"));
    // Answering n keeps the invoice file, which the final check relies on.
    sysop.keys({"q", "n"});
    ASSERT_TRUE(sysop.waitforgone("Delete Current Invoice File"));
    // The sister door's demo catalogs and products.
    sysop.keys({"c"});
    ASSERT_TRUE(sysop.waitfor("Name : BBS Books and Manuals"));
    sysop.keys({"Up", "Enter"});
    ASSERT_TRUE(sysop.waitfor("[Item #00001 of 00003]"));
    EXPECT_NE(sysop.screen().find("Name : The Sysop's Handbook"), std::string::npos);
    EXPECT_NE(sysop.screen().find("Extended Description: Select to Edit"), std::string::npos);
    sysop.keys({"Escape"});
    ASSERT_TRUE(sysop.waitfor("Name : BBS Books and Manuals"));
    sysop.keys({"Escape"});
    ASSERT_TRUE(sysop.waitforgone("Name : BBS Books and Manuals"));
    sysop.keys({"q"});
    // waitforend gives no value when vsysop does not end, so it is asserted before its exit code
    // is read.
    std::optional<TmuxEnd> end = sysop.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    // Viewing the invoice and declining deletion leaves VORLAN.INV in place.
    EXPECT_TRUE(hostbbs::exists(dir + "DOOR/VORLAN.INV"));
}

}  // namespace
