// The door's command line and the start-up that settles the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "door/startup.h"
#include "doordir.h"

using namespace records;

namespace doortest {

using Startup = DoorDir;

TEST_F(Startup, CommandLine) {
    // A directory that exists, given below as an absolute path, comes back as the node directory
    // with a slash added.
    std::filesystem::create_directories("bbs/node1");
    std::string existing = (std::filesystem::current_path() / "bbs/node1").string();
    // sbbsnode is a node directory handed in beside the arguments. A case without one expects an
    // empty nodedir. Fee is in cents, so "/EXTRA=3" gives 300.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> sbbsnode;
        bool runs;
        std::string nodedir;
        char currency;
        std::uint16_t nocheck;
        std::int16_t level;
        Cents fee;
        bool utf8;
    } cases[] = {
        {{"/?"}, "/n1", false, "/n1/", '$', 0, 0, 0, false},
        {{"/?", "/NOCHECK"}, std::nullopt, false, "", '$', 0, 0, 0, false},
        {{"node2", "/?"}, "/n1", true, "node2/", '$', 0, 0, 0, false},  // only first
        {{}, "C:\\BBS\\NODE1\\", true, "C:\\BBS\\NODE1\\", '$', 0, 0, 0, false},
        {{"x/NOCHECKx"}, "/n1/", true, "/n1/", '$', 1, 0, 0, false},
        {{"/C="}, std::nullopt, true, "", '\0', 0, 0, 0, false},
        {{"/c=e"}, std::nullopt, true, "", 'E', 0, 0, 0, false},
        {{"/level=5"}, std::nullopt, true, "", '$', 0, 5, 0, false},
        {{"/EXTRA=3"}, std::nullopt, true, "", '$', 0, 0, 300, false},
        // Several options in one argument read their values after the first "=".
        {{"/NOCHECK/LEVEL=7/C=#"}, std::nullopt, true, "", '7', 1, 7, 0, false},
        {{"n1", "n2", "/utf8"}, "/n0", true, "n2/", '$', 0, 0, 0, true},
        {{existing}, "/n0", true, existing + "/", '$', 0, 0, 0, false},
        {{"/bbs/missing/dir"}, "/n0", true, "/n0/", '$', 0, 0, 0, false},
    };
    // A fresh DoorState per case makes the defaults ('$', zero level and fee) the baseline each
    // expectation is measured against.
    for (const Case& c : cases) {
        door::DoorState s;
        std::string label = c.args.empty() ? "(none)" : c.args[0];
        // Labelled by the first argument only, which is enough to tell the cases apart.
        EXPECT_EQ(door::readcommandline(s, c.args, c.sbbsnode), c.runs) << label;
        EXPECT_EQ(s.kit.session.nodedir, c.nodedir) << label;
        EXPECT_EQ(s.currencychar, c.currency) << label;
        EXPECT_EQ(s.nocheck, c.nocheck) << label;
        EXPECT_EQ(s.applicantlevel, c.level) << label;
        EXPECT_EQ(s.applicantfee, c.fee) << label;
        EXPECT_EQ(s.kit.utf8, c.utf8) << label;
    }
}

TEST_F(Startup, Usage) {
    door::showusage(ds);
    EXPECT_EQ(shown(), "\r\nVorlan CreditBooth v2.20c/DoorKit v2.23  (C) Vorlan Software\r\nUsage: VBOOTH\r\n\r\n");
}

class Settle : public DoorDir {
protected:
    DoorConfig cfg;
    void SetUp() override {
        DoorDir::SetUp();
        cfg.maxinstant = 2000;
        cfg.minpurchase = 1000;
        cfg.options = OPT_VISA;
    }
    // Writes cfg as VBOOTH.CFG right before each settlecaller, so a change a test makes to cfg
    // counts from the next call.
    int settle() {
        put("VBOOTH.CFG", cfg.format());
        return door::settlecaller(ds);
    }
    void withrecord(std::uint32_t status, Cents amount) {
        AccountRecord r = account("JOHN CALLER", status);
        r.validatedamount = amount;
        // The caller's record sits second, behind ANN, so ondisk(1) reads it back.
        put("VORLAN.USR", bytes(account("ANN")) + bytes(r));
    }
};

TEST_F(Settle, TimeFloorAndMenuColours) {
    ds.kit.session.timeleft = 600;
    // -1 is what settlecaller returns in every case here where the caller stays. The guest and
    // missing-config cases show 0 and 1.
    EXPECT_EQ(settle(), -1);
    // 600 seconds is raised to 1800 while 5000 is left alone: a floor, not a fixed value.
    EXPECT_EQ(ds.kit.session.timeleft, 1800);
    EXPECT_EQ(ds.kit.con.hotkeytextattr, 5);
    EXPECT_EQ(ds.kit.con.hotkeyattr, 13);
    ds.kit.session.timeleft = 5000;
    EXPECT_EQ(settle(), -1);
    EXPECT_EQ(ds.kit.session.timeleft, 5000);
}

TEST_F(Settle, GuestsAreTurnedAway) {
    ds.kit.session.callername = "Guesthouse";
    // No configuration has been written, so a 0 here shows the guest check runs before the
    // configuration is read.
    EXPECT_EQ(door::settlecaller(ds), 0);  // before the configuration is looked at
    EXPECT_EQ(shown(), "\r\nGuest accounts not allowed in here!\r\n");
}

TEST_F(Settle, MissingConfigurationEndsWithFailure) {
    EXPECT_EQ(door::settlecaller(ds), 1);
    EXPECT_EQ(term.out, "Error opening config file\r\n");
}

TEST_F(Settle, CallerWithoutRecordGetsTheInstantAmountInMemoryOnly) {
    EXPECT_EQ(settle(), -1);
    EXPECT_EQ(ds.account.validatedamount, 2000);
    EXPECT_FALSE(exists("VORLAN.USR"));
    cfg.maxinstant = 0;
    // Cleared so the 2000 granted by the first run cannot show through the second.
    ds.account = {};
    EXPECT_EQ(settle(), -1);
    EXPECT_EQ(ds.account.validatedamount, 0);
}

TEST_F(Settle, InstantAmountIsGrantedOncePerAccount) {
    withrecord(0, 0);
    EXPECT_EQ(settle(), -1);
    EXPECT_EQ(ds.account.validatedamount, 2000);
    EXPECT_EQ(ondisk(1).validatedamount, 2000);
    EXPECT_EQ(ondisk(1).status, ACCT_INSTANTGRANTED);
    // The stored alias takes the session's spelling, "John Caller", rather than the record's
    // upper-case one.
    EXPECT_EQ(ondisk(1).alias, "John Caller");

    // Spent down to 0 since: no second grant.
    withrecord(ACCT_INSTANTGRANTED, 0);
    // A new state stands for a new start, since ds still holds the amount granted a moment ago.
    door::DoorState again;
    wire(again);
    put("VBOOTH.CFG", cfg.format());
    EXPECT_EQ(door::settlecaller(again), -1);
    EXPECT_EQ(again.account.validatedamount, 0);
}

TEST_F(Settle, CalloutAllowanceIsWrittenBackAtEveryStart) {
    cfg.options |= OPT_CALLOUT;
    withrecord(ACCT_INSTANTGRANTED, 5);
    EXPECT_EQ(settle(), -1);
    // The stored 5 is replaced, in memory and on disk, by the allowance of 11000, even though the
    // instant grant was already used.
    EXPECT_EQ(ds.account.validatedamount, 11000);
    EXPECT_EQ(ondisk(1).validatedamount, 11000);
}

TEST_F(Settle, LoadsTheValidationSets) {
    ValidationSet s;
    s.cost = 900;
    auto raw = s.encode();
    put("VALSET.4", std::string(reinterpret_cast<const char*>(raw.data()), raw.size()));
    EXPECT_EQ(settle(), -1);
    // The set file carries setflags 0, yet loading marks the slot in use.
    EXPECT_EQ(ds.valsets[4].setflags, SET_INUSE);
    EXPECT_EQ(ds.valsets[4].cost, 900);
}

}  // namespace doortest
