// Finding and saving card holders' records, and taking invoice numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "door/accountfile.h"
#include "doordir.h"
#include "platform/files.h"

using namespace records;

namespace doortest {

class AccountFile : public DoorDir {
protected:
    void annbobcat(std::uint32_t bobstatus) {
        put("VORLAN.USR", bytes(account("ANN")) + bytes(account("BOB", bobstatus)) + bytes(account("CAT")));
    }
};

TEST_F(AccountFile, NewRecordSlotReusesTheFirstDeletedSlotElseAppends) {
    annbobcat(ACCT_DELETED);
    EXPECT_EQ(door::findnewslot(ds), 1);
    EXPECT_EQ(ds.accountindex, 1);
    annbobcat(0);
    EXPECT_EQ(door::findnewslot(ds), 3);
    EXPECT_EQ(ds.accountindex, 3);
}

TEST_F(AccountFile, NoFileMeansNoRecordAndSlotZero) {
    EXPECT_EQ(door::findaccount(ds), false);
    EXPECT_EQ(door::findnewslot(ds), 0);
    EXPECT_FALSE(exists("VORLAN.USR"));
}

TEST_F(AccountFile, LookupByAlias) {
    records::AccountRecord bob = account("Bob   ");
    bob.realname = "Robert";
    records::AccountRecord bob2 = account("BOB");
    bob2.realname = "Second";
    put("VORLAN.USR", bytes(account("ANN")) + bytes(bob) + bytes(bob2));
    ds.kit.session.callername = "BOB";
    // Trailing blanks of the stored alias are cut; case does not matter; the
    // first of two active records wins.
    EXPECT_EQ(door::findaccount(ds), true);
    EXPECT_EQ(ds.accountindex, 1);
    EXPECT_EQ(ds.account.realname, "Robert");
    EXPECT_TRUE(ds.hasaccount);

    ds.kit.session.callername = "DAVE";
    EXPECT_EQ(door::findaccount(ds), false);
    EXPECT_EQ(ds.account.realname, "Robert");  // memory untouched by a miss
    EXPECT_FALSE(ds.hasaccount);
}

TEST_F(AccountFile, DeletedRecordOfTheCallerHidesALaterActiveOne) {
    records::AccountRecord active = account("JOHN CALLER");
    active.realname = "Active";
    put("VORLAN.USR", bytes(account("ANN")) + bytes(account("john caller", ACCT_DELETED)) + bytes(active));
    EXPECT_EQ(door::findaccount(ds), false);
    EXPECT_EQ(ds.account.realname, "");
}

TEST_F(AccountFile, LapsedValidationIsClearedAndWrittenBack) {
    records::AccountRecord lapsed = account("John Caller", ACCT_VALIDATED | ACCT_INSTANTGRANTED);
    lapsed.validatedamount = 5000;
    lapsed.validationexpires = std::int32_t(clock.t);  // expires this very second
    lapsed.reserved[0] = 0x5A;
    records::AccountRecord current = lapsed;
    current.alias = "Other";
    current.validationexpires = std::int32_t(clock.t + 1);
    put("VORLAN.USR", bytes(current) + bytes(lapsed));

    EXPECT_EQ(door::findaccount(ds), true);
    EXPECT_EQ(ds.account.status, ACCT_INSTANTGRANTED);
    EXPECT_EQ(ds.account.validatedamount, 0);
    records::AccountRecord disk = ondisk(1);
    EXPECT_EQ(disk.status, ACCT_INSTANTGRANTED);
    EXPECT_EQ(disk.validatedamount, 0);
    EXPECT_EQ(disk.reserved[0], 0x5A);
    EXPECT_EQ(ondisk(0).status, ACCT_VALIDATED | ACCT_INSTANTGRANTED);  // not yet lapsed
}

TEST_F(AccountFile, ShortLastRecordTakesOnlyTheBytesRead) {
    records::AccountRecord ann = account("ANN");
    ann.realname = "Ann Fuller-Whitmore";
    ann.city = "Annapolis";
    ann.validatedamount = 7500;
    records::AccountRecord john = account("John Caller");
    john.realname = "Jonathan Caller";
    // The file ends 40 bytes into John's record: in the middle of his name.
    // Nothing of Ann's record may fill the rest of it.
    put("VORLAN.USR", bytes(ann) + bytes(john).substr(0, 40));
    EXPECT_EQ(door::findaccount(ds), true);
    EXPECT_EQ(ds.accountindex, 1);
    EXPECT_EQ(ds.account.realname, "Jonathan C");
    EXPECT_EQ(ds.account.city, "");
    EXPECT_EQ(ds.account.validatedamount, 0);
}

TEST_F(AccountFile, LongFilesAreSearchedToTheirLastRecord) {
    // Files of every length up to a few hundred records, so that the end of
    // the file and a short last record fall on every position of the blocks
    // a search reads at once.
    std::string others;
    for (int n = 0; n < 400; ++n) {
        records::AccountRecord john = account("John Caller");
        john.realname = "Jonathan Caller";
        std::string whole = others + bytes(john);
        put("VORLAN.USR", whole);
        ASSERT_EQ(door::findaccount(ds), true) << n << " records before";
        EXPECT_EQ(ds.accountindex, n);
        EXPECT_EQ(ds.account.realname, "Jonathan Caller");
        EXPECT_EQ(door::findnewslot(ds), n + 1);

        // Cut short inside the name: the rest is empty, whatever came before.
        put("VORLAN.USR", whole.substr(0, whole.size() - 415 + 40));
        ASSERT_EQ(door::findaccount(ds), true) << n << " records before";
        EXPECT_EQ(ds.account.realname, "Jonathan C");
        EXPECT_EQ(ds.account.city, "");

        records::AccountRecord other = account("Member " + std::to_string(n));
        other.realname = "Card holder number " + std::to_string(n);
        other.city = "Annapolis";
        others += bytes(other);
    }
}

TEST_F(AccountFile, UnreadableFileEndsTheDoor) {
    put("VORLAN.USR", bytes(account("ANN")));
    // Another program holds it for writing past every retry.
    platform::File holder = platform::File::open("VORLAN.USR", platform::ACC_READWRITE, platform::Share::denyall);
    ASSERT_TRUE(holder);
    try {
        door::findaccount(ds);
        FAIL() << "the door went on";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_NE(term.out.find("Error opening user data file\r\n"), std::string::npos);
}

TEST_F(AccountFile, SaveWritesTheCallersNameIntoItsSlot) {
    annbobcat(0);
    ds.kit.session.callername = "BOB";
    ASSERT_EQ(door::findaccount(ds), true);
    ds.account.alias = "whatever";
    ds.account.validatedamount = 1234;
    door::saveaccount(ds);
    std::string all = file("VORLAN.USR");
    ASSERT_EQ(all.size(), 3u * 415);
    records::AccountRecord want = account("BOB");
    want.validatedamount = 1234;
    EXPECT_EQ(all.substr(415, 415), bytes(want));
    EXPECT_EQ(all.substr(830), bytes(account("CAT")));
}

TEST_F(AccountFile, FirstSaveCreatesTheFile) {
    EXPECT_EQ(door::findnewslot(ds), 0);
    ds.account.realname = "John";
    door::saveaccount(ds);
    EXPECT_EQ(file("VORLAN.USR").size(), 415u);
    EXPECT_EQ(ondisk(0).alias, "John Caller");
    EXPECT_TRUE(ds.hasaccount);
}

// Two nodes choose the slot of a new record, minutes apart from saving it.
// The later save must not land on the record the other node wrote meanwhile.
TEST_F(AccountFile, TwoNewRecordsNeverShareASlot) {
    annbobcat(ACCT_DELETED);
    door::DoorState other;
    wire(other);
    other.kit.session.callername = "DORA";

    EXPECT_EQ(door::findnewslot(ds), 1);
    EXPECT_EQ(door::findnewslot(other), 1);
    other.account.realname = "Dora";
    door::saveaccount(other);
    ds.account.realname = "John";
    door::saveaccount(ds);

    EXPECT_EQ(ondisk(1).alias, "DORA");
    EXPECT_EQ(ondisk(1).realname, "Dora");
    EXPECT_EQ(ds.accountindex, 3);
    EXPECT_EQ(ondisk(3).alias, "John Caller");
    EXPECT_EQ(file("VORLAN.USR").size(), 4u * 415);

    // Saved once, the record keeps its slot on later saves.
    ds.account.validatedamount = 99;
    door::saveaccount(ds);
    EXPECT_EQ(ondisk(3).validatedamount, 99);
    EXPECT_EQ(file("VORLAN.USR").size(), 4u * 415);
}

TEST_F(AccountFile, ATakenSlotGivesWayToAnEarlierFreeOne) {
    annbobcat(0);
    EXPECT_EQ(door::findnewslot(ds), 3);
    // Meanwhile the sysop deletes ANN and another node appends a record.
    put("VORLAN.USR", bytes(account("ANN", ACCT_DELETED)) + bytes(account("BOB")) + bytes(account("CAT")) +
                          bytes(account("DORA")));
    door::saveaccount(ds);
    EXPECT_EQ(ds.accountindex, 0);
    EXPECT_EQ(ondisk(0).alias, "John Caller");
    EXPECT_EQ(ondisk(3).alias, "DORA");
}

TEST_F(AccountFile, InvoiceNumbersAreTakenAndGivenBack) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::int32_t taken;
        std::int32_t after;
    } cases[] = {
        {"41", std::string("\x29\0\0\0", 4), 41, 42},
        {"-5", std::string("\xfb\xff\xff\xff", 4), 1, 2},
        {"0", std::string("\0\0\0\0", 4), 1, 2},
        {"empty", std::string(), 1, 2},
        {"missing", std::nullopt, 1, 2},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("INVOICE.NUM");
        if (c.before) put("INVOICE.NUM", *c.before);
        door::CounterBefore before;
        EXPECT_TRUE(door::nextinvoice(ds, &before)) << c.name;
        EXPECT_EQ(ds.invoicenumber, c.taken) << c.name;
        std::string after = file("INVOICE.NUM");
        ASSERT_EQ(after.size(), 4u) << c.name;
        EXPECT_EQ(records::geti32(reinterpret_cast<const std::uint8_t*>(after.data())), c.after) << c.name;
        // An order that did not land gives the number back: the file is as it was.
        EXPECT_TRUE(door::restoreinvoicenumber(ds, before)) << c.name;
        EXPECT_EQ(exists("INVOICE.NUM"), c.before.has_value()) << c.name;
        if (c.before) {
            EXPECT_EQ(file("INVOICE.NUM"), *c.before) << c.name;
        }
    }
}

// Once another node has taken the next number, giving ours back would hand
// that number out twice: ours stays a gap.
TEST_F(AccountFile, NumberTakenSinceIsNeverGivenBack) {
    put("INVOICE.NUM", std::string("\x29\0\0\0", 4));
    door::CounterBefore before;
    ASSERT_TRUE(door::nextinvoice(ds, &before));
    door::DoorState other;
    wire(other);
    ASSERT_TRUE(door::nextinvoice(other));
    EXPECT_EQ(other.invoicenumber, 42);
    EXPECT_TRUE(door::restoreinvoicenumber(ds, before));
    EXPECT_EQ(file("INVOICE.NUM"), std::string("\x2b\0\0\0", 4));
}

// A record an order saved goes back to what the slot held, whole; a record
// the save appended goes again, unless another node appended one after it.
TEST_F(AccountFile, SavedRecordIsPutBack) {
    annbobcat(0);
    std::string before = file("VORLAN.USR");
    ds.kit.session.callername = "BOB";
    ASSERT_TRUE(door::findaccount(ds));
    ds.account.validatedamount = 777;
    door::SlotBefore slot;
    ASSERT_TRUE(door::saveaccount(ds, &slot));
    EXPECT_EQ(ondisk(1).validatedamount, 777);
    EXPECT_TRUE(door::restoreaccount(ds, slot));
    EXPECT_EQ(file("VORLAN.USR"), before);

    ds.kit.session.callername = "DORA";
    door::findnewslot(ds);
    ASSERT_TRUE(door::saveaccount(ds, &slot));
    EXPECT_EQ(file("VORLAN.USR").size(), 4u * 415);
    EXPECT_TRUE(door::restoreaccount(ds, slot));
    EXPECT_EQ(file("VORLAN.USR"), before);
    EXPECT_FALSE(ds.hasaccount);

    ASSERT_TRUE(door::saveaccount(ds, &slot));
    put("VORLAN.USR", file("VORLAN.USR") + bytes(account("ERIC")));
    EXPECT_TRUE(door::restoreaccount(ds, slot));
    EXPECT_EQ(file("VORLAN.USR").substr(0, 3 * 415), before);
    EXPECT_TRUE(ondisk(3).status & ACCT_DELETED);
    EXPECT_EQ(ondisk(4).alias, "ERIC");

    // The file the save made goes again.
    std::filesystem::remove("VORLAN.USR");
    door::findnewslot(ds);
    ASSERT_TRUE(door::saveaccount(ds, &slot));
    EXPECT_TRUE(door::restoreaccount(ds, slot));
    EXPECT_FALSE(exists("VORLAN.USR"));
}

#ifdef BOOTH_FAULT_SEAM
// A counter that cannot be moved, or not onto the disk, hands out no number:
// the order fails, and the counter is as it was.
TEST_F(AccountFile, InvoiceNumberNotTakenWhenTheCounterCannotMove) {
    struct Case {
        platform::FaultKind kind;
        std::size_t keep;
    } cases[] = {{platform::FaultKind::fail, 0},
                 {platform::FaultKind::shortwrite, 1},
                 {platform::FaultKind::syncfail, 0},
                 {platform::FaultKind::closefail, 0}};
    for (const Case& c : cases) {
        put("INVOICE.NUM", std::string("\xff\x01\0\0", 4));  // 511
        ds.invoicenumber = 3;
        platform::armwritefault("INVOICE.NUM", c.kind, 1, c.keep);
        EXPECT_FALSE(door::nextinvoice(ds)) << int(c.kind);
        platform::clearfaults();
        EXPECT_EQ(ds.invoicenumber, 0) << int(c.kind);
        EXPECT_EQ(file("INVOICE.NUM"), std::string("\xff\x01\0\0", 4)) << int(c.kind);
        EXPECT_NE(term.take().find("Error writing invoice number file\r\n"), std::string::npos) << int(c.kind);
        EXPECT_TRUE(door::nextinvoice(ds));
        EXPECT_EQ(ds.invoicenumber, 511);
    }
    // A counter that is not there yet stays not there.
    std::filesystem::remove("INVOICE.NUM");
    platform::armwritefault("INVOICE.NUM", platform::FaultKind::shortwrite, 1, 3);
    EXPECT_FALSE(door::nextinvoice(ds));
    platform::clearfaults();
    EXPECT_EQ(ds.invoicenumber, 0);
    EXPECT_FALSE(exists("INVOICE.NUM"));
}

// A record write that stops part way, or does not reach the disk, leaves
// neither half a record in the slot nor a part of one at the end of the file.
TEST_F(AccountFile, FailedSaveLeavesTheFileAsItWas) {
    annbobcat(ACCT_DELETED);
    std::string before = file("VORLAN.USR");
    struct Case {
        const char* name;
        bool own;  // the caller's own record, else a new one in the deleted slot
        platform::FaultKind kind;
    } cases[] = {{"own record", true, platform::FaultKind::shortwrite},
                 {"deleted slot", false, platform::FaultKind::shortwrite},
                 {"own record, sync", true, platform::FaultKind::syncfail},
                 {"deleted slot, close", false, platform::FaultKind::closefail}};
    for (const Case& c : cases) {
        ds.kit.session.callername = c.own ? "CAT" : "DORA";
        if (c.own)
            door::findaccount(ds);
        else
            door::findnewslot(ds);
        ds.account.realname = "Changed";
        platform::armwritefault("VORLAN.USR", c.kind, 1, 100);
        EXPECT_FALSE(door::saveaccount(ds)) << c.name;
        platform::clearfaults();
        EXPECT_EQ(file("VORLAN.USR"), before) << c.name;
        EXPECT_NE(shown().find("Error writing user data file\r\n"), std::string::npos) << c.name;
    }
    // No free slot: the new record goes at the end, and is taken back from there.
    put("VORLAN.USR", bytes(account("ANN")));
    before = file("VORLAN.USR");
    ds.kit.session.callername = "DORA";
    door::findnewslot(ds);
    platform::armwritefault("VORLAN.USR", platform::FaultKind::diskfull, 1, 200);
    EXPECT_FALSE(door::saveaccount(ds));
    platform::clearfaults();
    EXPECT_EQ(file("VORLAN.USR"), before);
    EXPECT_FALSE(ds.hasaccount);
}
#endif

}  // namespace doortest
