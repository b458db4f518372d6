// The door's start-up and main menu as a caller meets them: the door runs in a
// pseudo-terminal under a host BBS tree, started the way the host starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "support/doortree.h"
#include "support/filebytes.h"

using namespace testing_support;

namespace {

constexpr const char* kValidateLine = "Validate your account to use the CreditBooth";
constexpr const char* kInstantLine = "INSTANT Account Upgrades";

// Builds a record that only the alias, status flags and validated amount tell apart; the real name
// differs from the host's caller name, so the door can only match it by alias.
records::AccountRecord account(const std::string& alias, std::uint32_t status, records::Cents amount) {
    records::AccountRecord a;
    a.alias = alias;
    a.realname = "John Q Caller";
    a.state = "CA";
    a.cardtype = "VISA";
    a.status = status;
    a.validatedamount = amount;
    a.validationexpires = 2000000000;  // 2033: not lapsed
    return a;
}

// Ends before the main menu: what the caller sees and the exit code the host gets.
struct EarlyEnd {
    // Used by PrintTo and by the suite's name generator, so it must be a valid test name: letters,
    // digits and underscores only.
    const char* name;
    // May be null (Usage, NoDropFile); the test checks before calling it.
    std::function<void(DoorTree&)> setup;
    std::vector<std::string> args;
    // Matched as a substring of the plain screen text, so a prefix such as "Can't open " is
    // enough.
    const char* expected;
    int code;
    // The line the sysop's log gets on standard error (none when empty).
    std::function<std::string(const DoorTree&)> err = nullptr;
};

// Lets gtest print a failing parameter by its name instead of a byte dump of the struct.
void PrintTo(const EarlyEnd& e, std::ostream* os) { *os << e.name; }

class DoorEndsEarly : public ::testing::TestWithParam<EarlyEnd> {};

// Each case must end before the main menu; the absence of "Command:" from all plain output proves
// the menu never drew.
TEST_P(DoorEndsEarly, ShowsWhyAndExits) {
    const EarlyEnd& e = GetParam();
    DoorTree t;
    if (e.setup) e.setup(t);
    auto door = t.start(e.args);
    EXPECT_TRUE(door->waitforplain(e.expected));
    EXPECT_EQ(door->exitcode(), e.code);
    EXPECT_EQ(door->plain().find("Command:"), std::string::npos) << door->plain();
    // Standard error is compared exactly; when `err` is null it must be empty.
    EXPECT_EQ(door->errors(), e.err ? e.err(t) : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Startup, DoorEndsEarly,
    ::testing::Values(
        EarlyEnd{"Guest", [](DoorTree& t) { t.caller.name = "Guesthouse Jim"; }, {},
                 "Guest accounts not allowed in here!", 0},
        EarlyEnd{"NoConfig", [](DoorTree& t) { t.cfg.reset(); }, {}, "Error opening config file", 1,
                 [](const DoorTree& t) {
                     return "vbooth: cannot open the configuration " + t.bbs.doordir() +
                            "VBOOTH.CFG: No such file or directory\n";
                 }},
        EarlyEnd{"Usage", nullptr, {"/?"}, "Usage: VBOOTH", 0},
        // A node directory named on the command line replaces SBBSNODE.
        EarlyEnd{"NoDropFile", nullptr, {"nosuchnode"}, "Can't open nosuchnode", 1,
                 [](const DoorTree& t) {
                     // The expected path joins the door directory to the relative name from the
                     // command line, with a slash added after "nosuchnode".
                     return "vbooth: cannot open the drop file " + t.bbs.doordir() +
                            "nosuchnode/XTRN.DAT: No such file or directory (node directory \"nosuchnode/\" from "
                            "the command line)\n";
                 }},
        // Cut to 127 bytes, the line would name another directory.
        EarlyEnd{"OverlongControlDirectory",
                 [](DoorTree& t) { t.caller.ctrldir = t.bbs.ctrldir() + std::string(130, 'c') + "/"; }, {},
                 "Can't open ", 1,
                 [](const DoorTree& t) {
                     // The control directory is more than 127 bytes (130 'c's plus the slash), so
                     // the door refuses the drop file rather than cutting the line.
                     return "vbooth: cannot use the drop file " + t.bbs.nodedir(1) +
                            "XTRN.DAT: File name too long (line 5 names a directory longer than 127 bytes)\n";
                 }},
        EarlyEnd{"NoNodeFile",
                 [](DoorTree& t) { std::filesystem::remove(t.bbs.ctrldir() + "NODE.DAB"); }, {},
                 "Error opening", 1,
                 [](const DoorTree& t) {
                     // The drop file is intact here; only the node file in the control directory
                     // is missing.
                     return "vbooth: cannot open the node file " + t.bbs.ctrldir() +
                            "NODE.DAB: No such file or directory\n";
                 }},
        EarlyEnd{"NoUserFile",
                 [](DoorTree& t) { std::filesystem::remove(t.bbs.datadir() + "USER/NAME.DAT"); }, {},
                 "Error opening", 1,
                 [](const DoorTree& t) {
                     return "vbooth: cannot open the user-name file " + t.bbs.datadir() +
                            "USER/NAME.DAT: No such file or directory\n";
                 }},
        EarlyEnd{"UnreadableDropFile",
                 [](DoorTree& t) {
                     // A directory where the drop file should be: it exists
                     // but cannot be read, and the reason says so.
                     std::filesystem::create_directory(t.bbs.nodedir(2) + "XTRN.DAT");
                 },
                 {"../NODE2"}, "Can't open ../NODE2/XTRN.DAT", 1,
                 [](const DoorTree& t) {
                     // The path keeps its "../" form unresolved, and the reason comes from the
                     // system: the entry is a directory, so it cannot be read as a file.
                     return "vbooth: cannot open the drop file " + t.bbs.doordir() +
                            "../NODE2/XTRN.DAT: Is a directory (node directory \"../NODE2/\" from the command "
                            "line)\n";
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the node directory came from decides what the sysop has to mend:
// the host's SBBSNODE, the door's command line, or neither.
TEST(Startup, MissingDropFileNamesWhereTheNodeDirectoryCameFrom) {
    DoorTree t;
    // The tree is prepared first and the drop file removed afterwards, so every case below fails
    // at the drop file and at nothing earlier.
    t.prepare();
    std::filesystem::remove(t.bbs.nodedir(1) + "XTRN.DAT");
    const std::string missing = ": No such file or directory";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::vector<std::string> unset;
        std::string err;
    };
    // First case: the node directory comes from SBBSNODE; second: from the argument with SBBSNODE
    // unset; third: /UTF8 is an option, not a directory, so with neither source the door looks in
    // its own directory.
    const Case cases[] = {
        {{}, {"SBBSNODE=" + t.bbs.nodedir(1)}, {},
         "vbooth: cannot open the drop file " + t.bbs.nodedir(1) + "XTRN.DAT" + missing + " (node directory \"" +
             t.bbs.nodedir(1) + "\" from SBBSNODE)\n"},
        {{t.bbs.nodedir(1)}, {}, {"SBBSNODE"},
         "vbooth: cannot open the drop file " + t.bbs.nodedir(1) + "XTRN.DAT" + missing + " (node directory \"" +
             t.bbs.nodedir(1) + "\" from the command line)\n"},
        {{"/UTF8"}, {}, {"SBBSNODE"},
         "vbooth: cannot open the drop file " + t.bbs.doordir() + "XTRN.DAT" + missing +
             " (no node directory: SBBSNODE is not set and none was given on the command line)\n"},
    };
    for (const Case& c : cases) {
        // Built by hand rather than through t.start so each case can set and unset environment
        // variables; the working directory is the door directory, which the third case relies on.
        PtyOptions o;
        o.argv = {programpath("vbooth")};
        o.argv.insert(o.argv.end(), c.args.begin(), c.args.end());
        o.env = c.env;
        o.unsetenv = c.unset;
        o.cwd = t.bbs.doordir();
        o.errfile = t.tmp.path() + "stderr.txt";
        PtyProgram door(o);
        // The screen message is awaited before the exit code, and stderr goes to the errfile,
        // which `errors()` reads back.
        EXPECT_TRUE(door.waitforplain("Can't open "));
        EXPECT_EQ(door.exitcode(), 1);
        EXPECT_EQ(door.errors(), c.err);
    }
}

// --help and --version as the only argument; they are no node directories.
// With other arguments "--help" is a node directory as any word is.
TEST(Startup, HelpAndVersion) {
    DoorTree t;
    auto help = t.start({"--help"});
    EXPECT_EQ(help->exitcode(), 0);
    // rfind with position 0 only matches at the start, so this asserts the help text begins with
    // the usage line.
    EXPECT_EQ(help->output().rfind("Usage: vbooth [NODEDIR] [OPTION]...\n", 0), 0u) << help->output();
    for (const char* part : {"  /C=x  ", "  /NOCHECK  ", "  /LEVEL=n  ", "  /EXTRA=n  ", "  /UTF8  ", "  /?  ",
                             "  --help  ", "  --version  ", "Environment:", "  SBBSNODE  ", "Exit status:", "  0  ",
                             "  1  ", "vbooth(1)"})
        EXPECT_NE(help->output().find(part), std::string::npos) << part;
    // Help is plain text for a terminal or a pipe: no escape sequences at all.
    EXPECT_EQ(help->output().find('\x1b'), std::string::npos);

    auto version = t.start({"--version"});
    EXPECT_EQ(version->exitcode(), 0);
    EXPECT_EQ(version->output(), "vbooth (CreditBooth) 2.20c\n");

    // A second argument makes "--help" an ordinary node directory, so the door tries to open
    // "--help/XTRN.DAT" and fails with exit code 1.
    auto asdir = t.start({"--help", "/NOCHECK"});
    EXPECT_TRUE(asdir->waitforplain("Can't open --help/XTRN.DAT"));
    EXPECT_EQ(asdir->exitcode(), 1);
}

TEST(Startup, UsageOnlyAsFirstArgument) {
    DoorTree t;
    // "/?" is only the usage switch as the first argument; here it is ignored and the door reaches
    // the menu.
    auto door = t.start({"/NOCHECK", "/?"});
    EXPECT_TRUE(door->waitforplain("Command: "));
    EXPECT_EQ(door->plain().find("Usage:"), std::string::npos);
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

// Which menu lines a caller sees follows the configuration and the record.
struct MenuCase {
    // Used as the test name through PrintTo and the name generator.
    const char* name;
    std::uint16_t options;
    records::Cents maxinstant;
    std::vector<records::AccountRecord> accounts;
    // Whether kValidateLine must appear on the menu.
    bool validateline;
    // Whether kInstantLine must appear on the menu.
    bool instantline;
};

void PrintTo(const MenuCase& m, std::ostream* os) { *os << m.name; }

class MainMenuLines : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MainMenuLines, FollowConfigurationAndRecord) {
    const MenuCase& m = GetParam();
    DoorTree t;
    t.cfg->options = m.options;
    t.cfg->maxinstant = m.maxinstant;
    // With no accounts the account file is not written, so the caller starts as new.
    if (!m.accounts.empty()) t.bbs.writeaccounts(m.accounts);
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    std::string screen = door->plain();
    EXPECT_NE(screen.find("Help with using Vorlan CreditBooth"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Cost of account upgrades"), std::string::npos) << screen;
    // Compares presence with the expected flag, so a case fails both when the line is missing and
    // when it is shown wrongly.
    EXPECT_EQ(screen.find(kValidateLine) != std::string::npos, m.validateline) << screen;
    EXPECT_EQ(screen.find(kInstantLine) != std::string::npos, m.instantline) << screen;
    EXPECT_NE(screen.find("Quit back to Test BBS"), std::string::npos) << screen;
    // Keys for lines that are not shown do nothing.
    if (!m.validateline) door->send("V");
    if (!m.instantline) door->send("I");
    door->send("Q");
    EXPECT_TRUE(door->waitforplain("Returning you to Test BBS"));
    EXPECT_EQ(door->exitcode(), 0);
}

constexpr std::uint16_t kCards = records::OPT_VISA | records::OPT_MASTERCARD | records::OPT_AMEX;

// Worked cases: a new caller sees the instant line only when maxinstant is above 0; callout mode
// shows it even with maxinstant 0; an account that has used its grant and has 0 left loses it
// despite maxinstant 2000, while 500 left keeps it with maxinstant 0.
INSTANTIATE_TEST_SUITE_P(
    Startup, MainMenuLines,
    ::testing::Values(
        MenuCase{"NewCallerWithInstantAllowance", kCards, 2000, {}, true, true},
        MenuCase{"NewCallerWithoutInstantAllowance", kCards, 0, {}, true, false},
        MenuCase{"Callout", kCards | records::OPT_CALLOUT, 0, {}, false, true},
        MenuCase{"NoValidationRequired", kCards | records::OPT_NOVALIDATION, 0, {}, false, true},
        MenuCase{"ValidatedAndSpent", kCards, 2000,
                 {account("John Caller", records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED, 0)}, false, false},
        MenuCase{"ValidatedWithAllowance", kCards, 0,
                 {account("John Caller", records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED, 500)}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The allowance settled at start-up is written back into an existing record
// before the menu shows.
struct AllowanceCase {
    const char* name;
    std::uint16_t options;
    // The caller's record as written before start-up.
    records::AccountRecord before;
    // The record start-up must write back in the same slot.
    records::AccountRecord after;
};

void PrintTo(const AllowanceCase& a, std::ostream* os) { *os << a.name; }

class StartupAllowance : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(StartupAllowance, IsSavedInTheAccountFile) {
    const AllowanceCase& a = GetParam();
    DoorTree t;
    t.cfg->options = a.options;
    t.cfg->minpurchase = 1000;
    // These two values give the worked amounts below: a new grant equals maxinstant (2000);
    // callout gives 1000 + 10000 = 11000.
    t.cfg->maxinstant = 2000;
    records::AccountRecord other = account("Somebody Else", 0, 700);
    // Another record comes first, so the caller's record sits in the second slot, and the check
    // also proves the first is rewritten byte for byte unchanged.
    t.bbs.writeaccounts({other, a.before});
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    // Checked as soon as the menu shows, before Q, so the record is saved at start-up and not only
    // on exit.
    EXPECT_EQ(t.doorfile("VORLAN.USR"), bytesof(other) + bytesof(a.after));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}

// Derives the expected record from `before`, so every field the door must keep as read stays
// identical.
AllowanceCase allowance(const char* name, std::uint16_t options, records::AccountRecord before, std::uint32_t status,
                        records::Cents amount) {
    records::AccountRecord after = before;
    after.alias = "John Caller";  // the record takes the caller's name as the host spells it
    after.status = status;
    after.validatedamount = amount;
    return {name, options, before, after};
}

// GrantedOnce: status 0 with 0 becomes INSTANTGRANTED with 2000, and the alias stored as "JOHN
// CALLER" is still taken as the caller's. Callout: the 350 left over is replaced, not added to.
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupAllowance,
    ::testing::Values(
        // maxinstant is granted once per account...
        allowance("GrantedOnce", kCards, account("JOHN CALLER", 0, 0), records::ACCT_INSTANTGRANTED, 2000),
        // ...and not again once spent.
        allowance("NotGrantedTwice", kCards, account("John Caller", records::ACCT_INSTANTGRANTED, 0),
                  records::ACCT_INSTANTGRANTED, 0),
        // In callout mode the allowance is minpurchase + 100.00 at every start.
        allowance("Callout", kCards | records::OPT_CALLOUT,
                  account("John Caller", records::ACCT_INSTANTGRANTED, 350), records::ACCT_INSTANTGRANTED, 11000)),
    [](const auto& info) { return std::string(info.param.name); });

// The help file is removed while the door runs, so the second H proves it is opened on each
// request, and lowercase keys work as uppercase do.
TEST(Startup, HelpTextAndMissingHelp) {
    DoorTree t;
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("H");
    EXPECT_TRUE(door->waitforplain("CreditBooth help text."));
    EXPECT_TRUE(door->waitforplain("Command: "));
    std::filesystem::remove(t.bbs.doordir() + "VBOOTH.HLP");
    door->send("h");
    EXPECT_TRUE(door->waitforplain("File not Found: VBOOTH.HLP"));
    EXPECT_TRUE(door->waitforplain("Command: "));
    door->send("q");
    EXPECT_TRUE(door->waitforplain("Returning you to Test BBS"));
    EXPECT_EQ(door->exitcode(), 0);
}

// A hang-up at the menu is a normal end for the host: exit code 0.
TEST(Startup, CallerHangingUpEndsTheDoor) {
    DoorTree t;
    auto door = t.start();
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->hangup();
    EXPECT_EQ(door->exitcode(), 0);
}

// INTRSBBS.DAT is written before prepare, and by the time the menu shows the door has removed it.
TEST(Startup, NodeDirectoryAsArgumentAndIntrsbbsConsumed) {
    DoorTree t;
    t.bbs.writeintrsbbs(1, "12345");
    t.prepare();
    PtyOptions o;
    o.argv = {programpath("vbooth"), t.bbs.nodedir(1)};
    // SBBSNODE is unset so the node directory can only come from the argument.
    o.unsetenv = {"SBBSNODE"};
    o.cwd = t.bbs.doordir();
    PtyProgram door(o);
    ASSERT_TRUE(door.waitforplain("Command: "));
    EXPECT_FALSE(hostbbs::exists(t.bbs.nodedir(1) + "INTRSBBS.DAT"));
    door.send("Q");
    EXPECT_EQ(door.exitcode(), 0);
}

}  // namespace

// A BBS installed deep in the file system: the drop file names control and
// data directories longer than 40 bytes, and the door finds its node file and
// user file there.
TEST(Startup, DeepHostDirectories) {
    hostbbs::TempDir tmp("vb");
    hostbbs::HostBbs bbs(tmp.path() + "srv/bulletin-board/installation/multinode", 2);
    // Both host directories must be longer than 40 bytes, or this test would not exercise long
    // paths.
    ASSERT_GT(bbs.ctrldir().size(), 40u);
    ASSERT_GT(bbs.datadir().size(), 40u);
    hostbbs::Caller caller;
    caller.programs = {"CreditBooth"};
    bbs.writeusers({"The Sysop", caller.name});
    bbs.writenodes();
    bbs.writeconfig(records::DoorConfig{});
    bbs.writedropfile(1, caller);
    std::string drop = bbs.dropfile(1, caller);
    // The drop file carries the control and data directories whole on consecutive CRLF lines, so
    // the door must read them at full length.
    ASSERT_NE(drop.find("\r\n" + bbs.ctrldir() + "\r\n" + bbs.datadir() + "\r\n"), std::string::npos) << drop;

    auto door = startdoor(bbs, 1);
    ASSERT_TRUE(door->waitforplain("Command: "));
    door->send("Q");
    EXPECT_EQ(door->exitcode(), 0);
}
