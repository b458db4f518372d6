// The tax rule and the centred line.
#include <gtest/gtest.h>

#include "door/display.h"
#include "door/tax.h"
#include "doordir.h"

namespace doortest {

using Tax = DoorDir;

// Each row is written into the shared fixture state before asking: the rows expect a match
// whatever the letter case, no tax at rate 0, and none when either state is empty or the caller's
// state only starts with the tax state.
TEST_F(Tax, AppliesOnlyToTheTaxStateAtANonZeroRate) {
    struct Case {
        std::int16_t rate;
        const char* taxstate;
        const char* state;
        bool applies;
    } cases[] = {
        {825, "TX", "TX", true},  {825, "TX", "tx", true}, {825, "ca", "CA", true},
        {825, "TX", "CA", false}, {0, "TX", "TX", false},  {825, "TX", "", false},
        {825, "", "", false},     // a caller without a record never pays tax
        {825, "TX", "TXX", false},
    };
    for (const Case& c : cases) {
        ds.cfg.taxrate = c.rate;
        ds.cfg.taxstate = c.taxstate;
        ds.account.state = c.state;
        EXPECT_EQ(door::taxapplies(ds), c.applies) << c.rate << c.taxstate << "/" << c.state;
    }
}

TEST_F(Tax, SinglePrecisionRule) {
    ds.cfg.taxrate = 825;
    // 1000 × 825 / 10000 is 82.5 and 83 is expected; withtax adds that tax to the amount, giving
    // 1083.
    EXPECT_EQ(door::taxof(ds, 1000), 83);
    EXPECT_EQ(door::withtax(ds, 1000), 1083);
    ds.cfg.taxrate = 725;
    EXPECT_EQ(door::taxof(ds, 1999), 145);  // 19.99 × 7.25 = 144.93
    EXPECT_EQ(door::withtax(ds, 1999), 2144);
    EXPECT_EQ(door::taxof(ds, 0), 0);
    ds.cfg.taxrate = 600;
    EXPECT_EQ(door::taxof(ds, 50), 3);  // 0.50 × 6 = 3.00
}

TEST_F(Tax, CenteredLine) {
    door::showcentered(ds, "\x01n\x01mVorlan CreditBooth v%s", "2.20c");
    // The \x01 pairs print nothing and take no width, so 27 blanks lead the 25 visible characters.
    EXPECT_EQ(shown(), std::string(27, ' ') + "Vorlan CreditBooth v2.20c\r\n");
    door::showcentered(ds, "%s", std::string(85, 'x').c_str());
    // Text wider than the line gets no leading blanks at all.
    EXPECT_EQ(shown(), std::string(85, 'x') + "\r\n");
}

}  // namespace doortest
