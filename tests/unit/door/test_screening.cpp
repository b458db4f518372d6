// The screening rules as tables: phone numbers, card numbers and their check
// digit, expiration dates, the trashcan files and the masked error log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "door/doorstate.h"
#include "door/screening.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "support/scriptterminal.h"

namespace {

using testing_support::ScriptClock;
using testing_support::ScriptTerminal;

// One row for phonerule and for checkphone: the typed text, whether it passes, and the text left
// after the call, which may have been rewritten.
struct PhoneCase {
    const char* typed;
    bool accepted;
    const char* after;  // the text afterwards
};

TEST(Screening, PhoneRules) {
    const PhoneCase cases[] = {
        // Ten digits take the AAA-PPP-SSSS form, whatever the layout typed...
        {"2125561234", true, "212-556-1234"},
        {"(212) 556 1234", true, "212-556-1234"},
        {"212.556.1234", true, "212-556-1234"},
        // ...and are then tested in that form.
        {"2125551234", false, "212-555-1234"},
        {"(212) 555-1234", false, "212-555-1234"},
        {"9115561234", false, "911-556-1234"},
        {"800-556-1234", false, "800-556-1234"},
        {"900-556-1234", false, "900-556-1234"},
        {"411-556-1234", false, "411-556-1234"},
        {"212-411-1234", false, "212-411-1234"},
        {"212-976-1234", false, "212-976-1234"},
        {"212-911-1234", false, "212-911-1234"},
        // Other digit counts stay as typed and are tested by position.
        {"1-800-555-1234", true, "1-800-555-1234"},
        {"212 556 12", true, "212 556 12"},
        {"----------", true, "----------"},
        {"+44 20 7946 0958", true, "+44 20 7946 0958"},
        // Letters and the characters from "A" up refuse the number.
        {"212-556-ABCD", false, "212-556-ABCD"},
        {"212_556_1234", false, "212_556_1234"},
        {"212-556-1234x", false, "212-556-1234x"},
        // Too short.
        {"212556123", false, "212556123"},
        {"", false, ""},
    };
    for (const PhoneCase& c : cases) {
        std::string phone = c.typed;
        // phonerule rewrites the string in place before testing it, so both the result and the
        // text are checked.
        EXPECT_EQ(door::phonerule(phone), c.accepted) << c.typed;
        EXPECT_EQ(phone, c.after) << c.typed;
    }
}

// The result is the card's first digit on success, and the text may come back regrouped.
struct CardCase {
    const char* typed;
    int result;  // the first digit when valid, 0 refused
    const char* after;
};

// Each accepted number here passes the Luhn check and its one-digit changes fail; 16 digits are
// regrouped 4-4-4-4 and 13 digits 4-3-3-3, while 14 and 15 digits keep the layout typed.
TEST(Screening, CardRules) {
    const CardCase cases[] = {
        {"4111 1111 1111 1111", 4, "4111-1111-1111-1111"},
        {"4111111111111111", 4, "4111-1111-1111-1111"},
        {"5500-0000-0000-0004", 5, "5500-0000-0000-0004"},
        // A wrong check digit is refused, after the rewriting.
        {"4111 1111 1111 1112", 0, "4111-1111-1111-1112"},
        {"4111 1111 1111 1121", 0, "4111-1111-1111-1121"},
        // 13 digits: 4-3-3-3.
        {"4222222222222", 4, "4222-222-222-222"},
        {"4222222222223", 0, "4222-222-222-223"},
        // 15 digits stay as typed.
        {"3782 822463 10005", 3, "3782 822463 10005"},
        {"3782 822463 10006", 0, "3782 822463 10006"},
        // 14 digits (odd positions doubled the other way round).
        {"30569309025904", 3, "30569309025904"},
        // A number starting with 0 never passes, even with a right check digit.
        {"0000 0000 0000 0000", 0, "0000-0000-0000-0000"},
        {"0411 1111 1111 1116", 0, "0411-1111-1111-1116"},
        // Shape.
        {"41111111111", 0, "41111111111"},
        {"abcd-efgh-ijkl", 0, "abcd-efgh-ijkl"},
        {"", 0, ""},
    };
    for (const CardCase& c : cases) {
        std::string card = c.typed;
        // Both the result and the text are checked, since the regrouping happens even when the
        // number is refused.
        EXPECT_EQ(door::cardrule(card), c.result) << c.typed;
        EXPECT_EQ(card, c.after) << c.typed;
    }
}

// Digits are counted apart from the separators, which stay in place: 4111-1111-1111-1112 keeps
// 411111 and 1112 and stars the six digits between.
TEST(Screening, MaskKeepsSixAndFourDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"4111-1111-1111-1112", "4111-11**-****-1112"},
        {"4111 1111 1111 1112", "4111 11** **** 1112"},
        {"3782 822463 10006", "3782 82**** *0006"},
        {"4222-222-222-223", "4222-22*-**2-223"},
        {"41234567890", "412345*7890"},   // eleven digits
        {"4123456789", "******6789"},     // ten digits: only the last four
        {"12-34", "12-34"},
        {"123", "123"},
        {"abcd-efgh", "abcd-efgh"},
        {"", ""},
    };
    // Eleven digits keep 6 + 4 and star one, ten digits keep only the last four, and four or fewer
    // come back as they are.
    for (const auto& [typed, masked] : cases) EXPECT_EQ(door::maskcardnumber(typed), masked) << typed;
}

TEST(Screening, FormatExpiry) {
    const std::pair<const char*, const char*> cases[] = {
        {"1225", "12/25"}, {"12/25", "12/25"}, {"12-25", "12/25"}, {"1/25", "1/25"},
        {"ab", ""},        {"12", "12"},       {"0025", "00/25"}, {"a1225", "1/225"},
    };
    // Four digits become MM/YY, a dash becomes a slash, a one-digit month stays, and text without
    // digits comes back empty.
    for (const auto& [typed, formatted] : cases) EXPECT_EQ(door::formatexpiry(typed), formatted) << typed;
}

TEST(Screening, ExpiryRules) {
    // Dates compare as year × 12 + month, so 06/24 is exactly now and still good.
    const long now = 2024L * 12 + 6;  // June 2024
    struct Case {
        const char* text;
        bool entryok;
        bool past;
    };
    const Case cases[] = {
        {"06/24", true, false},  // this month is still good
        {"05/24", false, true},
        {"07/24", true, false},
        {"12/79", true, false},  // 2079
        {"01/80", false, true},  // 1980
        {"13/23", false, true},  // month 13 of 2023 is January 2024
        {"13/24", true, false},
        {"00/25", false, false},
        {"12/00", false, true},  // a stored 12/00 is December 2000
        {"", false, true},
        {"1/25", false, true},   // the year reads as 5: 2005
    };
    for (const Case& c : cases) {
        // expiryentryok decides whether a typed date is taken and expirypast whether a stored one
        // has lapsed; 00/25 is refused on entry yet not past, since month 0 of year 25 counts as
        // 2024 × 12 + 12, after now.
        EXPECT_EQ(door::expiryentryok(c.text, now), c.entryok) << c.text;
        EXPECT_EQ(door::expirypast(c.text, now), c.past) << c.text;
    }
}

// A door state on a scripted terminal, working in a fresh door directory.
class ScreeningFiles : public ::testing::Test {
protected:
    // For the test's life the working directory is a fresh temporary directory, so the door's
    // relative file names such as BADPHONE.FIL resolve there.
    ScreeningFiles() : term(clock) {
        st.kit.term = &term;
        st.kit.clock = &clock;
        st.kit.session.callername = "John Caller";
        st.kit.session.screenrows = 24;
        st.kit.session.timeleft = 3600;
        st.kit.onexit = [](int code) { throw testing_support::ProgramEnded{code}; };
        saved = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    // Restores the directory saved in the constructor and, when the fault seam is built in, clears
    // any armed faults so they reach no later test.
    ~ScreeningFiles() override {
        std::filesystem::current_path(saved);
#ifdef BOOTH_FAULT_SEAM
        platform::clearfaults();
#endif
    }
    // Writes the raw bytes into the test directory, where the door reads them as its current
    // directory.
    void writelines(const std::string& name, const std::string& bytes) { hostbbs::writefile(dir.path() + name, bytes); }

    hostbbs::TempDir dir{"screen"};
    std::filesystem::path saved;
    ScriptClock clock;
    ScriptTerminal term;
    door::DoorState st;
};

TEST_F(ScreeningFiles, BadPhoneListRefusesMatchingLines) {
    // The list holds a tab with text after it, a line of blanks, and trailing blanks; the rows
    // below show that matching passes over them.
    writelines("BADPHONE.FIL", "212-556-1234\t a prankster\r\n  \r\n(312) 556-12   \r\n");
    const PhoneCase cases[] = {
        {"2125561234", false, "212-556-1234"},  // listed in the rewritten form
        {"(312) 556-12", false, "(312) 556-12"},
        {"(312) 556-13", true, "(312) 556-13"},
        {"212-556-1235", true, "212-556-1235"},
    };
    for (const PhoneCase& c : cases) {
        st.account.phone = c.typed;
        // checkphone answers 1 or 0 and rewrites a ten-digit number first, so 2125561234 matches
        // the listed 212-556-1234.
        EXPECT_EQ(door::checkphone(st), c.accepted ? 1 : 0) << c.typed;
        EXPECT_EQ(st.account.phone, c.after);
    }
}

TEST_F(ScreeningFiles, BadCardListComparesDigits) {
    // The listed number carries dashes and a tab note, and a \x1a byte follows the last line.
    writelines("BADCARD.FIL", "4111-1111-1111-1111\tstolen\r\n\x1a");
    st.account.cardnumber = "4111111111111111";
    // The list is compared by digits only, so the unbroken typed number matches and is refused.
    EXPECT_EQ(door::checkcard(st), 0);
    EXPECT_EQ(st.account.cardnumber, "4111111111111111");  // refused before any rewriting
    st.account.cardnumber = "5500 0000 0000 0004";
    // A number not on the list goes on to cardrule: it is regrouped and its first digit, 5, is
    // returned.
    EXPECT_EQ(door::checkcard(st), 5);
    EXPECT_EQ(st.account.cardnumber, "5500-0000-0000-0004");
}

TEST_F(ScreeningFiles, NoCheckAcceptsAnyDigitsBlanksAndDashesUntouched) {
    writelines("BADCARD.FIL", "4111-1111-1111-1111\r\n");
    // With nocheck set, any text of digits, blanks and dashes is taken as typed, even empty, too
    // short, on the list or with a wrong check digit.
    st.nocheck = 1;
    for (const char* typed : {"", "12", "4111111111111111", "4111 1111 1111 1112", " - "}) {
        st.account.cardnumber = typed;
        EXPECT_NE(door::checkcard(st), 0) << typed;
        EXPECT_EQ(st.account.cardnumber, typed);
    }
}

// Anything else would travel to the authoriser in the callout request.
TEST_F(ScreeningFiles, CardWithOtherCharactersIsRefusedWithOrWithoutNoCheck) {
    // Both settings refuse commas, dots, letters, tabs and slashes.
    for (std::uint16_t nocheck : {0, 1}) {
        st.nocheck = nocheck;
        for (const char* typed : {"411111111111,1230,1", "4111.1111.1111.1111", "abc", "4111111111111111\t",
                                  "4111/1111/1111/1111"}) {
            st.account.cardnumber = typed;
            EXPECT_EQ(door::checkcard(st), 0) << typed << " nocheck " << nocheck;
        }
    }
}

TEST_F(ScreeningFiles, LockedTrashcanRefusesEveryNumber) {
    writelines("BADCARD.FIL", "\r\n");
    writelines("BADPHONE.FIL", "\r\n");
    // A holder that denies all sharing makes the door's own open of the list fail.
    platform::File holder = platform::File::open(dir.path() + "BADCARD.FIL", platform::ACC_WRITE, platform::Share::denyall);
    ASSERT_TRUE(holder.valid());
    st.account.cardnumber = "4111 1111 1111 1111";
    // A list that cannot be opened refuses the card and shows the message, rather than letting the
    // number through unchecked.
    EXPECT_EQ(door::checkcard(st), 0);
    EXPECT_NE(term.take().find("Error opening card trashcan file\r\n"), std::string::npos);
    holder.close();

    holder = platform::File::open(dir.path() + "BADPHONE.FIL", platform::ACC_WRITE, platform::Share::denyall);
    st.account.phone = "212-556-1234";
    // The phone list behaves the same way: refused, with its own message.
    EXPECT_EQ(door::checkphone(st), 0);
    EXPECT_NE(term.take().find("\r\nError opening phone trashcan file\r\n"), std::string::npos);
}

TEST_F(ScreeningFiles, ErrorLogHoldsMaskedWholeRecords) {
    st.account.realname = "John Q Public";
    st.account.cardnumber = "4111-1111-1111-1112";
    // Each call appends one three-line record with the session's caller name, the account's real
    // name and the masked number.
    door::logbadcard(st);
    st.account.cardnumber = "41234567";
    door::logbadcard(st);
    const std::string expected =
        "INVALID CARD NUMBER ATTEMPT!\r\n"
        "     User Name  : John Caller (John Q Public)\r\n"
        "     Card Number: 4111-11**-****-1112\r\n"
        "INVALID CARD NUMBER ATTEMPT!\r\n"
        "     User Name  : John Caller (John Q Public)\r\n"
        "     Card Number: ****4567\r\n";
    // An eight-digit number keeps only its last four: ****4567.
    EXPECT_EQ(hostbbs::readfile(dir.path() + "VERROR.LOG"), expected);

#ifdef BOOTH_FAULT_SEAM
    // A write that runs short leaves no half record behind.
    platform::armwritefault("VERROR.LOG", platform::FaultKind::shortwrite, 1, 20);
    // After the short write the log holds exactly the two records written before it.
    door::logbadcard(st);
    EXPECT_EQ(hostbbs::readfile(dir.path() + "VERROR.LOG"), expected);
#endif
}

TEST_F(ScreeningFiles, ErrorLogThatCannotBeOpened) {
    // A directory under the log's name makes opening the log fail.
    std::filesystem::create_directory(dir.path() + "VERROR.LOG");
    st.account.cardnumber = "4111";
    door::logbadcard(st);
    std::string shown = term.take();
    // The failure shows on the terminal, followed by ERROR = and the error value.
    EXPECT_NE(shown.find("Couldn't open error log!\r\nERROR = "), std::string::npos) << shown;
}

}  // namespace
