// The account screen on three card holders: its texts and colours, paging
// and the bar, validating, the amount and date entries, DEL, a door saving
// into the record on the screen, a file cut short; and the dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/accountrecord.h"
#include "support/filebytes.h"
#include "sysop/accounts.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using records::AccountRecord;
using testing_support::bytesof;

// Attribute bytes as the screen stores them. The first five share one background, and BAR is the
// highlighted line's colour.
constexpr std::uint8_t YELLOW = 0x1E, LIGHTBLUE = 0x19, LIGHTCYAN = 0x1B, LIGHTMAGENTA = 0x1D, LIGHTRED = 0x1C,
                       BAR = 0x3E;
// 30 × 86400 seconds: validating sets the expiration this far past the clock.
constexpr std::int32_t THIRTYDAYS = 2592000;

// TZ for one test, as the sysop's environment would set it.
struct Zone {
    std::string old;
    bool had;
    // tzset after setenv makes mktime and localtime in this process use the new zone at once.
    explicit Zone(const char* tz)
    {
        const char* o = std::getenv("TZ");
        had = o != nullptr;
        if (had) old = o;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone()
    {
        if (had)
            setenv("TZ", old.c_str(), 1);
        else
            unsetenv("TZ");
        // tzset again, so tests that run later see the zone as it was before.
        tzset();
    }
};

// Midnight of the date in the current TZ, by mktime. tm_isdst -1 lets mktime decide whether summer
// time applies. The result is narrowed to the record's 32-bit field.
std::int32_t localmidnight(int year, int month, int day)
{
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_isdst = -1;
    return std::int32_t(mktime(&t));
}

// Each holder's fields are built from n, so no two records match. With n 1 the zip is 90211, the
// phone 714-555-0101, the expiry 05/31, and the amount 1050 cents, shown as $10.50. reserved[100]
// carries n, so a rewrite that cleared reserved bytes would show in the file.
AccountRecord holder(int n, const std::string& alias)
{
    AccountRecord a;
    a.status = records::ACCT_INSTANTGRANTED;
    a.alias = alias;
    a.realname = "Holder Number " + std::to_string(n);
    a.street = std::to_string(n) + " Main Street";
    a.city = "Springfield";
    a.state = "CA";
    a.zip = "9021" + std::to_string(n);
    a.phone = "714-555-010" + std::to_string(n);
    a.cardtype = "VISA";
    a.cardnumber = "4111-1111-1111-111" + std::to_string(n);
    a.cardexpiry = "05/3" + std::to_string(n);
    a.validatedamount = 1050 * n;
    a.validationexpires = 0;
    a.northamerica = 1;
    a.reserved[100] = std::uint8_t(n);
    return a;
}

// Three card holders in VORLAN.USR. The second one's name has blanks after
// it and a byte after the NUL of its street, which a record written back
// whole from memory would lose: only the fields the sysop changes may move.
struct Accounts : Sysop {
    std::vector<AccountRecord> recs = {holder(1, "Ann Caller"), holder(2, "Bob Caller"), holder(3, "Cat Caller")};
    std::string original;
    bool waiting = false;

    // The second name gets three trailing blanks, and the third holder is validated until midnight
    // of 15 January 2024. The three records are then written as 1245 bytes before start() runs.
    Accounts()
    {
        recs[1].realname += "   ";
        recs[2].status |= records::ACCT_VALIDATED;
        recs[2].validationexpires = localmidnight(2024, 1, 15);
        for (const AccountRecord& r : recs) original += bytesof(r);
        // Record 2 starts at 415 and its street at 71 within it. "2 Main Street" is 13 characters,
        // so its NUL is at 13 and offset 14 is the first byte after it.
        original[415 + 71 + 14] = 'X';  // after the NUL that ends "2 Main Street"
        hostbbs::writefile(path("VORLAN.USR"), original);
        start();
    }
    // waiting is true when the screen was still waiting for a key once the pressed keys ran out,
    // and false when accountscreen returned.
    void run() { waiting = rununtilkey([&] { sysop::accountscreen(st); }); }
    std::string usr() { return hostbbs::readfile(path("VORLAN.USR")); }
    // Record n's bytes as the file holds them now, and as they were.
    std::string record(int n) { return usr().substr(std::size_t(n - 1) * 415, 415); }
    // Record n occupies bytes (n - 1) × 415 up to n × 415, in the file as in original.
    std::string before(int n) { return original.substr(std::size_t(n - 1) * 415, 415); }
    AccountRecord ondisk(int n)
    {
        std::string b = record(n);
        return AccountRecord::decode(reinterpret_cast<const std::uint8_t*>(b.data()));
    }
    // Writes record n as a door's saveaccount does: the whole record.
    void doorsaves(int n, const AccountRecord& r)
    {
        // The whole 415-byte record is replaced from the given record, so any field the sysop
        // changed on disk meanwhile is overwritten.
        std::string bytes = usr();
        bytes.replace(std::size_t(n - 1) * 415, 415, bytesof(r));
        hostbbs::writefile(path("VORLAN.USR"), bytes);
    }
    // The heading and its bracket run 27 characters from column 19 of row 11.
    std::string heading() { return text(19, 11, 27); }
};

// Each title is centred: a title of length L starts at column (80 - L) / 2, so the 24-character
// heading starts at 28.
TEST(AccountScreen, TextsColoursAndTheFirstRecord)
{
    Accounts a;
    a.run();
    ASSERT_TRUE(a.waiting);
    const std::string titles[] = {"User Account Maintenance", "DEL UN/Delete Highlighted Account",
                                  "ESC Quit to Main Menu",
                                  "Use the UP and DOWN arrow keys to move through the options",
                                  "Use the LEFT and RIGHT arrow keys to switch user accounts"};
    const int rows[] = {2, 4, 5, 6, 7};
    for (int i = 0; i < 5; ++i) {
        int col = (80 - int(titles[i].size())) / 2;
        EXPECT_EQ(a.text(col, rows[i], int(titles[i].size())), titles[i]) << rows[i];
    }
    // The DEL line is 33 characters long, so it starts at (80 - 33) / 2 = 23, and "UN/Delete"
    // starts four columns later.
    EXPECT_EQ(a.attr(23, 4), LIGHTCYAN);   // "DEL" at (80 - 33) / 2
    EXPECT_EQ(a.attr(27, 4), LIGHTBLUE);   // "UN/Delete..."
    EXPECT_EQ(a.attr(11 + 8, 6), LIGHTCYAN);  // "UP"
    EXPECT_EQ(a.attr(11, 6), LIGHTBLUE);      // "Use" at (80 - 58) / 2
    // The record box: frame on rows 11-21, columns 17-66.
    EXPECT_EQ(a.cell(17, 11), (kit::Cell{0xC9, YELLOW}));
    // The frame's corner cells and its side sit in yellow at columns 17 and 66, rows 11 to 21.
    EXPECT_EQ(a.cell(66, 21), (kit::Cell{0xBC, YELLOW}));
    EXPECT_EQ(a.cell(17, 15), (kit::Cell{0xBA, YELLOW}));
    EXPECT_EQ(a.trimmedrow(22), "");

    // The heading is padded to a fixed width inside its brackets, so shorter counts leave blanks.
    EXPECT_EQ(a.heading(), "[Account #1 of 3          ]");
    EXPECT_EQ(a.attr(19, 11), YELLOW);
    EXPECT_EQ(a.attr(20, 11), LIGHTMAGENTA);
    EXPECT_EQ(a.attr(45, 11), YELLOW);
    EXPECT_EQ(a.text(48, 11, 17), "[Status: ACTIVE ]");
    EXPECT_EQ(a.attr(57, 11), LIGHTRED);
    auto pad = [](std::string s, std::size_t n) { return s + std::string(n - s.size(), ' '); };
    // Each field is padded to its width with blanks, so a shorter value still clears the previous
    // record's text. An expiration of 0 shows as 01/01/80.
    const std::pair<int, std::string> fields[] = {
        {12, "Alias :" + pad("Ann Caller", 25)},
        {13, "Name  :" + pad("Holder Number 1", 40)},
        {14, "Addr  :" + pad("1 Main Street", 40)},
        {15, "       " + pad("Springfield", 20) + ", CA    90211     "},
        {16, "Phone #714-555-0101    "},
        {17, "Card  #4111-1111-1111-1111 VISA       Exp.05/31"},
        {18, "Validated Cardholder ? No "},
        {19, "Amount Validated For : $10.50         "},
        {20, "Validation Expiration: 01/01/80"},
    };
    for (const auto& [row, text] : fields) EXPECT_EQ(a.text(19, row, int(text.size())), text) << row;
    EXPECT_EQ(a.attr(19, 12), LIGHTBLUE);
    EXPECT_EQ(a.attr(26, 12), LIGHTCYAN);
    // The bar on line 1 (row 18) over the box's width; the other lines yellow on blue.
    for (int col = 18; col <= 65; ++col) EXPECT_EQ(a.attr(col, 18), BAR) << col;
    EXPECT_EQ(a.attr(19, 19), YELLOW);
    EXPECT_EQ(a.attr(19, 20), YELLOW);
}

// Each case starts from a fresh screen on record 1. LEFT from record 1 wraps to 3, and RIGHT from
// 3 wraps to 1. In the last case, LEFT twice reaches 2, and three RIGHTs go 3, 1, 2.
TEST(AccountScreen, LeftAndRightWrapAndWriteNothing)
{
    struct Case {
        std::vector<int> keys;
        std::string heading, alias;
    };
    const Case cases[] = {
        {{keys::RIGHT}, "Account #2 of 3", "Bob Caller"},
        {{keys::RIGHT, keys::RIGHT, keys::RIGHT}, "Account #1 of 3", "Ann Caller"},
        {{keys::LEFT}, "Account #3 of 3", "Cat Caller"},
        {{keys::LEFT, keys::LEFT, keys::RIGHT, keys::RIGHT, keys::RIGHT}, "Account #2 of 3", "Bob Caller"},
    };
    for (const Case& c : cases) {
        Accounts a;
        for (int k : c.keys) a.press(k);
        a.run();
        ASSERT_TRUE(a.waiting);
        EXPECT_EQ(a.text(20, 11, 15), c.heading);
        EXPECT_EQ(a.text(26, 12, 10), c.alias);
        // The name with blanks after it and the byte after the street's NUL
        // are still there: leaving a record writes nothing.
        EXPECT_EQ(a.usr(), a.original);
    }
    // The third holder was validated in the constructor, so Yes and its January date show.
    Accounts a;
    a.press(keys::LEFT);
    a.run();
    EXPECT_EQ(a.text(19, 18, 26), "Validated Cardholder ? Yes");
    EXPECT_EQ(a.text(19, 20, 31), "Validation Expiration: 01/15/24");
}

TEST(AccountScreen, UpAndDownMoveTheBarAndWrap)
{
    struct Case {
        std::vector<int> keys;
        int row;
    };
    for (Case c : {Case{{keys::DOWN}, 19}, Case{{keys::DOWN, keys::DOWN, keys::DOWN}, 18}, Case{{keys::UP}, 20},
                   Case{{keys::UP, keys::UP}, 19}}) {
        Accounts a;
        for (int k : c.keys) a.press(k);
        a.run();
        for (int row = 18; row <= 20; ++row)
            EXPECT_EQ(a.attr(40, row), row == c.row ? BAR : YELLOW) << "row " << row << " after " << c.keys.size();
    }
}

// then() runs its check between the two key presses. Each ENTER flips the validated flag and,
// either way, sets the expiration to the clock plus thirty days. Moving the clock 1000 seconds
// shows the second expiration comes from the second press.
TEST(AccountScreen, EnterOnTheFirstLineFlipsValidationAndMovesTheExpirationEitherWay)
{
    Accounts a;
    a.press(keys::ENTER);
    a.then([&] {
        AccountRecord r = a.ondisk(1);
        EXPECT_EQ(r.status, records::ACCT_INSTANTGRANTED | records::ACCT_VALIDATED);
        EXPECT_EQ(r.validationexpires, std::int32_t(a.clock.t + THIRTYDAYS));
        EXPECT_EQ(a.text(19, 18, 26), "Validated Cardholder ? Yes");
        a.clock.t += 1000;
    });
    a.press(keys::ENTER);
    a.run();
    AccountRecord r = a.ondisk(1);
    EXPECT_EQ(r.status, records::ACCT_INSTANTGRANTED);
    EXPECT_EQ(r.validationexpires, std::int32_t(a.clock.t + THIRTYDAYS));
    EXPECT_EQ(a.text(19, 18, 26), "Validated Cardholder ? No ");
    // Nothing but the status and the expiration moved, in this record or another.
    std::string expected = a.original;
    // The status is back where it began, so the only difference from the original bytes is the new
    // expiration.
    AccountRecord::putvalidationexpires(reinterpret_cast<std::uint8_t*>(expected.data()), r.validationexpires);
    EXPECT_EQ(a.usr(), expected);
}

TEST(AccountScreen, AmountAndDateEntries)
{
    Zone zone("EST5EDT,M3.2.0,M11.1.0");
    const int CTRL_X = 24;
    struct Case {
        int record;     // from the second record on, RIGHT first
        int line;       // 2 amount, 3 date
        std::vector<int> keys;
        bool written;
        std::int32_t value;
    };
    const Case cases[] = {
        {2, 2, {CTRL_X, '2', '5', '.', '5', '0', keys::ENTER}, true, 2550},
        {2, 2, {CTRL_X, '7', keys::ENTER}, true, 700},
        {2, 2, {'9', keys::ESC}, false, 2100},                  // ESC keeps the value
        {2, 2, {keys::ENTER}, false, 2100},                     // ENTER on the value as shown
        {2, 2, {CTRL_X, '2', '1', '.', '0', '0', keys::ENTER}, false, 2100},  // the same value typed
        {1, 3, {'1', '2', '/', '3', '1', '/', '9', '9', keys::ENTER}, true, localmidnight(1999, 12, 31)},
        {1, 3, {'0', '7', '/', '0', '4', '/', '3', '0', keys::ENTER}, true, localmidnight(2030, 7, 4)},
        {1, 3, {'1', '2', '/', '3', '1', '/', '8', '0', keys::ENTER}, true, localmidnight(1980, 12, 31)},
        {3, 3, {'1', '3', keys::ENTER}, false, localmidnight(2024, 1, 15)},              // month 13
        {3, 3, {'0', '2', '/', '3', '0', keys::ENTER}, false, localmidnight(2024, 1, 15)},  // February 30
        {3, 3, {'0', '1', '/', '3', '2', keys::ENTER}, false, localmidnight(2024, 1, 15)},  // day 32
        {3, 3, {'a', 'b', keys::ENTER}, false, localmidnight(2024, 1, 15)},              // letters
        {3, 3, {CTRL_X, '1', '/', '2', '/', '2', '4', keys::ENTER}, false, localmidnight(2024, 1, 15)},
        {3, 3, {'0', '1', '/', '0', '1', '/', '4', '0', keys::ENTER}, false, localmidnight(2024, 1, 15)},  // past 2038
        {3, 3, {'1', '2', keys::ESC}, false, localmidnight(2024, 1, 15)},
    };
    for (const Case& c : cases) {
        Accounts a;
        // press with a count repeats the key: RIGHT record - 1 times, then DOWN line - 1 times to
        // reach the field.
        a.press(keys::RIGHT, c.record - 1);
        a.press(keys::DOWN, c.line - 1);
        a.press(keys::ENTER);
        a.then([&] {
            // The prompt over the line, the field in yellow on cyan after it.
            int col = c.line == 2 ? 43 : 42;
            // The amount prompt is 25 characters from column 18, so the field starts at 43. The
            // date prompt is 24, so its field starts at 42.
            EXPECT_EQ(a.text(18, 17 + c.line, col - 18),
                      c.line == 2 ? " Amount Validated For : $" : " Validation Expiration: ");
            EXPECT_EQ(a.attr(18, 17 + c.line), LIGHTCYAN);
            EXPECT_EQ(a.attr(col, 17 + c.line), BAR);
            EXPECT_EQ(a.cursorcol(), col);
            EXPECT_EQ(a.cursorrow(), 17 + c.line);
        });
        for (int k : c.keys) a.press(k);
        a.run();
        ASSERT_TRUE(a.waiting);
        // The one field, and nothing else of the file, as entered.
        std::string expected = a.original;
        // Only the tested field is written into the original bytes. Where nothing should be
        // written, the value equals the one on file, so expected stays equal to original.
        auto* rec = reinterpret_cast<std::uint8_t*>(expected.data()) + (c.record - 1) * 415;
        if (c.line == 2)
            AccountRecord::putvalidatedamount(rec, c.value);
        else
            AccountRecord::putvalidationexpires(rec, c.value);
        EXPECT_EQ(a.usr(), expected) << c.record << " " << c.line;
        EXPECT_EQ(a.usr() != a.original, c.written) << c.record << " " << c.line;
        // The line shows the value on file again, the bar still on it.
        if (c.line == 3) {
            // The date line is checked against strftime in the same zone, in the screen's mm/dd/yy
            // form.
            char shown[16];
            std::time_t t = c.value;
            std::strftime(shown, sizeof shown, "%m/%d/%y", std::localtime(&t));
            EXPECT_EQ(a.text(42, 20, 8), shown);
        }
        EXPECT_EQ(a.attr(40, 17 + c.line), BAR);
    }
}

// DEL sets the deleted flag in the record's status and a second DEL clears it. Byte 415 is the low
// byte of record 2's little-endian status, where the flag sits. After both presses, the file is
// byte for byte as before.
TEST(AccountScreen, DelTwiceLeavesTheRecordAsItWas)
{
    Accounts a;
    a.press(keys::RIGHT);
    a.press(keys::DEL);
    a.then([&] {
        EXPECT_EQ(a.text(48, 11, 17), "[Status: DELETED]");
        EXPECT_EQ(a.ondisk(2).status, records::ACCT_INSTANTGRANTED | records::ACCT_DELETED);
        std::string expected = a.original;
        expected[415] |= records::ACCT_DELETED;
        EXPECT_EQ(a.usr(), expected);
    });
    a.press(keys::DEL);
    a.run();
    EXPECT_EQ(a.text(48, 11, 17), "[Status: ACTIVE ]");
    EXPECT_EQ(a.usr(), a.original);
}

// The door's write lands between keys while record 2 is on the screen. Each change first reads the
// record from disk again, so validating keeps the door's amount of 525 ($5.25) and new card. The
// later DEL keeps the door's second change, the expiry 11/33. The end result is the door's record
// plus the validated and deleted flags and the new expiration, with records 1 and 3 untouched.
TEST(AccountScreen, ADoorSavingIntoTheShownRecordKeepsItsPurchaseAndTheSysopsChange)
{
    Accounts a;
    a.press(keys::RIGHT);
    AccountRecord door = a.recs[1];
    door.validatedamount = 525;            // a purchase of 15.75
    door.cardnumber = "5500-0000-0000-0004";  // and a new card
    door.cardtype = "MasterCard";
    a.then([&] { a.doorsaves(2, door); });
    a.press(keys::ENTER);  // validate
    a.then([&] {
        // The screen reads the record again: the purchase shows.
        EXPECT_EQ(a.text(19, 19, 29), "Amount Validated For : $5.25 ");
        a.doorsaves(2, [&] {
            AccountRecord again = a.ondisk(2);
            again.cardexpiry = "11/33";
            return again;
        }());
    });
    a.press(keys::DEL);
    a.run();
    AccountRecord expected = door;
    expected.status |= records::ACCT_VALIDATED | records::ACCT_DELETED;
    expected.validationexpires = std::int32_t(a.clock.t + THIRTYDAYS);
    expected.cardexpiry = "11/33";
    EXPECT_EQ(a.record(2), bytesof(expected));
    EXPECT_EQ(a.record(1), a.before(1));
    EXPECT_EQ(a.record(3), a.before(3));
}

#ifdef BOOTH_FAULT_SEAM
// For each way a write can fail on VORLAN.USR, the change's message appears in the box. After a
// key, the file equals the original and the screen shows the record as the disk still holds it:
// active and not validated.
TEST(AccountScreen, AChangeTheDiskDidNotTakeIsTakenBackAndSaidSo)
{
    struct Case {
        platform::FaultKind kind;
        int key;
    };
    using platform::FaultKind;
    for (Case c : {Case{FaultKind::shortwrite, keys::ENTER}, Case{FaultKind::fail, keys::DEL},
                   Case{FaultKind::syncfail, keys::ENTER}, Case{FaultKind::closefail, keys::DEL}}) {
        Accounts a;
        a.press(keys::RIGHT);
        // Armed once the record is on the screen: the next write, flush or
        // close of VORLAN.USR is the change's.
        a.then([&] { platform::armwritefault("VORLAN.USR", c.kind, 1, 100); });
        // ENTER validates and DEL deletes; either change is the write that meets the armed fault.
        a.press(c.key);
        a.then([&] {
            std::string rows;
            for (int r = 12; r <= 20; ++r) rows += a.row(r);
            EXPECT_NE(rows.find("Error writing user data file"), std::string::npos) << int(c.kind);
        });
        a.press(' ');
        a.run();
        platform::clearfaults();
        EXPECT_EQ(a.usr(), a.original) << int(c.kind);
        EXPECT_EQ(a.text(48, 11, 17), "[Status: ACTIVE ]") << int(c.kind);
        EXPECT_EQ(a.text(19, 18, 26), "Validated Cardholder ? No ") << int(c.kind);
    }
}
#endif

// While record 3 is shown, the file is cut to two records plus 200 bytes. Validating then finds no
// whole third record: the file is left exactly as cut and the box reports no such user.
TEST(AccountScreen, ARecordCutShortAtTheEndIsNeverWrittenFromMemory)
{
    Accounts a;
    a.press(keys::LEFT);  // the third record
    std::string cut = a.original.substr(0, 2 * 415 + 200);
    a.then([&] { hostbbs::writefile(a.path("VORLAN.USR"), cut); });
    a.press(keys::ENTER);  // validate: the record is not whole on disk any more
    a.then([&] {
        EXPECT_EQ(a.usr(), cut);
        std::string rows;
        for (int r = 12; r <= 20; ++r) rows += a.row(r);
        EXPECT_NE(rows.find("No such user number!"), std::string::npos);
        EXPECT_NE(rows.find("[Hit a key]"), std::string::npos);
    });
    a.press(' ');  // the pause of the save
    a.then([&] {
        // A door makes the third record whole again, another card holder's.
        hostbbs::writefile(a.path("VORLAN.USR"), a.original.substr(0, 2 * 415) + bytesof(holder(4, "Dan Caller")));
    });
    // After the two pauses, the next ENTER only reads record 3 again and does not validate. The
    // file keeps the door's bytes unchanged and the screen shows the fourth holder as account 3 of
    // 3.
    a.press(' ');  // the pause of the display after it
    a.press(keys::ENTER);  // not read since: no edit, the record is read again
    a.run();
    EXPECT_EQ(a.usr(), a.original.substr(0, 2 * 415) + bytesof(holder(4, "Dan Caller")));
    EXPECT_EQ(a.text(26, 12, 10), "Dan Caller");
    EXPECT_EQ(a.text(20, 11, 15), "Account #3 of 3");
}

// 200 bytes hold no whole 415-byte record, so the count is 0. Every key then meets a pause and the
// file is never written. With no file at all, the screen says so in attribute 0x0C, returns
// without waiting for more keys, and creates no file.
TEST(AccountScreen, AFileWithoutAWholeRecordOrWithoutAFile)
{
    Sysop s;
    hostbbs::writefile(s.path("VORLAN.USR"), std::string(200, 'x'));
    s.start();
    s.press(' ');  // "No such user number!"
    for (int k : {keys::ENTER, int(' '), keys::LEFT, int(' '), keys::RIGHT, int(' '), keys::DEL, int(' ')}) s.press(k);
    EXPECT_TRUE(rununtilkey([&] { sysop::accountscreen(s.st); }));
    EXPECT_EQ(hostbbs::readfile(s.path("VORLAN.USR")), std::string(200, 'x'));
    EXPECT_EQ(s.text(20, 11, 15), "Account #1 of 0");

    Sysop none;
    none.start();
    none.then([&] {
        EXPECT_EQ(none.text(1, 10, 20), "No user file exists!");
        EXPECT_EQ(none.attr(1, 10), 0x0C);
        EXPECT_EQ(none.text(1, 11, 11), "[Hit a key]");
    });
    none.press(' ');
    EXPECT_FALSE(rununtilkey([&] { sysop::accountscreen(none.st); }));
    EXPECT_FALSE(hostbbs::exists(none.path("VORLAN.USR")));
}

// Both q and ESC return from the screen without writing. Rows 11 to 25 are left blank in attribute
// 0, and the current attribute keeps a background nibble of 1.
TEST(AccountScreen, QAndEscLeaveTheLowerScreenBlack)
{
    for (int key : {int('q'), keys::ESC}) {
        Accounts a;
        a.press(key);
        a.run();
        EXPECT_FALSE(a.waiting);
        for (int r = 11; r <= 25; ++r) EXPECT_EQ(a.trimmedrow(r), "") << r;
        EXPECT_EQ(a.attr(40, 15), 0x00);
        EXPECT_EQ(a.screen().attr & 0xF0, 0x10);
        EXPECT_EQ(a.usr(), a.original);
    }
}

// Four zones, with and without summer time and on both sides of the date line. Years 80 to 99 map
// to the 1900s and 00 to 79 to the 2000s. Any year past 2038 has no 32-bit time and parses as
// nothing, 07/04/79 among them. 01/18/38 still fits, but 01/20/38 falls after the 32-bit limit on
// 19 January 2038. Each accepted date must come back as the same text, and datetext(0) is 01/01/80
// in every zone.
TEST(AccountDates, TwoDigitYearsBothWays)
{
    for (const char* tz : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "HST10", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        Zone zone(tz);
        EXPECT_EQ(sysop::datetext(0), "01/01/80") << tz;
        struct Case {
            const char* text;
            int year, month, day;
        };
        for (Case c : {Case{"12/31/99", 1999, 12, 31}, Case{"01/01/00", 2000, 1, 1}, Case{"02/29/24", 2024, 2, 29},
                       Case{"07/04/79", 2079, 7, 4}, Case{"03/10/24", 2024, 3, 10},
                       Case{"01/18/38", 2038, 1, 18}, Case{"01/01/80", 1980, 1, 1}}) {
            std::optional<std::int32_t> t = sysop::parsedate(c.text);
            if (c.year >= 2039) {
                EXPECT_FALSE(t) << c.text;
                continue;
            }
            ASSERT_TRUE(t) << c.text << " " << tz;
            EXPECT_EQ(*t, localmidnight(c.year, c.month, c.day)) << c.text << " " << tz;
            EXPECT_EQ(sysop::datetext(*t), c.text) << tz;
        }
        // Single-digit parts, dashes, four-digit years, empty text, month 0 or 13, and days past
        // the month's end are all refused.
        for (const char* bad : {"13/01/24", "00/10/24", "02/30/23", "04/31/24", "01/32/24", "ab/cd/ef", "1/2/24",
                                "01-01-24", "", "01/01/2024", "01/20/38"})
            EXPECT_FALSE(sysop::parsedate(bad)) << bad;
    }
}

}  // namespace
