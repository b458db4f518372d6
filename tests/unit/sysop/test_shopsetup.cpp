// The sister door's installation screen (S): the first run writing the
// defaults, a short VEMPORIA.CFG, each line's entry, the card questions, the
// shipping-rate screen and a save the disk refuses.
#include <gtest/gtest.h>

#include <string>

#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/shopconfig.h"
#include "support/filebytes.h"
#include "sysop/shopsetup.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;

// Sent right after the ENTER that opens a field, so the typed text replaces the value the field
// opened with instead of joining it.
constexpr int CTRL_X = 24;  // empties the field

// VEMPORIA.CFG as the first run writes it, 27 CR LF lines: tax rate in hundredths of a percent,
// state, card and option bits, charge description, charge percent in hundredths, permanent-order
// flag and C.O.D. cost in cents. Then come four shipping methods of five lines each: name, cost
// for the first weight, that weight in ounces, cost for each additional weight, and that weight.
// An empty name shows as No Description.
const std::string DEFAULTS =
    "775\r\nCA\r\n6\r\nNone\r\n0\r\n0\r\n0\r\n"
    "\r\n0\r\n0\r\n0\r\n0\r\n"
    "\r\n0\r\n0\r\n0\r\n0\r\n"
    "\r\n0\r\n0\r\n0\r\n0\r\n"
    "\r\n0\r\n0\r\n0\r\n0\r\n";

// The text with line n (1-based) replaced.
std::string withline(std::string text, int n, const std::string& value)
{
    std::size_t at = 0;
    // Steps past n - 1 CR LF pairs to the start of line n, then replaces everything up to the next
    // CR LF; for n = 1 the loop does nothing and "775" is the part of DEFAULTS replaced.
    for (int i = 1; i < n; ++i) at = text.find("\r\n", at) + 2;
    return text.replace(at, text.find("\r\n", at) - at, value);
}

// Each test gets a freshly started sysop state. run() plays the queued keys through shopinstall
// and stores in waiting whether the screen still wanted a key when they ran out, so false means
// the screen was left.
struct Shop : Sysop {
    bool waiting = false;
    Shop() { start(); }
    void run() { waiting = rununtilkey([&] { sysop::shopinstall(st); }); }
    std::string cfg() { return hostbbs::readfile(path("VEMPORIA.CFG")); }
    // Line n (1-based) of VEMPORIA.CFG without its CR LF.
    std::string cfgline(int n)
    {
        // Reads the file afresh on every call, so it sees what the last save wrote.
        std::string text = cfg();
        std::size_t at = 0;
        for (int i = 1; i < n; ++i) at = text.find("\r\n", at) + 2;
        return text.substr(at, text.find("\r\n", at) - at);
    }
    // From line 2, the bar moved to line `line` of the configuration.
    void toline(int line) { press(keys::DOWN, line - 2); }
};

TEST(ShopSetup, TheFirstRunWritesTheDefaultsAndShowsTheScreenOnce)
{
    Shop s;
    s.then([&] {
        // The defaults are on screen before anything is on disk; the file only appears once ESC
        // saves.
        EXPECT_FALSE(hostbbs::exists(s.path("VEMPORIA.CFG")));
        EXPECT_EQ(s.text(27, 3, 26), "Installation/Configuration");
        EXPECT_EQ(s.text(3, 5, 64), "Note: The only limitations in Vorlan Emporia are 99 catalogs max");
        const std::pair<int, std::string> rows[] = {
            {12, "Catalog Maximums  : 99 catalogs of 10000 products each"},
            {13, "State Tax Rate    : %7.75"},
            {14, "State Abbreviation: CA"},
            {15, "Cost for C.O.D.'s : $0.00"},
            {16, "Accept Which Cards: MC AMEX"},
            {17, "Add'l Charge in % : %0.00"},
            {18, "Add'l Charge Desc.: None"},
            {19, "Current Invoice # : 1"},
            {20, "Keep a Seperate Permanent Order File? No "},
            {21, "Do you use Vorlan POS or TelePC-B   ? No "},
            {22, "Product Shipping Options"},
        };
        // Each row starts at column 11; the row number is printed with a failing comparison.
        for (const auto& [row, text] : rows) EXPECT_EQ(s.text(11, row, int(text.size())), text) << row;
        EXPECT_EQ(s.attr(10, 13), 0x3E);  // the bar on line 2
        EXPECT_EQ(s.attr(71, 13), 0x3E);
        EXPECT_EQ(s.attr(10, 14), 0x1E);
    });
    // The check queued above runs before this ESC is read.
    s.press(keys::ESC);
    s.run();
    EXPECT_FALSE(s.waiting);  // no second screen after the first run's
    EXPECT_EQ(s.cfg(), DEFAULTS);
}

TEST(ShopSetup, AFileEndingAfterLineSixKeepsTheMethodsAndHasNoCodCost)
{
    for (const std::string ending : {"1", "1\r\n"}) {
        Shop s;
        hostbbs::writefile(s.path("VEMPORIA.CFG"), "825\r\nny\r\n3\r\nHandling\t(fee)\r\n150\r\n" + ending);
        // Values already in memory: the missing C.O.D. line resets the cost to 0, while the absent
        // shipping lines leave shipmethods[1] as it was.
        s.st.shopcfg.codcost = 999;
        s.st.shopcfg.shipmethods[1].methodname = "Overnight";
        s.st.shopcfg.shipmethods[1].firstcost = 1500;
        s.press(keys::ESC);
        s.run();
        // The save writes the whole configuration back, so the expected file is built with
        // format() from the same values.
        records::ShopConfig expected;
        expected.taxrate = 825;
        expected.taxstate = "ny";
        expected.options = 3;
        expected.chargedesc = "Handling";
        expected.chargepercent = 150;
        expected.permanentorders = 1;
        expected.codcost = 0;
        expected.shipmethods[1].methodname = "Overnight";
        expected.shipmethods[1].firstcost = 1500;
        EXPECT_EQ(s.cfg(), expected.format()) << ending;
    }
}

TEST(ShopSetup, EachLineOfTheScreen)
{
    // line is the screen line (2 to 11) reached with toline, keys follow the ENTER that opens it,
    // cfgline is the file line it lands in, and row, line + 11, is the screen row compared with
    // shown.
    struct Case {
        int line;
        std::vector<int> keys;
        int cfgline;
        std::string value;
        int row;
        std::string shown;
    };
    auto chars = [](std::string text) {
        std::vector<int> k(text.begin(), text.end());
        return k;
    };
    auto plus = [](std::vector<int> a, std::vector<int> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {2, plus({CTRL_X}, plus(chars("8.25"), {keys::ENTER})), 1, "825", 13, "State Tax Rate    : %8.25"},
        {2, plus({CTRL_X}, plus(chars("9"), {keys::ESC})), 1, "775", 13, "State Tax Rate    : %7.75"},
        {3, plus({CTRL_X}, plus(chars("tx"), {keys::ENTER})), 2, "TX", 14, "State Abbreviation: TX"},
        {4, plus({CTRL_X}, plus(chars("12.5"), {keys::ENTER})), 7, "1205", 15, "Cost for C.O.D.'s : $12.05"},
        {6, plus({CTRL_X}, plus(chars("2.50"), {keys::ENTER})), 5, "250", 17, "Add'l Charge in % : %2.50"},
        // "None" is offered as an empty field; a text replaces it.
        {7, plus(chars("Insurance"), {keys::ENTER}), 4, "Insurance", 18, "Add'l Charge Desc.: Insurance"},
        {7, plus(chars("NONE"), {keys::ENTER}), 4, "NONE", 18, "Add'l Charge Desc.: NONE"},
        // ESC asks whether to delete; Yes gives "None".
        {7, {keys::ESC, 'Y'}, 4, "None", 18, "Add'l Charge Desc.: None"},
        {9, {}, 6, "1", 20, "Keep a Seperate Permanent Order File? Yes"},
        {10, {}, 3, "134", 21, "Do you use Vorlan POS or TelePC-B   ? Yes"},
    };
    // A fresh fixture on a DEFAULTS file for each case; after ESC saves, the whole file must equal
    // DEFAULTS with only that one line changed.
    for (const Case& c : cases) {
        Shop s;
        hostbbs::writefile(s.path("VEMPORIA.CFG"), DEFAULTS);
        s.toline(c.line);
        s.press(keys::ENTER);
        for (int k : c.keys) s.press(k);
        s.then([&] { EXPECT_EQ(s.text(11, c.row, int(c.shown.size())), c.shown) << c.line; });
        s.press(keys::ESC);
        s.run();
        EXPECT_FALSE(s.waiting);
        EXPECT_EQ(s.cfgline(c.cfgline), c.value) << "line " << c.line;
        EXPECT_EQ(s.cfg(), withline(DEFAULTS, c.cfgline, c.value)) << "line " << c.line;
    }
}

TEST(ShopSetup, TheInvoiceNumberIsWrittenAtOnce)
{
    Shop s;
    hostbbs::writefile(s.path("VEMPORIA.CFG"), DEFAULTS);
    hostbbs::writefile(s.path("INVOICE.NUM"), testing_support::numberfile(41));
    s.toline(8);
    s.then([&] { EXPECT_EQ(s.text(11, 19, 22), "Current Invoice # : 41"); });
    s.press(keys::ENTER);
    s.press(CTRL_X);
    s.type("500");
    s.press(keys::ENTER);
    // ENTER writes INVOICE.NUM straight away, before the screen is left, and the configuration
    // file is not changed by it.
    s.then([&] {
        EXPECT_EQ(hostbbs::readfile(s.path("INVOICE.NUM")), testing_support::numberfile(500));
        EXPECT_EQ(s.text(11, 19, 23), "Current Invoice # : 500");
    });
    s.press(keys::ESC);
    s.run();
    EXPECT_EQ(s.cfg(), DEFAULTS);
}

TEST(ShopSetup, NoCardAtAllAsksAgainUntilOneIsAccepted)
{
    Shop s;
    hostbbs::writefile(s.path("VEMPORIA.CFG"), DEFAULTS);
    s.toline(5);
    s.press(keys::ENTER);
    s.then([&] { EXPECT_EQ(s.text(31, 16, 19), "Accept Visa (Y/n) ?"); });
    // Eight No answers, one per card question, refuse every card, so the message replaces the
    // questions.
    s.type("NNNNNNNN");
    s.then([&] { EXPECT_NE(s.row(16).find("You MUST select a card! [Hit a key]"), std::string::npos) << s.row(16); });
    // Any key starts the questions again from Visa.
    s.press(' ');
    s.then([&] { EXPECT_NE(s.row(16).find("Accept Visa (Y/n) ?"), std::string::npos) << s.row(16); });
    s.type("NNNNNNY");  // Carte Blanche
    s.then([&] { EXPECT_NE(s.row(16).find("Bankcard (Y/n) ?"), std::string::npos) << s.row(16); });
    s.press(keys::ENTER);  // Yes
    s.then([&] { EXPECT_EQ(s.text(11, 16, 25), "Accept Which Cards: CB BC"); });
    s.press(keys::ESC);
    s.run();
    EXPECT_EQ(s.cfgline(3), "576");  // 0x0040 | 0x0200
}

TEST(ShopSetup, NoCardIsEnoughWhenTheDoorCallsOut)
{
    Shop s;
    hostbbs::writefile(s.path("VEMPORIA.CFG"), "0\r\nCA\r\n128\r\nNone\r\n0\r\n0\r\n0\r\n");
    s.toline(5);
    s.press(keys::ENTER);
    s.type("NNNNNNNN");
    s.then([&] { EXPECT_EQ(s.text(11, 16, 24), "Accept Which Cards:     "); });  // the callout bit alone
    s.press(keys::ESC);
    s.run();
    EXPECT_EQ(s.cfgline(3), "128");
}

TEST(ShopSetup, AShippingMethodWalkedThroughItsFiveFields)
{
    Shop s;
    hostbbs::writefile(s.path("VEMPORIA.CFG"), DEFAULTS);
    s.press(keys::UP);  // line 2 wraps to 11
    s.press(keys::ENTER);
    s.then([&] {
        EXPECT_EQ(s.text(19, 11, 19), "Edit Shipping Rates");
        EXPECT_EQ(s.text(18, 12, 46), "Method 1: No Description                      ");
        EXPECT_EQ(s.text(18, 13, 46), "          $    0.00 for the first       0 ozs.");
        EXPECT_EQ(s.text(18, 14, 46), "          $    0.00 for each add'l      0 ozs.");
        EXPECT_EQ(s.text(18, 21, 24), "Method 4: No Description");
        // The bar covers method 1's three rows; method 2 starts three rows lower, at row 15.
        EXPECT_EQ(s.attr(17, 12), 0x3E);
        EXPECT_EQ(s.attr(17, 15), 0x1E);
    });
    s.press(keys::DOWN);  // method 2
    // ENTER on a method walks its fields in order: name, first cost, first weight, additional
    // cost, additional weight.
    s.press(keys::ENTER);
    s.then([&] { EXPECT_EQ(s.text(17, 15, 11), " Method 2: "); });
    s.press(CTRL_X);
    s.type("UPS Ground");
    s.press(keys::ENTER);
    s.press(CTRL_X);
    s.type("4.50");
    s.press(keys::DOWN);  // UP and DOWN keep the text as ENTER does
    s.press(CTRL_X);
    s.type("16");
    s.press(keys::ENTER);
    s.press(CTRL_X);
    s.type("9");
    // The old value is kept and the entry moves on to the last field.
    s.press(keys::ESC);  // ESC keeps the old value
    s.press(CTRL_X);
    s.type("8");
    s.press(keys::ENTER);
    s.then([&] {
        EXPECT_EQ(s.text(18, 15, 46), "Method 2: UPS Ground                          ");
        EXPECT_EQ(s.text(18, 16, 46), "          $    4.50 for the first      16 ozs.");
        EXPECT_EQ(s.text(18, 17, 46), "          $    0.00 for each add'l      8 ozs.");
        EXPECT_EQ(s.cfg(), DEFAULTS);  // saved only with the configuration screen
    });
    // The first ESC leaves the rates screen, the second leaves the configuration screen and saves.
    s.press(keys::ESC);
    s.press(keys::ESC);
    s.run();
    EXPECT_FALSE(s.waiting);
    std::string expected = DEFAULTS;
    for (auto [line, value] : std::initializer_list<std::pair<int, const char*>>{
             {13, "UPS Ground"}, {14, "450"}, {15, "16"}, {16, "0"}, {17, "8"}})
        expected = withline(expected, line, value);
    EXPECT_EQ(s.cfg(), expected);
}

#ifdef BOOTH_FAULT_SEAM
TEST(ShopSetup, ASaveTheDiskRefusesKeepsTheOldFileAndSaysSo)
{
    // Each kind of write fault the platform can raise on VEMPORIA.CFG, each with its own fixture.
    for (auto kind : {platform::FaultKind::fail, platform::FaultKind::diskfull, platform::FaultKind::syncfail}) {
        Shop s;
        const std::string old = "825\r\nNY\r\n3\r\nNone\r\n0\r\n0\r\n0\r\n";
        hostbbs::writefile(s.path("VEMPORIA.CFG"), old);
        s.press(keys::DOWN, 8);  // line 10: point of sale
        // ENTER toggles the point-of-sale answer, adding 0x80 to options 3 in memory.
        s.press(keys::ENTER);
        // Armed once the screen is up, so the save at ESC meets the fault.
        s.then([&] { platform::armwritefault("VEMPORIA.CFG", kind, 1, 5); });
        s.press(keys::ESC);
        s.then([&] {
            EXPECT_NE(s.row(24).find("Couldn't open config file. [Hit a key]"), std::string::npos) << s.row(24);
            EXPECT_EQ(s.cfg(), old);
        });
        // The key after the message ends the installation screen.
        s.press(' ');
        s.run();
        // Cleared so the fault cannot reach the next pass of the loop.
        platform::clearfaults();
        EXPECT_FALSE(s.waiting);
        EXPECT_EQ(s.cfg(), old);
        EXPECT_EQ(s.st.shopcfg.options, 3 | 0x80);  // still in memory
        // Nothing left beside it.
        EXPECT_EQ(platform::findfiles(s.path("*")).size(), 2u);  // VEMPORIA.CFG, INVOICE.NUM
    }
}
#endif

}  // namespace
