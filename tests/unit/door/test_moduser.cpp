// MODUSER.DAT bytes for what a run placed, built in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/doorstate.h"
#include "door/moduser.h"

namespace {

using door::DoorState;

// A fixed clock in epoch seconds, so every expiration is exact.
constexpr std::int64_t NOW = 1'700'000'000;

// Splits on the three-byte line end \r\r\n and fails the test if any bytes follow the last one.
std::vector<std::string> linesof(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        std::size_t end = text.find("\r\r\n", from);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(from, end - from));
        from = end + 3;
    }
    EXPECT_EQ(from, text.size()) << "bytes after the last line end";
    return lines;
}

struct ModUserFixture : ::testing::Test {
    DoorState ds;
    ModUserFixture() {
        ds.kit.session.level = 30;
        // The caller's expiration is still running, ten days past NOW.
        ds.kit.session.expiration = std::uint32_t(NOW + 10 * 86400);
    }
};

TEST_F(ModUserFixture, CreditsOnlyLeaveTheOtherLinesEmpty) {
    ds.placed.orderedcredits = 3 * 1024 * 1024;
    std::string text = door::modusertext(ds, NOW);
    // Eleven lines: the ordered credits, the unchanged level 30, and nine empty lines when no set
    // is ordered.
    EXPECT_EQ(text, "3145728\r\r\n30\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n\r\r\n");
}

TEST_F(ModUserFixture, SetsCombineIntoOneUpgrade) {
    records::ValidationSet& a = ds.valsets[2];
    a.level = 20;
    // Bit n of a flag set is letter A + n at column n: bit 0 is A and bit 25 is Z.
    a.flagset1 = 0x1 | (1u << 25);
    a.exemptions = 0x4;
    a.credits = 1000;
    a.minutes = 60;
    a.days = 30;
    records::ValidationSet& b = ds.valsets[5];
    b.level = 50;
    b.flagset1 = 0x2;
    b.flagset3 = 0x8;
    b.flagset4 = 1u << 31;  // past Z: no letter, but not zero either
    b.restrictions = 0x1;
    b.days = 5;
    ds.placed.orderedsets = (1 << 1) | (1 << 4);
    ds.placed.orderedminutes = 30;

    std::vector<std::string> l = linesof(door::modusertext(ds, NOW));
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0], "1000");
    EXPECT_EQ(l[1], "50");
    EXPECT_EQ(l[2], "");
    // Set a gives A and Z and set b gives B; both sets land in one 26-column line.
    EXPECT_EQ(l[3], "AB" + std::string(23, ' ') + "Z");
    EXPECT_EQ(l[4], "");
    EXPECT_EQ(l[5], "  C" + std::string(23, ' '));
    EXPECT_EQ(l[6], "-A" + std::string(25, ' '));
    char hex[16];
    // Days add to the running expiration: NOW + 10 days, then + 30 + 5, is NOW + 45 days, written
    // as lowercase hex.
    std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(NOW + 45 * 86400));
    EXPECT_EQ(l[7], hex);
    // 60 minutes from set a plus the 30 ordered make 90.
    EXPECT_EQ(l[8], "90");
    EXPECT_EQ(l[9], "   D" + std::string(22, ' '));
    // Bit 31 has no letter, so the line is all blanks rather than empty.
    EXPECT_EQ(l[10], std::string(26, ' '));
}

TEST_F(ModUserFixture, SetsNeverLowerTheLevel) {
    ds.valsets[1].level = 20;
    ds.placed.orderedsets = 1;
    // Set 1's level 20 is below the session's 30, so 30 stays.
    EXPECT_EQ(linesof(door::modusertext(ds, NOW))[1], "30");
    ds.kit.session.level = 0;
    ds.valsets[1].level = 0;
    // With both levels at 0 the level line is empty.
    EXPECT_EQ(linesof(door::modusertext(ds, NOW))[1], "");
    // A level above 127 is the host's number, never a negative byte, and a
    // set below it does not lower it.
    ds.kit.session.level = std::int8_t(200 - 256);
    ds.valsets[1].level = 60;
    EXPECT_EQ(linesof(door::modusertext(ds, NOW))[1], "200");
}

TEST(NewExpiration, CountsFromTheLaterOfExpirationAndNow) {
    struct Case {
        std::uint32_t expiration;
        std::int64_t days;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {std::uint32_t(NOW - 86400), 30, std::uint32_t(NOW + 30 * 86400)},     // lapsed: from now
        {std::uint32_t(NOW + 86400), 30, std::uint32_t(NOW + 31 * 86400)},     // running: from it
        {0, 1, std::uint32_t(NOW + 86400)},
        {std::uint32_t(NOW + 86400), -2, std::uint32_t(NOW - 86400)},
        {0xFFFF0000u, 32767, 0xFFFFFFFFu},  // held within the field, never wrapped
    };
    // The result is the later of expiration and NOW, plus days × 86400; negative days move it
    // back, and 0xFFFF0000 plus 32767 days stops at 0xFFFFFFFF.
    for (const Case& c : cases) EXPECT_EQ(door::newexpiration(c.expiration, NOW, c.days), c.expected) << c.expiration;
}

}  // namespace
