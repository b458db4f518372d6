// The door set-up screen (T): its texts, colours and bar, the first run on
// the defaults, every item through VBOOTH.CFG and the door's own loader, the
// amount rule, the card questions, the N/A rows, the invoice counter, and a
// configuration the disk did not take or that could not be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/datafiles.h"
#include "door/doorstate.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/doorconfig.h"
#include "support/filebytes.h"
#include "support/scriptterminal.h"
#include "sysop/doorsetup.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using records::DoorConfig;
using testing_support::numberfile;

// Attribute values the screen is expected to use. BAR is the highlight on the current item and on
// an open entry field.
constexpr std::uint8_t YELLOW = 0x1E, LIGHTCYAN = 0x1B, BAR = 0x3E;

// Item i's row on the screen.
int itemrow(int item) { return 6 + item; }

// vsysop started in a door directory, the T screen run on its keys.
struct TScreen : Sysop {
    bool waiting = false;
    // With a null cfg no VBOOTH.CFG exists, so the screen starts on its defaults.
    explicit TScreen(const std::string* cfg = nullptr)
    {
        if (cfg) hostbbs::writefile(path("VBOOTH.CFG"), *cfg);
        start();
    }
    void run() { waiting = rununtilkey([&] { sysop::doorinstall(st); }); }
    std::string cfg() { return hostbbs::readfile(path("VBOOTH.CFG")); }
    bool has(const std::string& name) { return hostbbs::exists(path(name)); }
    // Columns 11 to 71: inside the frame at columns 9 and 72, less the bar's first column.
    std::string item(int i) { return text(11, itemrow(i), 61); }
    // Moves the bar from item `from` to `to` downwards.
    void down(int from, int to) { press(keys::DOWN, to - from); }
};

// The door's own loader on the door directory as it is.
DoorConfig doorreads()
{
    // The loader runs against a script terminal and clock, and onexit throws ProgramEnded, so an
    // exit from the loader surfaces in the test as an exception. The EXPECT fails the test if the
    // loader reports failure.
    testing_support::ScriptClock clock;
    testing_support::ScriptTerminal term{clock};
    door::DoorState ds;
    ds.kit.term = &term;
    ds.kit.clock = &clock;
    ds.kit.onexit = [](int code) { throw ProgramEnded{code}; };
    EXPECT_TRUE(door::loaddoorconfig(ds));
    return ds.cfg;
}

// s must not be longer than n, or n - s.size() wraps around.
std::string pad(std::string s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST(DoorSetup, AFirstRunShowsTheDefaultsAndWritesThemOnLeaving)
{
    TScreen s;
    s.then([&] {
        // (80 - 38) / 2 = 21, the column where the 38-character title sits centred.
        EXPECT_EQ(s.text((80 - 38) / 2, 2, 38), "Vorlan CreditBooth (C) Vorlan Software");
        EXPECT_EQ(s.attr((80 - 38) / 2, 2), LIGHTCYAN);
        EXPECT_EQ(s.text((80 - 26) / 2, 3, 26), "Installation/Configuration");
        EXPECT_EQ(s.attr((80 - 26) / 2, 3), LIGHTCYAN);
        // Upper box on rows 1-4, the item window's frame on rows 6-24.
        EXPECT_EQ(s.cell(1, 1), (kit::Cell{0xC9, YELLOW}));
        EXPECT_EQ(s.cell(80, 4), (kit::Cell{0xBC, YELLOW}));
        EXPECT_EQ(s.cell(9, 6), (kit::Cell{0xC9, YELLOW}));
        EXPECT_EQ(s.cell(72, 24), (kit::Cell{0xBC, YELLOW}));
        EXPECT_EQ(s.cell(9, 15), (kit::Cell{0xBA, YELLOW}));
        const std::vector<std::string> items = {
            "State Tax Rate           : %0.00",
            "State Abbreviation       : ",
            "1K Credit Base           : 1024 Credits",
            "Block Size (times base)  : 1024K",
            "Cost Per Block of Credits: $.50",
            "Number of Minutes/Block  : 0",
            "Cost Per Block of Minutes: $.01",
            "Minimum Required Purchase: $10.00",
            "Maximum Instant Amount   : $20.00",
            "Default Validation Amount: $100.00",
            "Accept Which Cards       : Visa MC AMEX",
            "Current Invoice Number   : 1",
            "Keep a Seperate Permanent Invoice File        ? No ",
            "Give Unvalidated Applicants Access to Credits ? No ",
            "Do you use Vorlan Point of Sale or TelePC-B   ? No ",
            "Require applicants to be validated            ? Yes",
            "Edit Validation Sets",
        };
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(s.item(i), pad(items[std::size_t(i - 1)], 61)) << i;
        EXPECT_EQ(s.attr(11, itemrow(2)), YELLOW);
        // The bar on item 1 over the window's width.
        for (int col = 10; col <= 71; ++col) EXPECT_EQ(s.attr(col, itemrow(1)), BAR) << col;
        EXPECT_EQ(s.attr(72, itemrow(1)), YELLOW);
        // Showing the defaults writes nothing; the file appears only when the screen is left.
        EXPECT_FALSE(s.has("VBOOTH.CFG"));
    });
    s.press('q');
    s.run();
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(s.cfg(), "0\r\n\r\n.50\r\n10.00\r\n20.00\r\n100.00\r\n.01\r\n0\r\n1024\r\n1024\r\n7\r\n0\r\n");
    EXPECT_EQ(s.trimmedrow(2), "");
    // Leaving clears the screen, down to the attribute of the first cell.
    EXPECT_EQ(s.attr(1, 1), 0x00);
}

TEST(DoorSetup, UpAndDownMoveOnlyTheBarAndWrap)
{
    struct Case {
        std::vector<int> keys;
        int item;
    };
    // UP from item 1 wraps to 17. Two DOWNs after it wrap back past 1 to 2.
    for (const Case& c : {Case{{keys::UP}, 17}, Case{{keys::UP, keys::DOWN, keys::DOWN}, 2},
                          Case{{keys::DOWN, keys::DOWN, keys::DOWN}, 4}}) {
        std::string cfg = DoorConfig{}.format();
        TScreen s(&cfg);
        for (int k : c.keys) s.press(k);
        s.run();
        ASSERT_TRUE(s.waiting);
        // Column 40 of every row checks that exactly one row has the bar.
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(s.attr(40, itemrow(i)), i == c.item ? BAR : YELLOW) << i;
        EXPECT_EQ(s.attr(10, itemrow(c.item)), BAR);
        EXPECT_EQ(s.attr(71, itemrow(c.item)), BAR);
    }
}

// Every item edited once and the screen left: the file holds the twelve
// lines, and the door reads them as they were entered.
TEST(DoorSetup, EveryItemGoesThroughTheFileToTheDoor)
{
    DoorConfig start;
    // A state already set, so editing item 2 has to replace it.
    start.taxstate = "TX";
    std::string cfg = start.format();
    TScreen s(&cfg);
    hostbbs::writefile(s.path("INVOICE.NUM"), numberfile(41));
    auto edit = [&](const std::string& text) {
        s.press(keys::ENTER);
        s.press(24);  // Ctrl-X empties the field
        s.type(text);
        s.press(keys::ENTER);
    };
    edit("8.25");  // 1
    s.press(keys::DOWN);
    edit("ca");  // 2, in capitals
    s.press(keys::DOWN);
    // ENTER alone toggles the credit base, as CreditBaseTogglesBetween1000And1024 shows.
    s.press(keys::ENTER);  // 3: 1024 -> 1000
    s.press(keys::DOWN);
    edit("512");  // 4
    s.press(keys::DOWN);
    edit("3.00");  // 5
    s.press(keys::DOWN);
    edit("30");  // 6
    s.press(keys::DOWN);
    edit("2.00");  // 7
    s.press(keys::DOWN);
    edit("12.50");  // 8
    s.press(keys::DOWN);
    edit("25.00");  // 9
    s.press(keys::DOWN);
    edit("150.00");  // 10
    s.press(keys::DOWN);
    // One key per card question, in the order Visa, MC, AMEX, Opt, Disc, Diners, CB, BC.
    s.press(keys::ENTER);  // 11: No to Visa, Yes to the rest
    s.type("nyyyyyyy");
    s.press(keys::DOWN);
    edit("500");  // 12
    s.then([&] {
        // The counter is written at once.
        EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), numberfile(500));
        EXPECT_EQ(s.item(12), pad("Current Invoice Number   : 500", 61));
        EXPECT_EQ(s.cfg(), cfg);  // the configuration waits for the screen's end
    });
    s.press(keys::DOWN);
    s.press(keys::ENTER);  // 13
    s.press(keys::DOWN);
    s.press(keys::ENTER);  // 14
    s.press(keys::DOWN);
    s.press(keys::DOWN);
    // Item 16 is answered before callout is switched on, because with callout on, item 16 shows
    // N/A and ENTER does nothing.
    s.press(keys::ENTER);  // 16 first: no validation required
    s.press(keys::UP);
    s.press(keys::ENTER);  // 15: callout
    s.then([&] {
        EXPECT_EQ(s.item(1), pad("State Tax Rate           : %8.25", 61));
        EXPECT_EQ(s.item(2), pad("State Abbreviation       : CA", 61));
        EXPECT_EQ(s.item(3), pad("1K Credit Base           : 1000 Credits", 61));
        EXPECT_EQ(s.item(11), pad("Accept Which Cards       : MC AMEX Opt Disc Diners CB BC", 61));
        EXPECT_EQ(s.item(13), pad("Keep a Seperate Permanent Invoice File        ? Yes", 61));
        EXPECT_EQ(s.item(14), pad("Give Unvalidated Applicants Access to Credits ? N/A", 61));
        EXPECT_EQ(s.item(15), pad("Do you use Vorlan Point of Sale or TelePC-B   ? Yes", 61));
        EXPECT_EQ(s.item(16), pad("Require applicants to be validated            ? N/A", 61));
    });
    s.press(keys::ESC);
    s.run();
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(s.cfg(), "825\r\nCA\r\n3.00\r\n12.50\r\n25.00\r\n150.00\r\n2.00\r\n30\r\n1000\r\n512\r\n"
                       "1022\r\n3\r\n");
    DoorConfig d = doorreads();
    EXPECT_EQ(d.taxrate, 825);
    EXPECT_EQ(d.taxstate, "CA");
    // Amounts are read in cents: 3.00 gives 300 and 12.50 gives 1250.
    EXPECT_EQ(d.creditcost, 300);
    EXPECT_EQ(d.minpurchase, 1250);
    EXPECT_EQ(d.maxinstant, 2500);
    EXPECT_EQ(d.defaultvalidation, 15000);
    EXPECT_EQ(d.minutecost, 200);
    EXPECT_EQ(d.minutesperblock, 30);
    EXPECT_EQ(d.creditbase, 1000);
    EXPECT_EQ(d.blocksize, 512);
    EXPECT_EQ(d.options, 0x3FE);  // every card but Visa, callout, no validation
    EXPECT_EQ(d.options2, records::OPT2_PERMINVOICE | records::OPT2_UNVALIDATEDCREDITS);
    EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), numberfile(500));
}

TEST(DoorSetup, AmountsAndNumbersAsTyped)
{
    struct Case {
        int item;
        std::string typed;
        std::string line;  // the file's line of the item
        int lineno;
    };
    // Digits after the point count cents, so 7.5 is 7 and 5 cents, written 705, and 1234.5 becomes
    // 1234.05. No point gives .00. Reading stops at the first other character, so 5x gives 5 and
    // 1,000 gives 1. An empty entry gives 0.
    const Case cases[] = {
        {1, "7.5", "705", 1},     {1, "7.50", "750", 1},     {5, "1234.5", "1234.05", 3},
        {5, "12", "12.00", 3},    {8, ".5", ".05", 4},       {4, "5x", "5", 10},
        {6, "1,000", "1", 8},     {1, "", "0", 1},
    };
    for (const Case& c : cases) {
        std::string cfg = DoorConfig{}.format();
        TScreen s(&cfg);
        s.down(1, c.item);
        s.press(keys::ENTER);
        s.press(24);  // Ctrl-X
        s.type(c.typed);
        s.press(keys::ENTER);
        s.press('q');
        s.run();
        std::vector<std::string> lines;
        std::size_t pos = 0;
        std::string text = s.cfg();
        // Splits the file on CRLF, the ending of every line that the format writes.
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            lines.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        // The configuration is always twelve lines, whatever was edited.
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[std::size_t(c.lineno - 1)], c.line) << c.typed;
    }
}

TEST(DoorSetup, TheEntryPromptAndFieldOfAnAmount)
{
    std::string cfg = DoorConfig{}.format();
    TScreen s(&cfg);
    s.down(1, 5);
    s.press(keys::ENTER);
    s.run();
    ASSERT_TRUE(s.waiting);
    // The prompt ends with $ at column 38, so the field starts at column 39.
    EXPECT_EQ(s.text(10, itemrow(5), 29), " Cost Per Block of Credits: $");
    EXPECT_EQ(s.attr(10, itemrow(5)), LIGHTCYAN);
    // The field right after the prompt: .50 in yellow on cyan, six wide.
    EXPECT_EQ(s.text(39, itemrow(5), 6), ".50   ");
    for (int col = 39; col <= 44; ++col) EXPECT_EQ(s.attr(col, itemrow(5)), BAR) << col;
    // Past the six-column field, column 45 has the same background as YELLOW, the window's colour.
    EXPECT_EQ(s.attr(45, itemrow(5)) & 0xF0, 0x10);
    EXPECT_EQ(s.screen().shape, kit::CursorShape::normal);
}

TEST(DoorSetup, CreditBaseTogglesBetween1000And1024)
{
    // 1024 and 1000 swap; any other base, such as 512, becomes 1000.
    for (auto [from, to] : {std::pair{1024, 1000}, std::pair{1000, 1024}, std::pair{512, 1000}}) {
        DoorConfig c;
        c.creditbase = from;
        std::string cfg = c.format();
        TScreen s(&cfg);
        s.down(1, 3);
        s.press(keys::ENTER);
        s.press('q');
        s.run();
        EXPECT_EQ(DoorConfig::parse(s.cfg()).creditbase, to) << from;
    }
}

TEST(DoorSetup, NotApplicableRowsWithCalloutOrWithoutValidation)
{
    // Either bit makes items 9 and 10 show N/A and ignore ENTER, so their defaults of 2000 and
    // 10000 cents survive. Item 14 still toggles under both bits. Item 16 is shut only by callout.
    for (std::uint16_t bit : {std::uint16_t(records::OPT_CALLOUT), std::uint16_t(records::OPT_NOVALIDATION)}) {
        DoorConfig c;
        c.options = std::uint16_t(c.options | bit);
        std::string cfg = c.format();
        TScreen s(&cfg);
        // ENTER on 9 and 10 does nothing; on 14 it still toggles; on 16 only
        // without callout.
        s.down(1, 9);
        s.press(keys::ENTER);
        s.then([&] { EXPECT_EQ(s.item(9), pad("Maximum Instant Amount   : N/A", 61)) << bit; });
        s.press(keys::DOWN);
        s.press(keys::ENTER);
        s.down(10, 14);
        s.press(keys::ENTER);
        s.then([&] {
            EXPECT_EQ(s.item(10), pad("Default Validation Amount: N/A", 61)) << bit;
            EXPECT_EQ(s.item(14), pad("Give Unvalidated Applicants Access to Credits ? N/A", 61)) << bit;
        });
        s.down(14, 16);
        s.then([&] {
            EXPECT_EQ(s.item(16), pad(bit == records::OPT_CALLOUT
                                          ? "Require applicants to be validated            ? N/A"
                                          : "Require applicants to be validated            ? No ",
                                      61))
                << bit;
        });
        s.press(keys::ENTER);
        s.press('q');
        s.run();
        DoorConfig d = DoorConfig::parse(s.cfg());
        EXPECT_EQ(d.maxinstant, 2000) << bit;
        EXPECT_EQ(d.defaultvalidation, 10000) << bit;
        EXPECT_EQ(d.options2, records::OPT2_UNVALIDATEDCREDITS) << bit;
        // Callout keeps item 16 shut; without it, 16 turned validation back on.
        EXPECT_EQ(d.options, bit == records::OPT_CALLOUT ? 7 | records::OPT_CALLOUT : 7) << bit;
    }
}

TEST(DoorSetup, CalloutOverNoValidationLeavesBothUntilCalloutGoes)
{
    DoorConfig c;
    // Both bits set: item 15 switches callout on, then off. Item 16 is shut only while callout is
    // on, and ENTER on it clears the no-validation bit, leaving 7.
    c.options = 7 | records::OPT_NOVALIDATION;
    std::string cfg = c.format();
    TScreen s(&cfg);
    s.down(1, 15);
    s.press(keys::ENTER);  // callout on
    s.press(keys::DOWN);
    s.press(keys::ENTER);  // 16 is shut
    s.then([&] { EXPECT_EQ(s.item(16), pad("Require applicants to be validated            ? N/A", 61)); });
    s.press(keys::UP);
    s.press(keys::ENTER);  // callout off
    s.press(keys::DOWN);
    s.then([&] { EXPECT_EQ(s.item(16), pad("Require applicants to be validated            ? No ", 61)); });
    s.press(keys::ENTER);  // validation required again
    s.press('q');
    s.run();
    EXPECT_EQ(DoorConfig::parse(s.cfg()).options, 7);
}

TEST(DoorSetup, CardQuestionsWithoutCalloutInsistOnACard)
{
    std::string cfg = DoorConfig{}.format();
    TScreen s(&cfg);
    s.down(1, 11);
    s.press(keys::ENTER);
    s.then([&] {
        // One question at a time, each in the same place after the item's label.
        EXPECT_EQ(s.text(38, itemrow(11), 13), "Visa (Y/n) ? ");
        EXPECT_EQ(s.attr(38, itemrow(11)), 0x19);  // light blue
    });
    s.type("nnnnnnn");
    s.then([&] { EXPECT_EQ(s.text(38, itemrow(11), 17), "Bankcard (Y/n) ? "); });
    // Declining all eight cards without callout is refused. After a key the questions start again
    // at Visa.
    s.type("n");
    s.then([&] {
        EXPECT_EQ(s.text(38, itemrow(11), 23), "You MUST select a card ");
        EXPECT_EQ(s.attr(38, itemrow(11)), 0x1C);  // light red
        EXPECT_EQ(s.text(61, itemrow(11), 11), "[Hit a key]");
    });
    s.press(' ');
    s.then([&] { EXPECT_EQ(s.text(38, itemrow(11), 13), "Visa (Y/n) ? "); });
    s.type("nnnnnnn");
    // ENTER takes the capital default of (Y/n), so Bankcard is accepted and is the only card left
    // in options.
    s.press(keys::ENTER);  // Yes to Bankcard
    s.then([&] { EXPECT_EQ(s.item(11), pad("Accept Which Cards       : BC", 61)); });
    s.press('q');
    s.run();
    EXPECT_EQ(DoorConfig::parse(s.cfg()).options, records::OPT_BANKCARD);
}

TEST(DoorSetup, CardQuestionsWithCalloutTakeNoCardAtAll)
{
    DoorConfig c;
    c.options = 7 | records::OPT_CALLOUT;
    std::string cfg = c.format();
    TScreen s(&cfg);
    s.down(1, 11);
    s.press(keys::ENTER);
    // With callout, eight refusals are accepted. The label then has nothing after it, while
    // options of 0 reads None.
    s.type("nnnnnnnn");
    s.then([&] { EXPECT_EQ(s.item(11), pad("Accept Which Cards       :", 61)); });
    s.press('q');
    s.run();
    EXPECT_EQ(DoorConfig::parse(s.cfg()).options, records::OPT_CALLOUT);
    // Nothing accepted at all reads None.
    DoorConfig none;
    none.options = 0;
    cfg = none.format();
    TScreen t(&cfg);
    t.run();
    EXPECT_EQ(t.item(11), pad("Accept Which Cards       : None", 61));
}

TEST(DoorSetup, TheInvoiceCounter)
{
    struct Case {
        std::string file;  // INVOICE.NUM before ("" none)
        std::string shows;
        std::string typed;
        std::int32_t after;
    };
    // A stored number below 1, or no file, shows 1, and a typed 0 or -3 is saved as 1. ENTER with
    // nothing typed keeps even a seven-digit number.
    const Case cases[] = {
        {numberfile(41), "41", "1000", 1000},
        {numberfile(-5), "1", "0", 1},
        {"", "1", "-3", 1},
        {numberfile(1234567), "1234567", "", 1234567},  // ENTER on a number longer than the field keeps it
    };
    for (const Case& c : cases) {
        std::string cfg = DoorConfig{}.format();
        TScreen s(&cfg);
        // An empty file string means INVOICE.NUM is not written at all.
        if (!c.file.empty()) hostbbs::writefile(s.path("INVOICE.NUM"), c.file);
        s.down(1, 12);
        s.then([&] { EXPECT_EQ(s.item(12), pad("Current Invoice Number   : " + c.shows, 61)) << c.shows; });
        s.press(keys::ENTER);
        if (!c.typed.empty()) {
            s.press(24);
            s.type(c.typed);
        }
        s.press(keys::ENTER);
        s.then([&] {
            EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), numberfile(c.after)) << c.shows;
            EXPECT_EQ(s.item(12), pad("Current Invoice Number   : " + std::to_string(c.after), 61));
        });
        s.press('q');
        s.run();
        EXPECT_FALSE(s.waiting);
    }
}

TEST(DoorSetup, ThePartOfALineAfterATabOrPastItsWidthIsNotRead)
{
    // A tab ends a line's value. The tax line's 725 shows as 7.25, and ca stays lower case because
    // only typed input is capitalised. 1234567.891 is cut to 1234567.89.
    std::string cfg = "725\tstate tax\r\nca\tlower case stays\r\n1234567.891\r\n10.00\r\n20.00\r\n100.00\r\n.01\r\n"
                      "0\r\n1024\r\n1024\r\n7\r\n0\r\n";
    TScreen s(&cfg);
    s.run();
    EXPECT_EQ(s.item(1), pad("State Tax Rate           : %7.25", 61));
    EXPECT_EQ(s.item(2), pad("State Abbreviation       : ca", 61));
    EXPECT_EQ(s.item(5), pad("Cost Per Block of Credits: $1234567.89", 61));
}

// A door holding VBOOTH.CFG past every retry: the sysop is told, and the
// editor, which would write what memory holds over the file, stays shut.
TEST(DoorSetup, AConfigurationThatCannotBeReadIsNotWrittenOver)
{
    DoorConfig c;
    c.taxrate = 825;
    std::string cfg = c.format();
    TScreen s(&cfg);
    // Held open with every kind of sharing denied, so the loader's open fails on each attempt.
    platform::File held = platform::File::open(s.path("VBOOTH.CFG"), platform::ACC_WRITE, platform::Share::denyall);
    ASSERT_TRUE(held);
    s.then([&] {
        std::string rows;
        for (int r = 1; r <= 25; ++r) rows += s.row(r);
        EXPECT_NE(rows.find("Error opening config file"), std::string::npos);
        EXPECT_NE(rows.find("[Hit a key]"), std::string::npos);
    });
    s.press(' ');
    s.run();
    // After the message and a key the screen returns at once. Its editor never runs, so the file
    // keeps its bytes.
    EXPECT_FALSE(s.waiting);
    held.close();
    EXPECT_EQ(s.cfg(), cfg);
}

#ifdef BOOTH_FAULT_SEAM
TEST(DoorSetup, AWriteTheDiskDidNotTakeLeavesTheOldFile)
{
    using platform::FaultKind;
    DoorConfig c;
    c.taxrate = 825;
    c.minutesperblock = 30;
    // Each kind of failed write is tried both over an existing file and with no file. ENTER on
    // item 3 makes a change, so leaving has to write. The failure is armed after the load, so it
    // hits only the save.
    for (FaultKind kind : {FaultKind::fail, FaultKind::shortwrite, FaultKind::syncfail, FaultKind::closefail}) {
        for (bool existed : {true, false}) {
            std::string cfg = c.format();
            TScreen s(existed ? &cfg : nullptr);
            s.down(1, 3);
            s.press(keys::ENTER);  // a change: the credit base
            s.then([&] { platform::armwritefault("VBOOTH.CFG", kind, 1, 20); });
            s.press('q');
            s.then([&] {
                std::string rows;
                for (int r = 1; r <= 25; ++r) rows += s.row(r);
                EXPECT_NE(rows.find("Error writing config file"), std::string::npos) << int(kind);
            });
            s.press(' ');
            if (!existed) s.press(' ');  // the loader cannot open what was not written
            s.run();
            platform::clearfaults();
            EXPECT_FALSE(s.waiting) << int(kind);
            if (existed)
                EXPECT_EQ(s.cfg(), cfg) << int(kind);
            else
                EXPECT_FALSE(s.has("VBOOTH.CFG")) << int(kind);
        }
    }
}
#endif

}  // namespace
