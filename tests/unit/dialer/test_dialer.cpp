// The callout utility's pieces: its command line, the request names, the
// marker index of an invoice file, the in-place patch and the run lock.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialer/authoriser.h"
#include "dialer/commandline.h"
#include "dialer/dialer.h"
#include "dialer/lockfile.h"
#include "dialer/markerindex.h"
#include "dialer/putresponse.h"
#include "dialer/requests.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "support/invoicefile.h"
#include "support/scriptterminal.h"

namespace {

using hostbbs::readfile;
using hostbbs::writefile;
using testing_support::InvoiceFile;

TEST(DialerCommandLine, ArgumentsInTurn) {
    hostbbs::TempDir tmp("vdc");
    // The directory is made so that an argument starting with "/" can be told apart as an existing
    // directory rather than a switch.
    const std::string dir = tmp.path() + "TELEPC";
    std::filesystem::create_directories(dir);
    // As the cases expect: "/?" first asks only for usage, but after a directory it is the config
    // name "?"; a later plain argument replaces an earlier directory ("TP1" then "TP2" gives
    // "TP2"); a leading "/" or "-" is stripped from a config name; and an absolute path that is no
    // existing directory counts as a switch, so the missing one becomes a config name without its
    // first "/".
    struct Case {
        std::vector<std::string> args;
        bool usage;
        bool hasdirectory;
        std::string directory;
        std::string configname;
    } cases[] = {
        {{"/?"}, true, false, "", "TELEPC.CFG"},
        {{"/?", "C:\\TELEPC"}, true, false, "", "TELEPC.CFG"},
        {{}, false, false, "", "TELEPC.CFG"},
        {{"C:\\TELEPC", "/NODE2.CFG"}, false, true, "C:\\TELEPC", "NODE2.CFG"},
        {{"/NODE2.CFG", "TP1", "TP2", "-NODE3.CFG/"}, false, true, "TP2", "NODE3.CFG/"},
        {{"TP", "/?"}, false, true, "TP", "?"},
        // A Linux directory holds "/" and still is the directory.
        {{dir, "/NODE1.CFG"}, false, true, dir, "NODE1.CFG"},
        {{tmp.path() + "MISSING/"}, false, false, "", tmp.path().substr(1) + "MISSING/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        dialer::DialerArgs a = dialer::parsecommandline(c.args);
        EXPECT_EQ(a.usage, c.usage);
        EXPECT_EQ(a.hasdirectory, c.hasdirectory);
        EXPECT_EQ(a.directory, c.directory);
        EXPECT_EQ(a.configname, c.configname);
    }
}

TEST(DialerRequests, OnlyUserNumbersAreCalloutRequests) {
    // Only names of digits before a ".REQ" extension in either case are requests; an empty stem,
    // letters or a sign give the empty user.
    struct Case {
        const char* name;
        const char* user;
    } cases[] = {
        {"17.REQ", "17"}, {"3.req", "3"}, {"65535.REQ", "65535"}, {"VBOOTH.REQ", ""},
        {".REQ", ""},     {"1A.REQ", ""}, {"17.TXT", ""},         {"-1.REQ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(dialer::requestuser(c.name), c.user) << c.name;

    hostbbs::TempDir tmp("vdr");
    // VBOOTH.REQ and 7.TXT are files that findrequests must pass over, just as the directory
    // below.
    for (const char* name : {"12.REQ", "VBOOTH.REQ", "5.req", "7.TXT"}) writefile(tmp.path() + name, "x");
    std::filesystem::create_directories(tmp.path() + "9.REQ");  // directories are no requests
    std::vector<std::string> users;
    for (const dialer::Request& r : dialer::findrequests(tmp.path())) {
        EXPECT_EQ(r.path, tmp.path() + r.name);
        users.push_back(r.user);
    }
    // Sorted first, since the test does not rely on the order findrequests returns them in.
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<std::string>{"12", "5"}));
}

class MarkerIndexTest : public ::testing::Test {
protected:
    hostbbs::TempDir tmp{"vdm"};
    std::string path = tmp.path() + "PERM.INV";
    dialer::MarkerIndex index;

    // The file is opened afresh on every call but handed to the one index, so what it scanned and
    // which markers it gave out carry over between calls.
    std::optional<std::int64_t> take(const std::string& user) {
        platform::File f = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall);
        EXPECT_TRUE(f.valid());
        return index.take(f, user);
    }
};

TEST_F(MarkerIndexTest, FirstMarkerOfTheUserFirstAndEachOnlyOnce) {
    InvoiceFile inv;
    inv.add(1, 10);
    inv.add(2, 100);
    inv.add(3, 1);
    inv.add(4, 1, true, "ann@home 1 ");  // an at sign that is no marker
    inv.add(5, 1);
    inv.add(6, 2, false);
    writefile(path, inv.bytes);

    // User 1 gets its three markers in file order and then none; the at sign in invoice 4's name
    // is not one of them.
    EXPECT_EQ(take("1"), std::int64_t(inv.markers[2]));
    EXPECT_EQ(take("1"), std::int64_t(inv.markers[3]));
    EXPECT_EQ(take("1"), std::int64_t(inv.markers[4]));
    EXPECT_EQ(take("1"), std::nullopt);
    // "100" and "10" are told apart, so a user number matches only as a whole.
    EXPECT_EQ(take("100"), std::int64_t(inv.markers[1]));
    EXPECT_EQ(take("10"), std::int64_t(inv.markers[0]));
    EXPECT_EQ(take("2"), std::nullopt);
    // Invoice 6 was added without a marker, and "01" does not match user 1's markers.
    EXPECT_EQ(take("01"), std::nullopt);
}

// A door may append while a run goes on: a user not found yet is looked for
// in what the file gained, without reading it all again.
TEST_F(MarkerIndexTest, FindsMarkersAppendedDuringTheRun) {
    InvoiceFile inv;
    for (int i = 0; i < 50; ++i) inv.add(i, 20 + i);
    writefile(path, inv.bytes);
    EXPECT_EQ(take("20"), std::int64_t(inv.markers[0]));
    // After the first take the whole file has been scanned, so the later lookups rely on what was
    // already indexed.
    EXPECT_EQ(index.scanned(), std::int64_t(inv.bytes.size()));
    EXPECT_EQ(take("9"), std::nullopt);

    std::size_t before = inv.bytes.size();
    inv.add(50, 9);
    writefile(path, inv.bytes);
    EXPECT_EQ(take("9"), std::int64_t(inv.markers[50]));
    // The new marker lies past the old end, so it can only have been found in the appended bytes.
    EXPECT_GT(inv.markers[50], before);
    EXPECT_EQ(index.scanned(), std::int64_t(inv.bytes.size()));
}

TEST_F(MarkerIndexTest, MarkerAcrossTheReadPieces) {
    // The at sign, its STATUS lead and its tail around the 64 KiB boundary.
    const std::string lead = "\r\nSTATUS : ";
    for (std::size_t cut : {65536 - 1, 65536 - 4, 65536 - 9, 65536, 65536 + 1, 65536 + 5, 65536 + 11}) {
        SCOPED_TRACE(cut);
        // Each round rewrites the file from scratch, so the index forgets what it scanned before.
        index.reset();
        // The lead is 11 bytes, so with cut 65536 the x's fill 65525 bytes and the at sign sits at
        // offset 65536, which take must return.
        std::string bytes(cut - lead.size(), 'x');
        bytes += lead + "@4" + std::string(50, ' ') + "tail";
        writefile(path, bytes);
        EXPECT_EQ(take("4"), std::int64_t(cut));
    }

    // Small reads put every boundary somewhere in a marker; a file that ends
    // within a marker's lead is looked at again once it has grown.
    InvoiceFile inv;
    inv.add(1, 4);
    inv.add(2, 12);
    inv.add(3, 4);
    for (std::size_t chunk = 1; chunk <= 40; ++chunk) {
        SCOPED_TRACE(chunk);
        dialer::MarkerIndex small(chunk);
        auto takesmall = [&](const std::string& user) {
            platform::File f = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall);
            return small.take(f, user);
        };
        // The file stops five bytes before the first marker, inside its lead, so nothing is found
        // until the full file is written below.
        writefile(path, inv.bytes.substr(0, inv.markers[0] - 5));
        EXPECT_EQ(takesmall("4"), std::nullopt);
        writefile(path, inv.bytes);
        EXPECT_EQ(takesmall("4"), std::int64_t(inv.markers[0]));
        EXPECT_EQ(takesmall("12"), std::int64_t(inv.markers[1]));
        EXPECT_EQ(takesmall("4"), std::int64_t(inv.markers[2]));
        EXPECT_EQ(takesmall("4"), std::nullopt);
    }
}

// A caller's own invoice holds what they typed: "@7 " in the name or the
// street must not draw the answer meant for user 7, whose real marker opens
// the STATUS line of another invoice.
TEST_F(MarkerIndexTest, OnlyTheStatusLineHoldsAMarker) {
    // The holder's name itself reads "STATUS : @7 Holder", so the fake marker sits in the name as
    // well as in the street.
    testing_support::Invoice mine = testing_support::invoicetext(1, 5, true, "STATUS : @7 Holder");
    std::size_t street = mine.bytes.find("1 Main Street");
    ASSERT_NE(street, std::string::npos);
    mine.bytes.replace(street, 1, "@7");  // "@7 Main Street"
    // Replacing one byte with two shifts everything after the street by one, the real marker
    // included.
    mine.marker += 1;
    testing_support::Invoice theirs = testing_support::invoicetext(2, 7);
    writefile(path, mine.bytes + theirs.bytes);

    // User 7's only true marker is in the second invoice, at its own offset plus the length of the
    // first.
    EXPECT_EQ(take("7"), std::int64_t(mine.bytes.size() + theirs.marker));
    EXPECT_EQ(take("7"), std::nullopt);
    EXPECT_EQ(take("5"), std::int64_t(mine.marker));
}

// The sysop deleted VORLAN.INV and a door began a new one: positions of the
// old file are never written on.
TEST_F(MarkerIndexTest, ReplacedFileIsReadAfresh) {
    InvoiceFile old;
    for (int i = 0; i < 4; ++i) old.add(i, 3);
    writefile(path, old.bytes);
    EXPECT_EQ(take("3"), std::int64_t(old.markers[0]));

    // Shorter than what was read of the old one.
    InvoiceFile shorter;
    shorter.add(10, 3);
    shorter.add(11, 3);
    writefile(path, shorter.bytes);
    // The new file is shorter than what was scanned of the old one, and its first marker must
    // still be found.
    EXPECT_EQ(take("3"), std::int64_t(shorter.markers[0]));

    // As long, but the markers moved.
    InvoiceFile moved;
    moved.add(20, 3, true, "A much longer name for the holder");
    moved.add(21, 3);
    // The new file is at least as long as the one before, so its length alone does not show that
    // it was replaced.
    ASSERT_GE(moved.bytes.size(), shorter.bytes.size());
    writefile(path, moved.bytes);
    EXPECT_EQ(take("3"), std::int64_t(moved.markers[0]));
    EXPECT_EQ(take("3"), std::int64_t(moved.markers[1]));
}

class PutResponseTest : public ::testing::Test {
protected:
    hostbbs::TempDir tmp{"vdp"};
    testing_support::ScriptKit sk;
    dialer::DialerState st;
    PutResponseTest() {
        // The state is wired to the script terminal so any message putresponse prints lands in
        // sk.term.out.
        st.kit.term = &sk.term;
        st.kit.clock = &sk.clock;
        st.homedir = tmp.path();
    }
};

TEST_F(PutResponseTest, AnswersInPlaceAcrossCalls) {
    InvoiceFile inv;
    inv.add(1, 5);
    inv.add(2, 6);
    inv.add(3, 5);
    std::string path = tmp.path() + "VORLAN.INV";
    writefile(path, inv.bytes);

    using dialer::PutResult;
    EXPECT_EQ(dialer::putresponse(st, "5", path, std::string(30, 'R')), PutResult::written);
    EXPECT_EQ(dialer::putresponse(st, "5", path, "SECOND"), PutResult::written);
    // User 5 had two markers, both used by the calls above, so a third answer finds none.
    EXPECT_EQ(dialer::putresponse(st, "5", path, "THIRD"), PutResult::nomarker);
    // A missing invoice file yields nomarker, and the checks below show it is not created.
    EXPECT_EQ(dialer::putresponse(st, "6", tmp.path() + "PERM.INV", "NOFILE"), PutResult::nomarker);
    inv.answer(0, std::string(30, 'R'));
    inv.answer(2, "SECOND");
    EXPECT_EQ(readfile(path), inv.bytes);
    EXPECT_FALSE(hostbbs::exists(tmp.path() + "PERM.INV"));
    // None of these outcomes prints anything to the caller.
    EXPECT_EQ(sk.term.out, "");
}

TEST_F(PutResponseTest, FileHeldByAnotherNodeIsLeftAlone) {
    InvoiceFile inv;
    inv.add(1, 5);
    std::string path = tmp.path() + "VORLAN.INV";
    writefile(path, inv.bytes);
    // Holding the file with denyall stands for another node having it open, so putresponse cannot
    // open it.
    platform::File held = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall);
    ASSERT_TRUE(held.valid());

    EXPECT_EQ(dialer::putresponse(st, "5", path, "APPROVED"), dialer::PutResult::failed);
    EXPECT_NE(sk.term.out.find("\aERROR: Unable to open " + path), std::string::npos) << sk.term.out;
    held.close();
    // After the failure the file holds exactly what it held before.
    EXPECT_EQ(readfile(path), inv.bytes);
}

TEST(DialerAnswer, ControlBytesGoAndALeadingAtSignIsABlank) {
    // Control bytes such as CR, LF, ESC, BEL and NUL are dropped; an at sign that comes first once
    // they are gone becomes a blank, while one further in stays, even after "STATUS : ".
    const std::pair<std::string, std::string> cases[] = {
        {"APPROVED 123456", "APPROVED 123456"},
        {"X\r\nSTATUS : @3 ", "XSTATUS : @3 "},
        {"@3 ", " 3 "},
        {"\r\n@3", " 3"},
        {"\x1b[2JDECLINED\a", "[2JDECLINED"},
        {std::string("OK\0@5", 5), "OK@5"},
        {"\r\n", ""},
        {"*RETRY", "*RETRY"},
    };
    for (const auto& [given, written] : cases) EXPECT_EQ(dialer::cleanresponse(given), written) << given;
}

TEST(DialerArgs, AuthoriserLimitInSeconds) {
    EXPECT_EQ(dialer::parseauthlimit("600"), 600);
    EXPECT_EQ(dialer::parseauthlimit("1"), 1);
    EXPECT_EQ(dialer::parseauthlimit("86400"), 86400);
    // Only plain digits from 1 to 86400 are accepted; zero, a sign, a unit, a leading blank or too
    // large a value give nullopt.
    for (const char* bad : {"", "0", "86401", "99999", "-5", "10m", " 60", "600000"})
        EXPECT_EQ(dialer::parseauthlimit(bad), std::nullopt) << bad;
}

TEST(DialerLock, OneRunAtATimeAndDeadRunsDoNotBlock) {
    hostbbs::TempDir tmp("vdl");
    std::string path = tmp.path() + "VDIALER.LOC";
    {
        dialer::RunLock first, second;
        EXPECT_EQ(first.acquire(path), dialer::LockResult::held);
        // The lock file is created empty, and a second RunLock on the same path is refused while
        // the first holds it.
        EXPECT_EQ(readfile(path), "");
        EXPECT_EQ(second.acquire(path), dialer::LockResult::busy);
        first.release();
        EXPECT_FALSE(hostbbs::exists(path));
        EXPECT_EQ(second.acquire(path), dialer::LockResult::held);
    }
    // Leaving the scope released the second lock, so the file is gone.
    EXPECT_FALSE(hostbbs::exists(path));

    // Left by a run that died: nobody holds it.
    writefile(path, "");
    dialer::RunLock next;
    // An existing lock file that nobody holds does not block, so the lock rests on more than the
    // file's existence.
    EXPECT_EQ(next.acquire(path), dialer::LockResult::held);
    // A lock in a directory that does not exist cannot be made, and acquire reports failed.
    EXPECT_EQ(dialer::RunLock().acquire(tmp.path() + "NODIR/VDIALER.LOC"), dialer::LockResult::failed);
}

}  // namespace
