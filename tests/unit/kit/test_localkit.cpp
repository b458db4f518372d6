// The door kit on the sysop's own screen: output at the cursor with the page
// length and form-feed paging, the local page pause and yes/no question,
// extended keys, the editor's direct positioning and key table, number
// entry without line feeds, every shared-open collision reported, and the
// trim of bytes 128-255. Read back from the screen model.
#include <gtest/gtest.h>

#include <string>

#include "hostbbs/hostbbs.h"
#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/localconsole.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "records/doorconfig.h"
#include "support/screenscript.h"

using testing_support::LocalKit;
using testing_support::rununtilkey;
namespace keys = testing_support::keys;

namespace {

std::string numberedlines(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) text += "L" + std::to_string(100 + i).substr(1) + "\r\n";
    return text;
}

TEST(LocalKit, PagePauseComesAfterPageLengthLessOneLineFeeds)
{
    for (int pagelength : {25, 15}) {
        LocalKit k;
        k.kit.local->pagelength = std::uint8_t(pagelength);
        EXPECT_TRUE(rununtilkey([&] { kit::showtext(k.kit, numberedlines(30)); }));
        // Lines 1 .. pagelength - 1 are on the screen, the prompt below them
        // in bright red, and nothing of the next line yet.
        int pauserow = pagelength;
        EXPECT_EQ(k.trimmedrow(pauserow - 1), "L" + std::to_string(100 + pagelength - 1).substr(1));
        EXPECT_EQ(k.trimmedrow(pauserow), "[Hit a key]") << pagelength;
        EXPECT_EQ(k.attr(1, pauserow) & 0x0F, 12);
        EXPECT_EQ(k.cursorcol(), 13);
    }
}

TEST(LocalKit, PagePauseErasesItsPromptAndComesBackInTheOldColour)
{
    LocalKit k;
    kit::setcolor(k.kit, 'g');  // light green, last letter G
    k.press('x');
    kit::pagepause(k.kit);
    EXPECT_EQ(k.trimmedrow(1), "");
    EXPECT_EQ(k.cursorcol(), 1);
    EXPECT_EQ(k.screen().attr & 0x0F, 10);
    // The colour comes back by number, so the last letter is N now.
    EXPECT_EQ(k.kit.local->colour.last, 'N');
}

TEST(LocalKit, FormFeedEndsThePageAndStartsTheNextOnAClearedWindow)
{
    LocalKit k;
    kit::setwindow(k.screen(), 1, 5, 80, 25);
    const std::string text = "page one\r\n\x0cpage two\r\n";
    EXPECT_TRUE(rununtilkey([&] { kit::showtext(k.kit, text); }));
    EXPECT_EQ(k.trimmedrow(5), "page one");
    EXPECT_EQ(k.trimmedrow(7), "[Hit a key]");

    LocalKit again;
    kit::setwindow(again.screen(), 1, 5, 80, 25);
    again.press(' ');
    kit::showtext(again.kit, "page one\r\n\x0cpage two");
    EXPECT_EQ(again.trimmedrow(5), "page two");
    for (int r = 6; r <= 25; ++r) EXPECT_EQ(again.trimmedrow(r), "") << r;
    EXPECT_EQ(again.kit.con.linecount, 0);
    EXPECT_EQ(again.kit.local->screencleared, 1);
    // A line feed clears the mark again.
    kit::showtext(again.kit, "\r\n");
    EXPECT_EQ(again.kit.local->screencleared, 0);
    EXPECT_EQ(again.kit.con.linecount, 1);
}

TEST(LocalKit, ColourLettersGoToSetcolorAndTheStateCarriesOn)
{
    LocalKit k;
    kit::showtext(k.kit, "\x01rR");
    kit::showtext(k.kit, "r\x01nn\x01hh");
    // Bright flag on at start: R is light red; the next text goes on in it;
    // N is light grey and dims; H brightens the last letter again.
    EXPECT_EQ(k.text(1, 1, 4), "Rrnh");
    EXPECT_EQ(k.attr(1, 1), 0x0C);
    EXPECT_EQ(k.attr(2, 1), 0x0C);
    EXPECT_EQ(k.attr(3, 1), 0x07);
    EXPECT_EQ(k.attr(4, 1), 0x0C);
}

TEST(LocalKit, AskyesWritesTheAnswerWithoutALineEnd)
{
    struct Case {
        int key;
        int result;
        const char* answer;
    };
    for (Case c : {Case{keys::ENTER, 1, "Yes"}, Case{'y', 1, "Yes"}, Case{'n', 0, "No"}}) {
        LocalKit k;
        k.press(keys::DOWN);  // an extended key is no answer
        k.press('x');
        k.press(c.key);
        EXPECT_EQ(kit::askyes(k.kit, "Print Invoices"), c.result);
        std::string shown = std::string("Print Invoices (Y/n) ? ") + c.answer;
        EXPECT_EQ(k.trimmedrow(1), shown);
        EXPECT_EQ(k.cursorcol(), int(shown.size()) + 1);
        EXPECT_EQ(k.cursorrow(), 1);
        EXPECT_EQ(k.attr(1, 1) & 0x0F, 9);  // light blue question
        EXPECT_EQ(k.attr(int(shown.size()), 1) & 0x0F, 15);  // white answer
    }
}

TEST(LocalKit, ExtendedKeysComeAsScanCodesPastTheModeFilters)
{
    LocalKit k;
    k.press(keys::UP);
    k.type("a");
    k.press(keys::CTRL_C);
    EXPECT_EQ(kit::waitkey(k.kit, kit::WK_DIGITS), 72);
    EXPECT_EQ(k.kit.local->extkey, 1);
    // A letter under the digit filter is dropped; Ctrl-C is only a key here.
    EXPECT_EQ(kit::waitkey(k.kit, kit::WK_DIGITS | kit::WK_UPPER), 3);
    EXPECT_EQ(k.kit.local->extkey, 0);
    EXPECT_EQ(k.kit.con.abortflag, 0);
}

TEST(LocalKit, ReadnumberEndsWithoutALineFeed)
{
    struct Case {
        std::string keys;
        int max;
        int result;
        std::string shown;
    };
    const Case cases[] = {
        {"45", 99, 45, "45"},        // no room for a third digit: done at once
        {"9", 89, 9, "9"},           // 90 would not fit under 89
        {"89", 89, 89, "89"},
        {"\r", 89, 0, ""},
        {"1\b2\r", 99, 2, "2"},
        {"q", 99, -1, "Q"},
        {"4\x1b", 99, -1, "4"},      // ESC gives up without a word
        {"\x03", 99, -1, ""},
        {"0a7", 99, 7, "7"},         // no leading zero, no letters
    };
    for (const Case& c : cases) {
        LocalKit k;
        kit::gotoxy(k.screen(), 10, 3);
        k.type(c.keys);
        k.press(keys::ENTER);  // left over when the entry ends by itself
        EXPECT_EQ(kit::readnumber(k.kit, c.max), c.result) << c.keys;
        std::string row = k.trimmedrow(3);
        EXPECT_EQ(row.size() > 9 ? row.substr(9) : "", c.shown) << c.keys;
        EXPECT_EQ(k.cursorrow(), 3) << c.keys;
    }
}

// An editline on row 5 from column 11, with the keys given.
struct Edit {
    LocalKit k;
    std::string buffer;
    int result = -1;
    Edit(std::string start, std::uint16_t mode, std::uint16_t maxlen, const std::vector<int>& keys)
        : buffer(std::move(start))
    {
        kit::gotoxy(k.screen(), 11, 5);
        for (int key : keys) k.press(key);
        rununtilkey([&] { result = kit::editline(k.kit, buffer, maxlen, mode); });
    }
};

TEST(LocalKit, EditlineFieldStartsOnTheFirstCharacterInYellowOnCyan)
{
    Edit e("hello", 0xC0, 10, {});
    ASSERT_EQ(e.result, -1);  // waiting for a key
    EXPECT_EQ(e.k.text(11, 5, 10), "hello     ");
    for (int c = 11; c <= 20; ++c) EXPECT_EQ(e.k.attr(c, 5), 0x3E) << c;
    EXPECT_EQ(e.k.attr(21, 5), 0x07);
    EXPECT_EQ(e.k.cursorcol(), 11);
    EXPECT_EQ(e.k.cursorrow(), 5);

    Edit plain("hello", 0x80, 10, {});
    EXPECT_EQ(plain.k.attr(11, 5), 0x30);
    EXPECT_EQ(plain.k.attr(16, 5), 0x07) << "no field painted without 0x40";
}

TEST(LocalKit, EditlineEndMovesBehindTheTextAndTypingOverwrites)
{
    Edit e("hello", 0xC0, 10, {'J', keys::END, '!', keys::ENTER});
    EXPECT_EQ(e.result, 6);
    EXPECT_EQ(e.buffer, "Jello!");
    EXPECT_EQ(e.k.text(11, 5, 10), "Jello!    ");
    EXPECT_EQ(e.k.cursorcol(), 17);
    // Nothing more is written at the end: no line end, no colour change.
    EXPECT_EQ(e.k.cursorrow(), 5);
    EXPECT_EQ(e.k.screen().attr, 0x3E);
}

TEST(LocalKit, EditlineEscLeavesTheBufferAndUpDownStoreLikeEnter)
{
    struct Case {
        int endkey;
        int result;
        std::string buffer;
    };
    for (Case c : {Case{keys::ESC, 0, "hello"}, Case{keys::UP, 5, "Xello"}, Case{keys::DOWN, 5, "Xello"},
                   Case{keys::ENTER, 5, "Xello"}}) {
        Edit e("hello", 0xC0, 10, {'X', c.endkey});
        EXPECT_EQ(e.result, c.result) << c.endkey;
        EXPECT_EQ(e.buffer, c.buffer) << c.endkey;
    }
}

TEST(LocalKit, EditlineKeyTable)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::string buffer;
        int cursor;  // screen column at the end
    };
    const Case cases[] = {
        {"right, delete", {keys::RIGHT, keys::RIGHT, keys::DEL}, "abdef", 13},
        {"insert in the text", {keys::RIGHT, keys::RIGHT, keys::INS, 'Z', 'Y'}, "abZYcdef", 15},
        {"insert off again", {keys::INS, 'Z', keys::INS, 'Y'}, "ZYbcdef", 13},
        {"home after moving", {keys::END, keys::HOME, 'Q'}, "Qbcdef", 12},
        {"backspace at the end", {keys::END, keys::BACKSPACE, keys::BACKSPACE}, "abcd", 15},
        {"backspace inside", {keys::RIGHT, keys::RIGHT, keys::BACKSPACE}, "acdef", 12},
        {"left stops at the start", {keys::LEFT, keys::LEFT, 'x'}, "xbcdef", 12},
        {"right stops at the end", {keys::END, keys::RIGHT, keys::RIGHT, 'g'}, "abcdefg", 18},
        {"ctrl-x clears", {keys::RIGHT, 24, 'n'}, "n", 12},
        {"ctrl-w deletes the word before", {keys::END, 23}, "", 11},
        {"ctrl-d deletes to the next word", {4}, "", 11},
        {"tab to a multiple of four", {keys::END, 9, 'z'}, "abcdef  z", 20},
        {"keys outside the table do nothing", {keys::F1, keys::PGDN, 2, 5, 18, 22, 25, 'k'}, "kbcdef", 12},
    };
    for (const Case& c : cases) {
        std::vector<int> ks = c.keys;
        Edit probe("abcdef", 0xC0, 12, ks);
        EXPECT_EQ(probe.k.cursorcol(), c.cursor) << c.what;
        ks.push_back(keys::ENTER);
        Edit e("abcdef", 0xC0, 12, ks);
        EXPECT_EQ(e.buffer, c.buffer) << c.what;
        EXPECT_EQ(e.result, int(c.buffer.size())) << c.what;
        // The field shows what the buffer holds.
        EXPECT_EQ(e.k.text(11, 5, 12), (c.buffer + std::string(12, ' ')).substr(0, 12)) << c.what;
    }
}

TEST(LocalKit, InsertModeShowsAsABlockCursor)
{
    Edit on("abc", 0xC0, 10, {keys::INS});
    EXPECT_EQ(on.k.screen().shape, kit::CursorShape::block);
    Edit off("abc", 0xC0, 10, {keys::INS, keys::INS});
    EXPECT_EQ(off.k.screen().shape, kit::CursorShape::normal);
    // At the end of the text there is nothing to insert into.
    Edit end("abc", 0xC0, 10, {keys::END, keys::INS});
    EXPECT_EQ(end.k.screen().shape, kit::CursorShape::normal);
}

TEST(LocalKit, NopenReportsEveryCollisionOnTheSysopsScreen)
{
    hostbbs::TempDir tmp("localkit");
    std::string path = tmp.path() + "VORLAN.USR";
    hostbbs::writefile(path, "data");
    struct ReleasingClock : testing_support::ScriptClock {
        platform::File* holder = nullptr;
        void sleepms(unsigned ms) override
        {
            ScriptClock::sleepms(ms);
            holder->close();
        }
    };
    LocalKit k;
    ReleasingClock clock;
    k.kit.clock = &clock;
    platform::File other = platform::File::open(path, platform::ACC_READ, platform::Share::denywrite);
    clock.holder = &other;
    // Ten quick retries, then one after a pause of 50 ms: the door would say
    // nothing about 11 retries.
    platform::File mine = kit::nopen(k.kit, path, platform::ACC_READWRITE);
    EXPECT_TRUE(mine.valid());
    EXPECT_EQ(clock.slept, 50u);
    EXPECT_EQ(k.trimmedrow(2), "!$!$!$ NOPEN COLLISION - File: " + path + " Count: 11");
}

TEST(LocalKit, PrintfileSaysWhatIsMissingWithoutAnEmptyLineOnAFreshPage)
{
    hostbbs::TempDir tmp("localkit");
    LocalKit k;
    kit::printfile(k.kit, tmp.path() + "nothere.txt");
    EXPECT_EQ(k.trimmedrow(1), "");
    EXPECT_EQ(k.trimmedrow(2).rfind("File not Found: ", 0), 0u);

    LocalKit fresh;
    fresh.kit.local->screencleared = 1;
    hostbbs::writefile(tmp.path() + "SHOWN.TXT", "\x01" "cshown");
    kit::printfile(fresh.kit, tmp.path() + "shown.txt");
    EXPECT_EQ(fresh.trimmedrow(1), "shown");
    EXPECT_EQ(fresh.attr(1, 1) & 0x0F, 11);
}

TEST(LocalKit, TrimrightOfTheSysopsScreenDropsHighBytesToo)
{
    std::string text = "VISA \xB2\xFF \x80\tcomment";
    EXPECT_EQ(kit::trimright(text, records::Trim::lowandhigh), 4u);
    EXPECT_EQ(text, "VISA");
    std::string door = "VISA \xB2\xFF \x80";
    kit::trimright(door);
    EXPECT_EQ(door, "VISA \xB2\xFF \x80");

    std::string cfg = "CA\xFF\r\n12\r\n";
    std::size_t pos = 0;
    EXPECT_EQ(records::readcfgline(cfg, pos, 10, records::Trim::lowandhigh), "CA");
}

}  // namespace
