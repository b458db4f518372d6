// VBOOTH.CFG lines, the amount rule, and amounts as text.
#include <gtest/gtest.h>

#include <string>

#include "records/doorconfig.h"
#include "records/money.h"

using namespace records;

// Each case reads its own text from position 0 and keeps at most n characters. "12345678.90" with
// n 10 therefore keeps "12345678.9". A tab ends the kept text, so "C\tA" gives "C". Trailing
// blanks go along with the CR and LF ("  7  " keeps "  7"), while leading blanks stay.
TEST(ConfigLine, KeepsAtMostNCutsAtTabAndStripsTrailingControls) {
    struct Case {
        const char* text;
        std::size_t n;
        const char* want;
    } cases[] = {
        {"725\r\n", 10, "725"},
        {"725\r\r\n", 10, "725"},       // the extra CR of a text stream
        {"CA\tcomment\r\n", 2, "CA"},
        {"C\tA\r\n", 2, "C"},
        {"ca\r\n", 2, "ca"},
        {"12345678.90\r\n", 10, "12345678.9"},
        {"  7  \r\n", 10, "  7"},
        {"last line", 10, "last line"},
        {"", 10, ""},
    };
    // pos is fresh for each case, so every case reads only the first line of its text.
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(readcfgline(c.text, pos, c.n), c.want) << c.text;
    }
}

// pos moves past each line's ending, whether CR LF or a lone LF. A last line with no ending is
// still returned whole, and a call at the end of the text returns "" rather than failing.
TEST(ConfigLine, WalksLineByLineAndReadsEmptyPastTheEnd) {
    std::string text = "a\r\nb\nc";
    std::size_t pos = 0;
    EXPECT_EQ(readcfgline(text, pos, 10), "a");
    EXPECT_EQ(readcfgline(text, pos, 10), "b");
    EXPECT_EQ(readcfgline(text, pos, 10), "c");
    EXPECT_EQ(readcfgline(text, pos, 10), "");
}

// The digits after the point are added as whole cents, not read as a decimal fraction. "12.5"
// gives 1205 and "0.5" gives 5, but "0.50" gives 50. The fraction also ignores the sign: "-1.50"
// gives -100 + 50 = -50. Text that is not a number, and empty text, give 0.
TEST(ConfigLine, AmountRule) {
    struct Case {
        const char* text;
        Cents want;
    } cases[] = {
        {"12.05", 1205}, {"12.5", 1205}, {"0.5", 5},  {"0.50", 50},  {".50", 50},
        {"-1.50", -50},  {"10", 1000},   {"abc", 0},  {"", 0},       {"7.25", 725},
    };
    for (const Case& c : cases) EXPECT_EQ(parseamount(c.text), c.want) << c.text;
}

// The twelve lines are read in field order, one per field, as the checks below pair them. The
// second line's tab drops the comment after "CA". The seventh line, "0.5", becomes 5 cents under
// the amount rule. The last two lines are plain decimal numbers compared against combinations of
// option flags.
TEST(DoorConfig, ParsesTheTwelveLines) {
    DoorConfig c = DoorConfig::parse(
        "725\r\nCA\tstate\r\n.50\r\n10.00\r\n20.00\r\n100.00\r\n0.5\r\n"
        "30\r\n1000\r\n512\r\n385\r\n3\r\n");
    EXPECT_EQ(c.taxrate, 725);
    EXPECT_EQ(c.taxstate, "CA");
    EXPECT_EQ(c.creditcost, 50);
    EXPECT_EQ(c.minpurchase, 1000);
    EXPECT_EQ(c.maxinstant, 2000);
    EXPECT_EQ(c.defaultvalidation, 10000);
    EXPECT_EQ(c.minutecost, 5);
    EXPECT_EQ(c.minutesperblock, 30);
    EXPECT_EQ(c.creditbase, 1000);
    EXPECT_EQ(c.blocksize, 512);
    EXPECT_EQ(c.options, OPT_VISA | OPT_CALLOUT | OPT_NOVALIDATION);
    EXPECT_EQ(c.options2, OPT2_UNVALIDATEDCREDITS | OPT2_PERMINVOICE);
}

TEST(DoorConfig, OddLines) {
    // Tax written with a point reads as its integer part; an eleven-character
    // amount loses its last digit; lower-case state stays as typed.
    DoorConfig c = DoorConfig::parse("7.25\r\nca\r\n12345678.90\r\n");
    EXPECT_EQ(c.taxrate, 7);
    EXPECT_EQ(c.taxstate, "ca");
    // "12345678.90" is cut to ten characters, "12345678.9". That reads as 12345678 × 100 + 9 =
    // 1234567809.
    EXPECT_EQ(c.creditcost, 1234567809);
    // Missing lines read as empty text: 0.
    EXPECT_EQ(c.minpurchase, 0);
    EXPECT_EQ(c.maxinstant, 0);
    EXPECT_EQ(c.creditbase, 0);
    EXPECT_EQ(c.options, 0);
}

// A default-built config formats to the exact file bytes checked here: every line, the last
// included, ends in CR LF.
TEST(DoorConfig, FormatWritesTheFileBytes) {
    DoorConfig c;  // the sysop utility's defaults
    EXPECT_EQ(c.format(), "0\r\n\r\n.50\r\n10.00\r\n20.00\r\n100.00\r\n.01\r\n0\r\n1024\r\n1024\r\n7\r\n0\r\n");
    c.taxrate = -5;
    c.taxstate = "NY";
    c.creditcost = 0;
    c.options = 0xFFFF;
    std::string text = c.format();
    // The first 14 characters are the first three lines. A cost of 0 is written "0.00", though 50
    // is written ".50".
    EXPECT_EQ(text.substr(0, 14), "-5\r\nNY\r\n0.00\r\n");
    // The options line is written in decimal, so 0xFFFF appears as 65535, followed by the options2
    // line.
    EXPECT_NE(text.find("\r\n65535\r\n0\r\n"), std::string::npos);
    // Parsing formatted text and formatting it again must give the same bytes back.
    DoorConfig back = DoorConfig::parse(text);
    EXPECT_EQ(back.format(), text);
}

// Amounts under one dollar drop the leading zero. -1 is treated as the unsigned 32-bit value
// 4294967295 cents, which prints as 42949672.95.
TEST(Money, CentsToText) {
    struct Case {
        Cents amount;
        const char* want;
    } cases[] = {
        {0, "0.00"}, {5, ".05"}, {50, ".50"}, {99, ".99"}, {100, "1.00"},
        {1234, "12.34"}, {-1, "42949672.95"},
    };
    for (const Case& c : cases) EXPECT_EQ(centstotext(c.amount), c.want) << c.amount;
}

// The amount in dollars gets 0.00001 added in double precision and is then rounded to float. For
// example, 825 becomes 8.25 + 0.00001.
TEST(Money, CentsToFloatAddsTheSmallAddend) {
    EXPECT_FLOAT_EQ(centstofloat(1000), 10.00001f);
    EXPECT_EQ(centstofloat(825), float(double(8.25f) + 0.00001));
    // Negative amounts are taken as their unsigned pattern.
    EXPECT_GT(centstofloat(-1), 4.0e7f);
}

// Bits 0 to 25 map to the letters A to Z at positions 0 to 25. A clear bit leaves a blank. Bit 31
// lies past Z and shows nothing, so the string stays 26 characters.
TEST(Money, FlagLetters) {
    EXPECT_EQ(flagletters(0), std::string(26, ' '));
    EXPECT_EQ(flagletters(0x1 | 0x4 | (1u << 25) | (1u << 31)), "A C                      Z");
}
