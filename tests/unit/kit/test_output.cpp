// Console output: attribute codes and their ANSI form, line accounting, the
// page pause, the abort flag, hot-key lines and yes/no questions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kit/keys.h"
#include "kit/output.h"
#include "support/scriptterminal.h"

using testing_support::ProgramEnded;
using testing_support::ScriptKit;

namespace {

// In the cases below, PLAIN sends no escape sequences, MONO maps colours to black, white and
// reverse, and COLOUR sends colour codes.
constexpr int MONO = 1, COLOUR = 3, PLAIN = 0;

// A kit as start-up leaves it: normal attribute sent, output captured.
struct Console : ScriptKit {
    // setattr(7) sends the start-up reset, take() drops it, and linelen is zeroed so each test
    // begins on an empty line.
    explicit Console(int screenmode = COLOUR)
    {
        kit.session.screenmode = static_cast<std::uint8_t>(screenmode);
        kit::setattr(kit, 7);
        term.take();
        kit.con.linelen = 0;  // tests start on an empty line
    }
    std::string show(std::string_view text)
    {
        kit::showtext(kit, text);
        return term.take();
    }
};

// from is the attribute before the text, sent is the exact bytes expected, and attr is the
// attribute after.
struct CodeCase {
    int screenmode;
    std::uint8_t from;
    std::string text;
    std::string sent;
    std::uint8_t attr;
};

TEST(Output, AttributeCodes)
{
    // The resets are selective: \x01- resets 0x0C to 7 but leaves 0x04, while \x01_ leaves 0x0C
    // and resets 0x14. A colour letter keeps an existing bright bit, so 0x0F with r becomes 0x0C.
    // Without ANSI, \x01\x82 sends three spaces in place of a cursor move.
    const CodeCase cases[] = {
        {COLOUR, 7, "\x01r", "\x1b[31m", 0x04},
        {COLOUR, 7, "\x01R", "\x1b[31m", 0x04},
        {COLOUR, 7, "\x01h", "\x1b[1m", 0x0F},
        {COLOUR, 7, "\x01i", "\x1b[5m", 0x87},
        {COLOUR, 7, "\x01" "4", "\x1b[44m", 0x17},   // 4 is blue in the code
        {COLOUR, 7, "\x01" "1", "\x1b[41m", 0x47},   // 1 is red
        {COLOUR, 7, "\x01" "6\x01y", "\x1b[46m\x1b[33m", 0x36},
        {COLOUR, 0x0F, "\x01r", "\x1b[31m", 0x0C},     // bright stays
        {COLOUR, 0x0C, "\x01n", "\x1b[0m", 0x07},
        {COLOUR, 0x1C, "\x01k\x01" "0", "\x1b[30m\x1b[40m", 0x08},
        {COLOUR, 0x0C, "\x01-", "\x1b[0m", 0x07},
        {COLOUR, 0x04, "\x01-", "", 0x04},
        {COLOUR, 0x0C, "\x01_", "", 0x0C},
        {COLOUR, 0x14, "\x01_", "\x1b[0m", 0x07},
        {COLOUR, 0x8C, "\x01n\x01" "c", "\x1b[0m\x1b[36m", 0x03},
        {COLOUR, 7, "\x01z\x01!x", "x", 0x07},           // unknown codes do nothing
        {COLOUR, 7, "ab\x01", "ab", 0x07},               // a last Ctrl-A is dropped
        {COLOUR, 7, "\x01\x84|", "\x1b[5C|", 0x07},      // cursor right 5
        {PLAIN, 7, "\x01\x82|", "   |", 0x07},
        {PLAIN, 7, "\x01r\x01h\x01" "4x", "x", 0x07},     // no ANSI: nothing sent, attr kept
        {PLAIN, 7, "\x01l", "\x0c", 0x07},
        {COLOUR, 7, "\x01L", "\x1b[2J", 0x07},
        {MONO, 7, "\x01r", "", 0x07},                    // red is white
        {MONO, 7, "\x01" "4", "\x1b[30m\x1b[47m", 0x70},  // colour on colour is reverse
    };
    for (const CodeCase& c : cases) {
        Console con(c.screenmode);
        // The starting attribute is forced without sending anything, so sent holds only what the
        // codes produce.
        con.kit.con.curattr = c.from;
        EXPECT_EQ(con.show(c.text), c.sent) << "mode " << c.screenmode << " text " << testing::PrintToString(c.text);
        EXPECT_EQ(con.kit.con.curattr, c.attr) << testing::PrintToString(c.text);
    }
}

TEST(Output, MonochromeBrightRedOnBlue)
{
    Console con(MONO);
    // In mono, 0x1C sends the bright sequence followed by black on white, and the attribute stored
    // is 0x78, not 0x1C.
    kit::setattr(con.kit, 0x1C);
    EXPECT_EQ(con.term.take(), "\x1b[1m\x1b[30m\x1b[47m");
    EXPECT_EQ(con.kit.con.curattr, 0x78);
}

TEST(Output, StartUpSendsResetOnce)
{
    // The first setattr(7) sends the reset. The second sends nothing, because the attribute is
    // already 7.
    ScriptKit sk;
    kit::setattr(sk.kit, 7);
    kit::setattr(sk.kit, 7);
    EXPECT_EQ(sk.term.take(), "\x1b[0m");
}

TEST(Output, ClearScreenRestartsLineCount)
{
    // In both modes clearscreen sends its clear, a form feed when there is no ANSI, and zeroes the
    // line count.
    for (int mode : {COLOUR, PLAIN}) {
        Console con(mode);
        con.show("a\nb\n");
        EXPECT_EQ(con.kit.con.linecount, 2);
        kit::clearscreen(con.kit);
        EXPECT_EQ(con.term.take(), mode == PLAIN ? "\x0c" : "\x1b[2J");
        EXPECT_EQ(con.kit.con.linecount, 0);
    }
}

TEST(Output, ClearScreenHomesTheCursorForUtf8Callers)
{
    Console con(COLOUR);
    // With utf8 set, a cursor-home sequence follows the clear.
    con.kit.utf8 = true;
    kit::clearscreen(con.kit);
    EXPECT_EQ(con.term.take(), "\x1b[2J\x1b[H");
}

TEST(Output, LineFeedBecomesCrLfAndLineIsKept)
{
    Console con;
    // linebuf holds the current line as it was sent, escape bytes included, and a backspace
    // removes its last byte. linestartattr is the attribute when the line began, 7, from before
    // \x01r.
    EXPECT_EQ(con.show("one\ntwo\x01r\x08!"), "one\r\ntwo\x1b[31m\x08!");
    // The escape sequence is part of the line, the backspace took back 'm'.
    EXPECT_EQ(std::string(con.kit.con.linebuf, con.kit.con.linelen), "two\x1b[31!");
    EXPECT_EQ(con.kit.con.linestartattr, 7);
    EXPECT_EQ(con.kit.con.linecount, 1);
    // showplain passes Ctrl-A through uninterpreted, but a form feed still empties the line and
    // zeroes the count.
    kit::showplain(con.kit, "\x01r\x0c");
    EXPECT_EQ(con.term.take(), "\x01r\x0c");
    EXPECT_EQ(con.kit.con.linelen, 0);
    EXPECT_EQ(con.kit.con.linecount, 0);
}

TEST(Output, LineBufferStartsAgainAfter512Bytes)
{
    Console con;
    // 515 bytes go in; the buffer restarts after the first 512, so only "bcd" remains.
    kit::showplain(con.kit, std::string(512, 'a') + "bcd");
    EXPECT_EQ(std::string(con.kit.con.linebuf, con.kit.con.linelen), "bcd");
}

// showtext hands runs of bytes on at once; what the caller gets and the line
// accounting must be exactly what walking the text a byte at a time gives
// (emitchar for each byte, applycode for each code), page pauses included.
TEST(Output, ShownTextMatchesTheByteByByteWalk)
{
    // A fixed seed makes every round repeat exactly. The pieces mix long runs, control bytes,
    // codes and a lone trailing Ctrl-A.
    std::mt19937 random(20240611);
    const std::string pieces[] = {"Node", " ", "upgrade your account", std::string(600, 'x'), "\n", "\r\n",
                                  "\x0c", "\x08", "\t", "\a", "\x1b[", "\x01r", "\x01h", "\x01n", "\x01" "4",
                                  "\x01-", "\x01_", "\x01P", "\x01\x85", "\x01z", "\xb3\xc4", "\x01"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int k = int(random() % 40); k > 0; --k) text += pieces[random() % std::size(pieces)];
        for (int mode : {PLAIN, COLOUR}) {
            Console fast(mode), slow(mode);
            for (Console* c : {&fast, &slow}) {
                // Five rows with a starting count of round % 5, so some rounds begin with a pause
                // already due. The 400 typed spaces answer every pause the same way for both kits.
                c->kit.session.screenrows = 5;
                c->kit.con.linecount = static_cast<std::int8_t>(round % 5);  // 4: a pause is due
                c->term.type(std::string(400, ' '));
            }
            kit::showtext(fast.kit, text);
            for (std::size_t i = 0; i < text.size(); ++i) {
                // A Ctrl-A goes to applycode with the byte after it. A final Ctrl-A is skipped
                // without any call, just as showtext drops it.
                if (text[i] == '\x01') {
                    if (i + 1 < text.size()) kit::applycode(slow.kit, static_cast<std::uint8_t>(text[i + 1]));
                    ++i;
                } else {
                    kit::emitchar(slow.kit, static_cast<std::uint8_t>(text[i]));
                }
            }
            const kit::ConsoleState &f = fast.kit.con, &s = slow.kit.con;
            ASSERT_EQ(fast.term.out, slow.term.out) << "round " << round;
            ASSERT_EQ(std::string(f.linebuf, f.linelen), std::string(s.linebuf, s.linelen)) << "round " << round;
            ASSERT_EQ(f.linestartattr, s.linestartattr) << "round " << round;
            ASSERT_EQ(f.linecount, s.linecount) << "round " << round;
            ASSERT_EQ(f.curattr, s.curattr) << "round " << round;
        }
    }
}

// Red then bright, with 12 visible characters, which erase12 removes one backspace-space-backspace
// at a time.
const std::string pauseprompt = "\x1b[31m\x1b[1m[Hit a key] ";
std::string erase12()
{
    std::string s;
    for (int i = 0; i < 12; ++i) s += "\b \b";
    return s;
}

// Remembers what the caller had been sent when the first key was read.
struct WatchingTerminal : testing_support::ScriptTerminal {
    using ScriptTerminal::ScriptTerminal;
    std::string atfirstread;
    bool read = false;
    // Records the output at the first key read, so the test can show that nothing was still held
    // back when the wait began.
    int readkey() override
    {
        if (!read) atfirstread = out;
        read = true;
        return ScriptTerminal::readkey();
    }
};

TEST(Output, EverythingShownReachesTheCallerBeforeAKeyWaitOrTheEnd)
{
    Console con;
    WatchingTerminal term(con.clock);
    con.kit.term = &term;
    // Three rows means a pause after two line feeds. No key is typed, so the wait ends with
    // "Inactive too long." and onexit.
    con.kit.session.screenrows = 3;
    std::string seenatexit;
    // Throwing stops showtext at the exit, and seenatexit captures what had reached the caller by
    // then.
    con.kit.onexit = [&](int code) {
        seenatexit = term.out;
        throw ProgramEnded{code};
    };
    EXPECT_THROW(kit::showtext(con.kit, "a\nb\nc\n"), ProgramEnded);
    EXPECT_EQ(term.atfirstread, "a\r\nb\r\n" + pauseprompt);
    EXPECT_EQ(seenatexit, term.out);
    EXPECT_NE(seenatexit.find("Inactive too long.\r\r\n"), std::string::npos);
}

TEST(Output, PagePauseAfterScreenRowsLessOneLineFeeds)
{
    // The two typed keys answer both pauses, and none are left over.
    Console con;
    con.term.type("xy");
    std::string text;
    for (int i = 1; i <= 50; ++i) text += std::to_string(i) + "\n";
    std::string out = con.show(text);

    std::string expect;
    for (int i = 1; i <= 50; ++i) {
        expect += std::to_string(i) + "\r\n";
        if (i == 23 || i == 46) expect += pauseprompt + erase12() + "\x1b[0m";
    }
    EXPECT_EQ(out, expect);
    EXPECT_TRUE(con.term.keys.empty());
}

TEST(Output, NoPagePauseOnTinyScreens)
{
    // With 0 or 1 rows, 300 line feeds bring no pause at all.
    for (int rows : {0, 1}) {
        Console con;
        con.kit.session.screenrows = static_cast<std::uint8_t>(rows);
        EXPECT_EQ(con.show(std::string(300, '\n')).find("Hit"), std::string::npos);
    }
}

TEST(Output, CtrlCAtPagePauseSilencesOutputUntilNextKeyWait)
{
    Console con;
    // Four rows means the pause comes after three lines. Ctrl-C leaves the prompt unerased, sends
    // a reset, sets abortflag and drops "4\n5\n".
    con.kit.session.screenrows = 4;
    con.term.type("\x03");
    EXPECT_EQ(con.show("1\n2\n3\n4\n5\n"), "1\r\n2\r\n3\r\n" + pauseprompt + "\x1b[0m");
    EXPECT_EQ(con.kit.con.abortflag, 1);
    EXPECT_EQ(con.show("more"), "");
    con.term.type("k");
    // The next key wait clears the abort, so output shows again.
    kit::waitkey(con.kit, 0);
    EXPECT_EQ(con.show("back"), "back");
}

// Ctrl-Break arrives while the first line is being written: the break is
// looked for as the text starts and then at every line end.
struct BreakingTerminal : testing_support::ScriptTerminal {
    using ScriptTerminal::ScriptTerminal;
    int looks = 0;
    // Returns true only on the second look: the first is at the start of the text, the second at
    // the first line end, so only "b\r\n" is sent.
    bool takebreak() override { return ++looks == 2; }
};

TEST(Output, CtrlBreakStopsTextAtTheNextLine)
{
    Console con;
    // The pending break is found as the text starts, so nothing is shown.
    con.term.breakpending = true;
    EXPECT_EQ(con.show("quiet"), "");
    EXPECT_EQ(con.kit.con.abortflag, 1);

    Console con2;
    BreakingTerminal term(con2.clock);
    con2.kit.term = &term;
    kit::showtext(con2.kit, "b\nc\nd\n");
    EXPECT_EQ(term.out, "b\r\n");
    // showplain has no abort test.
    kit::showplain(con2.kit, "plain");
    EXPECT_EQ(term.out, "b\r\nplain");
}

TEST(Output, HotKeys)
{
    Console plain(PLAIN);
    // A tilde marks the next letter as the hot key. A trailing tilde with nothing after it is
    // printed as it stands.
    kit::showhotkeys(plain.kit, "~Quit ~Buy~");
    EXPECT_EQ(plain.term.take(), "(Q)uit (B)uy~");

    Console ansi;
    kit::showhotkeys(ansi.kit, "~Quit");
    EXPECT_EQ(ansi.term.take(), "\x1b[32m\x1b[1m\x1b[37mQ\x1b[0m\x1b[32muit\x1b[0m");

    // Hot letters in 13, which is sent as magenta plus bright, and other text in 5. A Ctrl-A code
    // is passed through as bytes, not applied.
    ansi.kit.con.hotkeyattr = 13;
    ansi.kit.con.hotkeytextattr = 5;
    kit::showhotkeys(ansi.kit, "a~b\x01r");
    EXPECT_EQ(ansi.term.take(), "\x1b[35ma\x1b[1mb\x1b[0m\x1b[35m\x01r\x1b[0m");
}

TEST(Output, VisibleLength)
{
    // Each Ctrl-A and the byte after it count for nothing, and a final Ctrl-A counts nothing
    // alone. In "\x01\x01x" the second Ctrl-A is the code byte, leaving x.
    EXPECT_EQ(kit::visiblelength(""), 0);
    EXPECT_EQ(kit::visiblelength("\x01r\x01h[Hit a key] "), 12);
    EXPECT_EQ(kit::visiblelength("ab\x01"), 2);
    EXPECT_EQ(kit::visiblelength("\x01\x01x"), 1);
}

struct AskCase {
    bool yesdefault;
    std::string keys;
    int result;
    std::string answer;
};

TEST(Output, YesNoQuestions)
{
    // askyes returns 1 for Yes, and askno returns 1 for No. Keys such as 'x' and '?' are ignored
    // until an answer comes. Ctrl-C gives No in both, 0 from askyes and 1 from askno, with no
    // answer shown, and abortflag ends at 0.
    const AskCase cases[] = {
        // The answers end in CR LF, and the console turns that LF into CR LF.
        {true, "y", 1, "Yes\r\r\n"},  {true, "\r", 1, "Yes\r\r\n"}, {true, "xn", 0, "No\r\r\n"},
        {true, "\x03", 0, ""},      // aborted: the answer is No, and not shown
        {false, "N", 1, "No\r\r\n"},  {false, "\r", 1, "No\r\r\n"}, {false, "?y", 0, "Yes\r\r\n"},
        {false, "\x03", 1, ""},
    };
    for (const AskCase& c : cases) {
        Console con;
        con.term.type(c.keys);
        int result = c.yesdefault ? kit::askyes(con.kit, "Pay") : kit::askno(con.kit, "Pay");
        EXPECT_EQ(result, c.result) << c.keys;
        std::string prompt = std::string("\x1b[34m\x1b[1mPay ") + (c.yesdefault ? "(Y/n)" : "(y/N)") + " ? \x1b[37m";
        EXPECT_EQ(con.term.take(), prompt + c.answer) << c.keys;
        EXPECT_EQ(con.kit.con.abortflag, 0);
    }
}

TEST(Output, FormatsAreCutAt1024Bytes)
{
    Console con;
    // A 2000-character argument is cut so that only 1023 bytes reach the caller.
    kit::showformat(con.kit, "%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(con.term.take().size(), 1023u);
}

TEST(Output, PrintDirectBypassesTheConsole)
{
    Console con;
    kit::showtext(con.kit, "ab");
    // printdirect is not cut at 1024 bytes and does not expand '\n'. It leaves the line count and
    // the line buffer "ab" untouched.
    kit::printdirect(con.kit, "Error %d\n%s", 5, std::string(3000, 'z').c_str());
    EXPECT_EQ(con.term.take(), "abError 5\n" + std::string(3000, 'z'));
    EXPECT_EQ(con.kit.con.linecount, 0);
    EXPECT_EQ(std::string(con.kit.con.linebuf, con.kit.con.linelen), "ab");
}

}  // namespace
