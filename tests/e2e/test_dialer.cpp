// The callout utility run the way a batch job runs it: from the door
// directory, with a stand-in authoriser in its own directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/doorconfig.h"
#include "records/validationset.h"
#include "support/doortree.h"
#include "support/invoicefile.h"
#include "support/orderscript.h"
#include "support/pty.h"

namespace {

using hostbbs::exists;
using hostbbs::readfile;
using hostbbs::writefile;
using testing_support::InvoiceFile;

const std::string BANNER = "\r\nVorlan CreditBooth Callout Utility v2.20c\r\n";
// A run clears the sysop's screen (a terminal here) before its title.
const std::string TITLE = "\x1b[2J\x1b[H" + BANNER;

struct Ran {
    int code = -1;
    std::string out;
    std::string err;  // standard error: the lines for the sysop's log
};

class Dialer : public ::testing::Test {
protected:
    hostbbs::TempDir tmp{"vd"};
    std::string door = tmp.path() + "DOOR/";
    std::string telepc = tmp.path() + "TELEPC/";

    void SetUp() override {
        std::filesystem::create_directories(door);
        std::filesystem::create_directories(telepc);
        // The sysop links the program into the door directory.
        std::filesystem::create_symlink(testing_support::programpath("vdialer"), door + "vdialer");
        std::filesystem::create_symlink(testing_support::programpath("fakeauth"), telepc + "telepc-b.exe");
    }

    // Added to the environment of every run.
    std::vector<std::string> env;

    Ran run(const std::vector<std::string>& args = {"TELEPC", "/NODE1.CFG"}, const std::string& faults = "") {
        testing_support::PtyOptions o;
        o.env = env;
        if (!faults.empty()) o.env.push_back("BOOTH_FAULTS=" + faults);
        o.argv = {door + "vdialer"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.cwd = tmp.path();
        o.errfile = tmp.path() + "stderr.txt";
        testing_support::PtyProgram p(o);
        std::optional<int> code = p.exitcode(30000);
        return Ran{code.value_or(-1), p.output(), p.errors()};
    }

    // The request the door leaves for a caller: card digits, MMYY, amount.
    std::string request(int user, const std::string& card, const std::string& amount = "10.00") {
        std::string text = card + ",0597," + amount;
        writefile(door + std::to_string(user) + ".REQ", text);
        return text;
    }
    // How the authoriser answers for a card (see the stand-in's rules).
    void rule(const std::string& card, const std::string& answer) {
        std::string cfg = readfile(telepc + "NODE1.CFG");
        writefile(telepc + "NODE1.CFG", cfg + card + " " + answer + "\r\n");
    }
    std::vector<std::string> authlog() {
        std::vector<std::string> lines;
        std::string log = readfile(telepc + "FAKEAUTH.LOG");
        for (std::size_t p = 0, nl; (nl = log.find('\n', p)) != std::string::npos; p = nl + 1)
            lines.push_back(log.substr(p, nl - p));
        return lines;
    }
    std::string writing(const std::string& name) { return "Writing response to " + door + name + "...\r\n"; }

    // Nothing of a run stays behind: no lock, no hand-off files with card data.
    void expectclean() {
        EXPECT_FALSE(exists(door + "VDIALER.LOC"));
        EXPECT_FALSE(exists(telepc + "REQUEST.TXT"));
        EXPECT_FALSE(exists(telepc + "RESPONSE.TXT"));
    }
};

TEST_F(Dialer, EachResponseLandsOnTheFirstMarkerOfItsOwnUser) {
    InvoiceFile inv;
    inv.add(100, 12);
    inv.add(101, 3);
    inv.add(102, 3);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req3 = request(3, "4111111111111111", "10.83");
    std::string req12 = request(12, "5500000000000004", ".50");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, TITLE.size()), TITLE);
    EXPECT_EQ(r.out.substr(TITLE.size()), writing("VORLAN.INV") + writing("VORLAN.INV"));

    // Each request was handed over by itself, with the configuration name.
    std::vector<std::string> log = authlog();
    ASSERT_EQ(log.size(), 2u);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log[0], "telepc-b.exe NODE1.CFG " + req3);
    EXPECT_EQ(log[1], "telepc-b.exe NODE1.CFG " + req12);

    InvoiceFile want = inv;
    want.answer(0, "APPROVED " + req12);
    want.answer(1, "APPROVED " + req3);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), want.bytes);
    EXPECT_FALSE(exists(door + "3.REQ"));
    EXPECT_FALSE(exists(door + "12.REQ"));
    expectclean();
}

TEST_F(Dialer, UserOneNeverTakesTheMarkerOfUserTen) {
    InvoiceFile inv;
    inv.add(200, 10);
    inv.add(201, 100);
    inv.add(202, 1);
    writefile(door + "VORLAN.INV", inv.bytes);
    rule("1111", "OK-ONE");
    rule("1010", "OK-TEN");
    request(1, "1111");
    request(10, "1010");

    EXPECT_EQ(run().code, 0);
    InvoiceFile want = inv;
    want.answer(0, "OK-TEN");
    want.answer(2, "OK-ONE");
    EXPECT_EQ(readfile(door + "VORLAN.INV"), want.bytes);
}

// The response is the first 50 bytes of RESPONSE.TXT at most, written over
// the marker "@5" and its 50 blanks; the blanks it does not cover stay.
TEST_F(Dialer, ResponseReplacesTheMarkerInPlace) {
    struct Case {
        std::string answer;
        std::string written;
    } cases[] = {
        {std::string(30, 'R'), std::string(30, 'R')},
        {std::string(50, 'A') + "overflow", std::string(50, 'A')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        InvoiceFile inv;
        inv.add(300, 5);
        writefile(door + "VORLAN.INV", inv.bytes);
        writefile(telepc + "NODE1.CFG", "");
        rule("4000", c.answer);
        request(5, "4000");

        EXPECT_EQ(run().code, 0);
        std::string after = readfile(door + "VORLAN.INV");
        EXPECT_EQ(after.size(), inv.bytes.size());
        EXPECT_EQ(after.substr(inv.markers[0], 52), c.written + std::string(52 - c.written.size(), ' '));
        InvoiceFile want = inv;
        want.answer(0, c.written);
        EXPECT_EQ(after, want.bytes);
    }
}

TEST_F(Dialer, StarAnswerKeepsTheRequestForTheNextRun) {
    InvoiceFile inv;
    inv.add(400, 6);
    writefile(door + "VORLAN.INV", inv.bytes);
    rule("6666", "*BUSY - TRY LATER");
    std::string req = request(6, "6666");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, TITLE);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_EQ(readfile(door + "6.REQ"), req);
    expectclean();
}

TEST_F(Dialer, BothInvoiceFilesGetTheResponse) {
    InvoiceFile vorlan, perm;
    perm.add(498, 7);  // answered long ago
    perm.answer(0, "OLD ANSWER");
    perm.add(499, 8);
    perm.add(500, 7);
    vorlan.add(500, 7);
    writefile(door + "VORLAN.INV", vorlan.bytes);
    writefile(door + "PERM.INV", perm.bytes);
    rule("7777", "APPROVED 0042");
    request(7, "7777");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, TITLE + writing("VORLAN.INV") + writing("PERM.INV"));
    vorlan.answer(0, "APPROVED 0042");
    perm.answer(2, "APPROVED 0042");
    EXPECT_EQ(readfile(door + "VORLAN.INV"), vorlan.bytes);
    EXPECT_EQ(readfile(door + "PERM.INV"), perm.bytes);
    EXPECT_FALSE(exists(door + "7.REQ"));
}

#ifdef BOOTH_FAULT_SEAM
// The patch of PERM.INV stops after three bytes, or does not reach the disk:
// the marker is put back and the request stays. The next run answers what
// is left, and nothing twice.
TEST_F(Dialer, AnswerThatMissesAnInvoiceFileKeepsTheRequestForTheNextRun) {
    struct Case {
        const char* fault;
        const char* reason;  // in the sysop's log
    } cases[] = {{"PERM.INV:short:1:3", "No space left on device"},
                 {"PERM.INV:sync", "Input/output error"},
                 {"PERM.INV:close", "Input/output error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        InvoiceFile vorlan, perm;
        vorlan.add(500, 7);
        perm.add(500, 7);
        writefile(door + "VORLAN.INV", vorlan.bytes);
        writefile(door + "PERM.INV", perm.bytes);
        writefile(telepc + "NODE1.CFG", "");
        rule("7777", "APPROVED 0042");
        request(7, "7777");

        Ran r = run({"TELEPC", "/NODE1.CFG"}, c.fault);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("\aERROR: Unable to write " + door + "PERM.INV"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "vdialer: cannot write " + door + "PERM.INV: " + c.reason +
                             " (the request stays for the next run)\n");
        vorlan.answer(0, "APPROVED 0042");
        EXPECT_EQ(readfile(door + "VORLAN.INV"), vorlan.bytes);
        EXPECT_EQ(readfile(door + "PERM.INV"), perm.bytes);
        EXPECT_TRUE(exists(door + "7.REQ"));

        r = run();
        EXPECT_EQ(r.code, 0);
        perm.answer(0, "APPROVED 0042");
        EXPECT_EQ(readfile(door + "VORLAN.INV"), vorlan.bytes);
        EXPECT_EQ(readfile(door + "PERM.INV"), perm.bytes);
        EXPECT_FALSE(exists(door + "7.REQ"));
        expectclean();
    }
}
#endif

TEST_F(Dialer, DeletedVorlanInvoicesLeaveOnlyThePermanentFile) {
    InvoiceFile perm;
    perm.add(600, 9);
    writefile(door + "PERM.INV", perm.bytes);
    rule("9999", "APPROVED 9");
    request(9, "9999");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, TITLE + writing("PERM.INV"));
    EXPECT_FALSE(exists(door + "VORLAN.INV"));
    perm.answer(0, "APPROVED 9");
    EXPECT_EQ(readfile(door + "PERM.INV"), perm.bytes);
    EXPECT_FALSE(exists(door + "9.REQ"));
}

TEST_F(Dialer, OnlyUserNumberedRequestsAreHandled) {
    InvoiceFile inv;
    inv.add(700, 4);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string validation = "Validation request of John Caller\r\n\f";
    writefile(door + "VBOOTH.REQ", validation);
    writefile(door + "OLD4.REQ", "4000,0597,1.00");
    request(4, "4444");

    EXPECT_EQ(run().code, 0);
    EXPECT_EQ(authlog().size(), 1u);
    EXPECT_EQ(readfile(door + "VBOOTH.REQ"), validation);
    EXPECT_TRUE(exists(door + "OLD4.REQ"));
    EXPECT_FALSE(exists(door + "4.REQ"));
}

TEST_F(Dialer, SecondRunWhileOneIsBusySaysSoAndEnds) {
    InvoiceFile inv;
    inv.add(800, 2);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req = request(2, "2222");
    // A live run holds its lock on VDIALER.LOC.
    writefile(door + "VDIALER.LOC", "");
    int fd = ::open((door + "VDIALER.LOC").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);

    Ran r = run();
    ::close(fd);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    // The sysop's log tells why nothing was done.
    EXPECT_EQ(r.err, "vdialer: another run holds " + door + "VDIALER.LOC and handles the requests; this one ends\n");
    EXPECT_TRUE(authlog().empty());
    EXPECT_EQ(readfile(door + "2.REQ"), req);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_TRUE(exists(door + "VDIALER.LOC"));  // still the live run's
}

TEST_F(Dialer, LockFileOfARunThatDiedIsTakenOver) {
    InvoiceFile inv;
    inv.add(900, 2);
    writefile(door + "VORLAN.INV", inv.bytes);
    writefile(door + "VDIALER.LOC", "");
    request(2, "2222");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, TITLE + writing("VORLAN.INV"));
    EXPECT_FALSE(exists(door + "2.REQ"));
    expectclean();
}

TEST_F(Dialer, UsageText) {
    request(2, "2222");
    Ran r = run({"/?"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, BANNER +
                         "\r\n     Usage: VDIALER [TelePC Path] /[Config file to use]\r\n"
                         "\r\nWhere [TelePC Path] is the path where your TELEPC-B.EXE file is."
                         "\r\nAnd   /[Config file to use] is the TELEPC.CFG file name to use for that node.\r\n");
    EXPECT_TRUE(exists(door + "2.REQ"));
    EXPECT_TRUE(authlog().empty());
}

// A run that cannot get an answer keeps the request and the invoices as they
// are, gives the lock back, and the next run tries again.
TEST_F(Dialer, MissingResponseStopsTheRunAndTheNextRunRetries) {
    InvoiceFile inv;
    inv.add(1000, 3);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req = request(3, "3333");
    rule("3333", "NONE");
    // Left by an earlier run that died: never taken for this request's answer.
    writefile(telepc + "RESPONSE.TXT", "APPROVED STALE");

    Ran r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: Unable to read RESPONSE.TXT");
    EXPECT_EQ(r.err, "vdialer: cannot read the authoriser's answer " + telepc +
                         "RESPONSE.TXT: No such file or directory (the request stays for the next run)\n");
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    expectclean();

    writefile(telepc + "NODE1.CFG", "");
    EXPECT_EQ(run().code, 0);
    inv.answer(0, "APPROVED " + req);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_FALSE(exists(door + "3.REQ"));
}

TEST_F(Dialer, MissingAuthoriserStopsTheRun) {
    InvoiceFile inv;
    inv.add(1100, 3);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req = request(3, "3333");
    std::filesystem::remove(telepc + "telepc-b.exe");
    // Not executable: cannot be started.
    writefile(telepc + "TELEPC-B", "not a program");

    Ran r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: Unable to run TELEPC-B.EXE\r\n");
    EXPECT_EQ(r.err, "vdialer: cannot start the authoriser " + telepc + "TELEPC-B: Permission denied\n");
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    expectclean();

    std::filesystem::remove(telepc + "TELEPC-B");
    r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: Unable to find TELEPC-B.EXE\r\n");
    EXPECT_EQ(r.err, "vdialer: cannot find the authoriser " + telepc +
                         "TELEPC-B.EXE: No such file or directory (nor telepc-b, in any letter case)\n");
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    expectclean();
}

TEST_F(Dialer, IncorrectAuthoriserPath) {
    request(3, "3333");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"NOWHERE"}, "vdialer: cannot change to the authoriser directory " + tmp.path() +
                          "NOWHERE: No such file or directory\n"},
        {{}, "vdialer: no authoriser directory given (see vdialer --help)\n"},
    };
    for (const auto& [args, err] : cases) {
        Ran r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "\r\nIncorrect path to TelePC given!\a");
        EXPECT_EQ(r.err, err);
        EXPECT_TRUE(exists(door + "3.REQ"));
        EXPECT_FALSE(exists(door + "VDIALER.LOC"));
    }
}

// An answer of nothing is no answer: recorded, it would have removed the
// request and left the marker for the caller's next answer.
TEST_F(Dialer, EmptyResponseKeepsTheRequestAndTheMarker) {
    InvoiceFile inv;
    inv.add(1200, 3);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req = request(3, "3333");
    rule("3333", "");

    Ran r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: Unable to read RESPONSE.TXT");
    EXPECT_EQ(r.err, "vdialer: cannot read the authoriser's answer " + telepc +
                         "RESPONSE.TXT: No data available (the request stays for the next run)\n");
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    expectclean();
}

// An answer is one line of text on the STATUS line: a CR LF in it would
// start a STATUS line of its own with another caller's marker, and a leading
// at sign would be a live marker.
TEST_F(Dialer, AnswerCannotForgeMarkers) {
    InvoiceFile inv;
    inv.add(1300, 1);
    inv.add(1301, 3);
    inv.add(1302, 2);
    writefile(door + "VORLAN.INV", inv.bytes);
    request(1, "1111");
    rule("1111", "X\\r\\nSTATUS : @3 \\e[2J");
    std::string req2 = request(2, "2222");
    rule("2222", "@2 taken");

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    InvoiceFile want = inv;
    want.answer(0, "XSTATUS : @3 [2J");
    want.answer(2, " 2 taken");
    EXPECT_EQ(readfile(door + "VORLAN.INV"), want.bytes);
    expectclean();

    // User 3's own answer lands on user 3's own invoice.
    std::string req3 = request(3, "3333");
    EXPECT_EQ(run().code, 0);
    want.answer(1, "APPROVED " + req3);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), want.bytes);
    EXPECT_FALSE(exists(door + "3.REQ"));
}

// An authoriser that never ends is stopped at the time limit with what it
// started; the request stays, and the run ends with exit code 1.
TEST_F(Dialer, AuthoriserPastItsTimeLimitIsStopped) {
    InvoiceFile inv;
    inv.add(1400, 3);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req = request(3, "3333");
    rule("3333", "HANG");
    env = {"VDIALER_AUTHLIMIT=1"};

    Ran r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: TELEPC-B.EXE did not finish in time\r\n");
    EXPECT_EQ(r.err, "vdialer: stopped the authoriser " + telepc +
                         "telepc-b.exe after 1 seconds (VDIALER_AUTHLIMIT); 3.REQ stays for the next run\n");
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    expectclean();
    // The child it started in its process group went with it.
    pid_t child = pid_t(std::stol(readfile(telepc + "HANG.PID")));
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::kill(child, 0) != 0;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(ended);

    // A limit that is no number of seconds leaves the default.
    env = {"VDIALER_AUTHLIMIT=soon"};
    writefile(telepc + "NODE1.CFG", "");
    r = run();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "vdialer: VDIALER_AUTHLIMIT=soon is no number of seconds from 1 to 86400; the limit stays 600 "
                     "seconds\n");
    EXPECT_FALSE(exists(door + "3.REQ"));
}

// A request the door did not write is never handed to the authoriser: a link
// (to another caller's request, or to any file), a FIFO, or a file longer
// than any request. It is left where it is, and the others are handled.
TEST_F(Dialer, RequestsTheDoorDidNotWriteAreLeftAlone) {
    InvoiceFile inv;
    inv.add(1500, 2);
    inv.add(1501, 4);
    inv.add(1502, 5);
    inv.add(1503, 6);
    writefile(door + "VORLAN.INV", inv.bytes);
    std::string req2 = request(2, "2222");
    writefile(tmp.path() + "elsewhere.txt", "4111111111111111,0597,99.00");
    std::filesystem::create_symlink(tmp.path() + "elsewhere.txt", door + "4.REQ");
    ASSERT_EQ(::mkfifo((door + "5.REQ").c_str(), 0600), 0);
    std::string big = "6666," + std::string(300, '1');
    writefile(door + "6.REQ", big);

    Ran r = run();
    EXPECT_EQ(r.code, 0);
    // The FIFO is no file the search for requests finds at all.
    for (const char* line : {"\aERROR: 4.REQ is a symbolic link, left alone\r\n",
                             "\aERROR: 6.REQ is larger than a request can be, left alone\r\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    for (const std::string& line :
         {"vdialer: cannot open " + door + "4.REQ: a symbolic link (refused)\n",
          "vdialer: refused the request " + door +
              "6.REQ: larger than a request can be (left alone, not handed to the authoriser)\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    EXPECT_EQ(r.out.find("5.REQ"), std::string::npos);
    std::vector<std::string> log = authlog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "telepc-b.exe NODE1.CFG " + req2);
    inv.answer(0, "APPROVED " + req2);
    EXPECT_EQ(readfile(door + "VORLAN.INV"), inv.bytes);
    EXPECT_EQ(readfile(door + "6.REQ"), big);
    EXPECT_TRUE(std::filesystem::is_symlink(door + "4.REQ"));
    EXPECT_EQ(readfile(tmp.path() + "elsewhere.txt"), "4111111111111111,0597,99.00");
    expectclean();
}

// Links put under the names of the files the run writes are never written
// through: the lock file and REQUEST.TXT.
TEST_F(Dialer, LinksUnderTheNamesOfItsFilesAreRefused) {
    std::string req = request(3, "3333");
    const std::string target = tmp.path() + "precious.txt";
    writefile(target, "keep me");
    std::filesystem::create_symlink(target, door + "VDIALER.LOC");
    Ran r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "vdialer: cannot create the lock file " + door +
                         "VDIALER.LOC: Too many levels of symbolic links (a link or no regular file is never "
                         "written through)\n");
    EXPECT_EQ(readfile(target), "keep me");
    EXPECT_TRUE(authlog().empty());
    std::filesystem::remove(door + "VDIALER.LOC");

    // A dangling link would have created its target with the card number.
    std::filesystem::create_symlink(tmp.path() + "stolen.txt", telepc + "REQUEST.TXT");
    r = run();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, TITLE + "\aERROR: Unable to write REQUEST.TXT\r\n");
    EXPECT_EQ(r.err, "vdialer: cannot write " + telepc +
                         "REQUEST.TXT: File exists (made afresh each time; a link or other file is in its way)\n");
    EXPECT_FALSE(exists(tmp.path() + "stolen.txt"));
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    EXPECT_TRUE(authlog().empty());
    EXPECT_FALSE(exists(door + "VDIALER.LOC"));
    std::filesystem::remove(telepc + "REQUEST.TXT");

    // An invoice file that is a link gets no answer; the request stays.
    InvoiceFile inv;
    inv.add(1600, 3);
    writefile(tmp.path() + "invoices.txt", inv.bytes);
    std::filesystem::create_symlink(tmp.path() + "invoices.txt", door + "VORLAN.INV");
    r = run();
    EXPECT_NE(r.err.find("vdialer: cannot open " + door + "VORLAN.INV: a symbolic link (refused)\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(readfile(tmp.path() + "invoices.txt"), inv.bytes);
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    expectclean();
}

#ifdef BOOTH_FAULT_SEAM
TEST_F(Dialer, LockFileThatCannotBeMadeStopsTheRun) {
    std::string req = request(3, "3333");
    Ran r = run({"TELEPC", "/NODE1.CFG"}, "VDIALER.LOC:denyopen");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdialer: cannot create the lock file " + door + "VDIALER.LOC: Permission denied\n");
    EXPECT_EQ(readfile(door + "3.REQ"), req);
    EXPECT_TRUE(authlog().empty());
}
#endif

// --help and --version as the only argument; anywhere else they are what
// they always were (here a configuration name and a directory).
TEST_F(Dialer, HelpAndVersion) {
    request(2, "2222");
    Ran help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: vdialer [AUTHDIR] /[CONFIG]\n", 0), 0u) << help.out;
    for (const char* part : {"  /?  ", "  --help  ", "  --version  ", "Exit status:", "  0  ", "  1  ", "vdialer(8)"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    Ran version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "vdialer (CreditBooth) 2.20c\n");
    EXPECT_TRUE(authlog().empty());
    EXPECT_TRUE(exists(door + "2.REQ"));

    Ran notalone = run({"--version", "TELEPC"});
    EXPECT_EQ(notalone.code, 0);
    EXPECT_EQ(notalone.out, TITLE);
    EXPECT_EQ(authlog().size(), 1u);
}

// The whole road of an order in callout mode: a caller buys a validation set
// at the door, a batch job runs the utility after the call, and the invoices
// carry the authoriser's answer on their STATUS line.
TEST(DialerAfterDoor, OrderPlacedAtTheDoorIsAnswered) {
    testing_support::DoorTree t;
    t.caller.number = 7;
    records::DoorConfig& c = *t.cfg;
    c.taxrate = 0;
    c.creditcost = 500;
    c.minpurchase = 1000;
    c.minutecost = 150;
    c.minutesperblock = 30;
    c.creditbase = 1024;
    c.blocksize = 1024;
    c.options = records::OPT_VISA | records::OPT_CALLOUT;
    c.options2 = records::OPT2_PERMINVOICE;
    t.bbs.writeaccounts({testing_support::cardholder(t.caller.name, records::ACCT_INSTANTGRANTED, 5000)});
    records::ValidationSet set;
    set.level = 60;
    set.cost = 1000;
    set.description = "Sixty";
    t.bbs.writevalset(2, set);
    t.bbs.writeinvoicenum(41);

    // Menu items: 1 credits, 2 minutes, 3 set #2.
    std::unique_ptr<testing_support::PtyProgram> door = t.start();
    ASSERT_TRUE(door->waitforplain("Command:"));
    door->send("I");
    ASSERT_TRUE(door->waitforplain("Edit Which"));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("Select a Number [Q=Quit]: "));
    door->send("3");
    ASSERT_TRUE(door->waitforplain("Do you wish to purchase it (y/N) ? "));
    door->send("Y");
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Select a Number"));
    door->send("Q");
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Ok to place this order (y/N) ? "));
    door->send("Y");
    ASSERT_TRUE(door->waitforplain("Order Placed!"));
    ASSERT_TRUE(door->waitforplain("[Hit a key]"));
    door->send(" ");
    ASSERT_TRUE(door->waitforplain("Command:"));
    door->send("Q");
    ASSERT_EQ(door->exitcode(), 0);

    const std::string doordir = t.bbs.doordir();
    const std::string request = "4111111111111111,0537,10.00";
    ASSERT_EQ(readfile(doordir + "7.REQ"), request);
    const std::string vorlan = readfile(doordir + "VORLAN.INV");
    const std::string perm = readfile(doordir + "PERM.INV");
    const std::string marker = "\r\nSTATUS : @7" + std::string(50, ' ') + "\r\n";
    ASSERT_NE(vorlan.find(marker), std::string::npos) << vorlan;
    ASSERT_NE(perm.find(marker), std::string::npos) << perm;

    const std::string telepc = t.tmp.path() + "TELEPC/";
    std::filesystem::create_directories(telepc);
    std::filesystem::create_symlink(testing_support::programpath("vdialer"), doordir + "vdialer");
    std::filesystem::create_symlink(testing_support::programpath("fakeauth"), telepc + "telepc-b.exe");
    testing_support::PtyOptions o;
    o.argv = {doordir + "vdialer", telepc, "/NODE1.CFG"};
    testing_support::PtyProgram dialer(o);
    EXPECT_EQ(dialer.exitcode(30000), 0);

    const std::string answer = "APPROVED " + request;
    const std::string answered = "\r\nSTATUS : " + answer + std::string(52 - answer.size(), ' ') + "\r\n";
    std::string want = vorlan;
    want.replace(want.find(marker), marker.size(), answered);
    EXPECT_EQ(readfile(doordir + "VORLAN.INV"), want);
    want = perm;
    want.replace(want.find(marker), marker.size(), answered);
    EXPECT_EQ(readfile(doordir + "PERM.INV"), want);
    EXPECT_FALSE(exists(doordir + "7.REQ"));
    EXPECT_FALSE(exists(doordir + "VDIALER.LOC"));
}

}  // namespace
