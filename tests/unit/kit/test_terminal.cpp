// The door's terminal on real pipes: PC characters as UTF-8 when asked,
// bytes unchanged otherwise, and the end of input ending the door.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kit/cp437.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "kit/stdioterminal.h"
#include "support/scriptterminal.h"

namespace {

TEST(Terminal, Cp437AsUtf8)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain \r\n\b\a\x1b[1m\t\x0c", "plain \r\n\b\a\x1b[1m\t\x0c"},
        {"\x01\x7f", "\x01\x7f"},  // low bytes are the console's controls
        {"\x80\x81\x9e", "Çü₧"},
        {"\xb0\xb1\xb2\xdb", "░▒▓█"},
        {"\xc9\xcd\xbb\xba\xc8\xbc", "╔═╗║╚╝"},
        {"\xe1\xe3\xf8\xfd\xfe", "ßπ°²■"},
        {"\xff", "\xc2\xa0"},
    };
    for (const auto& [in, out] : cases) {
        std::string got;
        kit::cp437toutf8(in, got);
        EXPECT_EQ(got, out) << testing::PrintToString(in);
    }
    EXPECT_EQ(kit::cp437char(0xc4), "─");
    EXPECT_EQ(kit::cp437char('A'), "A");
}

struct Pipes {
    int in[2] = {-1, -1};   // keys: the test writes in[1], the door reads in[0]
    int out[2] = {-1, -1};  // screen: the door writes out[1], the test reads out[0]
    Pipes()
    {
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
    }
    ~Pipes()
    {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
    }
    std::string screen()
    {
        close(out[1]);
        out[1] = -1;
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
        return s;
    }
};

TEST(Terminal, Utf8OnlyWhenAsked)
{
    for (bool utf8 : {false, true}) {
        Pipes p;
        {
            kit::StdioTerminal term(p.in[0], p.out[1]);
            term.utf8 = utf8;
            term.put("\x1b[31m\xc9\xcd\xbb OK\r\n");
            term.flush();
        }
        EXPECT_EQ(p.screen(), utf8 ? "\x1b[31m╔═╗ OK\r\n" : "\x1b[31m\xc9\xcd\xbb OK\r\n");
    }
}

TEST(Terminal, KeysThenEndOfInputEndTheDoor)
{
    Pipes p;
    kit::StdioTerminal term(p.in[0], p.out[1]);
    testing_support::ScriptClock clock;
    kit::Kit k;
    k.term = &term;
    k.clock = &clock;
    k.session.screenmode = 3;
    k.session.timeleft = 3600;
    k.session.starttime = clock.t;
    k.onexit = [](int code) { throw testing_support::ProgramEnded{code}; };

    ASSERT_EQ(write(p.in[1], "y\n", 2), 2);
    close(p.in[1]);
    p.in[1] = -1;
    kit::showtext(k, "Ready? ");
    EXPECT_EQ(kit::waitkey(k, kit::WK_UPPER), 'Y');
    try {
        kit::waitkey(k, 0);
        ADD_FAILURE() << "the key wait returned";
    } catch (const testing_support::ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    term.flush();
    // The prompt went out; the hang-up added nothing.
    EXPECT_EQ(p.screen(), "Ready? ");
}

}  // namespace
