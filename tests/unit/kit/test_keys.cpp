// Key input: pushed keys, extended keys, Ctrl-C, the pop-ups and their save
// slots, the key wait's filters and its idle, time and hang-up ends.
#include <gtest/gtest.h>

#include <string>

#include "kit/keys.h"
#include "kit/output.h"
#include "support/scriptterminal.h"

using testing_support::ProgramEnded;
using testing_support::ScriptKit;

namespace {

struct Keys : ScriptKit {
    Keys()
    {
        kit::setattr(kit, 7);
        term.take();
        kit.con.linelen = 0;
    }
    // Runs until the program ends; returns the exit code.
    int endcode(std::uint16_t mode = 0)
    {
        try {
            kit::waitkey(kit, mode);
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        ADD_FAILURE() << "the key wait returned";
        return -1;
    }
};

TEST(Keys, PushedKeysComeFirstAndTheRingWraps)
{
    Keys k;
    k.term.type("c");
    kit::stuffkey(k.kit, 'a');
    kit::stuffkey(k.kit, 'b');
    EXPECT_EQ(kit::pollkey(k.kit), 'a');
    EXPECT_EQ(kit::pollkey(k.kit), 'b');
    EXPECT_EQ(kit::pollkey(k.kit), 'c');
    EXPECT_EQ(kit::pollkey(k.kit), 0);
    for (int i = 0; i < 600; ++i) {
        kit::stuffkey(k.kit, static_cast<std::uint8_t>('a' + i % 26));
        ASSERT_EQ(kit::pollkey(k.kit), 'a' + i % 26);
    }
}

TEST(Keys, ExtendedKeys)
{
    const std::pair<int, int> cases[] = {{71, 2},  {72, 30}, {75, 29},  {77, 6}, {79, 5},
                                         {80, 13}, {82, 31}, {83, 127}, {59, 0}};
    Keys k;
    int dialogs = 0;
    k.kit.messagedialog = [&](kit::Kit&) { ++dialogs; };
    for (auto [scan, key] : cases) {
        k.term.keys.push_back(kit::KEY_EXTENDED | scan);
        EXPECT_EQ(kit::pollkey(k.kit), key) << scan;
    }
    // Up gives 30 without the pop-up that a typed Ctrl-^ opens.
    EXPECT_EQ(dialogs, 0);
    k.term.type("\x1e");
    EXPECT_EQ(kit::pollkey(k.kit), 0);
    EXPECT_EQ(dialogs, 1);
}

TEST(Keys, CtrlCAbortsAndTurnsLaterKeysIntoCtrlC)
{
    Keys k;
    k.term.type("\x03x");
    EXPECT_EQ(kit::pollkey(k.kit), 3);
    EXPECT_EQ(k.kit.con.abortflag, 1);
    EXPECT_EQ(kit::pollkey(k.kit), 3);
    EXPECT_EQ(kit::pollkey(k.kit), 0);

    Keys b;
    b.term.breakpending = true;
    b.term.type("y");
    EXPECT_EQ(kit::pollkey(b.kit), 3);
}

TEST(Keys, PopUpPutsTheLineAsideAndWritesItAgain)
{
    Keys k;
    k.kit.messagedialog = [](kit::Kit& kit) { kit::showtext(kit, "Node: "); };
    kit::showtext(k.kit, "\x01gAmount: 12");
    k.term.take();
    k.kit.con.linecount = 5;
    k.term.type("\x10");
    EXPECT_EQ(kit::pollkey(k.kit), 0);
        // The line began in normal colour; its own colour change is part of it.
    EXPECT_EQ(k.term.take(), "\r\nNode: \r\n\x1b[0m\x1b[32mAmount: 12");
    EXPECT_EQ(k.kit.con.linecount, 0);
    EXPECT_EQ(k.kit.con.savedepth, 0);
    EXPECT_EQ(k.kit.con.msgbusy, 0);
}

TEST(Keys, PopUpsInsideTheMessageDialog)
{
    Keys k;
    std::string seen;
    k.kit.onlinelist = [&](kit::Kit&) { seen += "U"; };
    k.kit.messagedialog = [&](kit::Kit& kit) {
        seen += "P";
        EXPECT_EQ(kit.con.msgbusy, 1);
        EXPECT_EQ(kit::pollkey(kit), 0);  // Ctrl-P: nothing opens
        EXPECT_EQ(kit::pollkey(kit), 0);  // Ctrl-U: the list again
    };
    k.term.type("\x10\x10\x15");
    EXPECT_EQ(kit::pollkey(k.kit), 0);
    EXPECT_EQ(seen, "PU");
    EXPECT_EQ(k.kit.con.savedepth, 0);
}

TEST(Keys, FifthNestedPopUpIsIgnored)
{
    Keys k;
    int depth = 0, deepest = 0, opened = 0;
    k.kit.onlinelist = [&](kit::Kit& kit) {
        ++opened;
        deepest = std::max(deepest, ++depth);
        kit::pollkey(kit);
        --depth;
    };
    kit::showtext(k.kit, "prompt");
    k.term.type("\x15\x15\x15\x15\x15" "z");
    EXPECT_EQ(kit::pollkey(k.kit), 0);
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(deepest, 4);
    EXPECT_EQ(k.kit.con.savedepth, 0);
    EXPECT_EQ(kit::pollkey(k.kit), 'z');  // the fifth Ctrl-U was used up
}

TEST(Keys, LongLineIsRestoredFromWhereTheBufferStartedAgain)
{
    Keys k;
    k.kit.onlinelist = [](kit::Kit&) {};
    kit::showplain(k.kit, std::string(512, 'a') + "tail");
    k.term.take();
    k.term.type("\x15");
    kit::pollkey(k.kit);
    EXPECT_EQ(k.term.take(), "\r\n\r\ntail");
}

struct FilterCase {
    std::uint16_t mode;
    std::string keys;
    int key;
};

TEST(Keys, WaitKeyFilters)
{
    const FilterCase cases[] = {
        {0, "a", 'a'},
        {kit::WK_UPPER, "q", 'Q'},
        {kit::WK_UPPER, "{", '{'},
        {0, "\n\r", 13},  // a line feed never counts
        {kit::WK_DIGITS, "a !7", '7'},
        {kit::WK_DIGITS, "\x08", 8},  // controls pass both filters
        {kit::WK_LETTERS, "5 .b", 'b'},
        {kit::WK_LETTERS | kit::WK_UPPER, "1x", 'X'},
        {kit::WK_LETTERS, "\xe9", 0xe9},
        // A terminal's key sequence is one key, whatever the filter, and a
        // sequence without a meaning is dropped whole.
        {kit::WK_DIGITS, "\x1b[3~", 127},
        {kit::WK_UPPER | kit::WK_LETTERS, "\x1bOH", 2},
        {kit::WK_DIGITS, "\x1b[15~\x1b[1;5A5", '5'},
        {kit::WK_UPPER, "\x1b[Ax", 'X'},
    };
    for (const FilterCase& c : cases) {
        Keys k;
        k.term.type(c.keys);
        EXPECT_EQ(kit::waitkey(k.kit, c.mode), c.key) << testing::PrintToString(c.keys);
        EXPECT_TRUE(k.term.keys.empty());
    }
}

TEST(Keys, EscapeAloneIsTheEscapeKey)
{
    Keys k;
    k.term.type("\x1b");
    k.term.pause();  // nothing more within the escape pause
    k.term.type("[");
    EXPECT_EQ(kit::waitkey(k.kit, 0), 27);
    EXPECT_EQ(kit::waitkey(k.kit, 0), '[');

    // A key after ESC that starts no sequence is read next.
    k.term.type("\x1bq\x1b\x1b[F");
    EXPECT_EQ(kit::waitkey(k.kit, kit::WK_UPPER), 27);
    EXPECT_EQ(kit::waitkey(k.kit, kit::WK_UPPER), 'Q');
    EXPECT_EQ(kit::waitkey(k.kit, 0), 27);
    EXPECT_EQ(kit::waitkey(k.kit, 0), 5);
    EXPECT_TRUE(k.term.keys.empty());
}

TEST(Keys, IdleCallerIsWarnedThenEnded)
{
    // On a two-row screen every line feed would pause: the last words must
    // not wait for a key of their own.
    for (int rows : {24, 2}) {
        Keys k;
        k.kit.session.screenrows = static_cast<std::uint8_t>(rows);
        kit::showtext(k.kit, "Choice: ");
        k.term.take();
        EXPECT_EQ(k.endcode(), 0);
        EXPECT_EQ(k.term.take(), "\a\a\a\a\a\r\r\nInactive too long.\r\r\n");
        EXPECT_EQ(k.clock.t - k.kit.session.starttime, 300);
    }
}

// A key arrives after a number of idle seconds.
struct LateKeyTerminal : testing_support::ScriptTerminal {
    using ScriptTerminal::ScriptTerminal;
    int waits = 0;
    int keyafter = 0;
    void waitinput(int ms) override
    {
        ScriptTerminal::waitinput(ms);
        if (++waits == keyafter) type("k");
    }
};

TEST(Keys, WarningBellsRingOnceThenAKeyGoesOn)
{
    Keys k;
    LateKeyTerminal term(k.clock);
    term.keyafter = 250;
    k.kit.term = &term;
    EXPECT_EQ(kit::waitkey(k.kit, 0), 'k');
    EXPECT_EQ(term.out, "\a\a\a\a\a");
}

// Each key takes ten seconds to arrive, and every one of them is dropped.
struct DrippingTerminal : testing_support::ScriptTerminal {
    using ScriptTerminal::ScriptTerminal;
    testing_support::ScriptClock* clock = nullptr;
    int readkey() override
    {
        clock->t += 10;
        return 'x';
    }
};

TEST(Keys, DroppedKeysDoNotKeepTheCallerAlive)
{
    Keys k;
    DrippingTerminal term(k.clock);
    term.clock = &k.clock;
    k.kit.term = &term;
    std::int64_t start = k.clock.t;
    EXPECT_EQ(k.endcode(kit::WK_DIGITS), 0);
    EXPECT_EQ(k.clock.t - start, 300);
    EXPECT_EQ(term.out, "\r\r\nInactive too long.\r\r\n");
}

TEST(Keys, TimeIsUp)
{
    Keys k;
    k.kit.session.screenrows = 2;
    k.kit.session.level = 10;
    k.kit.session.timeleft = 60;
    k.kit.session.starttime = k.clock.t - 59;
    EXPECT_EQ(k.endcode(), 0);
    EXPECT_EQ(k.term.take(), "\r\n\x1b[31m\x1b[1mTime's up.\r\n");
    EXPECT_EQ(k.clock.t - k.kit.session.starttime, 61);

    // Sysop levels have no limit; such a caller is only ended for idling.
    Keys s;
    s.kit.session.level = 90;
    s.kit.session.timeleft = 0;
    s.kit.session.starttime = s.clock.t - 1000;
    EXPECT_EQ(s.endcode(), 0);
    EXPECT_NE(s.term.take().find("Inactive too long."), std::string::npos);
}

TEST(Keys, HangUpEndsAtOnceWithoutAMessage)
{
    for (int watch : {0, 1}) {
        Keys k;
        k.kit.session.watchhost = static_cast<std::uint8_t>(watch);
        k.term.hungup = true;
        std::int64_t start = k.clock.t;
        EXPECT_EQ(k.endcode(), 0);
        EXPECT_EQ(k.term.take(), "");
        EXPECT_EQ(k.clock.t, start);
    }
    // Keys typed before the hang-up are still read.
    Keys k;
    k.term.type("ab");
    k.term.hungup = true;
    EXPECT_EQ(kit::waitkey(k.kit, 0), 'a');
    EXPECT_EQ(kit::waitkey(k.kit, 0), 'b');
    EXPECT_EQ(k.endcode(), 0);
}

}  // namespace
