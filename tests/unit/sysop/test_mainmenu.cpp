// vsysop's start-up and main menu on the model: the account count, the
// start refused on an account file that cannot be opened, every text and
// colour of the menu, its keys, and the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "sysop/mainmenu.h"
#include "sysop/startup.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;

constexpr std::uint8_t LIGHTCYAN = 0x1B, LIGHTBLUE = 0x19;

// The menu as the sysop sees it while it waits for a key.
struct Menu : Sysop {
    bool waiting = false;
    explicit Menu(std::initializer_list<int> keys = {})
    {
        start();
        for (int k : keys) press(k);
        waiting = rununtilkey([&] { sysop::mainmenu(st); });
    }
    // Column where a centred text of n characters starts.
    static int centred(int n) { return (80 - n) / 2; }
};

TEST(MainMenu, TextsAndColours)
{
    Menu m;
    ASSERT_TRUE(m.waiting);
    struct Line {
        int row;
        std::string text;
        std::string cyan;  // "c" where the character is light cyan, "b" light blue
    };
    const std::string version = "Vorlan Credit Card Doors SysOp Functions v2.20b";
    const std::string notice = "(C) Vorlan Software";
    const std::string row5 = "    S Vorlan Emporia Installation     T Vorlan CreditBooth Installation";
    const std::string row6 = "User Account Maintenance          Print Awaiting Orders/Requests";
    const std::string row7 = "Catalog/Product Maintenance (for Vorlan Emporia)";
    const std::string row8 = "ESC Quit back to DOS    ";
    auto colours = [](const std::string& text, const std::string& cyanparts) {
        // Light cyan for the listed parts, light blue for the rest.
        std::string c(text.size(), 'b');
        std::size_t from = 0;
        for (std::size_t start = 0, end; start < cyanparts.size(); start = end + 1) {
            end = cyanparts.find('|', start);
            if (end == std::string::npos) end = cyanparts.size();
            std::string part = cyanparts.substr(start, end - start);
            std::size_t at = text.find(part, from);
            c.replace(at, part.size(), part.size(), 'c');
            from = at + part.size();
        }
        return c;
    };
    const Line lines[] = {
        {2, version, std::string(version.size(), 'c')},
        {3, notice, std::string(notice.size(), 'c')},
        {5, row5, colours(row5, "S |T ")},
        {6, row6, colours(row6, "U|P")},
        {7, row7, colours(row7, "C|for Vorlan Emporia")},
        {8, row8, colours(row8, "ESC")},
    };
    for (const Line& l : lines) {
        int col = Menu::centred(int(l.text.size()));
        EXPECT_EQ(m.text(col, l.row, int(l.text.size())), l.text) << l.row;
        for (std::size_t i = 0; i < l.text.size(); ++i) {
            // Blanks between words take the colour around them; only the
            // visible letters are held to it.
            if (l.text[i] == ' ' && l.cyan[i] == 'c') continue;
            EXPECT_EQ(m.attr(col + int(i), l.row), l.cyan[i] == 'c' ? LIGHTCYAN : LIGHTBLUE)
                << "row " << l.row << " column " << col + int(i);
        }
        // Left and right of the text the interior is cleared yellow on blue.
        EXPECT_EQ(m.cell(col - 1, l.row), (kit::Cell{' ', 0x1E})) << l.row;
    }
    // The blue box: double lines on rows 1 to 9, row 10 left black.
    EXPECT_EQ(m.cell(1, 1), (kit::Cell{0xC9, 0x1E}));
    EXPECT_EQ(m.cell(80, 1), (kit::Cell{0xBB, 0x1E}));
    EXPECT_EQ(m.cell(1, 9), (kit::Cell{0xC8, 0x1E}));
    EXPECT_EQ(m.cell(80, 9), (kit::Cell{0xBC, 0x1E}));
    EXPECT_EQ(m.text(2, 1, 78), std::string(78, '\xCD'));
    EXPECT_EQ(m.cell(1, 4), (kit::Cell{0xBA, 0x1E}));
    EXPECT_EQ(m.cell(80, 4), (kit::Cell{0xBA, 0x1E}));
    EXPECT_EQ(m.cell(40, 4), (kit::Cell{' ', 0x1E}));
    for (int r = 10; r <= 25; ++r) EXPECT_EQ(m.trimmedrow(r), "") << r;
    EXPECT_EQ(m.attr(1, 10), 0x00);
    EXPECT_EQ(m.screen().shape, kit::CursorShape::hidden);
}

TEST(MainMenu, EnterAndTheScreenKeysDrawTheMenuAgainInAnyCase)
{
    Menu before;
    for (int key : std::initializer_list<int>{keys::ENTER, 'x', keys::DOWN, keys::F1}) {
        Menu m{key};
        ASSERT_TRUE(m.waiting) << key;
        EXPECT_EQ(m.screen().cells, before.screen().cells) << key;
        EXPECT_EQ(m.device.keys.size(), 0u) << key;
    }
}

TEST(MainMenu, QAndEscEndTheMenu)
{
    for (int key : std::initializer_list<int>{'q', 'Q', keys::ESC}) {
        Menu m{key};
        EXPECT_FALSE(m.waiting) << key;
        // The menu clears the screen behind itself.
        EXPECT_EQ(m.trimmedrow(2), "") << key;
        EXPECT_EQ(m.attr(1, 1), 0x00) << key;
    }
}

TEST(MainMenu, TheWholeProgramEndsCleanWithExitCodeZero)
{
    Sysop s;
    s.press('u');
    s.press(' ');  // "No user file exists!"
    s.press('q');
    EXPECT_EQ(sysop::runsysop(s.st, s.term, s.clock), 0);
    EXPECT_EQ(s.screen().attr, 0x07);
    EXPECT_EQ(s.screen().window, (kit::Rect{1, 1, 80, 25}));
    EXPECT_EQ(s.screen().shape, kit::CursorShape::normal);
    EXPECT_EQ(s.cursorcol(), 1);
    EXPECT_EQ(s.cursorrow(), 1);
    EXPECT_EQ(s.trimmedrow(2), "");
}

TEST(Startup, AccountCountComesFromTheFileLength)
{
    struct Case {
        std::size_t bytes;
        int count;
    };
    for (Case c : {Case{0, 0}, Case{415, 1}, Case{3 * 415 + 200, 3}}) {
        Sysop s;
        hostbbs::writefile(s.path("VORLAN.USR"), std::string(c.bytes, 'x'));
        s.start();
        EXPECT_EQ(s.st.accountcount, c.count) << c.bytes;
    }
    Sysop none;
    none.start();
    EXPECT_EQ(none.st.accountcount, 0);
    EXPECT_EQ(none.st.catalogtable.size(), 99u);
}

TEST(Startup, AnAccountFileThatCannotBeOpenedEndsTheProgram)
{
    Sysop s;
    hostbbs::writefile(s.path("VORLAN.USR"), std::string(415, 'x'));
    // A door holds the file for writing longer than every retry.
    platform::File door = platform::File::open(s.path("VORLAN.USR"), platform::ACC_READWRITE,
                                               platform::Share::denyall);
    ASSERT_TRUE(door.valid());
    try {
        s.start();
        FAIL() << "the program went on";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(s.term.lastwords, "Error opening user data file\r\n");
}

}  // namespace
