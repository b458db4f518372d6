// Start-up from the host's files: every drop-file line into its field, the
// directories (relative, long, without separator), INTRSBBS.DAT consumed,
// short drop files, the user-name file's width and the fatal ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/dropfile.h"
#include "support/scriptterminal.h"

using hostbbs::Caller;
using testing_support::ProgramEnded;
using testing_support::ScriptKit;

namespace {

struct Start : ScriptKit {
    hostbbs::TempDir tmp{"dropfile"};
    hostbbs::HostBbs bbs{tmp.path(), 4};
    Start() {
        bbs.writenodes();
        bbs.writeusers({"John Caller", "Jane Doe"});
    }
    // Runs start-up on the node as the door does; the exit code, or -1 when it went on.
    int load(int node = 2) {
        kit.session.nodedir = bbs.nodedir(node);
        try {
            kit::loadsession(kit);
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return -1;
    }
};

TEST(LoadSession, ReadsEveryLineIntoItsField) {
    Start s;
    Caller c;
    c.name = "John Caller\t(guest)";
    c.ctrldir = s.bbs.ctrldir();
    c.datadir = s.bbs.datadir();
    c.level = 200;  // above 127: a negative level, so below sysop level
    c.terminal = 'M';
    c.line15 = "AB";
    c.line16 = "Q";
    c.line21 = "7fff";
    c.line23 = "y";
    c.line24 = "N";
    c.linetexts = {"one", "two  ", "", "", "", "six"};
    c.hoststatusaddr = 0x12345678;
    c.programs = {"Tradewars  ", "", "Global War"};
    c.aftertexts14 = {"a1", "", "", "a4"};
    c.expiration = 0x5F5E0FF;
    c.releasemode = 3;
    c.aftertext7 = "last";
    s.bbs.writedropfile(2, c);
    ASSERT_EQ(s.load(), -1) << s.term.out;

    const kit::SessionData& d = s.kit.session;
    EXPECT_EQ(d.callername, "John Caller");
    EXPECT_EQ(d.systemname, "Test BBS");
    EXPECT_EQ(d.sysopname, "The Sysop");
    EXPECT_EQ(d.ctrldir, s.bbs.ctrldir());
    EXPECT_EQ(d.datadir, s.bbs.datadir());
    EXPECT_EQ(d.totalnodes, 4);
    EXPECT_EQ(d.nodenum, 2);
    EXPECT_EQ(d.timeleft, 3600);
    EXPECT_EQ(d.screenmode, 1);
    EXPECT_EQ(d.screenrows, 24);
    EXPECT_EQ(d.line12number, 1000);
    EXPECT_EQ(d.level, -56);
    EXPECT_EQ(d.line15text, "AB\n");  // untrimmed fields keep the line end
    EXPECT_EQ(d.line16char, 'Q');
    EXPECT_EQ(d.callernumber, 2);
    EXPECT_EQ(d.callerphone, "555-555-0123");
    EXPECT_EQ(d.line21hex, 0x7fff);
    EXPECT_EQ(d.line2324flags, 1);
    EXPECT_EQ(d.linetexts[1], "two");
    EXPECT_EQ(d.linetexts[5], "six");
    EXPECT_EQ(d.hoststatusaddr, 0x12345678u);
    EXPECT_EQ(d.programnames, (std::vector<std::string>{"Tradewars", "", "Global War"}));
    EXPECT_EQ(d.aftertexts[0], "a1\n");
    EXPECT_EQ(d.aftertexts[3], "a4\n");
    EXPECT_EQ(d.expiration, 0x5F5E0FFu);
    EXPECT_EQ(d.calleraddress, "1 Main Street");
    EXPECT_EQ(d.callerlocation, "Springfield");
    EXPECT_EQ(d.callerzip, "90210");
    EXPECT_EQ(d.releasemode, 3);
    EXPECT_EQ(d.aftertexts[6], "last\n");
    EXPECT_EQ(d.starttime, s.clock.t);
    EXPECT_TRUE(s.kit.nodefile.valid());
    EXPECT_EQ(s.kit.namewidth, 25);
}

TEST(LoadSession, TerminalLetterIsCaseSensitive) {
    for (auto [letter, mode] : {std::pair{'Y', 3}, {'M', 1}, {'y', 0}, {'m', 0}, {'N', 0}}) {
        Start s;
        Caller c;
        c.terminal = letter;
        s.bbs.writedropfile(2, c);
        ASSERT_EQ(s.load(), -1);
        EXPECT_EQ(s.kit.session.screenmode, mode) << letter;
    }
}

TEST(LoadSession, SettlesTheHostDirectories) {
    Start s;
    // A deep installation: a control directory of 120 bytes is kept whole.
    std::string deep = s.bbs.root() + "d";
    while (deep.size() < 119) deep += "d";
    deep += "/";
    ASSERT_EQ(deep.size(), 120u);
    std::filesystem::create_directories(deep);
    hostbbs::writefile(deep + "NODE.DAB", std::string(60, '\0'));
    // A data directory relative to the node directory; no separator at its end.
    std::filesystem::create_directories(s.bbs.nodedir(2) + "DATA/USER");
    hostbbs::writefile(s.bbs.nodedir(2) + "DATA/USER/NAME.DAT", "");

    Caller c;
    c.ctrldir = deep;
    c.datadir = ".\\DATA";
    s.bbs.writedropfile(2, c);
    std::string nodedir = s.bbs.nodedir(2);
    nodedir.pop_back();  // the start-up adds the separator
    s.kit.session.nodedir = nodedir;
    ASSERT_NO_THROW(kit::loadsession(s.kit)) << s.term.out;
    EXPECT_EQ(s.kit.session.nodedir, s.bbs.nodedir(2));
    EXPECT_EQ(s.kit.session.ctrldir, deep);
    EXPECT_EQ(s.kit.session.datadir, s.bbs.nodedir(2) + ".\\DATA/");
}

TEST(LoadSession, ShortDropFileLeavesTheRestZero) {
    Start s;
    Caller c;
    c.crlf = false;
    c.maxlines = 8;
    c.releasemode = 7;
    s.bbs.writedropfile(2, c);
    ASSERT_EQ(s.load(), -1);
    const kit::SessionData& d = s.kit.session;
    EXPECT_EQ(d.nodenum, 2);
    EXPECT_EQ(d.timeleft, 0);
    EXPECT_EQ(d.screenmode, 0);
    EXPECT_EQ(d.level, 0);
    EXPECT_EQ(d.callerphone, "");
    EXPECT_TRUE(d.programnames.empty());
    EXPECT_EQ(d.releasemode, 0);
}

TEST(LoadSession, IntrsbbsReplacesTheAddressOnceAndIsConsumed) {
    Start s;
    Caller c;
    c.hoststatusaddr = 1111;
    s.bbs.writedropfile(2, c);
    s.bbs.writeintrsbbs(2, "2222");
    ASSERT_EQ(s.load(), -1);
    EXPECT_EQ(s.kit.session.hoststatusaddr, 2222u);
    EXPECT_FALSE(hostbbs::exists(s.bbs.nodedir(2) + "INTRSBBS.DAT"));

    Start again;
    again.bbs.writedropfile(2, c);
    ASSERT_EQ(again.load(), -1);
    EXPECT_EQ(again.kit.session.hoststatusaddr, 1111u);
}

TEST(LoadSession, NameFileWidthFromItsFirstRecord) {
    for (int width : {25, 30}) {
        Start s;
        s.bbs.writeusers({"John Caller", "Jane Doe"}, width);
        s.bbs.writedropfile(2, Caller{});
        ASSERT_EQ(s.load(), -1);
        EXPECT_EQ(s.kit.namewidth, width);
    }
    // Too short to hold the 26th byte: the wide layout, as for any file
    // without a CR there.
    for (const char* head : {"", "x", "John Caller\x03\x03\r\n"}) {
        Start s;
        hostbbs::writefile(s.bbs.datadir() + "USER/NAME.DAT", head);
        s.bbs.writedropfile(2, Caller{});
        ASSERT_EQ(s.load(), -1);
        EXPECT_EQ(s.kit.namewidth, 30) << head;
    }
}

// A NUL in the caller's name would match another user's record ("John\0Public"
// as "John"), and escape codes in the names would reach other callers'
// screens: every byte below 32 of the text lines goes.
TEST(LoadSession, TextLinesLoseTheirControlBytes) {
    Start s;
    Caller c;
    c.name = std::string("John\0Public", 11);
    c.bbsname = "\x1b[2JTest\aBBS";
    c.sysopname = "The\x01Sysop";
    s.bbs.writedropfile(2, c);
    ASSERT_EQ(s.load(), -1) << s.term.out;
    EXPECT_EQ(s.kit.session.callername, "JohnPublic");
    EXPECT_EQ(s.kit.session.systemname, "[2JTestBBS");
    EXPECT_EQ(s.kit.session.sysopname, "TheSysop");
}

// A directory line longer than a directory is kept would have been cut to a
// prefix naming another directory: the drop file is refused instead.
TEST(LoadSession, OverlongDirectoryLineEndsTheStart) {
    for (bool data : {false, true}) {
        Start s;
        Caller c;
        std::string dir = s.bbs.ctrldir() + std::string(128, 'x') + "/";
        (data ? c.datadir : c.ctrldir) = dir;
        s.bbs.writedropfile(2, c);
        EXPECT_EQ(s.load(), 1) << data;
        EXPECT_EQ(s.term.out, "Can't open " + s.bbs.nodedir(2) + "XTRN.DAT\n");
    }
}

TEST(LoadSession, MissingHostFilesEndTheDoorWithCodeOne) {
    {
        Start s;  // no drop file
        EXPECT_EQ(s.load(), 1);
        EXPECT_EQ(s.term.out, "Can't open " + s.bbs.nodedir(2) + "XTRN.DAT\n");
    }
    {
        Start s;
        s.bbs.writedropfile(2, Caller{});
        std::filesystem::remove(s.bbs.ctrldir() + "NODE.DAB");
        EXPECT_EQ(s.load(), 1);
        // Through the console (after start-up's normal attribute), which writes
        // each line feed as CR LF.
        EXPECT_EQ(s.term.out, "\x1B[0m\r\r\n\aError opening " + s.kit.session.ctrldir + "NODE.DAB\r\r\n");
    }
    {
        Start s;
        s.bbs.writedropfile(2, Caller{});
        std::filesystem::remove(s.bbs.datadir() + "USER/NAME.DAT");
        EXPECT_EQ(s.load(), 1);
        // Printed directly.
        EXPECT_EQ(s.term.out, "\x1B[0m\r\n\aError opening " + s.kit.session.datadir + "USER\\NAME.DAT\r\n");
    }
}

}  // namespace
