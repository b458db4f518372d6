// Card-holder data entry and review through the real door: the first entry
// and the record it leaves in VORLAN.USR, the review form and its items, the
// screening of phone and card numbers, the error log and the three strikes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "hostbbs/hostbbs.h"
#include "records/accountrecord.h"
#include "records/bytes.h"
#include "support/ansi.h"
#include "support/doortree.h"

namespace {

using testing_support::DoorTree;
using testing_support::PtyProgram;
using testing_support::wire;

constexpr char CTRL_X = 24;  // clears the line being edited

// The 415 bytes of an account record, laid out by hand so the test does not
// lean on the record code it checks.
struct Fields {
    // Zero is how an entered but not yet confirmed record is expected to look; storedholder uses
    // records::ACCT_INSTANTGRANTED.
    std::uint32_t status = 0;
    // The alias defaults to the caller name that logrecord expects, so every record built here
    // matches the caller the door runs for.
    std::string alias = "John Caller", realname, street, city, state, zip, phone, cardtype, cardnumber, cardexpiry;
    // Stored through a uint32 conversion at offset 211, so a negative amount would be written as
    // its wrapped unsigned value.
    std::int32_t validatedamount = 0;
    // A single byte at offset 219: 1 after a Y (or default) answer to the North America question,
    // 0 after N.
    std::uint8_t northamerica = 0;
};

// Builds the zero-filled 415-byte image and writes each field at a fixed offset with a fixed
// width. The fields run back to back: 4+26=30, 30+41=71, on up to 205+6=211 and 211+4=215. Bytes
// 215 to 218 and those after 219 are never written, so comparing against the door's file also
// checks that they are zero.
std::string recordbytes(const Fields& f) {
    std::string b(415, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(b.data());
    records::putu32(p + 0, f.status);
    records::puttext(p + 4, 26, f.alias);
    records::puttext(p + 30, 41, f.realname);
    records::puttext(p + 71, 41, f.street);
    records::puttext(p + 112, 21, f.city);
    // Five bytes wide; the abroad case expects "dublin" to be stored as "DUBLI", exactly this
    // width.
    records::puttext(p + 133, 5, f.state);
    records::puttext(p + 138, 11, f.zip);
    // Fifteen bytes wide; "+353 1 234 5678 99" is expected to come back as "+353 1 234 5678",
    // which is its first 15 characters.
    records::puttext(p + 149, 15, f.phone);
    records::puttext(p + 164, 11, f.cardtype);
    records::puttext(p + 175, 30, f.cardnumber);
    records::puttext(p + 205, 6, f.cardexpiry);
    records::putu32(p + 211, std::uint32_t(f.validatedamount));
    p[219] = f.northamerica;
    return b;
}

// A card holder already on file, with data that passes every test.
Fields storedholder() {
    Fields f;
    // Already granted, so opening V with this record on file goes straight to the review form.
    f.status = records::ACCT_INSTANTGRANTED;
    f.realname = "John Q Public";
    f.street = "12 Elm Street";
    f.city = "Springfield";
    f.state = "IL";
    f.zip = "62701";
    f.phone = "217-556-1234";
    f.cardtype = "VISA";
    f.cardnumber = "4111-1111-1111-1111";
    f.cardexpiry = "12/79";
    f.northamerica = 1;
    return f;
}

const char* const FORMPROMPT = "Edit Which [#, Q=Done, A=Abort]: ";

class Entry : public ::testing::Test {
protected:
    // Reassigning the unique_ptr destroys any earlier door, so a test may start it more than once
    // after quitting.
    void start(const std::vector<std::string>& args = {}) { door = tree.start(args); }
    // Must come before start so the door finds the record when it opens its account file.
    void store(const Fields& f) { hostbbs::writefile(tree.bbs.doordir() + "VORLAN.USR", recordbytes(f)); }
    // Waits for what the caller is asked, then types the answer.
    ::testing::AssertionResult answer(std::string_view prompt, std::string_view keys) {
        // Keys are sent only if the prompt was seen, so a missed prompt fails the assertion
        // instead of typing into the wrong question. Empty keys just wait for a message line.
        auto seen = door->waitforplain(wire(prompt));
        if (seen) door->send(keys);
        return seen;
    }
    // The request question that follows a confirmed form: declined, back to the menu.
    ::testing::AssertionResult declinerequest() {
        // Answering N means no VBOOTH.REQ is written, and the door then returns to the menu.
        auto seen = answer("OK to validate your card for this amount (y/N) ? ", "N");
        if (!seen) return seen;
        return door->waitforplain(wire("Command: "));
    }
    void quit() {
        // Q at the main menu ends the door; a clean exit must return 0.
        door->send("Q");
        EXPECT_EQ(door->exitcode(), 0);
    }
    std::string log() const { return tree.doorfile("VERROR.LOG"); }
    // Each refused card number adds one three-line record naming the alias and real name. The
    // number appears masked exactly as the door shows it.
    static std::string logrecord(std::string_view masked) {
        return "INVALID CARD NUMBER ATTEMPT!\r\n     User Name  : John Caller (John Q Public)\r\n     Card Number: " +
               std::string(masked) + "\r\n";
    }
    // The first entry up to the card number prompt.
    ::testing::AssertionResult uptocard() {
        // Answers are typed in lower case; the form later shows them capitalised, for example "il"
        // as "IL" and "2175561234" as "217-556-1234". The final V picks Visa.
        for (auto [prompt, keys] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"Command: ", "V"},
                 {"North America or Hawaii (Y/n) ? ", "Y"},
                 {"as it appears on your card\r\n: ", "john q public\r"},
                 {"include any apartment number\r\n: ", "12 elm street\r"},
                 {"Enter your city: ", "springfield\r"},
                 {"Enter your 2 letter state abbreviation: ", "il\r"},
                 {"Enter your zip code: ", "62701\r"},
                 {"[AAA-PPP-SSSS]: ", "2175561234\r"},
                 {"Select an option [Q to Abort]: ", "V"},
             }) {
            auto seen = answer(prompt, keys);
            if (!seen) return seen;
        }
        return ::testing::AssertionSuccess();
    }

    DoorTree tree;
    std::unique_ptr<PtyProgram> door;
};

TEST_F(Entry, FirstEntrySavesTheRecordAndConfirmingGrantsTheAllowance) {
    start();
    ASSERT_TRUE(uptocard());
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "4111 1111 1111 1111\r"));
    // An empty date asks again without a new prompt.
    ASSERT_TRUE(answer("Enter the expiration date (MM/YY): ", "\r"));
    // Sent without waiting, because the refused empty date is asked again on the same line with no
    // fresh prompt to wait for.
    door->send("1279\r");

    ASSERT_TRUE(door->waitforplain(wire("Your Account Information:\r\n")));
    ASSERT_TRUE(door->waitforplain(wire("\r\n     1] John Q Public\r\n     2] 12 Elm Street\r\n"
                                   "        Springfield, IL 62701\r\n     3] 217-556-1234\r\n"
                                   "     4] VISA 4111-11**-****-1111  Exp. 12/79\r\n\r\n")));
    ASSERT_TRUE(door->waitforplain(wire(FORMPROMPT)));
    std::string plain = door->plain();
    // find and rfind agree only if the prompt text appears at most once in all output, which
    // proves the empty date did not reprint it.
    EXPECT_EQ(plain.find("Enter the expiration date"), plain.rfind("Enter the expiration date"));

    // Entered, not yet confirmed: on file without the instant grant.
    Fields f = storedholder();
    f.status = 0;
    f.validatedamount = 2000;  // the allowance start-up gave the caller in memory
    // The record is written as soon as the form first appears, before the caller confirms
    // anything.
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(f));

    // Q at the form confirms it. The status then becomes granted, while the allowance already
    // stored stays unchanged.
    door->send("Q");
    ASSERT_TRUE(declinerequest());
    f.status = records::ACCT_INSTANTGRANTED;
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(f));
    // Declining leaves no request file, and nothing was refused, so there is no error log either.
    EXPECT_FALSE(tree.doorexists("VBOOTH.REQ"));
    EXPECT_FALSE(tree.doorexists("VERROR.LOG"));
    quit();
}

// A caller on a Linux terminal (/UTF8): Backspace sends 127, and Home,
// Delete, Insert and the arrows send escape sequences; none of it is typed
// into the fields.
TEST_F(Entry, KeysOfALinuxTerminal) {
    start({"/UTF8"});
    for (auto [prompt, keys] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Command: ", "V"},
             {"North America or Hawaii (Y/n) ? ", "Y"},
             {"as it appears on your card\r\n: ", "john q publicx\x7f\x1b[H\x1b[3~\x1b[2~j\x1b[F\r"},
             {"include any apartment number\r\n: ", "12 elm stree\x1b[1~\x1b[4~t\r"},
             {"Enter your city: ", "springfieldd\x7f\x1bOH\x1bOF\r"},
             {"Enter your 2 letter state abbreviation: ", "il\r"},
             {"Enter your zip code: ", "6271\x1bOD\x1b[2~0\r"},
             {"[AAA-PPP-SSSS]: ", "217556123\x1b[7~\x1b[8~4\r"},
             {"Select an option [Q to Abort]: ", "\x1b[2~\x1b[3~V"},
             {"[XXXX-XXXX-XXXX-XXXX]: ", "4111 1111 1111 1112\x7f" "1\r"},
             {"Enter the expiration date (MM/YY): ", "1279\r"},
         }) {
        // Streaming the prompt into the failure message names the step that was not reached.
        ASSERT_TRUE(answer(prompt, keys)) << prompt;
    }
    ASSERT_TRUE(door->waitforplain(wire("\r\n     1] John Q Public\r\n     2] 12 Elm Street\r\n"
                                   "        Springfield, IL 62701\r\n     3] 217-556-1234\r\n"
                                   "     4] VISA 4111-11**-****-1111  Exp. 12/79\r\n\r\n")));
    // A at the form aborts; the door must return to the main menu.
    ASSERT_TRUE(answer(FORMPROMPT, "A"));
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    quit();
}

TEST_F(Entry, AbroadCallerGetsLongerStateAndPhone) {
    start();
    for (auto [prompt, keys] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Command: ", "V"},
             {"North America or Hawaii (Y/n) ? ", "N"},
             {"as it appears on your card\r\n: ", "ann o'hara-smith\r"},
             {"include any apartment number\r\n: ", "\r"},
             {"Enter your city: ", "dublin\r"},
             {"Enter your state abbreviation: ", "dublin\r"},
             {"Enter your zip code: ", "\r"},
             {"Enter your voice phone number: ", "+353 1 234 5678 99\r"},
             {"Select an option [Q to Abort]: ", "A"},
             {"[XXXX-XXXX-XXXX-XXXX]: ", "3782 822463 10005\r"},
             // A one-digit month typed with its slash leaves a one-digit year: 2009.
             {"(MM/YY): ", "6/79\r"},
             {"Invalid Expiration Date!\r\n", ""},
             {"(MM/YY): ", "12-79\r"},
         }) {
        ASSERT_TRUE(answer(prompt, keys));
    }
    // The empty street shows as a bare "2] ", and the empty zip leaves a trailing blank after the
    // state.
    ASSERT_TRUE(door->waitforplain(wire("     1] Ann O'hara-Smith\r\n     2] \r\n        Dublin, DUBLI \r\n"
                                   "     3] +353 1 234 5678\r\n     4] AMEX 3782 82**** *0005  Exp. 12/79\r\n")));
    ASSERT_TRUE(answer(FORMPROMPT, "A"));
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    // Aborting the review leaves the entered record on file, ungranted.
    auto accounts = tree.bbs.accounts();
    ASSERT_EQ(accounts.size(), 1u);
    // The record was saved on entry and stays at status zero because the review was aborted.
    EXPECT_EQ(accounts[0].status, 0u);
    EXPECT_EQ(accounts[0].northamerica, 0);
    EXPECT_EQ(accounts[0].state, "DUBLI");
    EXPECT_EQ(accounts[0].phone, "+353 1 234 5678");
    quit();
}

TEST_F(Entry, ReviewFormChangesEveryItem) {
    store(storedholder());
    start();
    // With a stored record, V shows the form at once instead of asking the entry questions again.
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(door->waitforplain(wire("     4] VISA 4111-11**-****-1111  Exp. 12/79\r\n\r\n")));
    // Enter alone shows the form again.
    ASSERT_TRUE(answer(FORMPROMPT, "\r"));
    ASSERT_TRUE(door->waitforplain(wire("     1] John Q Public\r\n")));

    ASSERT_TRUE(answer(FORMPROMPT, "1"));
    // CTRL_X clears the stored name first; without it the typed text would be added to "John Q
    // Public".
    ASSERT_TRUE(answer("Enter your REAL name as it appears on your card\r\n: ", std::string(1, CTRL_X) + "jane roe\r"));
    ASSERT_TRUE(door->waitforplain(wire("     1] Jane Roe\r\n")));

    // Street, city and zip start from the stored text, the state starts empty.
    ASSERT_TRUE(answer(FORMPROMPT, "2"));
    // No CTRL_X here: " apt 4" is appended to the stored street and comes out as "12 Elm Street
    // Apt 4".
    ASSERT_TRUE(answer("include any apartment number\r\n: ", " apt 4\r"));
    ASSERT_TRUE(answer("Enter your city: ", "\r"));
    // The state prompt starts empty, so "in" alone becomes "IN".
    ASSERT_TRUE(answer("Enter your 2 letter state abbreviation: ", "in\r"));
    ASSERT_TRUE(answer("Enter your zip code: ", "\r"));
    ASSERT_TRUE(door->waitforplain(wire("     2] 12 Elm Street Apt 4\r\n        Springfield, IN 62701\r\n")));

    // The phone starts empty; a refusal asks again.
    ASSERT_TRUE(answer(FORMPROMPT, "3"));
    ASSERT_TRUE(answer("[AAA-PPP-SSSS]: ", "212-556-ABCD\r"));
    // Empty keys: this only waits for the refusal line before the prompt repeats.
    ASSERT_TRUE(answer("INVALID PHONE NUMBER!\r\n", ""));
    // Blanks are accepted as separators and shown as dashes.
    ASSERT_TRUE(answer("[AAA-PPP-SSSS]: ", "312 556 7890\r"));
    ASSERT_TRUE(door->waitforplain(wire("     3] 312-556-7890\r\n")));

    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(door->waitforplain(wire("Payment Methods Accepted:")));
    ASSERT_TRUE(door->waitforplain(wire("\r\n\t\tVisa\r\n\t\tMasterCard\r\n\t\tAmerican Express\r\n\r\n")));
    // The option letter is accepted in lower case.
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "m"));
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", std::string(1, CTRL_X) + "5500 0000 0000 0004\r"));
    // Four digits without a slash become "01/30".
    ASSERT_TRUE(answer("(MM/YY): ", std::string(1, CTRL_X) + "0130\r"));
    ASSERT_TRUE(door->waitforplain(wire("     4] MasterCard 5500-00**-****-0004  Exp. 01/30\r\n")));

    ASSERT_TRUE(answer(FORMPROMPT, "Q"));
    ASSERT_TRUE(declinerequest());
    // The status and allowance stay as stored; only the edited items differ from the stored
    // holder.
    Fields f = storedholder();
    f.realname = "Jane Roe";
    f.street = "12 Elm Street Apt 4";
    f.state = "IN";
    f.phone = "312-556-7890";
    f.cardtype = "MasterCard";
    f.cardnumber = "5500-0000-0000-0004";
    f.cardexpiry = "01/30";
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(f));
    quit();
}

TEST_F(Entry, AbortedReviewSavesNothing) {
    store(storedholder());
    start();
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(answer(FORMPROMPT, "1"));
    ASSERT_TRUE(answer("as it appears on your card\r\n: ", std::string(1, CTRL_X) + "someone else\r"));
    ASSERT_TRUE(answer(FORMPROMPT, "A"));
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    // After an abort the file is byte for byte the record that was stored, even though item 1 was
    // changed in memory.
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(storedholder()));
    quit();
}

TEST_F(Entry, CardThatNoLongerPassesGoesStraightToItemFour) {
    struct Case {
        const char* expiry;
        const char* card;
    };
    // One case changes only the expiry and the other only the last card digit; each alone is
    // enough to skip the form.
    for (const Case& c : {Case{"01/01", "4111-1111-1111-1111"}, Case{"12/79", "4111-1111-1111-1112"}}) {
        SCOPED_TRACE(c.card);
        Fields f = storedholder();
        f.cardexpiry = c.expiry;
        f.cardnumber = c.card;
        store(f);
        start();
        ASSERT_TRUE(answer("Command: ", "V"));
        ASSERT_TRUE(door->waitforplain(wire("Payment Methods Accepted:")));
        // Q there gives up: back to the menu, nothing saved.
        ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "Q"));
        ASSERT_TRUE(door->waitforplain(wire("Command: ")));
        // The form prompt must never have appeared; the card choice came first.
        EXPECT_EQ(door->plain().find("Edit Which"), std::string::npos);
        // Giving up writes nothing, so the failing data stays on file unchanged.
        EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(f));
        quit();
    }
}

TEST_F(Entry, CardScreeningInTheReview) {
    store(storedholder());
    start();
    struct Case {
        const char* typed;
        const char* shown;  // in the form after acceptance; nullptr: refused
        const char* logged;
    };
    // Accepted 13- and 16-digit numbers come back grouped with dashes, while the 15-digit one
    // keeps the caller's own blanks.
    const Case cases[] = {
        {"4111 1111 1111 1111", "4111-11**-****-1111", nullptr},
        {"3782 822463 10005", "3782 82**** *0005", nullptr},  // 15 digits stay as typed
        {"4222222222222", "4222-22*-**2-222", nullptr},
        // Its digits pass the check digit, but the commas would add fields
        // to the callout request.
        {"411111111111,1230,1", nullptr, "411111******,*230,1"},
        {"4111 1111 1111 1112", nullptr, "4111-11**-****-1112"},
    };
    ASSERT_TRUE(answer("Command: ", "V"));
    std::string expectedlog;
    // The last accepted masked number. The first case is accepted, so this is set before any
    // refusal uses it.
    const char* before = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(answer(FORMPROMPT, "4"));
        ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
        // CTRL_X empties the field so only the typed number is screened.
        ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", std::string(1, CTRL_X) + c.typed + "\r"));
        if (c.shown) {
            // An empty date keeps the stored 12/79.
            ASSERT_TRUE(answer("(MM/YY): ", "\r"));
            ASSERT_TRUE(door->waitforplain(wire(std::string("     4] VISA ") + c.shown + "  Exp. 12/79\r\n")));
            before = c.shown;
        } else {
            ASSERT_TRUE(door->waitforplain(wire("INVALID CARD NUMBER!\r\n")));
            expectedlog += logrecord(c.logged);
            // Every refusal but the last recovers with an empty entry. The last one instead goes
            // on to use up the refusals.
            if (&c != &cases[std::size(cases) - 1]) {
                // An empty entry keeps the number the item started with.
                ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "\r"));
                ASSERT_TRUE(answer("(MM/YY): ", "\r"));
                ASSERT_TRUE(door->waitforplain(wire(std::string("     4] VISA ") + before + "  Exp. 12/79\r\n")));
                continue;
            }
            // Two more refusals end the review without the strikes text.
            ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", std::string(1, CTRL_X) + "1234 5678\r"));
            ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", std::string(1, CTRL_X) + "0000 0000 0000 0000\r"));
            ASSERT_TRUE(door->waitforplain(wire("Command: ")));
            // The first number shows a short entry masked except for its last group; the second is
            // grouped with dashes like the other 16-digit entries.
            expectedlog += logrecord("**** 5678") + logrecord("0000-00**-****-0000");
        }
    }
    // In the review the refusals return to the menu; the door does not end with the strikes
    // message.
    EXPECT_EQ(door->plain().find("strikes"), std::string::npos);
    EXPECT_EQ(log(), expectedlog);
    quit();
    // The review was never confirmed, so the stored record is untouched after the door exits.
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(storedholder()));
}

// /NOCHECK skips the number checks, never the rule that a card number is
// digits, blanks and dashes.
TEST_F(Entry, NoCheckTakesAnyNumberButOnlyDigitsBlanksAndDashes) {
    // The list names the number that is accepted further down under /NOCHECK.
    tree.bbs.writedoorlines("BADCARD.FIL", {"4111-1111-1111-1111"});
    store(storedholder());
    start({"/NOCHECK"});
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
    // Under /NOCHECK the prompt changes to this shorter form.
    ASSERT_TRUE(answer("Enter your card number :", "12 34-5\r"));
    ASSERT_TRUE(answer("(MM/YY): ", "\r"));
    // The typed layout is kept rather than regrouped into fours.
    ASSERT_TRUE(door->waitforplain(wire("     4] VISA *2 34-5  Exp. 12/79\r\n")));
    // An accepted number writes nothing to the error log.
    EXPECT_FALSE(tree.doorexists("VERROR.LOG"));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
    // One entry has letters and the other has commas; both break the digits, blanks and dashes
    // rule.
    for (const char* typed : {"not a card", "411111111111,1230,1"}) {
        ASSERT_TRUE(answer("Enter your card number :", std::string(typed) + "\r"));
        ASSERT_TRUE(door->waitforplain(wire("INVALID CARD NUMBER!\r\n")));
    }
    ASSERT_TRUE(answer("Enter your card number :", "4111111111111111\r"));
    ASSERT_TRUE(answer("(MM/YY): ", "\r"));
    // Sixteen digits typed without separators are masked without dashes being added.
    ASSERT_TRUE(door->waitforplain(wire("     4] VISA 411111******1111  Exp. 12/79\r\n")));
    EXPECT_EQ(log(), logrecord("not a card") + logrecord("411111******,*230,1"));
    ASSERT_TRUE(answer(FORMPROMPT, "Q"));
    ASSERT_TRUE(declinerequest());
    quit();
}

// Accounts are found by name, so whoever has the holder's name may see the
// record: the stored number is shown masked, item 4 starts from an empty
// field (an empty entry keeps the stored number), and only what the caller
// types is echoed.
TEST_F(Entry, StoredCardNumberIsNeverShownInFull) {
    store(storedholder());
    start();
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(door->waitforplain(wire("     4] VISA 4111-11**-****-1111  Exp. 12/79\r\n\r\n")));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "M"));
    // An empty entry keeps the stored number, while the type follows the new option and becomes
    // MasterCard.
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "\r"));
    ASSERT_TRUE(answer("(MM/YY): ", "\r"));
    ASSERT_TRUE(door->waitforplain(wire("     4] MasterCard 4111-11**-****-1111  Exp. 12/79\r\n")));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
    // The card type shown follows the option chosen, not the digits typed.
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "5500 0000 0000 0004\r"));
    ASSERT_TRUE(answer("(MM/YY): ", "\r"));
    ASSERT_TRUE(door->waitforplain(wire("     4] VISA 5500-00**-****-0004  Exp. 12/79\r\n")));
    ASSERT_TRUE(answer(FORMPROMPT, "A"));
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    quit();
    // The whole session output must never contain the stored number unmasked, in either layout.
    std::string seen = door->plain();
    EXPECT_EQ(seen.find("1111-1111"), std::string::npos);
    EXPECT_EQ(seen.find("41111111"), std::string::npos);
    // What the caller typed came back as typed.
    EXPECT_NE(seen.find("5500 0000 0000 0004"), std::string::npos);
    // The typed text was echoed as typed, and the dashed form of the new number never appeared.
    EXPECT_EQ(seen.find("5500-0000-0000-0004"), std::string::npos);
}

// The log of refused numbers is never written through a link: a dangling
// one would have created its target with the masked card, one to a file
// would have appended to it.
TEST_F(Entry, ErrorLogThatIsALinkIsNotWrittenThrough) {
    // The target lies outside the door directory, so its existence would show that a write went
    // through the link.
    const std::string target = tree.tmp.path() + "outside.log";
    // The link is left dangling on purpose, since opening it for writing could create the target.
    std::filesystem::create_symlink(target, tree.bbs.doordir() + "VERROR.LOG");
    store(storedholder());
    start();
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "4111 1111 1111 1112\r"));
    ASSERT_TRUE(door->waitforplain(wire("INVALID CARD NUMBER!\r\n")));
    // Printed directly, without the console's line ends.
    ASSERT_TRUE(door->waitforplain("Couldn't open error log!\r\nERROR = Too many levels of symbolic links\r\n"));
    // The refusal still takes effect after the failed log write, and the door keeps running.
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "\r"));
    ASSERT_TRUE(answer("(MM/YY): ", "\r"));
    ASSERT_TRUE(answer(FORMPROMPT, "A"));
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    quit();
    // The link was not followed, so its target was never created.
    EXPECT_FALSE(std::filesystem::exists(target));
    // The refusal is also reported on the error stream, naming the full path.
    EXPECT_NE(door->errors().find("vbooth: cannot open " + tree.bbs.doordir() + "VERROR.LOG: a symbolic link (refused)\n"),
              std::string::npos)
        << door->errors();
}

TEST_F(Entry, ThreeRefusedDatesEndTheReview) {
    store(storedholder());
    start();
    ASSERT_TRUE(answer("Command: ", "V"));
    ASSERT_TRUE(answer(FORMPROMPT, "4"));
    ASSERT_TRUE(answer("Select an option [Q to Abort]: ", "V"));
    ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", "\r"));
    // "00/25" has a zero month and "ab" is not a date. After CTRL_X clears the stored date, an
    // empty entry is refused, unlike the plain Enter that keeps it.
    for (const char* typed : {"00/25", "ab", ""}) {
        ASSERT_TRUE(answer("(MM/YY): ", std::string(1, CTRL_X) + typed + "\r"));
        ASSERT_TRUE(door->waitforplain(wire("Invalid Expiration Date!\r\n")));
    }
    // Three refused dates return to the menu, and the stored record stays as it was.
    ASSERT_TRUE(door->waitforplain(wire("Command: ")));
    EXPECT_EQ(tree.doorfile("VORLAN.USR"), recordbytes(storedholder()));
    quit();
}

TEST_F(Entry, ThreeRefusedPhonesEndTheDoor) {
    start();
    ASSERT_TRUE(answer("Command: ", "V"));
    // Enter takes the default Y, which the "2 letter" state prompt that follows confirms.
    ASSERT_TRUE(answer("North America or Hawaii (Y/n) ? ", "\r"));
    ASSERT_TRUE(answer("as it appears on your card\r\n: ", "john q public\r"));
    for (const char* p : {"include any apartment number\r\n: ", "Enter your city: ",
                          "Enter your 2 letter state abbreviation: ", "Enter your zip code: "}) {
        // Empty street, city, state and zip are all accepted here.
        ASSERT_TRUE(answer(p, "\r"));
    }
    for (const char* phone : {"212-556-ABCD", "800-556-1234", "2125551234"}) {
        ASSERT_TRUE(answer("[AAA-PPP-SSSS]: ", std::string(phone) + "\r"));
        ASSERT_TRUE(door->waitforplain(wire("INVALID PHONE NUMBER!\r\n")));
    }
    ASSERT_TRUE(door->waitforplain(wire("\r\n3 strikes, you're out!\r\n")));
    // Even when the strikes end the door, it exits with code 0.
    EXPECT_EQ(door->exitcode(), 0);
    // No record is saved, because the door ended before the card step.
    EXPECT_FALSE(tree.doorexists("VORLAN.USR"));
}

TEST_F(Entry, ThreeRefusedCardsEndTheDoorAndAreLoggedMasked) {
    // The list line carries a tab and a reason after the number; the third number typed below is
    // refused with this line present.
    tree.bbs.writedoorlines("BADCARD.FIL", {"5500 0000 0000 0004\tcharged back"});
    start();
    ASSERT_TRUE(uptocard());
    for (const char* card : {"4111 1111 1111 1112", "41111111111", "5500000000000004"}) {
        ASSERT_TRUE(answer("[XXXX-XXXX-XXXX-XXXX]: ", std::string(card) + "\r"));
        ASSERT_TRUE(door->waitforplain(wire("INVALID CARD NUMBER!\r\n")));
    }
    ASSERT_TRUE(door->waitforplain(wire("\r\n3 strikes, you're out!\r\n")));
    EXPECT_EQ(door->exitcode(), 0);
    // The masks follow the typed layout: the blank-grouped number gets dashes, while the unbroken
    // 11- and 16-digit ones get none.
    EXPECT_EQ(log(), logrecord("4111-11**-****-1112") + logrecord("411111*1111") + logrecord("550000******0004"));
    // No record file exists, because the door ended before anything was saved.
    EXPECT_FALSE(tree.doorexists("VORLAN.USR"));
}

TEST_F(Entry, NoPaymentMethodLeavesOnlyQ) {
    // With the options cleared, no payment method is offered.
    tree.cfg->options = 0;
    start();
    for (auto [prompt, keys] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Command: ", "V"},
             {"North America or Hawaii (Y/n) ? ", "Y"},
             {"as it appears on your card\r\n: ", "john q public\r"},
             {"include any apartment number\r\n: ", "\r"},
             {"Enter your city: ", "\r"},
             {"Enter your 2 letter state abbreviation: ", "\r"},
             {"Enter your zip code: ", "\r"},
             {"[AAA-PPP-SSSS]: ", "2175561234\r"},
             // No card is listed; the card keys are no choice.
             {"Payment Methods Accepted: None\r\n\r\nSelect an option [Q to Abort]: ", "VMAQ"},
             {"Command: ", ""},
         }) {
        ASSERT_TRUE(answer(prompt, keys));
    }
    // The card number prompt never appeared, and no record was saved.
    EXPECT_EQ(door->plain().find("Enter your card number"), std::string::npos);
    EXPECT_FALSE(tree.doorexists("VORLAN.USR"));
    quit();
}

}  // namespace
