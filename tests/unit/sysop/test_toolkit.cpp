// The screen toolkit on the model: the colour state, text at fixed places
// and its refusal of what does not fit, frames, the highlight bar, the menu
// key, the field editor and the value rules.
#include <gtest/gtest.h>

#include <string>

#include "kit/screenwrite.h"
#include "sysop/toolkit.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;

TEST(Toolkit, TheColourStateCarriesFromOneTextToTheNext)
{
    Started t;
    sysop::printat(t.st, 12, 1, "\x01rred");
    sysop::printat(t.st, 13, 1, "still");
    EXPECT_EQ(t.text(1, 13, 5), "still");
    EXPECT_EQ(t.attr(1, 13), 0x1C);  // light red on blue
    sysop::printat(t.st, 14, 1, "\x01nN\x01" "cC\x01hH");
    EXPECT_EQ(t.attr(1, 14), 0x17);  // N: light grey, dim from now on
    EXPECT_EQ(t.attr(2, 14), 0x13);  // dim cyan
    EXPECT_EQ(t.attr(3, 14), 0x1B);  // H: the last letter bright again
    // After a letter outside the table the last letter is N, and H changes nothing.
    sysop::printat(t.st, 15, 1, "\x01q\x01hX");
    EXPECT_EQ(t.attr(1, 15), 0x17);
    EXPECT_EQ(t.st.kit.local->colour.last, 'N');
    EXPECT_EQ(sysop::setcolor(t.st.kit, 'h'), 0);
}

TEST(Toolkit, ShownLengthSkipsCodes)
{
    EXPECT_EQ(sysop::shownlength("\x01" "c\x01hESC\x01" "b Quit"), 8);
    EXPECT_EQ(sysop::shownlength(""), 0);
    EXPECT_EQ(sysop::shownlength("ab\x01"), 2);
}

TEST(Toolkit, PrintatWritesCellsWithoutMovingTheCursorOrMindingTheWindow)
{
    Started t;
    kit::setwindow(t.screen(), 10, 10, 20, 12);
    kit::gotoxy(t.screen(), 2, 2);
    sysop::printat(t.st, 3, 75, "\x01y\x01hend!!");
    EXPECT_EQ(t.text(75, 3, 5), "end!!");
    EXPECT_EQ(t.attr(75, 3), 0x1E);
    EXPECT_EQ(t.cursorcol(), 11);
    EXPECT_EQ(t.cursorrow(), 11);
    // A text reaching past column 80 is refused whole; so is a centred text
    // of 79 characters (its column would be 0).
    sysop::printat(t.st, 4, 76, "123456");
    EXPECT_EQ(t.trimmedrow(4), "");
    sysop::printcentered(t.st, 5, "%s", std::string(79, 'x').c_str());
    EXPECT_EQ(t.trimmedrow(5), "");
    sysop::printcentered(t.st, 5, "%s", std::string(78, 'x').c_str());
    EXPECT_EQ(t.row(5), std::string(78, 'x') + "  ");  // (80 - 78) / 2 = column 1
    sysop::printcentered(t.st, 6, "abc");
    EXPECT_EQ(t.text(38, 6, 3), "abc");  // (80 - 3) / 2 = 38
}

TEST(Toolkit, FrameboxDrawsOnAllButTheLastRowAndSetsTheInteriorWindow)
{
    Started t;
    sysop::framebox(t.st, 1, 1, 80, 10);
    auto expectcell = [&](int c, int r, std::uint8_t ch) {
        EXPECT_EQ(t.cell(c, r).ch, ch) << c << "," << r;
        EXPECT_EQ(t.cell(c, r).attr, 0x1E) << c << "," << r;
    };
    expectcell(1, 1, 0xC9);
    expectcell(80, 1, 0xBB);
    expectcell(1, 9, 0xC8);
    expectcell(80, 9, 0xBC);
    for (int c = 2; c <= 79; ++c) {
        expectcell(c, 1, 0xCD);
        expectcell(c, 9, 0xCD);
    }
    for (int r = 2; r <= 8; ++r) {
        expectcell(1, r, 0xBA);
        expectcell(80, r, 0xBA);
    }
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(t.cell(c, 10), (kit::Cell{' ', 0x00})) << c;
    EXPECT_EQ(t.screen().window, (kit::Rect{2, 2, 79, 8}));

    // A box in the lower half, cleared like the screens do it.
    sysop::framebox(t.st, 17, 11, 66, 22);
    sysop::clearwindow(t.st);
    EXPECT_EQ(t.screen().window, (kit::Rect{18, 12, 65, 20}));
    EXPECT_EQ(t.cell(17, 21).ch, 0xC8);
    EXPECT_EQ(t.cell(18, 12), (kit::Cell{' ', 0x1E}));
    EXPECT_EQ(t.cell(17, 22), (kit::Cell{' ', 0x00}));
    EXPECT_EQ(t.cursorcol(), 18);
}

TEST(Toolkit, MovebarRepaintsOnlyTheAttributes)
{
    Started t;
    sysop::printat(t.st, 11, 10, "first");
    sysop::printat(t.st, 13, 10, "third");
    sysop::movebar(t.st, 10, 5, 1, 1);
    EXPECT_EQ(t.attr(10, 11), 0x3E);
    sysop::movebar(t.st, 10, 5, 1, 3);
    for (int c = 10; c <= 14; ++c) {
        EXPECT_EQ(t.attr(c, 11), 0x1E);
        EXPECT_EQ(t.attr(c, 13), 0x3E);
    }
    EXPECT_EQ(t.attr(15, 13), 0x00);
    EXPECT_EQ(t.text(10, 13, 5), "third");
}

TEST(Toolkit, MenukeyTakesListedKeysEscEnterAndWithArrowsExtendedKeys)
{
    struct Case {
        std::vector<int> keys;
        bool arrows;
        int key;
        int extkey;
    };
    const Case cases[] = {
        {{'x', 't'}, false, 'T', 0},
        {{keys::F1, keys::ESC}, false, 27, 0},
        {{keys::ENTER}, false, 13, 0},
        // Down's scan code is the byte of "P": it is never taken for P.
        {{keys::DOWN, keys::DEL, 'p'}, false, 'P', 0},
        {{keys::DOWN}, true, 80, 1},
        {{'Q'}, true, 'Q', 0},
    };
    for (const Case& c : cases) {
        Started t;
        for (int k : c.keys) t.press(k);
        EXPECT_EQ(sysop::menukey(t.st, "qcstup", c.arrows), c.key);
        EXPECT_EQ(sysop::extendedkey(t.st), c.extkey);
    }
}

TEST(Toolkit, EditfieldShowsTheCursorWhileEditingAndEscKeepsTheBuffer)
{
    Started t;
    kit::gotoxy(t.screen(), 30, 12);
    std::string text = "CA";
    t.press('N');
    bool waiting = rununtilkey([&] { sysop::editfield(t.st, text, 2, sysop::EF_UPPER); });
    EXPECT_TRUE(waiting);
    EXPECT_EQ(t.screen().shape, kit::CursorShape::normal);

    Started u;
    kit::gotoxy(u.screen(), 30, 12);
    u.type("ny");
    u.press(keys::ESC);
    EXPECT_EQ(sysop::editfield(u.st, text, 2, sysop::EF_UPPER), 0);
    EXPECT_EQ(text, "CA");
    EXPECT_EQ(u.text(30, 12, 2), "NY");  // typed in capitals
    EXPECT_EQ(u.screen().shape, kit::CursorShape::hidden);
    EXPECT_EQ(u.screen().attr, 0x10);
}

TEST(Toolkit, AmountsAndNumbersAreEditedAsText)
{
    EXPECT_EQ(sysop::amountof("12.50"), 1250);
    EXPECT_EQ(sysop::amountof("12"), 1200);
    EXPECT_EQ(sysop::amountof("7.5"), 705);
    EXPECT_EQ(sysop::amountof("7.50"), 750);
    EXPECT_EQ(sysop::amountof("1234.5"), 123405);

    struct Case {
        std::vector<int> keys;
        bool entered;
        records::Cents amount;
    };
    const Case cases[] = {
        {{24, '7', '.', '5', keys::ENTER}, true, 705},  // Ctrl-X empties the field first
        {{'2', keys::ENTER}, true, 2050},               // typing over "10.50"
        {{'9', keys::ESC}, false, 1050},
        {{24, keys::ENTER}, false, 1050},               // nothing entered
        {{keys::ENTER}, false, 1050},                   // the amount as shown
        {{24, '1', '0', '.', '5', '0', keys::ENTER}, false, 1050},  // the same amount typed
    };
    for (const Case& c : cases) {
        Started t;
        kit::gotoxy(t.screen(), 30, 12);
        for (int k : c.keys) t.press(k);
        records::Cents amount = 1050;
        EXPECT_EQ(sysop::editamount(t.st, amount, 6), c.entered);
        EXPECT_EQ(amount, c.amount);
    }
    // An amount whose text is longer than the field shows cut; ENTER on it
    // keeps the amount rather than taking the part that showed.
    {
        Started t;
        kit::gotoxy(t.screen(), 30, 12);
        t.press(keys::ENTER);
        records::Cents amount = 1234567;  // "12345.67" in a field of 7
        EXPECT_FALSE(sysop::editamount(t.st, amount, 7));
        EXPECT_EQ(amount, 1234567);
    }

    Started t;
    kit::gotoxy(t.screen(), 30, 12);
    t.press(24);
    t.type("5x");
    t.press(keys::ENTER);
    std::int32_t days = 30;
    EXPECT_TRUE(sysop::editnumber(t.st, days, 4));
    EXPECT_EQ(days, 5);
}

TEST(Toolkit, ValueTexts)
{
    const std::pair<records::Cents, const char*> amounts[] = {
        {0, "0.00"}, {5, ".05"}, {50, ".50"}, {100, "1.00"}, {123456, "1234.56"}, {123450, "1234.50"}};
    for (auto [cents, text] : amounts) EXPECT_EQ(sysop::centstotext(cents), text) << cents;
    EXPECT_EQ(sysop::flagletters(0), std::string(26, ' '));
    EXPECT_EQ(sysop::flagletters(0x80000001u), "A" + std::string(25, ' '));
    EXPECT_EQ(sysop::flagletters(0x2000005u), "A C" + std::string(22, ' ') + "Z");

    std::string cfg = "725\tthe tax\r\nCA\xB2 \r\n";
    std::size_t pos = 0;
    EXPECT_EQ(sysop::readcfgline(cfg, pos, 10), "725");
    EXPECT_EQ(sysop::readcfgline(cfg, pos, 2), "CA");
    EXPECT_EQ(sysop::readcfgline(cfg, pos, 10), "");
    std::string name = "Jane Doe \xB1\xFF";
    EXPECT_EQ(sysop::trimright(name), 8u);
}

}  // namespace
