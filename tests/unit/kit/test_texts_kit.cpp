// Kit output that must reach the caller byte for byte.
#include <string>

#include <gtest/gtest.h>

#include "kit/output.h"
#include "support/scriptterminal.h"

namespace {

// Ctrl-A with a byte from 127 up moves the cursor right by (byte - 127)
// columns; 127 itself does not move it, so nothing may be sent.
TEST(KitTexts, CursorMoveCodes) {
    struct Case {
        int screenmode;
        const char* text;
        std::string out;
    } cases[] = {
        {3, "a\x01\x7f" "b", "ab"},
        {0, "a\x01\x7f" "b", "ab"},
        {3, "a\x01\x80" "b", "a\x1b[1Cb"},
        {0, "a\x01\x80" "b", "a b"},
        {3, "\x01\x83", "\x1b[4C"},
        {0, "\x01\x83", "    "},
        {3, "\x01\xff", "\x1b[128C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)) + " mode " + std::to_string(c.screenmode));
        testing_support::ScriptKit sk;
        sk.kit.session.screenmode = static_cast<std::uint8_t>(c.screenmode);
        sk.kit.con.curattr = 7;
        kit::showtext(sk.kit, c.text);
        EXPECT_EQ(sk.term.take(), c.out);
    }
}

}  // namespace
