// The text screen model and what writes into it, read back cell by cell:
// character output in a window (wrapping, scrolling, the control bytes),
// clearing, cursor positions and cell rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/screen.h"
#include "kit/screenwrite.h"

namespace {

using kit::Cell;
using kit::Rect;
using kit::TextScreen;

std::string text(const TextScreen& s, int col, int row, int n)
{
    std::string out;
    for (int c = col; c < col + n; ++c) out.push_back(char(s.at(c, row).ch));
    return out;
}

TEST(Screen, StartsBlankWithTheWholeScreenAsWindow)
{
    TextScreen s;
    EXPECT_EQ(s.window, (Rect{1, 1, 80, 25}));
    EXPECT_EQ(s.at(1, 1), (Cell{' ', 0x07}));
    EXPECT_EQ(s.at(80, 25), (Cell{' ', 0x07}));
    EXPECT_EQ(wherex(s), 1);
    EXPECT_EQ(wherey(s), 1);
}

TEST(Screen, OutputGoesToTheCursorInTheCurrentAttribute)
{
    TextScreen s;
    setwindow(s, 11, 5, 20, 7);
    textattr(s, 0x1E);
    putbytes(s, "ab");
    EXPECT_EQ(s.at(11, 5), (Cell{'a', 0x1E}));
    EXPECT_EQ(s.at(12, 5), (Cell{'b', 0x1E}));
    EXPECT_EQ(wherex(s), 3);
    EXPECT_EQ(wherey(s), 1);
    EXPECT_EQ(s.at(10, 5).ch, ' ');
}

TEST(Screen, ControlBytesMoveTheCursorOrRing)
{
    TextScreen s;
    setwindow(s, 11, 5, 20, 7);
    // CR to the window's first column, LF down keeping the column, BS left
    // but never out of the window, BEL only rings.
    putbytes(s, "abc\rX\nY\a\b\bZ");
    EXPECT_EQ(text(s, 11, 5, 3), "Xbc");
    EXPECT_EQ(text(s, 11, 6, 3), "ZY ");
    EXPECT_EQ(s.bells, 1u);
    putbytes(s, "\r\b\b");
    EXPECT_EQ(wherex(s), 1);
    // Other low bytes are pictures on the screen.
    putch(s, 12);
    EXPECT_EQ(s.at(11, 6).ch, 12);
}

TEST(Screen, OutputWrapsAtTheRightEdgeAndScrollsTheWindowOnly)
{
    TextScreen s;
    s.at(15, 8) = Cell{'#', 0x07};  // below the window: must stay
    s.at(21, 5) = Cell{'|', 0x07};  // right of it: must stay
    setwindow(s, 11, 5, 20, 7);
    textattr(s, 0x1E);
    putbytes(s, "0123456789");  // fills row 1 exactly: the cursor goes to row 2 at once
    EXPECT_EQ(wherex(s), 1);
    EXPECT_EQ(wherey(s), 2);
    putbytes(s, "second\r\nthird\r\nfourth");
    // The first row scrolled away; the last row holds the newest line.
    EXPECT_EQ(text(s, 11, 5, 10), "second    ");
    EXPECT_EQ(text(s, 11, 6, 10), "third     ");
    EXPECT_EQ(text(s, 11, 7, 10), "fourth    ");
    EXPECT_EQ(s.at(11, 7).attr, 0x1E);
    EXPECT_EQ(s.at(20, 7), (Cell{' ', 0x1E}));  // the row scrolled in is blank in the attribute
    EXPECT_EQ(s.at(15, 8).ch, '#');
    EXPECT_EQ(s.at(21, 5).ch, '|');
}

TEST(Screen, WritingTheBottomRightCellScrolls)
{
    TextScreen s;
    setwindow(s, 1, 1, 80, 3);
    gotoxy(s, 80, 3);
    s.at(1, 1).ch = 'A';
    putch(s, 'Z');
    EXPECT_EQ(s.at(80, 2).ch, 'Z');
    EXPECT_EQ(s.at(1, 1).ch, ' ');
    EXPECT_EQ(wherey(s), 3);
}

TEST(Screen, CursorPositionsAreWindowRelativeAndStayInside)
{
    TextScreen s;
    setwindow(s, 2, 2, 79, 8);
    gotoxy(s, 5, 3);
    EXPECT_EQ(s.col, 6);
    EXPECT_EQ(s.row, 4);
    const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {79, 1}, {1, 8}};
    for (auto [x, y] : outside) {
        gotoxy(s, x, y);
        EXPECT_EQ(wherex(s), 5) << x << "," << y;
        EXPECT_EQ(wherey(s), 3) << x << "," << y;
    }
    // A window off the screen is refused; the old one stays.
    setwindow(s, 70, 1, 81, 25);
    setwindow(s, 10, 10, 9, 12);
    EXPECT_EQ(s.window, (Rect{2, 2, 79, 8}));
}

TEST(Screen, ClearingTheWindowAndToTheEndOfTheLine)
{
    TextScreen s;
    for (Cell& c : s.cells) c = Cell{'x', 0x07};
    setwindow(s, 3, 2, 6, 3);
    textattr(s, 0x1E);
    clrscr(s);
    EXPECT_EQ(text(s, 2, 2, 6), "x    x");
    EXPECT_EQ(text(s, 2, 3, 6), "x    x");
    EXPECT_EQ(text(s, 3, 4, 4), "xxxx");
    EXPECT_EQ(s.at(3, 2).attr, 0x1E);
    EXPECT_EQ(wherex(s), 1);
    EXPECT_EQ(wherey(s), 1);

    setwindow(s, 1, 5, 80, 5);
    gotoxy(s, 78, 1);
    textattr(s, 0x30);
    clreol(s);
    EXPECT_EQ(text(s, 76, 5, 5), "xx   ");
    EXPECT_EQ(s.at(80, 5).attr, 0x30);
    EXPECT_EQ(wherex(s), 78);
}

TEST(Screen, CellRectanglesIgnoreTheWindowAndRefuseWhatIsOffTheScreen)
{
    TextScreen s;
    setwindow(s, 10, 10, 20, 12);
    std::vector<Cell> cells = {{'A', 0x1E}, {'B', 0x3E}, {'C', 0x1E}, {'D', 0x3E}};
    ASSERT_TRUE(writecells(s, Rect{79, 1, 80, 2}, cells.data()));
    EXPECT_EQ(s.at(79, 1), cells[0]);
    EXPECT_EQ(s.at(80, 1), cells[1]);
    EXPECT_EQ(s.at(79, 2), cells[2]);
    EXPECT_EQ(s.at(80, 2), cells[3]);
    std::vector<Cell> back(4);
    ASSERT_TRUE(readcells(s, Rect{79, 1, 80, 2}, back.data()));
    EXPECT_EQ(back, cells);
    // The cursor does not move; a rectangle reaching off the screen does nothing.
    EXPECT_EQ(wherex(s), 1);
    EXPECT_FALSE(writecells(s, Rect{80, 1, 81, 1}, cells.data()));
    EXPECT_FALSE(writecells(s, Rect{0, 1, 1, 1}, cells.data()));
    EXPECT_FALSE(readcells(s, Rect{1, 25, 1, 26}, back.data()));
    EXPECT_EQ(s.at(80, 1), cells[1]);
}

}  // namespace
