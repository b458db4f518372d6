// The shared-mode open and its retry schedule, showing files, the user-name
// file lookups, the number and text helpers and the tick-counted wait.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "kit/shared.h"
#include "kit/usernames.h"
#include "support/scriptterminal.h"

using testing_support::ScriptClock;
using testing_support::ScriptKit;

namespace {

// What the caller receives for a text: the console writes each line feed as CR LF.
std::string screen(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A clock whose sleeps let another node's open go after a number of them.
struct ReleasingClock : ScriptClock {
    platform::File* holder = nullptr;
    int releaseafter = 0;  // 0: never
    int sleeps = 0;
    void sleepms(unsigned ms) override {
        ScriptClock::sleepms(ms);
        if (++sleeps == releaseafter) holder->close();
    }
};

struct Files : ScriptKit {
    hostbbs::TempDir tmp{"shared"};
    ReleasingClock sleeper;
    Files() {
        kit.clock = &sleeper;
        kit.session.screenmode = 0;
    }
    std::string path(const char* name) const { return tmp.path() + name; }
};

TEST(Nopen, RetriesADeniedOpenAndReportsLongCollisions) {
    // The first ten retries follow at once, every later one after a wait, so
    // releasing the file after k waits lets retry 10 + k succeed.
    struct Case {
        int releaseafter;
        bool opened;
        std::string shown;
    };
    const Case cases[] = {
        {10, true, ""},  // retry 20
        {15, true, ""},  // retry 25
        {16, true, "\r\nNOPEN COLLISION - File: @ Count: 26\r\n"},
        {20, true, "\r\nNOPEN COLLISION - File: @ Count: 30\r\n"},
        {40, true, "\r\nNOPEN COLLISION - File: @ Count: 50\r\n"},
        {0, false, "\a\r\nNOPEN: ACCESS DENIED\r\n\a"},
    };
    for (const Case& c : cases) {
        Files f;
        std::string path = f.path("VORLAN.USR");
        hostbbs::writefile(path, "data");
        platform::File other = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
        ASSERT_TRUE(other.valid());
        f.sleeper.holder = &other;
        f.sleeper.releaseafter = c.releaseafter;

        platform::File mine = kit::nopen(f.kit, path, platform::ACC_READWRITE);
        EXPECT_EQ(mine.valid(), c.opened) << c.releaseafter;
        std::string shown = c.shown;
        if (auto at = shown.find('@'); at != std::string::npos) shown.replace(at, 1, path);
        EXPECT_EQ(f.term.out, screen(shown)) << c.releaseafter;
        EXPECT_EQ(f.sleeper.sleeps, c.opened ? c.releaseafter : 40);
    }
}

TEST(Nopen, ReadersShareAndOtherErrorsFailAtOnce) {
    Files f;
    std::string path = f.path("VBOOTH.CFG");
    hostbbs::writefile(path, "cfg");
    platform::File reader = kit::nopen(f.kit, path, platform::ACC_READ);
    EXPECT_TRUE(kit::nopen(f.kit, path, platform::ACC_READ).valid());
    EXPECT_FALSE(kit::nopen(f.kit, f.path("MISSING.DAT"), platform::ACC_READ).valid());
    EXPECT_EQ(f.sleeper.sleeps, 0);
    EXPECT_EQ(f.term.out, "");

    // Create and append pass through to the open.
    std::string log = f.path("VERROR.LOG");
    for (const char* line : {"one\r\n", "two\r\n"}) {
        platform::File w = kit::nopen(f.kit, log, platform::ACC_WRITE | platform::ACC_CREATE | platform::ACC_APPEND);
        ASSERT_TRUE(w.valid());
        w.write(std::string_view(line));
    }
    EXPECT_EQ(hostbbs::readfile(log), "one\r\ntwo\r\n");
}

TEST(Printfile, ShowsTheWholeFileWithItsCodes) {
    Files f;
    std::string big(70000, 'x');  // beyond what one 16-bit buffer held
    hostbbs::writefile(f.path("VBOOTH.HLP"), "\x01hHelp\r\n" + big);
    kit::printfile(f.kit, f.path("vbooth.hlp"));
    // Lines of the file end CR LF; the console writes every line feed as CR LF.
    EXPECT_EQ(f.term.take(), "\r\nHelp\r\r\n" + big);
    EXPECT_EQ(f.kit.con.abortflag, 0);
}

TEST(Printfile, MissingFileIsReportedUnderItsUpperCasePath) {
    Files f;
    kit::printfile(f.kit, f.path("nofile.txt"));
    std::string upper = f.path("nofile.txt");
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(f.term.out, "\r\n" + screen("File not Found: " + upper + "\r\n"));
}

TEST(Takeback, FindsItsBytesAfterTheSysopClearedWhatLayBefore) {
    // A door appends an invoice; before its order fails and the invoice is
    // taken back, another door appends one, and the sysop clears the part of
    // the file seen before the first: the invoice has moved up.
    Files f;
    std::string path = f.path("VORLAN.INV");
    hostbbs::writefile(path, "seen\f");
    kit::Appended mine;
    ASSERT_EQ(kit::appendwhole(f.kit, path, "mine\f", &mine), kit::AppendResult::done);
    ASSERT_EQ(kit::appendwhole(f.kit, path, "other\f"), kit::AppendResult::done);
    hostbbs::writefile(path, "mine\fother\f");
    EXPECT_TRUE(kit::takeback(f.kit, mine));
    EXPECT_EQ(hostbbs::readfile(path), "other\f");
    // Bytes that are nowhere (changed in place since) cannot be taken back;
    // a file the sysop deleted has taken them along.
    ASSERT_EQ(kit::appendwhole(f.kit, path, "mine again\f", &mine), kit::AppendResult::done);
    hostbbs::writefile(path, "other\fMINE again\f");
    EXPECT_FALSE(kit::takeback(f.kit, mine));
    std::filesystem::remove(path);
    EXPECT_TRUE(kit::takeback(f.kit, mine));
    EXPECT_FALSE(hostbbs::exists(path));
}

// USER\NAME.DAT in a data directory of its own.
struct Names : Files {
    Names(const std::vector<std::string>& names, int width = 25) {
        std::filesystem::create_directories(tmp.path() + "USER");
        kit.session.datadir = tmp.path();
        kit.namewidth = width;
        std::string bytes;
        for (const auto& n : names) {
            std::string rec = n;
            rec.resize(std::size_t(width), '\x03');
            bytes += rec + "\r\n";
        }
        hostbbs::writefile(tmp.path() + "USER/NAME.DAT", bytes);
    }
};

TEST(UserNames, NamesByNumber) {
    for (int width : {25, 30}) {
        Names f({"John Caller", "", "The Sysop"}, width);
        EXPECT_EQ(kit::username(f.kit, 1), "John Caller");
        EXPECT_EQ(kit::username(f.kit, 2), "DELETED USER");
        EXPECT_EQ(kit::username(f.kit, 3), "The Sysop");
        EXPECT_EQ(kit::username(f.kit, 4), "UNKNOWN USER");
        EXPECT_EQ(f.term.out, "");
        EXPECT_EQ(kit::username(f.kit, 0), "UNKNOWN USER");
        EXPECT_EQ(f.term.take(), screen("\ausername: called with zero usernumber\r\n"));

        EXPECT_EQ(kit::usernumber(f.kit, "the sysop"), 3) << width;
        EXPECT_EQ(kit::usernumber(f.kit, "JOHN CALLER"), 1);
        EXPECT_EQ(kit::usernumber(f.kit, "John"), 0);
    }
    Names empty({});
    EXPECT_EQ(kit::username(empty.kit, 1), "UNKNOWN USER");
    EXPECT_EQ(kit::usernumber(empty.kit, "John Caller"), 0);
}

TEST(UserNames, BigFileIsSearchedAsFarAsUserNumbersGo) {
    // User numbers are 16-bit: user 65535 is the last a number can name.
    for (int width : {25, 30}) {
        std::vector<std::string> names(70000, "Member");
        names[65534] = "Last Numbered";
        names[65535] = "Beyond Numbers";
        Names f(names, width);
        EXPECT_EQ(kit::usernumber(f.kit, "last numbered"), 65535) << width;
        EXPECT_EQ(kit::usernumber(f.kit, "Beyond Numbers"), 0) << width;
        EXPECT_EQ(kit::username(f.kit, 65535), "Last Numbered");
    }
    // A record cut short at the end of the file is no user.
    Names cut({"John Caller", "The Sysop"});
    std::string path = cut.tmp.path() + "USER/NAME.DAT";
    hostbbs::writefile(path, hostbbs::readfile(path).substr(0, 27 + 20));
    EXPECT_EQ(kit::usernumber(cut.kit, "The Sysop"), 0);
    EXPECT_EQ(kit::usernumber(cut.kit, "John Caller"), 1);
}

TEST(UserNames, MissingFileIsReported) {
    Files f;
    f.kit.session.datadir = f.tmp.path();
    EXPECT_EQ(kit::username(f.kit, 1), "UNKNOWN USER");
    EXPECT_EQ(kit::usernumber(f.kit, "x"), 0);
    std::string path = f.tmp.path() + "USER\\NAME.DAT";
    EXPECT_EQ(f.term.out, screen("\ausername: couldn't open " + path + "\r\n\ausernumber: couldn't open " + path + "\r\n"));
}

TEST(Helpers, NumbersAndTexts) {
    for (auto [v, text] : {std::pair<std::uint32_t, const char*>{0, "0"}, {999, "999"}, {1000, "1,000"},
                           {123456, "123,456"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"}})
        EXPECT_EQ(kit::withcommas(v), text);

    for (auto [text, v] : {std::pair<const char*, std::uint32_t>{"1A", 26}, {"7fff", 32767}, {"FFFFFFFF", 0xFFFFFFFF},
                           {"12 34", 0x12}, {"", 0}, {"0x10", 0x1110}})
        EXPECT_EQ(kit::hextolong(text), v) << text;

    for (auto [in, out] : {std::pair<const char*, const char*>{"name  \r\n", "name"}, {"a\tb  ", "a"},
                           {" \x03\x03", ""}, {"  lead", "  lead"}}) {
        std::string s = in;
        EXPECT_EQ(kit::trimright(s), std::string(out).size());
        EXPECT_EQ(s, out);
    }
}

TEST(Helpers, FileExistsAndSizeOfRegularFiles) {
    Files f;
    hostbbs::writefile(f.path("1234.REQ"), "12345");
    std::filesystem::create_directories(f.path("DIR.REQ"));
    EXPECT_EQ(kit::fileexists(f.path("*.req")), 1);
    EXPECT_EQ(kit::fileexists(f.path("dir.req")), 0);
    EXPECT_EQ(kit::filesize(f.path("1234.req")), 5);
    EXPECT_EQ(kit::filesize(f.path("9999.REQ")), -1);
}

TEST(TimedWait, WholeTicksCappedAtThirtySeconds) {
    for (auto [ms, slept] : {std::pair<unsigned, unsigned long>{0, 55}, {50, 55}, {64, 55}, {65, 110},
                             {1000, 19 * 55}, {30000, 546 * 55}, {65535, 546 * 55}}) {
        ScriptKit s;
        kit::timedwait(s.kit, std::uint16_t(ms));
        EXPECT_EQ(s.clock.slept, slept) << ms;
    }
}

TEST(TimedWait, CtrlBreakEndsItAndStillCounts) {
    ScriptKit s;
    s.term.breakpending = true;
    kit::timedwait(s.kit, 30000);
    EXPECT_EQ(s.clock.slept, 55u);
    EXPECT_EQ(s.kit.con.abortflag, 1);
}

}  // namespace
