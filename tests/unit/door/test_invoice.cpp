// The order table, the invoice bytes and the callout request line, built in
// memory from a door state.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "door/callout.h"
#include "door/doorstate.h"
#include "door/invoice.h"

namespace {

using door::DoorState;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A caller with a full account record, sets 2 and 5 on offer, blocks of
// 1024K at 5.00 and of 30 minutes at 1.50.
struct InvoiceFixture : ::testing::Test {
    DoorState ds;
    // A fixed time, so the DATE line of every invoice is known in advance.
    std::tm when{};

    InvoiceFixture() {
        ds.kit.session.callername = "John Caller";
        ds.kit.session.callernumber = 7;
        ds.kit.session.level = 50;
        ds.invoicenumber = 41;
        records::AccountRecord& a = ds.account;
        a.realname = "John Q Public";
        a.street = "1 Main Street";
        a.city = "Springfield";
        a.state = "TX";
        a.zip = "75001";
        a.phone = "214-555-0123";
        a.cardtype = "VISA";
        a.cardnumber = "4111-1111-1111-1111";
        a.cardexpiry = "05/97";
        a.status = records::ACCT_VALIDATED;
        // Rate 0 keeps the Tax line off every invoice unless a test sets a rate.
        ds.cfg.taxrate = 0;
        ds.cfg.creditcost = 500;
        ds.cfg.creditbase = 1024;
        ds.cfg.blocksize = 1024;
        ds.cfg.minutecost = 150;
        ds.cfg.minutesperblock = 30;
        ds.cfg.options = 0;
        // Costs are in cents and valsets is indexed by set number: 1000 prints as 10.00.
        ds.valsets[2].cost = 1000;
        ds.valsets[5].cost = 2550;
        // Monday, 5 May 1997, 14:03:09.
        when.tm_year = 97;
        when.tm_mon = 4;
        when.tm_mday = 5;
        when.tm_wday = 1;
        when.tm_hour = 14;
        when.tm_min = 3;
        when.tm_sec = 9;
    }

    // Totals are worked out first and the text is built from them, the same two steps the tax test
    // below takes by hand.
    std::string invoice(const door::DoorOrder& o) { return door::invoicetext(ds, door::ordertotals(ds, o), when); }
};

TEST_F(InvoiceFixture, SetsTwoAndFiveMakeTheWholeInvoice) {
    door::DoorOrder o;
    // Bit n − 1 orders set n: bit 1 is set 2 and bit 4 is set 5.
    o.orderedsets = (1 << 1) | (1 << 4);
    // The Sub-Total is 10.00 + 25.50 = 35.50, no Tax line appears at rate 0, and a form feed ends
    // the text.
    std::string expected = "\r\n" + blanks(32) + "Vorlan CreditBooth" +
                           "\r\n" + blanks(37) + "INVOICE\r\n" +
                           "\r\n\r\nINVOICE #41" +
                           "\r\n\r\nBILL TO: John Q Public (John Caller)\r\n         1 Main Street" +
                           "\r\n         Springfield, TX 75001\r\n         214-555-0123" +
                           "\r\n\r\nTERMS  : VISA 4111-1111-1111-1111  Exp. 05/97" +
                           "\r\nDATE   : Mon May 05 14:03:09 1997\r\n" +
                           "\r\nSTATUS : VALIDATED" +
                           "\r\n\r\nQty Description" + blanks(41) + "Price Ea." + blanks(4) + "Total" +
                           "\r\n--- " + std::string(50, '-') + "  " + std::string(9, '-') + "  " + std::string(9, '-') +
                           "\r\n001 Instant Validation Set #2" + blanks(27) + "    10.00      10.00" +
                           "\r\n001 Instant Validation Set #5" + blanks(27) + "    25.50      25.50" +
                           "\r\n\r\n\r\n\r\n" + blanks(56) + "Sub-Total $    35.50" +
                           "\r\n" + blanks(60) + "Total $    35.50" + "\f";
    EXPECT_EQ(invoice(o), expected);
}

// One table line per kind of block, with its columns: quantity 1-3,
// description 5-54, price 57-65, line total 68-76.
TEST_F(InvoiceFixture, BlockLinesCountBlocksAndTotals) {
    struct Case {
        const char* name;
        door::DoorOrder order;
        std::string line;
    };
    // The second field is credits and the third is minutes: 3 × 1024 × 1024 credits at 1024K a
    // block are 3 blocks at 5.00, 15.00 in all; 60 minutes at 30 a block are 2 blocks at 1.50,
    // 3.00 in all.
    const Case cases[] = {
        {"credits", {0, 3 * 1024 * 1024, 0},
         "\r\n003 " + std::string("Credit Blocks (3 million credits total)") + blanks(11) + "       5.00      15.00"},
        {"minutes", {0, 0, 60}, "\r\n002 Minute Blocks (60 minutes total)" + blanks(18) + "       1.50       3.00"},
    };
    for (const Case& c : cases) {
        std::string text = invoice(c.order);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name;
        // The line is \r\n plus 76 columns, so the line total ends in column 76.
        EXPECT_EQ(c.line.size(), 2u + 76u) << c.name;
    }
    // 100K blocks count no million until ten of them are ordered.
    ds.cfg.blocksize = 100;
    // 9 × 100 × 1024 = 921600 credits show 0 million, and 12 blocks, 1228800 credits, show 1: the
    // count is cut, not rounded.
    EXPECT_NE(invoice({0, 9 * 100 * 1024, 0}).find("009 Credit Blocks (0 million credits total)"), std::string::npos);
    EXPECT_NE(invoice({0, 12 * 100 * 1024, 0}).find("012 Credit Blocks (1 million credits total)"), std::string::npos);
}

TEST_F(InvoiceFixture, TaxIsTakenOnceOnTheSubTotalForTheTaxState) {
    ds.cfg.taxrate = 825;
    ds.cfg.taxstate = "tx";  // the caller's state differs only in case
    ds.valsets[2].cost = 1000;
    // {2, 0, 0} orders set 2 only; 1000 × 825 / 10000 = 82.5 gives 83 of tax, taken once on the
    // sub-total.
    door::OrderTotals t = door::ordertotals(ds, {2, 0, 0});
    EXPECT_TRUE(t.taxed);
    EXPECT_EQ(t.subtotal, 1000);
    EXPECT_EQ(t.tax, 83);
    EXPECT_EQ(t.total, 1083);
    std::string text = door::invoicetext(ds, t, when);
    // An amount under a dollar prints with no leading zero: .83.
    EXPECT_NE(text.find("Sub-Total $    10.00\r\n" + blanks(62) + "Tax $      .83\r\n" + blanks(60) +
                        "Total $    10.83\f"),
              std::string::npos);

    ds.cfg.taxstate = "CA";
    t = door::ordertotals(ds, {2, 0, 0});
    EXPECT_FALSE(t.taxed);
    EXPECT_EQ(door::invoicetext(ds, t, when).find("Tax $"), std::string::npos);
}

TEST_F(InvoiceFixture, NewApplicantsPayTheFee) {
    // The fee is charged because a level was given and the caller's level, 10, is under
    // applicantlevel, 20.
    ds.applicantfee = 50;
    ds.applicantlevel = 20;
    ds.levelgiven = true;
    ds.kit.session.level = 10;
    std::string text = invoice({0, 0, 60});
    EXPECT_NE(text.find("\r\n001 New Applicant Fee" + blanks(33) + "        .50        .50"), std::string::npos);
    // 2 minute blocks at 1.50 plus the 0.50 fee make 3.50.
    EXPECT_NE(text.find("Sub-Total $     3.50"), std::string::npos);

    ds.kit.session.level = 20;  // at the level: no fee
    EXPECT_EQ(invoice({0, 0, 60}).find("New Applicant Fee"), std::string::npos);
}

TEST_F(InvoiceFixture, StatusLineShowsTheMarkerInCalloutMode) {
    ds.cfg.options = records::OPT_CALLOUT;
    std::string text = invoice({2, 0, 0});
    // In callout mode the status shows @ and the caller number, 7, padded with blanks, in place of
    // the account status.
    EXPECT_NE(text.find("\r\nSTATUS : @7" + blanks(50) + "\r\n\r\nQty"), std::string::npos);

    ds.cfg.options = 0;
    ds.account.status = 0;  // the allowance was spent
    // Without callout mode, status 0 reads as not validated.
    EXPECT_NE(invoice({2, 0, 0}).find("\r\nSTATUS : NOT VALIDATED\r\n"), std::string::npos);
}

TEST_F(InvoiceFixture, TextFieldsStopAtTheirWidth) {
    ds.account.state = "ABCDEFGH";       // field of 5
    ds.account.cardtype = "Carte Blanche";  // field of 11
    std::string text = invoice({2, 0, 0});
    // The state is cut to its first five characters and the card type to eleven.
    EXPECT_NE(text.find("Springfield, ABCDE 75001"), std::string::npos);
    EXPECT_NE(text.find("TERMS  : Carte Blanc 4111"), std::string::npos);
}

TEST(InvoiceDate, IsTwentyFourCharacters) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_wday = 2;
    // The day name comes from tm_wday rather than being worked out, the year is tm_year + 1900,
    // and unset time fields print as 00.
    EXPECT_EQ(door::invoicedate(t), "Tue Dec 01 00:00:00 2026");
}

TEST(CalloutLine, CardDigitsExpiryAndAmount) {
    records::AccountRecord a;
    a.cardnumber = "4111-1111-1111-1111";
    a.cardexpiry = "05/97";
    // The line holds only the card digits, the expiry without its slash, and the amount in cents
    // as dollars: 1083 is 10.83, and 50 is .50.
    EXPECT_EQ(door::calloutline(a, 1083), "4111111111111111,0597,10.83");
    EXPECT_EQ(door::calloutline(a, 50), "4111111111111111,0597,.50");
    // Only the digits go: a blank or a comma in a stored number never adds
    // a field to the request.
    a.cardnumber = "3400 0000-0000009";
    // A one-digit year is padded, so 12/5 goes out as 1205.
    a.cardexpiry = "12/5";
    // 16777216 cents are 167772.16.
    EXPECT_EQ(door::calloutline(a, 16777216), "340000000000009,1205,167772.16");
    a.cardnumber = "411111111111,1230,1";
    // The expiry is still 12/5 from above; the commas are dropped with the other non-digits, so
    // the digits run on as 41111111111112301.
    EXPECT_EQ(door::calloutline(a, 1500), "41111111111112301,1205,15.00");
}

}  // namespace
