// The awaiting orders screen on the model: its menu, viewing page by page,
// printing to path printers and failing ones, clearing the files while
// doors append to them, a door directory with only PERM.INV; and the
// invoice counter as the set-up screens read and set it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "support/filebytes.h"
#include "support/invoicefile.h"
#include "sysop/invoicenum.h"
#include "sysop/orders.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using testing_support::InvoiceFile;
using testing_support::invoicetext;

// Attributes the menu checks compare against: the first letter of each choice is expected in
// LIGHTCYAN and the letter after it in LIGHTBLUE.
constexpr std::uint8_t LIGHTCYAN = 0x1B, LIGHTBLUE = 0x19;

// An environment variable for one test.
struct Env {
    std::string name;
    // The value the variable had before the test, or nullopt when it was unset then.
    std::optional<std::string> old;
    // The old value is saved before anything changes. A nullptr value unsets the variable, which
    // is how a case models a printer that is not configured.
    Env(std::string n, const char* value) : name(std::move(n))
    {
        if (const char* o = std::getenv(name.c_str())) old = o;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    // Restores the saved value, or unsets the variable if there was none. An Env made inside a
    // loop body is undone at the end of each iteration, so one case's printers never reach the
    // next case.
    ~Env()
    {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// A validation request as the door appends it to VBOOTH.REQ.
std::string request(const std::string& name)
{
    // The text starts with two blank lines and a rule of 80 '=' and ends with a form feed. The
    // DATE line ends in a bare "\n" while the others end in "\r\n". The printing test compares
    // lpt2.out with req byte for byte, so this mix must come through unchanged.
    return "\r\n\r\n" + std::string(80, '=') + "\r\n" + std::string(31, ' ') + "VALIDATION REQUEST\r\n" +
           "\r\n\r\nREQUESTOR: Ann Holder (" + name + ")\r\n           1 Main Street" +
           "\r\n           Springfield, CA 90210\r\n           555-555-0123" +
           "\r\n\r\nTERMS    : VISA 4111-1111-1111-1111  Exp. 05/37" + "\r\nDATE     : Tue Nov 14 22:13:20 2023\n" +
           "\r\nTHIS IS A REQUEST FOR VALIDATION ONLY!\r\nPLEASE VALIDATE THIS USERS CARD FOR $100.00\f";
}

// The door directory with the files a test names, and the screen on it.
struct Orders : Sysop {
    // inv holds whatever VORLAN.INV is given. perm always gets the same two invoices, 101 and 102,
    // whatever the arguments. Tests compare the files on disk with these bytes.
    InvoiceFile inv, perm;
    // The concatenation of every request, which is exactly what VBOOTH.REQ holds.
    std::string req;
    bool waiting = false;
    // What the screen showed at each of the test's looks.
    std::vector<std::string> looks;

    // Each file is written only when its count is nonzero, or when permanent is true for PERM.INV,
    // so Orders(0, 0) leaves the door directory without them. All files exist before start() runs.
    Orders(int invoices, int requests, bool permanent = false)
    {
        // The invoices are numbered 1 to invoices, which the viewing test finds as "INVOICE #n".
        for (int i = 1; i <= invoices; ++i) inv.add(i, i + 1, false);
        for (int i = 1; i <= 2; ++i) perm.add(100 + i, i + 1, false);
        for (int i = 1; i <= requests; ++i) req += request("Caller " + std::to_string(i));
        if (invoices) hostbbs::writefile(path("VORLAN.INV"), inv.bytes);
        if (requests) hostbbs::writefile(path("VBOOTH.REQ"), req);
        if (permanent) hostbbs::writefile(path("PERM.INV"), perm.bytes);
        start();
    }
    // waiting keeps what rununtilkey returns. The tests expect true while the screen still waits
    // for a key, and false once the screen has returned.
    void run() { waiting = rununtilkey([&] { sysop::awaitingorders(st); }); }
    std::string file(const char* name) { return hostbbs::readfile(path(name)); }
    bool has(const char* name) { return hostbbs::exists(path(name)); }
    // Each of the 25 trimmed rows ends in "\n". This lets shows() match text that runs across a
    // row end, such as "Yes\nWhere is your printer?".
    std::string screentext()
    {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += trimmedrow(r) + "\n";
        return all;
    }
    // The snapshot is queued with then(), so it records the screen at this point in the key
    // sequence: after the keys pressed before it and before the keys pressed after it.
    void look() { then([this] { looks.push_back(screentext()); }); }
    // A door appending while the screen waits for the next key.
    void doorappends(const char* name, std::string bytes)
    {
        // name and bytes are captured by value because the callback runs later, during run(). The
        // file is then rewritten as its current contents followed by bytes, just as a door
        // appending while the sysop waits would leave it.
        then([this, name, bytes] { hostbbs::writefile(path(name), file(name) + bytes); });
    }
};

// A plain substring test over the whole screen text from screentext().
bool shows(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

TEST(AwaitingOrders, NothingAwaiting)
{
    Orders o(0, 0);
    // Checked while the key is still unread: the message is on row 10 and its prompt on row 11.
    o.then([&] {
        EXPECT_EQ(o.text(1, 10, 28), "No awaiting orders/requests!");
        EXPECT_EQ(o.attr(1, 10), 0x0C);
        EXPECT_EQ(o.text(1, 11, 11), "[Hit a key]");
    });
    o.press(' ');
    o.run();
    EXPECT_FALSE(o.waiting);
    // After the key the screen has returned and row 10 is empty again.
    EXPECT_EQ(o.trimmedrow(10), "");
}

TEST(AwaitingOrders, TheMenuShowsExamineOnlyWithThePermanentFile)
{
    // Runs the same checks once without PERM.INV and once with it, because the Examine choice
    // pushes Quit from row 6 down to row 7.
    for (bool permanent : {false, true}) {
        Orders o(1, 0, permanent);
        o.run();
        ASSERT_TRUE(o.waiting);
        std::vector<std::pair<int, std::string>> lines = {{4, "View Current Invoices/Requests (on screen)"},
                                                          {5, "Print Current Invoices/Requests (to printer)"}};
        if (permanent) lines.push_back({6, "Examine Permanent Invoice Record"});
        lines.push_back({permanent ? 7 : 6, "Quit to Main Menu"});
        std::string title = "View/Print Awaiting Orders/Requests";
        EXPECT_EQ(o.text((80 - int(title.size())) / 2, 2, int(title.size())), title);
        EXPECT_EQ(o.attr((80 - int(title.size())) / 2, 2), LIGHTCYAN);
        for (const auto& [row, text] : lines) {
            int col = (80 - int(text.size())) / 2;
            EXPECT_EQ(o.text(col, row, int(text.size())), text) << row;
            EXPECT_EQ(o.attr(col, row), LIGHTCYAN) << row;
            // Only the first letter of each choice is light cyan; the character after it must
            // already be light blue.
            EXPECT_EQ(o.attr(col + 1, row), LIGHTBLUE) << row;
        }
        if (!permanent) {
            // Without the permanent file, row 7 holds nothing but blanks and the box's side lines.
            EXPECT_EQ(o.trimmedrow(7).find_first_not_of(" \xBA"), std::string::npos);
        }
        // The box's bottom corner sits on row 8 in both cases, so the extra choice fits inside the
        // same box.
        EXPECT_EQ(o.cell(1, 8), (kit::Cell{0xC8, 0x1E}));
        EXPECT_EQ(o.attr(2, 3), 0x10);  // the interior cleared black on blue
        for (int r = 9; r <= 25; ++r) EXPECT_EQ(o.trimmedrow(r), "") << r;
    }
}

TEST(AwaitingOrders, ViewingShowsEachInvoiceOnAPageOfItsOwn)
{
    Orders o(3, 1);
    // View, then Yes to the invoices question. Each look below is followed by a space to move on
    // one page.
    o.type("vy");
    for (int i = 0; i < 6; ++i) {
        o.look();
        o.press(' ');
    }
    o.look();
    o.press('n');  // no requests
    o.run();
    ASSERT_TRUE(o.waiting);
    std::vector<std::string> pages;
    // Only the pauses taken while an invoice is on screen count as pages.
    for (const std::string& l : o.looks)
        if (shows(l, "[Hit a key]") && shows(l, "INVOICE #")) pages.push_back(l);
    // An invoice is 24 lines: the page length (25) pauses before its Total
    // line, its form feed after it; the next one starts on a cleared screen.
    ASSERT_EQ(pages.size(), 6u);
    // Invoice n owns pages 2(n-1) and 2(n-1)+1. For example, n = 2 gives pages 2 and 3, which must
    // show "INVOICE #2" and neither #1 nor #3.
    for (int n = 1; n <= 3; ++n) {
        for (int k = 0; k < 2; ++k) {
            const std::string& page = pages[std::size_t(2 * (n - 1) + k)];
            for (int m = 1; m <= 3; ++m)
                EXPECT_EQ(shows(page, "INVOICE #" + std::to_string(m)), m == n) << "page " << 2 * (n - 1) + k;
        }
        // After a form feed the next invoice begins at the top of a cleared screen.
        if (n > 1) {
            // rfind with position 0 is a starts-with test: the screen text must begin with an
            // empty row 1, followed by row 2 holding the title after 32 blanks.
            EXPECT_EQ(pages[std::size_t(2 * (n - 1))].rfind("\n" + std::string(32, ' ') + "Vorlan CreditBooth\n", 0), 0u);
        }
    }
    // After the six pages, the last look shows the question about requests.
    EXPECT_TRUE(shows(o.looks.back(), "View Requests (Y/n) ?")) << o.looks.back();
    EXPECT_EQ(o.st.kit.local->pagelength, 15);  // restored
}

TEST(AwaitingOrders, PrintingToPathPrintersByteForByte)
{
    Orders o(3, 2);
    std::string lpt1 = o.path("lpt1.out"), lpt2 = o.path("lpt2.out");
    // lpt1.out already holds data, so the expected result shows that printing appends rather than
    // overwrites.
    hostbbs::writefile(lpt1, "before\f");
    hostbbs::writefile(lpt2, "");
    Env e1("VSYSOP_LPT1", lpt1.c_str()), e2("VSYSOP_LPT2", lpt2.c_str());
    // Print, Yes to invoices; then printer 1 and Yes to requests; then printer 2. A second print
    // ends with Q at the printer prompt and No to requests.
    o.type("py");
    o.look();
    o.type("1y");
    o.look();
    o.type("2");
    o.type("pyq");  // Q at the printer prompt prints nothing, and the requests question follows
    o.look();
    o.type("n");
    o.run();
    ASSERT_TRUE(o.waiting);
    // Only the first print reached LPT1: the old bytes followed by VORLAN.INV exactly.
    EXPECT_EQ(o.file("lpt1.out"), "before\f" + o.inv.bytes);
    EXPECT_EQ(o.file("lpt2.out"), o.req);
    ASSERT_EQ(o.looks.size(), 3u);
    EXPECT_TRUE(shows(o.looks[0], "Print Invoices (Y/n) ? Yes\nWhere is your printer? 1) LPT1, 2) LPT2, Q)uit:"))
        << o.looks[0];
    // Unlike the invoices answer, the requests answer is followed by the printer question on the
    // same line, with no break in between.
    EXPECT_TRUE(shows(o.looks[1], "Print Requests (Y/n) ? YesWhere is your printer?")) << o.looks[1];
    EXPECT_TRUE(shows(o.looks[2], "Q)uit: Q\nPrint Requests (Y/n) ?")) << o.looks[2];
}

TEST(AwaitingOrders, APrintThatFailsSaysWhyAndWaits)
{
    // Used as PATH in the "somequeue" case. A printer value that is not a path is handed to lp, as
    // the expected reason text shows, and lp cannot be found in this empty directory.
    hostbbs::TempDir emptypath("nolp");
    struct Case {
        const char* lpt1;  // nullptr: unset
        const char* lpt2;
        // The key pressed at the printer prompt.
        char printer;
        // The line the failure message shows between "Printing to LPTn failed" and "[Hit a key]".
        std::string reason;
        bool emptypath = false;
        // Used only when BOOTH_FAULT_SEAM is defined, to make opening /dev/null be refused.
        bool denied = false;
    };
    hostbbs::TempDir d("printers");
    // A path under the temporary directory that does not exist, so opening it fails with ENOENT.
    std::string missing = d.path() + "no/such/printer";
    // The directory itself given as a printer, so the open fails with EISDIR.
    std::string dir = d.path();
    const Case cases[] = {
        {"/dev/null", nullptr, '2', "VSYSOP_LPT2 is not set: there is no printer 2"},
        {missing.c_str(), nullptr, '1', missing + ": No such file or directory"},
        {dir.c_str(), nullptr, '1', dir + ": Is a directory"},
#ifdef BOOTH_FAULT_SEAM
        {"/dev/null", "/dev/null", '2', "/dev/null: Permission denied", false, true},
#endif
        {"somequeue", nullptr, '1', "lp could not be started: No such file or directory", true},
    };
    for (const Case& c : cases) {
        Orders o(2, 0);
        Env e1("VSYSOP_LPT1", c.lpt1), e2("VSYSOP_LPT2", c.lpt2);
        // PATH is replaced only in the case that asks for it, and the optional Env restores it
        // when the iteration ends.
        std::optional<Env> path;
        if (c.emptypath) path.emplace("PATH", emptypath.path().c_str());
#ifdef BOOTH_FAULT_SEAM
        if (c.denied) platform::armwritefault("/dev/null", platform::FaultKind::denyopen);
#endif
        o.type("py");
        o.press(c.printer);
        o.look();
        o.press(' ');
        // The failed print counts as nothing seen: the question deletes the whole file.
        o.doorappends("VORLAN.INV", invoicetext(3, 4, false).bytes);
        // Quit the screen, then Yes to deleting the invoices; there are no requests, so no second
        // question comes.
        o.type("qy");
        o.run();
#ifdef BOOTH_FAULT_SEAM
        platform::clearfaults();
#endif
        EXPECT_FALSE(o.waiting) << c.reason;
        ASSERT_EQ(o.looks.size(), 1u);
        // The three parts must appear in this order on consecutive rows.
        std::string want = "Printing to LPT" + std::string(1, c.printer) + " failed\n" + c.reason + "\n[Hit a key]";
        EXPECT_TRUE(shows(o.looks[0], want)) << o.looks[0];
        // The file is gone, including the invoice the door appended after the failed print.
        EXPECT_FALSE(o.has("VORLAN.INV"));
    }
}

TEST(AwaitingOrders, ClearingKeepsWhatCameInSinceTheSysopLooked)
{
    const std::string newinvoice = invoicetext(4, 9, false).bytes;
    const std::string newrequest = request("Late Caller");
    struct Case {
        const char* what;
        // The keys pressed before the door appends, such as viewing or printing.
        std::string keys;  // before the door appends
        // Whether the door appends newinvoice or newrequest after those keys.
        bool invoicegrows, requestgrows;
        std::string answers;  // to the deletion questions
        std::optional<std::string> invoicesafter, requestsafter;  // nullopt: deleted
        // Texts the last look must contain.
        std::vector<std::string> says;
    };
    // Only its bytes are used, as the expected contents of the "viewed, kept" case. This relies on
    // Orders(3, 1) writing the same files each time.
    Orders fresh(3, 1);
    const std::string invoiceskept = "Yes\nNew invoices came in since you saw them: they stay in VORLAN.INV\n";
    const std::string requestskept = "Yes\nNew requests came in since you saw them: they stay in VBOOTH.REQ\n";
    // Tracing "viewed, grown": "vy" plus six spaces pages through three invoices, and "y" plus two
    // spaces through the request. Both files then grow, and "yy" deletes only what was seen,
    // leaving newinvoice and newrequest. "not looked at" and the invoices in "only the requests
    // viewed" are deleted whole, new part included.
    const Case cases[] = {
        {"not looked at", "", true, false, "yy", std::nullopt, std::nullopt, {}},
        {"viewed, no growth", "vy      y  ", false, false, "yy", std::nullopt, std::nullopt, {}},
        {"viewed, grown", "vy      y  ", true, true, "yy", newinvoice, newrequest,
         {invoiceskept, requestskept + "[Hit a key]"}},
        {"printed, grown", "py1y1", true, false, "yy", newinvoice, std::nullopt, {invoiceskept}},
        {"viewed, kept", "vy      y  ", true, false, "nn", fresh.inv.bytes + newinvoice, fresh.req, {}},
        {"only the requests viewed", "vny  ", true, true, "yy", std::nullopt, newrequest, {requestskept}},
    };
    for (const Case& c : cases) {
        Orders o(3, 1);
        hostbbs::writefile(o.path("lpt1.out"), "");
        // Needed by the "printed, grown" case, whose keys print both files to printer 1.
        Env e1("VSYSOP_LPT1", o.path("lpt1.out").c_str());
        o.type(c.keys);
        if (c.invoicegrows) o.doorappends("VORLAN.INV", newinvoice);
        if (c.requestgrows) o.doorappends("VBOOTH.REQ", newrequest);
        // Quit, answer the deletion questions, then look at the result before dismissing it with a
        // space.
        o.press('q');
        o.type(c.answers);
        o.look();
        o.press(' ');
        o.run();
        EXPECT_FALSE(o.waiting) << c.what;
        // A file exists afterwards exactly when the case gives expected contents for it.
        EXPECT_EQ(o.has("VORLAN.INV"), c.invoicesafter.has_value()) << c.what;
        if (c.invoicesafter) {
            EXPECT_EQ(o.file("VORLAN.INV"), *c.invoicesafter) << c.what;
        }
        EXPECT_EQ(o.has("VBOOTH.REQ"), c.requestsafter.has_value()) << c.what;
        if (c.requestsafter) {
            EXPECT_EQ(o.file("VBOOTH.REQ"), *c.requestsafter) << c.what;
        }
        for (const std::string& said : c.says) EXPECT_TRUE(shows(o.looks.back(), said)) << c.what << "\n" << o.looks.back();
    }
}

#ifdef BOOTH_FAULT_SEAM
TEST(AwaitingOrders, AClearThatCannotBeWrittenKeepsTheFileWhole)
{
    Orders o(2, 0);
    // Views the invoices: the four spaces cover two invoices of two pages each.
    o.type("vy    ");  // two invoices, two pages each
    // The door adds a third invoice after the sysop has seen the first two, so clearing has to
    // keep that one.
    o.doorappends("VORLAN.INV", invoicetext(3, 4, false).bytes);
    o.type("qy");
    o.look();
    o.press(' ');
    // Armed before run(), so the fault is in force while the screen clears the file.
    platform::armwritefault("VORLAN.INV", platform::FaultKind::diskfull, 1, 10);
    o.run();
    platform::clearfaults();
    EXPECT_FALSE(o.waiting);
    // Because the shortened file could not be written, the old invoices stay along with the new
    // one.
    EXPECT_EQ(o.file("VORLAN.INV"), o.inv.bytes + invoicetext(3, 4, false).bytes);
    ASSERT_EQ(o.looks.size(), 1u);
    EXPECT_TRUE(shows(o.looks[0], "VORLAN.INV was not deleted: No space left on device")) << o.looks[0];
}
#endif

TEST(AwaitingOrders, AFileHeldByADoorIsNotDeleted)
{
    Orders o(2, 0);
    // Quit and Yes to deleting VORLAN.INV, which was never viewed, so the whole file is due to go.
    o.type("qy");
    o.look();
    // Opened before run() and held with denyall until the end of the test, so the screen's open is
    // refused.
    platform::File door = platform::File::open(o.path("VORLAN.INV"), platform::ACC_WRITE, platform::Share::denyall);
    ASSERT_TRUE(door.valid());
    o.press(' ');
    o.run();
    EXPECT_FALSE(o.waiting);
    // The file keeps every byte.
    EXPECT_EQ(o.file("VORLAN.INV"), o.inv.bytes);
    ASSERT_EQ(o.looks.size(), 1u);
    EXPECT_TRUE(shows(o.looks[0], "NOPEN: ACCESS DENIED")) << o.looks[0];
    EXPECT_TRUE(shows(o.looks[0], "VORLAN.INV was not deleted")) << o.looks[0];
}

TEST(AwaitingOrders, OnlyThePermanentFile)
{
    // Only PERM.INV exists, so View and Print find nothing current and must not ask their (Y/n)
    // questions.
    Orders o(0, 0, true);
    o.type("v");
    o.look();
    o.type("p");
    o.look();
    o.type("ey");
    for (int i = 0; i < 7; ++i) o.press(' ');  // four pages, the rest ignored by the menu
    o.press('q');
    o.run();
    EXPECT_FALSE(o.waiting);
    ASSERT_EQ(o.looks.size(), 2u);
    for (const std::string& l : o.looks) {
        EXPECT_FALSE(shows(l, "(Y/n)")) << l;
        EXPECT_TRUE(shows(l, "Examine Permanent Invoice Record")) << l;
    }
    // Examining never changes the permanent record.
    EXPECT_EQ(o.file("PERM.INV"), o.perm.bytes);
    // Every queued key was consumed, including the spare spaces.
    EXPECT_EQ(o.device.keys.size(), 0u);
}

TEST(InvoiceNumber, ReadAndWrittenByTheSetUpScreens)
{
    struct Case {
        std::optional<std::string> file;  // nullopt: missing
        std::int32_t read;
        std::string afterread;
    };
    using testing_support::numberfile;
    const Case reads[] = {
        {std::nullopt, 1, ""},  // created empty
        {numberfile(0), 1, numberfile(0)},
        {numberfile(-5), 1, numberfile(-5)},
        {numberfile(41), 41, numberfile(41)},
        {std::string("\x07", 1), 7, std::string("\x07", 1)},
    };
    for (const Case& c : reads) {
        Sysop s;
        if (c.file) hostbbs::writefile(s.path("INVOICE.NUM"), *c.file);
        s.start();
        // Starts at 99 so that a read which does not set the value would show up.
        std::int32_t value = 99;
        sysop::readinvoicenum(s.st, value);
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), c.afterread);
        // The file exists afterwards even when it was missing before.
        EXPECT_TRUE(hostbbs::exists(s.path("INVOICE.NUM")));
    }
    struct Write {
        std::optional<std::string> file;
        std::int32_t value, stored;
        std::string after;
    };
    const Write writes[] = {
        {std::nullopt, 0, 1, numberfile(1)},
        {std::nullopt, -3, 1, numberfile(1)},
        {numberfile(41), 1001, 1001, numberfile(1001)},
        {numberfile(41) + "tail", 42, 42, numberfile(42) + "tail"},  // not cut
    };
    for (const Write& w : writes) {
        Sysop s;
        if (w.file) hostbbs::writefile(s.path("INVOICE.NUM"), *w.file);
        s.start();
        std::int32_t value = w.value;
        sysop::writeinvoicenum(s.st, value);
        EXPECT_EQ(value, w.stored);
        EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), w.after);
    }
#ifdef BOOTH_FAULT_SEAM
    // A counter that cannot be opened: the message, and the value stays.
    Sysop s;
    s.start();
    platform::armwritefault("INVOICE.NUM", platform::FaultKind::denyopen);
    std::int32_t value = 12;
    sysop::readinvoicenum(s.st, value);
    platform::clearfaults();
    // A failed open leaves the caller's value as it was.
    EXPECT_EQ(value, 12);
    // The message is on the row above the cursor.
    EXPECT_NE(s.row(s.cursorrow() - 1).find("Error opening invoice number file"), std::string::npos);
#endif
}

}  // namespace
