// The validation set screens: the list, the set editor writing VALSET.n
// byte for byte (levels, flag letters, numbers, amounts, descriptions), DEL,
// the description editor and VALSETD.n, the way in from the T screen, and
// writes the disk did not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/datafiles.h"
#include "door/doorstate.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/doorconfig.h"
#include "records/validationset.h"
#include "support/filebytes.h"
#include "support/scriptterminal.h"
#include "sysop/doorsetup.h"
#include "sysop/valsets.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using records::ValidationSet;
using testing_support::bytesof;

// Attributes compared against screen cells: frames and plain text in YELLOW, highlighted words in
// LIGHTCYAN, the highlight bar in BAR.
constexpr std::uint8_t YELLOW = 0x1E, LIGHTCYAN = 0x1B, BAR = 0x3E;

// Set editor item i on screen row 9 + i.
int itemrow(int item) { return 9 + item; }

// put writes a set in its encoded bytes as VALSET.n; putdesc writes raw description text as
// VALSETD.n. edit, list and desc run the three screens on the queued keys, leaving in waiting
// whether the screen still wanted a key when they ran out.
struct Sets : Sysop {
    bool waiting = false;
    Sets() { start(); }
    void put(int n, const ValidationSet& v) { hostbbs::writefile(path("VALSET." + std::to_string(n)), bytesof(v)); }
    void putdesc(int n, const std::string& bytes) { hostbbs::writefile(path("VALSETD." + std::to_string(n)), bytes); }
    std::string file(const std::string& name) { return hostbbs::readfile(path(name)); }
    bool has(const std::string& name) { return hostbbs::exists(path(name)); }
    void edit(int n) { waiting = rununtilkey([&] { sysop::valsetedit(st, n); }); }
    int list()
    {
        // Stays -1 when valsetlist has not returned by the time the keys run out.
        int chosen = -1;
        waiting = rununtilkey([&] { chosen = sysop::valsetlist(st); });
        return chosen;
    }
    void desc(int n) { waiting = rununtilkey([&] { sysop::valsetdesc(st, n); }); }
    // The 47 cells from column 18 that hold item i's text.
    std::string item(int i) { return text(18, itemrow(i), 47); }
};

// n must be at least s.size(); item texts are compared padded with spaces to 47 cells.
std::string pad(std::string s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// A set in use with every kind of value filled; reserved2[10] is nonzero so a rewrite that lost
// the reserved bytes would not match bytesof.
ValidationSet gold()
{
    ValidationSet v;
    v.setflags = records::SET_INUSE;
    v.level = 60;
    v.flagset1 = 0x3;  // A B
    v.cost = 2500;
    v.description = "Gold Membership";
    v.days = 30;
    v.credits = 500;
    v.minutes = 90;
    v.reserved2[10] = 0x5A;  // kept as read
    return v;
}

TEST(ValSetList, ListsTheEightSetsAndReturnsTheChosenOne)
{
    Sets s;
    s.put(1, gold());
    ValidationSet nodesc;
    nodesc.setflags = 0;
    s.put(3, nodesc);  // a set without a description is an Empty Set too
    s.then([&] {
        EXPECT_EQ(s.text(17, 10, 26), "[Select Which Set to Edit]");
        EXPECT_EQ(s.attr(17, 10), YELLOW);
        EXPECT_EQ(s.attr(18, 10), LIGHTCYAN);
        EXPECT_EQ(s.attr(42, 10), YELLOW);
        EXPECT_EQ(s.text(17, 11, 17), "1 Gold Membership");
        for (int n = 2; n <= 8; ++n) EXPECT_EQ(s.text(17, 10 + n, 11), std::to_string(n) + " Empty Set") << n;
        // The box at 15-66 on rows 10-19 and the bar on set 1.
        EXPECT_EQ(s.cell(15, 10), (kit::Cell{0xC9, YELLOW}));
        EXPECT_EQ(s.cell(66, 19), (kit::Cell{0xBC, YELLOW}));
        // The bar fills columns 16 to 65, the box's interior, on set 1's row.
        for (int col = 16; col <= 65; ++col) EXPECT_EQ(s.attr(col, 11), BAR) << col;
        EXPECT_EQ(s.attr(17, 12), YELLOW);
        EXPECT_EQ(s.attr(1, 6), 0x00);
    });
    // UP from set 1 wraps to set 8, on row 18.
    s.press(keys::UP);
    s.then([&] { EXPECT_EQ(s.attr(40, 18), BAR); });
    // Three DOWNs from set 8 wrap through 1 and 2 to set 3, which ENTER returns.
    s.press(keys::DOWN, 3);
    s.press(keys::ENTER);
    EXPECT_EQ(s.list(), 3);
    // q and ESC both leave the list returning 0, whichever set the bar is on.
    for (int key : {int('q'), keys::ESC}) {
        Sets t;
        t.press(keys::DOWN);
        t.press(key);
        EXPECT_EQ(t.list(), 0);
    }
}

TEST(ValSetEdit, TextsColoursAndTheBar)
{
    Sets s;
    s.put(2, gold());
    s.edit(2);
    // The keys run out with the editor still open, so the cells read below are the editor's.
    ASSERT_TRUE(s.waiting);
    // Column of a centred text, (80 - length) / 2, as printcentered places it; for the
    // 38-character title that is column 21.
    auto centred = [&](int r, const std::string& t) { return s.text((80 - int(t.size())) / 2, r, int(t.size())); };
    EXPECT_EQ(centred(2, "Vorlan CreditBooth (C) Vorlan Software"), "Vorlan CreditBooth (C) Vorlan Software");
    EXPECT_EQ(centred(3, "Edit Instant Validation Set 2"), "Edit Instant Validation Set 2");
    const std::string help = "ENTER to edit an item          ESC Save & Quit to config menu";
    EXPECT_EQ(centred(5, help), help);
    int at = (80 - int(help.size())) / 2;
    // The help line opens in light cyan and changes attribute from offset 6 on.
    EXPECT_EQ(s.attr(at, 5), LIGHTCYAN);
    EXPECT_EQ(s.attr(at + 6, 5), 0x19);
    EXPECT_EQ(centred(6, "DEL to delete this validation set"), "DEL to delete this validation set");
    EXPECT_EQ(centred(7, "UP and DOWN  arrows to move through the list"), "UP and DOWN  arrows to move through the list");
    EXPECT_EQ(s.cell(1, 1), (kit::Cell{0xC9, YELLOW}));
    EXPECT_EQ(s.cell(16, 9), (kit::Cell{0xC9, YELLOW}));
    EXPECT_EQ(s.cell(65, 24), (kit::Cell{0xBC, YELLOW}));
    const std::vector<std::string> items = {
        "Allow Unvalidated Users to Access? No",
        "Level         : 60",
        "Flag Set 1    : AB                        ",
        "Flag Set 2    :                           ",
        "Flag Set 3    :                           ",
        "Flag Set 4    :                           ",
        "Exemptions    :                           ",
        "Restrictions  :                           ",
        "Days to Add   : 30",
        "Credits to Add: 500",
        "Time to Add   : 90 minutes",
        "Cost (Dollars): $25.00",
        "Add/Edit Single Line Description For This Set",
        "Add/Edit Extended Desc For This Validation Set",
    };
    // Items 1 to 14 on rows 10 to 23; a flag set shows one place per letter, here AB with the
    // other 24 blank.
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(s.item(i), pad(items[std::size_t(i - 1)], 47)) << i;
    EXPECT_EQ(s.attr(18, itemrow(2)), YELLOW);
    for (int col = 17; col <= 64; ++col) EXPECT_EQ(s.attr(col, itemrow(1)), BAR) << col;
    // With callout the first item reads N/A.
    Sets t;
    t.st.doorcfg.options |= records::OPT_CALLOUT;
    // UP from item 1 wraps to item 14.
    t.press(keys::UP);
    t.edit(2);
    EXPECT_EQ(t.item(1), pad("Allow Unvalidated Users to Access ? N/A", 47));
    EXPECT_EQ(t.attr(40, itemrow(14)), BAR);
    EXPECT_EQ(t.attr(40, itemrow(1)), YELLOW);
}

// Every item edited: the file holds the set byte for byte, the reserved
// bytes as they were read, and the door reads it as a set in use.
TEST(ValSetEdit, EveryItemWritesTheSetByteForByte)
{
    Sets s;
    ValidationSet v = gold();
    v.setflags = 0;  // what the file says; the write marks it in use
    s.put(4, v);
    // next moves the bar one item; field opens an item, empties it with Ctrl-X, types and confirms
    // with ENTER.
    auto next = [&] { s.press(keys::DOWN); };
    auto field = [&](const std::string& typed) {
        s.press(keys::ENTER);
        s.press(24);  // Ctrl-X
        s.type(typed);
        s.press(keys::ENTER);
    };
    s.press(keys::ENTER);  // 1: unvalidated callers may buy it
    next();
    s.press(keys::ENTER);
    s.type("45");  // 2: no third digit fits under 89, so the entry ends
    next();
    s.press(keys::ENTER);
    s.type("ABAZ1");  // 3: A twice, B once, Z, a digit
    // While letters are taken the item's label turns light cyan and each letter flips its own
    // place in the strip.
    s.then([&] {
        EXPECT_EQ(s.text(17, itemrow(3), 17), " Flag Set 1    : ");
        EXPECT_EQ(s.attr(17, itemrow(3)), LIGHTCYAN);
        EXPECT_EQ(s.text(34, itemrow(3), 26), "A" + std::string(24, ' ') + "Z");
    });
    // ENTER ends the letter entry; the digit changed nothing.
    s.press(keys::ENTER);
    // Items 4 to 8 each get one letter, E to I, setting bits 4 to 8, and are left with ESC, which
    // keeps the toggled letter.
    for (int i = 4; i <= 8; ++i) {
        next();
        s.press(keys::ENTER);
        s.type(std::string(1, char('A' + i)));  // E for set 2 ... I for the restrictions
        s.press(keys::ESC);
    }
    next();
    // Digits are read up to the first other character: 5x gives 5 days and 1,000 gives 1 credit.
    field("5x");  // 9
    next();
    field("1,000");  // 10
    next();
    field("120");  // 11
    next();
    field("7.5");  // 12: the amount rule, 7.05
    next();
    field("Platinum Upgrade");  // 13
    s.then([&] {
        EXPECT_EQ(s.item(2), pad("Level         : 45", 47));
        EXPECT_EQ(s.item(12), pad("Cost (Dollars): $7.05", 47));
    });
    // ESC saves and leaves; every key above is queued first and edit plays them all.
    s.press(keys::ESC);
    s.edit(4);
    EXPECT_FALSE(s.waiting);
    ValidationSet want = gold();
    want.setflags = records::SET_INUSE | records::SET_UNVALIDATED;
    want.level = 45;
    want.flagset1 = 0x1 | (1u << 25);  // A B, then A twice, B once and Z: A and Z
    want.flagset2 = 1u << 4;
    want.flagset3 = 1u << 5;
    want.flagset4 = 1u << 6;
    want.exemptions = 1u << 7;
    want.restrictions = 1u << 8;
    want.days = 5;
    want.credits = 1;
    want.minutes = 120;
    want.cost = 705;
    want.description = "Platinum Upgrade";
    // Byte for byte, reserved2 included, with the unvalidated flag from item 1 and the in-use flag
    // the write adds.
    EXPECT_EQ(s.file("VALSET.4"), bytesof(want));
    // The editor's title row is empty once it has been left.
    EXPECT_EQ(s.trimmedrow(2), "");

    // A bare DoorState on a scripted terminal and clock is enough for loadvalsets, which reads the
    // VALSET files just written; valsets is indexed by set number.
    testing_support::ScriptClock clock;
    testing_support::ScriptTerminal term{clock};
    door::DoorState ds;
    ds.kit.term = &term;
    ds.kit.clock = &clock;
    door::loadvalsets(ds);
    EXPECT_EQ(ds.valsets[4].description, "Platinum Upgrade");
    EXPECT_EQ(ds.valsets[4].cost, 705);
    EXPECT_EQ(ds.valsets[4].setflags, records::SET_INUSE | records::SET_UNVALIDATED);
}

TEST(ValSetEdit, TheLevelEntry)
{
    struct Case {
        std::vector<int> keys;
        std::int16_t level;
    };
    // ENTER, a non-digit, ESC and Ctrl-C each end the entry with level 0, not gold's 60.
    const Case cases[] = {
        {{'9'}, 9},  // no second digit fits under 89: ends at once
        {{'8', '9'}, 89},
        {{'5', keys::ENTER}, 5},
        {{keys::ENTER}, 0},
        {{'q'}, 0},
        {{keys::ESC}, 0},
        {{keys::CTRL_C}, 0},
    };
    for (const Case& c : cases) {
        Sets s;
        s.put(1, gold());
        s.press(keys::DOWN);
        s.press(keys::ENTER);
        for (int k : c.keys) s.press(k);
        // q leaves the editor and writes the set; when the entry itself ended on q, this second q
        // is the one that leaves.
        s.press('q');
        s.edit(1);
        EXPECT_FALSE(s.waiting) << c.level;
        std::string b = s.file("VALSET.1");
        // decode reads the level straight from the written bytes.
        EXPECT_EQ(ValidationSet::decode(reinterpret_cast<const std::uint8_t*>(b.data())).level, c.level) << c.level;
    }
}

TEST(ValSetEdit, LeavingWithoutEnterWritesNothing)
{
    Sets s;
    // A new set 5, the bar moved and then ESC: no item was entered, so no file is made.
    s.press(keys::DOWN, 3);
    s.press(keys::ESC);
    s.edit(5);
    EXPECT_FALSE(s.waiting);
    EXPECT_FALSE(s.has("VALSET.5"));
    // ENTER on item 1 alone makes a set of zeros with the flag and in use.
    Sets t;
    t.press(keys::ENTER);
    t.press('q');
    t.edit(5);
    ValidationSet want;
    want.setflags = records::SET_INUSE | records::SET_UNVALIDATED;
    EXPECT_EQ(t.file("VALSET.5"), bytesof(want));
}

TEST(ValSetEdit, DelRemovesBothFilesAndWritesNothing)
{
    Sets s;
    s.put(6, gold());
    s.putdesc(6, "          Extended");
    s.press(keys::ENTER);  // a change that DEL throws away
    s.press(keys::DEL);
    // DEL ends the editor at once, with no further key needed.
    s.edit(6);
    EXPECT_FALSE(s.waiting);
    EXPECT_FALSE(s.has("VALSET.6"));
    EXPECT_FALSE(s.has("VALSETD.6"));
    // DEL of a set that never existed leaves nothing behind either.
    Sets t;
    t.press(keys::DEL);
    t.edit(7);
    EXPECT_FALSE(t.has("VALSET.7"));
    EXPECT_FALSE(t.has("VALSETD.7"));
}

TEST(ValSetDesc, LinesAreWrittenWithTenBlanksAndEmptyOnesLeftOut)
{
    Sets s;
    s.then([&] {
        EXPECT_EQ(s.text(19, 11, 34), "Edit Validation Set #3 Description");
        EXPECT_EQ(s.text(21, 12, 40), "5 lines/45 characters each ESC when done");
        EXPECT_EQ(s.text(21, 13, 40), "Leave line 1 blank to delete description");
        EXPECT_EQ(s.text(18, 14, 46), std::string(46, '-'));
        EXPECT_EQ(s.cell(17, 11), (kit::Cell{0xC9, YELLOW}));
        for (int col = 18; col <= 63; ++col) EXPECT_EQ(s.attr(col, 15), BAR) << col;
    });
    s.press(keys::ENTER);
    s.type("First line of the set");
    s.press(keys::ENTER);
    s.press(keys::DOWN, 2);
    s.press(keys::ENTER);
    s.type("Third line");
    s.press(keys::ENTER);
    s.then([&] {
        EXPECT_EQ(s.text(18, 15, 21), "First line of the set");
        EXPECT_EQ(s.text(18, 17, 10), "Third line");
    });
    s.press(keys::ESC);
    s.desc(3);
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(s.file("VALSETD.3"), "          First line of the set\r\n          Third line");
    // Read back, the two lines are lines 1 and 2.
    Sets t;
    hostbbs::writefile(t.path("VALSETD.3"), s.file("VALSETD.3"));
    t.desc(3);
    ASSERT_TRUE(t.waiting);
    EXPECT_EQ(t.text(18, 15, 22), "First line of the set ");
    EXPECT_EQ(t.text(18, 16, 11), "Third line ");
    EXPECT_EQ(t.text(18, 17, 45), std::string(45, ' '));
}

TEST(ValSetDesc, ClearingLineOneDeletesTheFile)
{
    Sets s;
    s.putdesc(2, "          One\r\n          Two\r\n          Three");
    s.press(keys::ENTER);
    s.press(24);  // Ctrl-X
    s.press(keys::ENTER);
    s.press('q');
    s.desc(2);
    EXPECT_FALSE(s.waiting);
    EXPECT_FALSE(s.has("VALSETD.2"));
}

TEST(ValSetDesc, SevenLinesShowFiveAndFiveAreWritten)
{
    Sets s;
    std::string seven;
    // Seven lines of ten blanks plus Line i, with CR LF between them.
    for (int i = 1; i <= 7; ++i) seven += (i > 1 ? "\r\n" : "") + std::string(10, ' ') + "Line " + std::to_string(i);
    // A blank line and a short one between: the blank one is skipped.
    seven = "          Line 1\r\n\r\n   x\r\n" + seven.substr(18);
    s.putdesc(8, seven);
    s.press(keys::ESC);
    s.desc(8);
    EXPECT_FALSE(s.waiting);
    EXPECT_EQ(s.file("VALSETD.8"), "          Line 1\r\n          Line 2\r\n          Line 3\r\n          Line 4");
}

// From the main menu's T to a set the door then reads.
TEST(ValSetEdit, ReachedFromTheDoorSetUpScreen)
{
    Sets s;
    // A default VBOOTH.CFG, so doorinstall opens on its configuration items.
    hostbbs::writefile(s.path("VBOOTH.CFG"), records::DoorConfig{}.format());
    s.press(keys::UP);     // item 17
    s.press(keys::ENTER);  // the list
    s.then([&] {
        EXPECT_EQ(s.text((80 - 26) / 2, 3, 26), "Installation/Configuration");
        EXPECT_EQ(s.text(17, 10, 26), "[Select Which Set to Edit]");
    });
    s.press(keys::DOWN);
    s.press(keys::ENTER);  // set 2
    // Eleven DOWNs from item 1 reach item 12.
    s.press(keys::DOWN, 11);
    s.press(keys::ENTER);  // 12: cost
    s.press(24);
    s.type("15.00");
    s.press(keys::ENTER);
    s.press(keys::DOWN, 2);
    s.press(keys::ENTER);  // 14: extended description
    s.press(keys::ENTER);  // line 1
    s.type("Fifteen dollars well spent");
    s.press(keys::ENTER);
    s.press(keys::ESC);
    s.press(keys::ESC);  // the set written
    // Set 2 now has a cost and an extended description but no single-line description, so the list
    // still calls it Empty Set.
    s.then([&] { EXPECT_EQ(s.text(17, 12, 11), "2 Empty Set"); });
    s.press(keys::ESC);  // back to the items
    s.press('q');
    // The whole queue plays through doorinstall itself, not through the Sets helpers.
    s.waiting = rununtilkey([&] { sysop::doorinstall(s.st); });
    EXPECT_FALSE(s.waiting);
    ValidationSet want;
    want.setflags = records::SET_INUSE;
    want.cost = 1500;
    // Only the in-use flag and the cost, since nothing else was entered on the new set.
    EXPECT_EQ(s.file("VALSET.2"), bytesof(want));
    EXPECT_EQ(s.file("VALSETD.2"), "          Fifteen dollars well spent");
}

#ifdef BOOTH_FAULT_SEAM
TEST(ValSetEdit, ASetTheDiskDidNotTakeIsPutBack)
{
    using platform::FaultKind;
    // Every write fault kind, each tried on a set that was on disk and on one that was not.
    for (FaultKind kind : {FaultKind::fail, FaultKind::shortwrite, FaultKind::syncfail, FaultKind::closefail}) {
        for (bool existed : {true, false}) {
            Sets s;
            if (existed) s.put(1, gold());
            // ENTER on item 1 is a change, so q has to write the set.
            s.press(keys::ENTER);
            // Armed after the editor is up, so the write at q meets the fault.
            s.then([&] { platform::armwritefault("VALSET.1", kind, 1, 40); });
            s.press('q');
            s.then([&] {
                std::string rows;
                for (int r = 1; r <= 25; ++r) rows += s.row(r);
                EXPECT_NE(rows.find("Error writing Validation Set file"), std::string::npos) << int(kind);
            });
            s.press(' ');
            s.edit(1);
            platform::clearfaults();
            EXPECT_FALSE(s.waiting);
            // A failed write leaves the old bytes in place, or no file at all when there was none.
            if (existed)
                EXPECT_EQ(s.file("VALSET.1"), bytesof(gold())) << int(kind);
            else
                EXPECT_FALSE(s.has("VALSET.1")) << int(kind);
        }
    }
}

TEST(ValSetDesc, ADescriptionTheDiskDidNotTakeKeepsTheOldOneAndTheEditorOpen)
{
    Sets s;
    s.putdesc(1, "          Old words");
    s.press(keys::ENTER);
    s.press(24);
    s.type("New words");
    s.press(keys::ENTER);
    s.then([&] { platform::armwritefault("VALSETD.1", platform::FaultKind::shortwrite, 1, 8); });
    // ESC tries the write, which the armed fault cuts short.
    s.press(keys::ESC);
    s.then([&] {
        EXPECT_EQ(s.text(18, 13, 43), "Couldn't open description file![Hit a key] ");
        EXPECT_EQ(s.attr(18, 13), 0x1C);
        EXPECT_EQ(s.file("VALSETD.1"), "          Old words");
    });
    s.press(' ');
    s.then([&] {
        // The help line back, and the line open for editing again.
        EXPECT_EQ(s.text(21, 13, 40), "Leave line 1 blank to delete description");
        EXPECT_EQ(s.screen().shape, kit::CursorShape::normal);
    });
    // This ENTER closes the line left open after the message, keeping New words.
    s.press(keys::ENTER);
    s.press(keys::ESC);    // and now the write goes through
    s.desc(1);
    platform::clearfaults();
    EXPECT_FALSE(s.waiting);
    // The new text replaces the old words in full.
    EXPECT_EQ(s.file("VALSETD.1"), "          New words");
}
#endif

}  // namespace
