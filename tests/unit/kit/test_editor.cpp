// The line editor, menu choices and number entry. Each editing case also
// replays the bytes sent through a small screen model, so a line whose
// screen image drifts from the text is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "support/scriptterminal.h"

using testing_support::ScriptKit;

namespace {

// Just enough of a terminal to see where the text landed: printable bytes,
// BS, CR, LF and the cursor and erase sequences the editor sends.
struct Screen {
    // Row 0 exists before any byte arrives; each line feed appends one more row, so `rows.size()`
    // is always `row + 1`.
    std::vector<std::string> rows{""};
    // Positions are zero-based. `savedcol` holds only the column stored by ESC [ s and restored by
    // ESC [ u, since the editor uses them within a single line.
    int row = 0, col = 0, savedcol = 0;

    // Writing past the row's end first pads it with blanks. For example, on row "ab" with col 4,
    // 'c' resizes the row to five bytes, giving "ab  c", and col becomes 5.
    void put(char c)
    {
        std::string& r = rows[static_cast<std::size_t>(row)];
        if (r.size() <= static_cast<std::size_t>(col)) r.resize(static_cast<std::size_t>(col) + 1, ' ');
        r[static_cast<std::size_t>(col++)] = c;
    }
    // Interprets the bytes in order as a terminal would, moving the cursor and overwriting cells,
    // so the final rows show what a caller would see rather than what was typed.
    void feed(const std::string& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            char c = bytes[i];
            // Parameter digits and semicolons are gathered into one number with the semicolons
            // skipped, so "1;5" gives 15. Only single-parameter sequences are read exactly, which
            // is all the cursor moves here need.
            if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t j = i + 2;
                int n = 0;
                bool digits = false;
                while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) {
                    if (bytes[j] != ';') n = n * 10 + (bytes[j] - '0');
                    digits = true;
                    ++j;
                }
                // A sequence without digits counts as 1, so a bare ESC [ D moves one column, as
                // terminals do.
                if (!digits) n = 1;
                switch (bytes[j]) {
                    case 'C': col += n; break;
                    // Moving left stops at column 0 instead of going negative, which would break
                    // the `size_t` casts in `put`.
                    case 'D': col = std::max(0, col - n); break;
                    case 's': savedcol = col; break;
                    case 'u': col = savedcol; break;
                    // Erase to end of line truncates the row at the cursor. The `min` keeps it
                    // from lengthening a row that is shorter than the cursor column.
                    case 'K': rows[static_cast<std::size_t>(row)].resize(
                                  std::min(rows[static_cast<std::size_t>(row)].size(), static_cast<std::size_t>(col)));
                        break;
                    // Colour sequences (final 'm') and any other final byte change nothing on this
                    // model.
                    default: break;  // colours
                }
                // Setting `i` to the final byte lets the loop's `++i` move past the whole
                // sequence.
                i = j;
            } else if (c == '\b') {
                // Backspace only moves the cursor; the editor must write a blank to erase, and the
                // screen keeps whatever it leaves.
                if (col > 0) --col;
            } else if (c == '\r') {
                col = 0;
            } else if (c == '\n') {
                // Line feed does not reset the column, so only CR LF lands at the start of the
                // next row.
                rows.emplace_back();
                ++row;
            } else if (static_cast<unsigned char>(c) >= 32 || c == '\x01') {
                put(c);
            }
        }
    }
    // Trailing blanks are trimmed because the editor's erasing and padding write blanks that are
    // not part of the text.
    std::string line(int r) const
    {
        std::string s = rows[static_cast<std::size_t>(r)];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// The fixture sets screen mode 3 for ANSI or 0 for plain. It sets normal colour and discards those
// bytes, so `out` holds only what `editline` sent.
struct Editor : ScriptKit {
    explicit Editor(bool ansi = true)
    {
        kit.session.screenmode = ansi ? 3 : 0;
        kit::setattr(kit, 7);
        term.take();
    }
    std::string buffer;
    std::string out;
    Screen screen;
    // Keys are queued before the call, and `editline` reads them as typed. The screen persists
    // across calls, so a second edit draws on the row the first one left.
    int edit(std::string_view keys, std::uint16_t maxlen, std::uint16_t mode)
    {
        term.type(keys);
        int n = kit::editline(kit, buffer, maxlen, mode);
        out = term.take();
        screen.feed(out);
        return n;
    }
};

// Control bytes the editor treats as cursor and editing keys, named for what the cases below show
// them doing.
constexpr char LEFT[] = "\x1d", RIGHT[] = "\x06", HOME[] = "\x02", END[] = "\x05", BS[] = "\x08",
               DEL[] = "\x7f", NEXTW[] = "\x0e", PREVW[] = "\x1c", INS[] = "\x1f";

struct EditCase {
    const char* what;
    std::string keys;
    std::uint16_t maxlen;
    std::uint16_t mode;
    std::string result;
};

TEST(Editor, EditingKeysOnAnAnsiTerminal)
{
    using std::string;
    // Each case gives the typed bytes, `maxlen`, mode flags and the expected buffer. The return
    // value and the first screen row must agree with that buffer.
    const EditCase cases[] = {
        {"plain", "abc\r", 20, 0, "abc"},
        {"home then overwrite", string("abc") + HOME + "X\r", 20, 0, "Xbc"},
        {"end", string("abc") + HOME + END + "d\r", 20, 0, "abcd"},
        {"left and right", string("abcd") + LEFT + LEFT + LEFT + RIGHT + "X\r", 20, 0, "abXd"},
        {"escape arrows", "abc\x1b[D\x1b[DX\x1b[CY\r", 20, 0, "aXcY"},
        {"other sequences are dropped", "ab\x1b[1;5D\x1b[Ac\r", 20, 0, "abc"},
        {"a key after a lone escape is kept", "ab\x1bxc\r", 20, 0, "abxc"},
        {"next word", string("one two three") + HOME + NEXTW + NEXTW + "X\r", 20, 0, "one two Xhree"},
        {"word before", string("one two  ") + PREVW + "X\r", 20, 0, "one Xwo  "},
        {"backspace at the end", string("abcd") + BS + BS + "\r", 20, 0, "ab"},
        {"backspace inside", string("abcd") + LEFT + LEFT + BS + "\r", 20, 0, "acd"},
        {"backspace at the start", string("ab") + HOME + BS + "\r", 20, 0, "ab"},
        {"delete", string("abcd") + HOME + DEL + RIGHT + DEL + "\r", 20, 0, "bd"},
        {"delete at the end", string("ab") + DEL + "\r", 20, 0, "ab"},
        {"delete word", string("one two three") + HOME + "\x04\r", 20, 0, "two three"},
        {"delete word before, at the end", "one two  \x17\r", 20, 0, "one "},
        {"delete word before, inside", string("one two three") + PREVW + "\x17\r", 20, 0, "one three"},
        {"clear line", string("abc") + LEFT + "\x18z\r", 20, 0, "z"},
        {"clear to end", string("abcdef") + LEFT + LEFT + LEFT + "\x19\r", 20, 0, "abc"},
        {"redraw", "abc\x12\r", 20, 0, "abc"},
        {"tab to the next stop", "a\tb\r", 20, 0, "a   b"},
        {"tab on a stop is one blank", "abcd\tx\tx\r", 20, 0, "abcd x  x"},
        {"tab stops at the end", "abcdef\t\r", 7, 0, "abcdef "},
        {"insert", string("abcd") + HOME + INS + "XY\r", 20, 0, "XYabcd"},
        {"insert mode off again", string("abcd") + HOME + INS + "X" + INS + "Y\r", 20, 0, "XYbcd"},
        {"no insert at the end", string("ab") + INS + "c" + LEFT + "X\r", 20, 0, "abX"},
        {"insert on a full line loses the last byte", string("abcd") + HOME + INS + "X\r", 4, 0, "Xabc"},
        {"insert tab", string("ab") + HOME + INS + "\t\r", 20, 0, " ab"},
        {"full line ignores keys", "abcdef\r", 4, 0, "abcd"},
        {"control keys are ignored", "a\x03\x10\x0b" "b\r", 20, 0, "ab"},
        {"codes need the mode", "\x01rx\a\r", 20, 0, "rx"},
        {"upper", "abc\r", 20, kit::ED_UPPER, "ABC"},
        {"digits only", "a1 b2\r", 20, kit::ED_DIGITS, "12"},
        {"letters only", "a1 b2\r", 20, kit::ED_LETTERS, "ab"},
        {"proper case", "jOHN o'neil-smith mc.dONALD\r", 40, kit::ED_PROPER, "John O'neil-Smith Mc.Donald"},
        {"maxlen above 80 is 80", string(100, 'x') + "\r", 200, 0, string(80, 'x')},
    };
    // A fresh editor for each case keeps the screen, colour and carry state from leaking between
    // cases.
    for (const EditCase& c : cases) {
        Editor e;
        int n = e.edit(c.keys, c.maxlen, c.mode);
        EXPECT_EQ(e.buffer, c.result) << c.what;
        EXPECT_EQ(n, static_cast<int>(c.result.size())) << c.what;
        std::string shown = c.result;
        // The screen model trims trailing blanks, so the expected text is trimmed too. For "abcdef
        // " this gives "abcdef"; an all-blank result gives npos + 1 = 0 and erases everything.
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(e.screen.line(0), shown) << c.what << ": " << testing::PrintToString(e.out);
        // Without ED_NOCRLF, every finished line ends with CR LF.
        EXPECT_EQ(e.out.substr(e.out.size() - 2), "\r\n") << c.what;
    }
}

// The editing keys of today's terminals, as xterm, the Linux console and
// BBS terminal programs send them, whatever the terminal's cursor key mode.
TEST(Editor, TerminalKeySequences)
{
    struct Seq {
        const char* name;
        std::string bytes;
    };
    // Each spelling of Home, End and the ignored keys is checked against the same edit, so one
    // failing spelling shows up by name.
    const Seq home[] = {{"ESC [ H", "\x1b[H"}, {"ESC [ 1 ~", "\x1b[1~"}, {"ESC [ 7 ~", "\x1b[7~"}, {"ESC O H", "\x1bOH"}};
    const Seq end[] = {{"ESC [ F", "\x1b[F"}, {"ESC [ 4 ~", "\x1b[4~"}, {"ESC [ 8 ~", "\x1b[8~"}, {"ESC O F", "\x1bOF"}};
    const Seq ignored[] = {{"up", "\x1b[A"},          {"down", "\x1bOB"},           {"F1", "\x1bOP"},
                           {"F5", "\x1b[15~"},        {"page up", "\x1b[5~"},       {"ctrl-left", "\x1b[1;5D"},
                           {"shift-delete", "\x1b[3;2~"}, {"linux F1", "\x1b[[A"}, {"any final byte", "\x1b[2x"},
                           {"long parameters", "\x1b[1;2;3;4;5;6;7;8;9~"}};
    using std::string;
    std::vector<EditCase> cases;
    for (const Seq& q : home) cases.push_back({q.name, "abc" + q.bytes + "X\r", 20, 0, "Xbc"});
    for (const Seq& q : end) cases.push_back({q.name, string("abc") + HOME + q.bytes + "d\r", 20, 0, "abcd"});
    for (const Seq& q : ignored) cases.push_back({q.name, "ab" + q.bytes + "c\r", 20, 0, "abc"});
    cases.push_back({"ESC [ 3 ~ deletes", string("abc") + HOME + "\x1b[3~\r", 20, 0, "bc"});
    cases.push_back({"ESC [ 2 ~ inserts", string("abc") + HOME + "\x1b[2~X\r", 20, 0, "Xabc"});
    cases.push_back({"ESC O C and ESC O D move", "abc\x1bOD\x1bODX\x1bOCY\r", 20, 0, "aXcY"});
    // A byte that cannot belong to a sequence breaks it off and is a key.
    cases.push_back({"broken off", "ab\x1b[2\x08" "c\r", 20, 0, "ac"});
    for (const EditCase& c : cases) {
        Editor e;
        e.edit(c.keys, c.maxlen, c.mode);
        EXPECT_EQ(e.buffer, c.result) << c.what;
        EXPECT_EQ(e.screen.line(0), c.result) << c.what << ": " << testing::PrintToString(e.out);
    }

    // ESC with nothing after it within the pause is the ESC key (ignored
    // here), and what comes later is typed.
    Editor lone;
    // The pause after ESC ends the wait for a sequence, so "[" arrives as plain text: "ab" + "[c"
    // = 4 bytes.
    lone.term.type("ab\x1b");
    lone.term.pause();
    EXPECT_EQ(lone.edit("[c\r", 20, 0), 4);
    EXPECT_EQ(lone.buffer, "ab[c");
}

// Backspace sends 127 on a modern (UTF-8) terminal, 8 in BBS terminal
// programs, which send 127 for Delete.
TEST(Editor, ByteOneTwentySevenIsBackspaceOnlyUnderUtf8)
{
    using std::string;
    Editor utf8;
    utf8.kit.utf8 = true;
    // Under UTF-8, 127 erases backward. "abcd" minus d gives "abc"; LEFT then 127 removes b,
    // giving "ac"; HOME then ESC [ 3 ~ deletes a, leaving "c".
    utf8.edit(string("abcd\x7f") + LEFT + "\x7f" + HOME + "\x1b[3~\r", 20, 0);
    EXPECT_EQ(utf8.buffer, "c");
    EXPECT_EQ(utf8.screen.line(0), "c");

    Editor dos;
    // Without UTF-8, 127 deletes under the cursor. At the end it does nothing; after LEFT it
    // removes d; BS then removes c, leaving "ab".
    dos.edit(string("abcd\x7f") + LEFT + "\x7f" + BS + "\r", 20, 0);
    EXPECT_EQ(dos.buffer, "ab");
    EXPECT_EQ(dos.screen.line(0), "ab");

    // Menus and number entry take it the same way.
    Editor menu;
    menu.kit.utf8 = true;
    std::string keys = "q";
    menu.term.type("13\x7f" "2\r");
    // "13", erase, "2" gives 12, within 999, so the result is the number flag with 12.
    EXPECT_EQ(kit::choosekey(menu.kit, keys, 999), kit::CK_NUMBER | 12);
    menu.term.type("45\x7f\x7f" "7\r");
    EXPECT_EQ(kit::readnumber(menu.kit, 1000), 7);
    Editor dosmenu;
    // Here 127 deletes under the cursor, which is past the end, so 45 stays.
    dosmenu.term.type("45\x7f" "\r");
    EXPECT_EQ(kit::readnumber(dosmenu.kit, 1000), 45);
}

TEST(Editor, InsertModeShowsItsMarkAndTheFinalRedrawClearsIt)
{
    Editor e;
    e.edit(std::string("abcd") + HOME + INS + "X\r", 20, 0);
    // The mark is drawn at column 80 with the cursor saved and restored around it, so the text's
    // cursor position is unchanged.
    EXPECT_NE(e.out.find("\x1b[s\x1b[80C\x1b[5m\x1b[1m\xb0\x1b[0m\x1b[u"), std::string::npos)
        << testing::PrintToString(e.out);
    EXPECT_EQ(e.screen.line(0), "Xabcd");
}

TEST(Editor, CodesMode)
{
    Editor e;
    // The count is in bytes, so the code lead-in, its letter and the BEL all count: five bytes.
    EXPECT_EQ(e.edit("\x01rhi\x07\r", 20, kit::ED_CODES), 5);
    EXPECT_EQ(e.buffer, "\x01rhi\x07");
    // Shown again with the code in effect, and Enter gives CR only.
    EXPECT_NE(e.out.find("\x1b[31mhi"), std::string::npos);
    EXPECT_EQ(e.out.back(), '\r');

    Editor bad;
    // An unknown code letter drops both the lead-in and the letter, so only "ok" is kept.
    EXPECT_EQ(bad.edit("\x01zok\r", 20, kit::ED_CODES), 2);
    EXPECT_EQ(bad.buffer, "ok");

    // A code needs room for its letter.
    Editor full;
    // The lead-in is refused, and 'x' is then taken as ordinary text.
    full.edit("abc\x01x\r", 5, kit::ED_CODES);
    EXPECT_EQ(full.buffer, "abcx");
}

TEST(Editor, CleanCodes)
{
    const std::tuple<std::string, std::string, int> cases[] = {
        {"plain", "plain", 0},
        {"\x01r\x01Hx\x01-\x01_\x01" "7", "\x01r\x01Hx\x01-\x01_\x01" "7", 5},
        {"\x01zA\x01" "8B\x01\x90" "C", "ABC", 3},
        {"end\x01", "end", 1},
    };
    // In each case here, the count equals the number of lead-in bytes in the input, whether the
    // code was kept or removed; a lone lead-in at the end is removed and still counted.
    for (auto [in, out, count] : cases) {
        std::string text = in;
        EXPECT_EQ(kit::cleancodes(text), count) << testing::PrintToString(in);
        EXPECT_EQ(text, out);
    }
}

TEST(Editor, CentreFinishesTheLine)
{
    Editor e;
    // Ctrl-V centres and ends the line at once. Four letters in width 10 get (10 - 4) / 2 = 3
    // blanks, and the CR LF leaves the cursor on row 1.
    EXPECT_EQ(e.edit("abcd\x16", 10, 0), 7);
    EXPECT_EQ(e.buffer, "   abcd");
    EXPECT_EQ(e.screen.line(0), "   abcd");
    EXPECT_EQ(e.screen.row, 1);

    // Codes take bytes but no columns; the line still fits its buffer.
    Editor c;
    // Eleven of the twelve bytes are already used, so only one blank fits, although five visible
    // columns alone would take more.
    c.edit("\x01r\x01h\x01" "babcde\x16", 12, kit::ED_CODES);
    EXPECT_EQ(c.buffer, " \x01r\x01h\x01" "babcde");
}

TEST(Editor, WordWrapCarriesTheLastWord)
{
    Editor e;
    // The 'd' that would overflow ten bytes ends the call without Enter. The last word moves to
    // the carry and the line keeps "hello".
    EXPECT_EQ(e.edit("hello worl" "d", 10, kit::ED_WRAP), 5);
    EXPECT_EQ(e.buffer, "hello");
    EXPECT_EQ(e.kit.wrapcarry, "world");
    EXPECT_EQ(e.screen.line(0), "hello");
    // The next call starts from the carry and draws it on the following row.
    EXPECT_EQ(e.edit("!\r", 10, kit::ED_WRAP), 6);
    EXPECT_EQ(e.buffer, "world!");
    EXPECT_EQ(e.screen.line(1), "world!");

    Editor noblank;
    // With no blank to split at, the full ten bytes stay and only the overflowing key is carried.
    EXPECT_EQ(noblank.edit("abcdefghijk", 10, kit::ED_WRAP), 10);
    EXPECT_EQ(noblank.buffer, "abcdefghij");
    EXPECT_EQ(noblank.kit.wrapcarry, "k");

    Editor early;  // a blank in the first half does not count
    early.edit("ab cdefghijk", 10, kit::ED_WRAP);
    EXPECT_EQ(early.buffer, "ab cdefghi");
    EXPECT_EQ(early.kit.wrapcarry, "j");

    Editor blank;
    // A blank typed at the overflow point ends the line with nothing to carry.
    EXPECT_EQ(blank.edit("abcdefghij ", 10, kit::ED_WRAP), 10);
    EXPECT_EQ(blank.kit.wrapcarry, "");

    // Any next call takes the carry, with or without wrapping.
    Editor any;
    // The carry is taken by a call without ED_WRAP as well, and is cleared once used.
    any.kit.wrapcarry = "carry";
    any.edit("\r", 20, 0);
    EXPECT_EQ(any.buffer, "carry");
    EXPECT_EQ(any.kit.wrapcarry, "");
}

TEST(Editor, EmptyLineEndsWithItsMode)
{
    // Backspace on an empty line, erasing the only letter, and clear-line all end the call with 0
    // and no Enter. The "old" buffer is not kept without ED_EDIT.
    for (std::string keys : {"\x08", "a\x08", "\x18"}) {
        Editor e;
        e.buffer = "old";
        EXPECT_EQ(e.edit(keys, 10, kit::ED_EMPTYENDS), 0) << testing::PrintToString(keys);
        EXPECT_EQ(e.buffer, "");
        EXPECT_TRUE(e.term.keys.empty());
    }
}

TEST(Editor, EditingTheBufferInAField)
{
    Editor e;
    e.buffer = "old";
    // ED_EDIT starts from the existing buffer, so "X" is appended: "oldX", 4 bytes.
    EXPECT_EQ(e.edit("X\r", 10, kit::ED_EDIT | kit::ED_FIELD), 4);
    EXPECT_EQ(e.buffer, "oldX");
    // The field: ten blanks in bright white on blue, cursor back to its start,
    // normal colour again at the end.
    EXPECT_EQ(e.out.substr(0, 24), "\x1b[1m\x1b[44m          \x1b[10D");
    // Enter's CR, then the LF that the console sends as CR LF.
    EXPECT_EQ(e.out.substr(e.out.size() - 7), "\x1b[0m\r\r\n");
    // The field's colour must not outlive the call: the current attribute is normal again.
    EXPECT_EQ(e.kit.con.curattr, 7);

    Editor plain;
    plain.buffer = "old";
    plain.edit("\r", 10, kit::ED_EDIT);
    // Without ED_FIELD, the old text is shown and the rest of the line is erased with the cursor
    // saved and restored around it.
    EXPECT_EQ(plain.out, "old\x1b[s\x1b[K\x1b[u\r\r\n");

    Editor nocr;
    nocr.edit("ab\r", 10, kit::ED_NOCRLF);
    // ED_NOCRLF sends nothing after the text, not even the CR.
    EXPECT_EQ(nocr.out, "ab");
}

TEST(Editor, WithoutAnsiTheCursorStaysAtTheEnd)
{
    Editor e(false);
    // A terminal's key sequences are keys here too, never typed text.
    std::string keys = std::string("abc") + HOME + END + RIGHT + LEFT + NEXTW + PREVW + "\x19" + INS + "\x1b[D" +
                       "\x1b[1~" + "d\r";
    // Every cursor key and sequence is ignored without ANSI, and 'd' goes to the end: "abcd".
    EXPECT_EQ(e.edit(keys, 10, kit::ED_FIELD), 4);
    EXPECT_EQ(e.buffer, "abcd");
    EXPECT_EQ(e.out.find('\x1b'), std::string::npos) << testing::PrintToString(e.out);
    EXPECT_EQ(e.screen.line(0), "abcd");

    Editor redraw(false);
    redraw.edit("abc\x12\r", 10, 0);
    // Redrawing without ANSI backs up over the three letters with backspaces, writes them again,
    // then blanks the rest and backspaces back.
    EXPECT_EQ(redraw.out, "abc\b\b\babc" + std::string(76, ' ') + std::string(76, '\b') + "\r\r\n");
}

struct ChooseCase {
    std::string keys;
    std::uint32_t max;
    std::uint32_t result;
    std::string shown;
};

TEST(Editor, ChooseKey)
{
    // The number flag separates a typed number from a menu key in the same return value.
    const std::uint32_t N = kit::CK_NUMBER;
    // "12" ends at once because any further digit would exceed 12; "13" refuses the 3, so Enter
    // gives 1. With max 0, numbers and Enter are ignored until the q typed later.
    const ChooseCase cases[] = {
        {"12", 12, N | 12, "12\r\n"},
        {"13\r", 12, N | 1, "1\r\n"},   // 13 would exceed 12
        {"5", 12, N | 5, "5\r\n"},      // 50 would: no wait for Enter
        {"\r", 12, 0, "\r\n"},
        {"q", 12, 'Q', "Q\r\n"},
        {"1a\x08\x08" "a", 12, 'A', "1\b \bA\r\n"},  // keys count only before digits
        {"0x\xe9" "a", 12, 'A', "A\r\n"},
        {"\x03\r", 0, 'Q', ""},  // no numbers: Enter is nothing either
        {"99999", 100000, N | 99999, "99999\r\n"},
        {"100000", 100000, N | 100000, "100000\r\n"},
        {"4294967295", 4294967295u, N | 4294967295u, "4294967295\r\n"},
        // Key sequences are keys of their own: their digits are no digits.
        {"1\x1b[3~\x1b[H\x1b[24~2", 12, N | 12, "12\r\n"},
        {"\x1bOH\x1b[2~a", 12, 'A', "A\r\n"},
    };
    for (const ChooseCase& c : cases) {
        Editor e;
        // The key list is made upper case in place, as checked below.
        std::string keys = "qa";
        e.term.type(c.keys);
        // When numbers are off, a 'q' is queued after the keys so the call has something it can
        // return.
        if (c.max == 0) e.term.type("q");
        EXPECT_EQ(kit::choosekey(e.kit, keys, c.max), c.result) << testing::PrintToString(c.keys);
        EXPECT_EQ(keys, "QA");
        std::string out = e.term.take();
        // An empty expectation means the output is not checked for that case.
        if (!c.shown.empty()) {
            EXPECT_EQ(out, c.shown) << testing::PrintToString(c.keys);
        }
    }
}

struct NumberCase {
    std::string keys;
    std::int32_t max;
    std::int32_t result;
    std::string shown;
};

TEST(Editor, ReadNumber)
{
    // A result of -1 comes from a letter (echoed in upper case) or from Ctrl-C (not echoed).
    // "100001" refuses the final 1 because 100001 exceeds 100000, so Enter gives 10000.
    const NumberCase cases[] = {
        {"0100", 100, 100, "100\r\n"},  // a leading 0 is refused; 100 fits no digit more
        {"10\r", 100, 10, "10\r\n"},
        {"\r", 100, 0, "\r\n"},
        {"7", 9, 7, "7\r\n"},
        {"12\x08" "3\r", 1000, 13, "12\b \b3\r\n"},
        {"5q", 100, -1, "5Q\r\n"},
        {"5\x03", 100, -1, "5\r\n"},
        {"9\xe9\r", 100, 9, "9\r\n"},
        {"100001\r", 100000, 10000, "10000\r\n"},
        {"100000", 100000, 100000, "100000\r\n"},
        {"2147483647", 2147483647, 2147483647, "2147483647\r\n"},
        {"1\x1b[3~\x1b[4~0\x1b[15~\r", 100, 10, "10\r\n"},
        {"\x1b[1;5C9\r", 100, 9, "9\r\n"},
    };
    // The echoed digits, erasures and CR LF are compared byte for byte with the expected output.
    for (const NumberCase& c : cases) {
        Editor e;
        e.term.type(c.keys);
        EXPECT_EQ(kit::readnumber(e.kit, c.max), c.result) << testing::PrintToString(c.keys);
        EXPECT_EQ(e.term.take(), c.shown) << testing::PrintToString(c.keys);
    }
}

}  // namespace
