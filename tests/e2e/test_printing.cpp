// The sysop utility prints through a real CUPS server: the test runs a
// cupsd of its own with raw queues whose devices are network printers that
// the test plays, and checks what reaches them byte for byte; a destination
// the server does not know is reported, not taken for printed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hostbbs/hostbbs.h"
#include "support/cupsserver.h"
#include "support/doortree.h"
#include "support/invoicefile.h"
#include "support/tmux.h"

using namespace testing_support;

namespace {

const std::string kTitle = "Vorlan Credit Card Doors SysOp Functions v2.20b";

// A door directory with three invoices (their status markers in place) and
// a validation request.
struct PrintingDoor {
    hostbbs::TempDir dir{"printing"};
    InvoiceFile inv;
    std::string req = "\r\n\r\n" + std::string(80, '=') + "\r\n" + std::string(31, ' ') +
                      "VALIDATION REQUEST\r\n\r\n\r\nREQUESTOR: Ann Holder (Ann Caller)\f";
    PrintingDoor()
    {
        for (int i = 1; i <= 3; ++i) inv.add(i, i + 1);
        hostbbs::writefile(dir.path() + "VORLAN.INV", inv.bytes);
        hostbbs::writefile(dir.path() + "VBOOTH.REQ", req);
    }
    std::unique_ptr<TmuxTerminal> sysop(const CupsServer& cups, const std::string& lpt1, const std::string& lpt2)
    {
        return std::make_unique<TmuxTerminal>(TmuxOptions{
            {programpath("vsysop")},
            {"LC_ALL=C.UTF-8", "CUPS_SERVER=" + cups.socket(), "VSYSOP_LPT1=" + lpt1, "VSYSOP_LPT2=" + lpt2},
            dir.path()});
    }
};

// At the awaiting orders menu: prints the invoices to one printer and the
// requests to another.
void printboth(TmuxTerminal& t, char invoices, char requests)
{
    ASSERT_TRUE(t.waitfor(kTitle));
    t.keys({"p"});
    ASSERT_TRUE(t.waitfor("View/Print Awaiting Orders/Requests"));
    t.keys({"p"});
    ASSERT_TRUE(t.waitfor("Print Invoices (Y/n) ?"));
    t.keys({"y", std::string(1, invoices)});
    ASSERT_TRUE(t.waitfor("Print Requests (Y/n) ?"));
    t.keys({"y", std::string(1, requests)});
}

TEST(Printing, ThroughARealCupsServerByteForByte)
{
    CupsServer cups;
    if (!cups.available()) GTEST_SKIP() << "no CUPS server to print through: " << cups.why();
    SocketPrinter first, second;
    // Printer 1 unset: the default destination; printer 2 named.
    ASSERT_TRUE(cups.addrawqueue("invoices", first.port(), true));
    ASSERT_TRUE(cups.addrawqueue("requests", second.port()));
    PrintingDoor door;
    auto t = door.sysop(cups, "", "requests");
    printboth(*t, '1', '2');
    ASSERT_TRUE(t->waitforgone("Where is your printer?"));
    EXPECT_EQ(first.received(door.inv.bytes.size()), door.inv.bytes);
    EXPECT_EQ(second.received(door.req.size()), door.req);
    // Printed whole, so cleared whole.
    t->keys({"q", "y", "y"});
    ASSERT_TRUE(t->waitfor(kTitle));
    EXPECT_FALSE(hostbbs::exists(door.dir.path() + "VORLAN.INV"));
    EXPECT_FALSE(hostbbs::exists(door.dir.path() + "VBOOTH.REQ"));
    t->keys({"q"});
    std::optional<TmuxEnd> end = t->waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
}

TEST(Printing, ADestinationTheServerDoesNotKnowIsReported)
{
    CupsServer cups;
    if (!cups.available()) GTEST_SKIP() << "no CUPS server to print through: " << cups.why();
    SocketPrinter printer;
    ASSERT_TRUE(cups.addrawqueue("invoices", printer.port()));
    PrintingDoor door;
    auto t = door.sysop(cups, "invoices", "nosuchqueue");
    printboth(*t, '1', '2');
    ASSERT_TRUE(t->waitfor("Printing to LPT2 failed"));
    std::string screen = t->screen();
    EXPECT_NE(screen.find("Printing to LPT2 failed\nlp: Error - The printer or class does not exist.\n[Hit a key]"),
              std::string::npos)
        << screen;
    EXPECT_EQ(printer.received(door.inv.bytes.size()), door.inv.bytes);
    t->keys({"Space"});
    ASSERT_TRUE(t->waitforgone("[Hit a key]"));
    t->keys({"q"});
    std::optional<TmuxEnd> end;
    t->keys({"n", "n"});
    ASSERT_TRUE(t->waitfor(kTitle));
    t->keys({"q"});
    end = t->waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);
    EXPECT_EQ(hostbbs::readfile(door.dir.path() + "VORLAN.INV"), door.inv.bytes);
    EXPECT_EQ(hostbbs::readfile(door.dir.path() + "VBOOTH.REQ"), door.req);
}

}  // namespace
