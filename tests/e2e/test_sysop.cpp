// The real vsysop in a real terminal emulator (tmux at 80x25): the main menu
// in its box lines and colours, Q ending it with the terminal given back,
// the ways it must not end (Ctrl-C, SIGINT) and one it must end cleanly
// (SIGTERM), a terminal too small, a locale without UTF-8; a sysop's round
// of the account and awaiting orders screens; the door's set-up reaching
// VBOOTH.CFG, and a validation set made there offered by the real door; and
// its command line in a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>

#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "support/ansi.h"
#include "support/doortree.h"
#include "support/filebytes.h"
#include "support/invoicefile.h"
#include "support/pty.h"
#include "support/tmux.h"

using namespace testing_support;

namespace {

const std::string kTitle = "Vorlan Credit Card Doors SysOp Functions v2.20b";

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// vsysop started in a door directory of its own, in the given locale.
struct SysopInTmux {
    hostbbs::TempDir dir{"vsysop"};
    TmuxTerminal tmux;
    explicit SysopInTmux(const std::string& locale = "C.UTF-8")
        : tmux(TmuxOptions{{programpath("vsysop")}, {"LC_ALL=" + locale}, dir.path()})
    {
    }
};

TEST(SysopTerminal, MainMenuInBoxLinesAndQEndsWithTheTerminalRestored)
{
    SysopInTmux s;
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    std::vector<std::string> rows = s.tmux.rows();
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0], "╔" + repeat("═", 78) + "╗");
    EXPECT_EQ(rows[8], "╚" + repeat("═", 78) + "╝");
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(rows[std::size_t(r)].rfind("║", 0), 0u) << r;
        EXPECT_EQ(rows[std::size_t(r)].substr(rows[std::size_t(r)].size() - 3), "║") << r;
    }
    EXPECT_EQ(rows[1], "║              " + kTitle + "                 ║");
    EXPECT_NE(rows[2].find("(C) Vorlan Software"), std::string::npos);
    EXPECT_NE(rows[4].find("S Vorlan Emporia Installation     T Vorlan CreditBooth Installation"), std::string::npos);
    EXPECT_NE(rows[5].find("User Account Maintenance          Print Awaiting Orders/Requests"), std::string::npos);
    EXPECT_NE(rows[6].find("Catalog/Product Maintenance (for Vorlan Emporia)"), std::string::npos);
    EXPECT_NE(rows[7].find("ESC Quit back to DOS"), std::string::npos);
    EXPECT_EQ(rows[9], "");
    // Yellow on blue for the box, light cyan for the title: as bright colours.
    std::string coloured = s.tmux.screenwithcolours();
    EXPECT_NE(coloured.find("\x1b[93m\x1b[44m╔"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[96m" + kTitle), std::string::npos) << coloured;
    EXPECT_EQ(s.tmux.query("#{alternate_on}"), "1");

    s.tmux.keys({"q"});
    std::optional<TmuxEnd> end = s.tmux.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(end->terminalrestored);
    EXPECT_EQ(s.tmux.query("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0");
    EXPECT_EQ(s.tmux.screen().find(kTitle), std::string::npos);
}

TEST(SysopTerminal, CtrlCAndSigintDoNotEndIt)
{
    SysopInTmux s;
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    int pid = s.tmux.programpid();
    ASSERT_GT(pid, 0);
    s.tmux.keys({"C-c", "Enter"});
    ASSERT_EQ(kill(pid, SIGINT), 0);
    s.tmux.keys({"x"});
    EXPECT_FALSE(s.tmux.waitfor("[ended", 500));
    EXPECT_NE(s.tmux.screen().find(kTitle), std::string::npos);
    s.tmux.keys({"Q"});
    std::optional<TmuxEnd> end = s.tmux.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
}

TEST(SysopTerminal, EndingSignalsGiveTheTerminalBack)
{
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
        SysopInTmux s;
        ASSERT_TRUE(s.tmux.waitfor(kTitle));
        int pid = s.tmux.programpid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        std::optional<TmuxEnd> end = s.tmux.waitforend();
        ASSERT_TRUE(end) << sig;
        // The signal ends the program as it would have without the handler
        // (under the address sanitizer, its report ends a SIGSEGV with 1).
        if (sig != SIGSEGV) {
            EXPECT_EQ(end->code, 128 + sig);
        }
        EXPECT_NE(end->code, 0) << sig;
        EXPECT_TRUE(end->terminalrestored) << sig;
        EXPECT_EQ(s.tmux.query("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}"), "0 1 0") << sig;
    }
}

TEST(SysopTerminal, ATerminalTooSmallAsksForEightyByTwentyFive)
{
    SysopInTmux s;
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    s.tmux.resize(70, 20);
    ASSERT_TRUE(s.tmux.waitfor("80x25"));
    EXPECT_EQ(s.tmux.screen().find(kTitle), std::string::npos);
    s.tmux.resize(100, 30);
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    // A bigger terminal shows the screen at the top left.
    EXPECT_EQ(s.tmux.rows()[0].rfind("╔", 0), 0u);
    s.tmux.keys({"Escape"});
    std::optional<TmuxEnd> end = s.tmux.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
}

TEST(SysopTerminal, WithoutUtf8TheBoxUsesTheTerminalsLineDrawing)
{
    SysopInTmux s("C");
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    // The terminal's line-drawing set: shifted out (SO), "l", "q" and "k" are
    // its top left corner, line and top right corner.
    std::vector<std::string> rows = s.tmux.rows();
    EXPECT_EQ(rows[0], "l" + std::string(78, 'q') + "k");
    EXPECT_EQ(rows[1].rfind("x", 0), 0u);
    EXPECT_NE(s.tmux.screenwithcolours().find("\x0el" + std::string(78, 'q') + "k"), std::string::npos);
    s.tmux.keys({"q"});
    std::optional<TmuxEnd> end = s.tmux.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
}

// Presses a key and waits until the screen has changed and `then` shows.
::testing::AssertionResult pressandwait(TmuxTerminal& t, const std::string& key, const std::string& then)
{
    std::string before = t.screen();
    t.keys({key});
    for (int i = 0; i < 500 && t.screen() == before; ++i) usleep(10000);
    return t.waitfor(then);
}

TEST(SysopTerminal, ASysopValidatesAnAccountPrintsViewsAndClearsTheInvoices)
{
    hostbbs::TempDir dir{"vsysop"};
    records::AccountRecord a;
    a.alias = "Ann Caller";
    a.realname = "Ann Holder";
    a.cardtype = "VISA";
    a.cardnumber = "4111-1111-1111-1111";
    a.validatedamount = 0;
    records::AccountRecord b = a;
    b.alias = "Bob Caller";
    b.validatedamount = 2000;
    hostbbs::writefile(dir.path() + "VORLAN.USR", bytesof(a) + bytesof(b));
    InvoiceFile inv;
    inv.add(1, 2);
    inv.add(2, 3);
    hostbbs::writefile(dir.path() + "VORLAN.INV", inv.bytes);
    hostbbs::writefile(dir.path() + "printer.out", "");
    TmuxTerminal t(TmuxOptions{{programpath("vsysop")},
                               {"LC_ALL=C.UTF-8", "TZ=UTC0", "VSYSOP_LPT1=" + dir.path() + "printer.out"},
                               dir.path()});
    ASSERT_TRUE(t.waitfor(kTitle));

    // U: validate the first card holder, give the second 12.50.
    ASSERT_TRUE(pressandwait(t, "u", "Account #1 of 2"));
    std::int64_t now = time(nullptr);
    ASSERT_TRUE(pressandwait(t, "Enter", "Validated Cardholder ? Yes"));
    ASSERT_TRUE(pressandwait(t, "Right", "Account #2 of 2"));
    t.keys({"Down", "Enter", "C-x"});
    t.type("12.50");
    // The line reads the same while edited and after: wait for the file.
    t.keys({"Enter"});
    for (int i = 0; i < 500 && hostbbs::readfile(dir.path() + "VORLAN.USR").substr(415) == bytesof(b); ++i)
        usleep(10000);
    ASSERT_TRUE(t.waitfor("Amount Validated For : $12.50"));
    ASSERT_TRUE(pressandwait(t, "Escape", kTitle));

    // P: print the invoices to printer 1, view them page by page, clear them.
    ASSERT_TRUE(pressandwait(t, "p", "View/Print Awaiting Orders/Requests"));
    ASSERT_TRUE(pressandwait(t, "p", "Print Invoices (Y/n) ?"));
    ASSERT_TRUE(pressandwait(t, "y", "Where is your printer? 1) LPT1, 2) LPT2, Q)uit:"));
    t.keys({"1"});
    ASSERT_TRUE(t.waitforgone("Where is your printer?"));
    ASSERT_TRUE(pressandwait(t, "v", "View Invoices (Y/n) ?"));
    ASSERT_TRUE(pressandwait(t, "y", "[Hit a key]"));
    EXPECT_NE(t.screen().find("INVOICE #1"), std::string::npos);
    for (int page = 2; page <= 4; ++page) ASSERT_TRUE(pressandwait(t, "Space", "[Hit a key]")) << page;
    EXPECT_NE(t.screen().find("INVOICE #2"), std::string::npos);
    t.keys({"Space"});
    ASSERT_TRUE(t.waitforgone("[Hit a key]"));
    ASSERT_TRUE(pressandwait(t, "q", "Delete Current Invoice File (Y/n) ?"));
    ASSERT_TRUE(pressandwait(t, "y", kTitle));
    t.keys({"q"});
    std::optional<TmuxEnd> end = t.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(end->terminalrestored);

    EXPECT_EQ(hostbbs::readfile(dir.path() + "printer.out"), inv.bytes);
    EXPECT_FALSE(hostbbs::exists(dir.path() + "VORLAN.INV"));
    std::string usr = hostbbs::readfile(dir.path() + "VORLAN.USR");
    ASSERT_EQ(usr.size(), 2u * 415);
    records::AccountRecord a2 = records::AccountRecord::decode(reinterpret_cast<const std::uint8_t*>(usr.data()));
    EXPECT_EQ(a2.status, records::ACCT_VALIDATED);
    EXPECT_GE(a2.validationexpires, now + 2592000);
    EXPECT_LE(a2.validationexpires, now + 2592000 + 60);
    a.status = records::ACCT_VALIDATED;
    a.validationexpires = a2.validationexpires;
    b.validatedamount = 1250;
    EXPECT_EQ(usr, bytesof(a) + bytesof(b));
}

// Waits until the file holds `bytes` (the screen may show an edit before
// the utility has written it).
::testing::AssertionResult filebecomes(const std::string& path, const std::string& bytes)
{
    for (int i = 0; i < 1000; ++i) {
        if (hostbbs::exists(path) && hostbbs::readfile(path) == bytes) return ::testing::AssertionSuccess();
        usleep(10000);
    }
    return ::testing::AssertionFailure() << path << " holds \"" << (hostbbs::exists(path) ? hostbbs::readfile(path) : "")
                                         << "\"";
}

TEST(SysopTerminal, AnEditOnTheDoorSetUpScreenReachesTheConfiguration)
{
    SysopInTmux s;
    ASSERT_TRUE(s.tmux.waitfor(kTitle));
    // A first run: the defaults, and the file only once the screen is left.
    ASSERT_TRUE(pressandwait(s.tmux, "t", "Installation/Configuration"));
    ASSERT_TRUE(s.tmux.waitfor("Cost Per Block of Credits: $.50"));
    std::vector<std::string> rows = s.tmux.rows();
    EXPECT_EQ(rows[5], std::string(8, ' ') + "╔" + repeat("═", 62) + "╗");
    EXPECT_NE(rows[22].find("Edit Validation Sets"), std::string::npos);
    EXPECT_FALSE(hostbbs::exists(s.dir.path() + "VBOOTH.CFG"));
    s.tmux.keys({"Down", "Down", "Down", "Down", "Enter", "C-x"});
    s.tmux.type("3.00");
    s.tmux.keys({"Enter", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(s.tmux.waitfor("Visa (Y/n) ?"));
    EXPECT_NE(s.tmux.screen().find("Cost Per Block of Credits: $3.00"), std::string::npos);
    s.tmux.type("nyyyyyyy");
    ASSERT_TRUE(s.tmux.waitfor("Accept Which Cards       : MC AMEX Opt Disc Diners CB BC"));
    ASSERT_TRUE(pressandwait(s.tmux, "q", kTitle));
    EXPECT_TRUE(filebecomes(s.dir.path() + "VBOOTH.CFG",
                            "0\r\n\r\n3.00\r\n10.00\r\n20.00\r\n100.00\r\n.01\r\n0\r\n1024\r\n1024\r\n638\r\n0\r\n"));
    s.tmux.keys({"q"});
    std::optional<TmuxEnd> end = s.tmux.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    EXPECT_TRUE(end->terminalrestored);
}

TEST(SysopTerminal, AValidationSetMadeInTheUtilityIsOfferedByTheDoor)
{
    DoorTree tree;
    tree.prepare();
    TmuxTerminal t(TmuxOptions{{programpath("vsysop")}, {"LC_ALL=C.UTF-8"}, tree.bbs.doordir()});
    ASSERT_TRUE(t.waitfor(kTitle));
    ASSERT_TRUE(pressandwait(t, "t", "Installation/Configuration"));
    t.keys({"Up"});
    ASSERT_TRUE(pressandwait(t, "Enter", "[Select Which Set to Edit]"));
    t.keys({"Down"});
    ASSERT_TRUE(pressandwait(t, "Enter", "Edit Instant Validation Set 2"));
    for (int i = 0; i < 11; ++i) t.keys({"Down"});
    t.keys({"Enter", "C-x"});
    t.type("25.00");
    t.keys({"Enter", "Down", "Enter", "C-x"});
    t.type("Gold membership");
    t.keys({"Enter", "Down"});
    ASSERT_TRUE(pressandwait(t, "Enter", "Edit Validation Set #2 Description"));
    t.keys({"Enter"});
    t.type("Unlimited downloads");
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitfor("Unlimited downloads"));
    // The items again, the cost as entered.
    ASSERT_TRUE(pressandwait(t, "Escape", "Cost (Dollars): $25.00"));
    ASSERT_TRUE(pressandwait(t, "Escape", "2 Gold membership"));
    ASSERT_TRUE(pressandwait(t, "Escape", "Edit Validation Sets"));
    ASSERT_TRUE(pressandwait(t, "q", kTitle));
    t.keys({"q"});
    std::optional<TmuxEnd> end = t.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(hostbbs::readfile(tree.bbs.doordir() + "VALSETD.2"), "          Unlimited downloads");

    // The door, started afterwards, lists the set with its description.
    std::unique_ptr<PtyProgram> door = startdoor(tree.bbs, 1);
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    door->send("C");
    ASSERT_TRUE(door->waitforplain(wire("\r\n1) Gold membership\r\n   Total Cost (incl. tax): $25.00"
                                        "\n          Unlimited downloads")));
    ASSERT_TRUE(door->waitforplain(wire("[Hit a key] ")));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

TEST(SysopCommandLine, HelpVersionAndUnknownArguments)
{
    struct Case {
        std::vector<std::string> args;
        std::string shows;
        int code;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: vsysop [--help | --version]", 0},
        {{"--version"}, "vsysop (CreditBooth) 2.20b", 0},
        {{"--verbose"}, "vsysop: unknown argument \"--verbose\"", 2},
        {{"--help", "x"}, "Usage: vsysop", 2},
    };
    for (const Case& c : cases) {
        PtyOptions o;
        o.argv = {programpath("vsysop")};
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        PtyProgram p(o);
        EXPECT_TRUE(p.waitforplain(c.shows)) << c.args[0];
        EXPECT_EQ(p.exitcode(), c.code) << c.args[0];
    }
}

}  // namespace
