// The main menu: which lines a caller sees, and what the keys do.
#include <gtest/gtest.h>

#include "door/mainmenu.h"
#include "doordir.h"

using namespace records;

namespace doortest {

class MainMenu : public DoorDir {
protected:
    // Queues the keys as the caller's input before mainmenu reads them, and returns what was shown
    // with the console's doubled carriage returns folded back.
    std::string run(const std::string& keys) {
        term.type(keys);
        door::mainmenu(ds);
        return shown();
    }
};

TEST_F(MainMenu, LinesFollowTheRecordAndTheOptions) {
    struct Case {
        const char* name;
        std::uint32_t status;
        Cents amount;
        std::uint16_t options;
        bool validate;
        bool instant;
    } cases[] = {
        {"new caller, no allowance", 0, 0, OPT_VISA, true, false},
        {"allowance", 0, 2000, OPT_VISA, true, true},
        {"validated, spent", ACCT_VALIDATED, 0, OPT_VISA, false, false},
        {"callout", 0, 0, OPT_CALLOUT, false, true},
        {"no validation", 0, 0, OPT_NOVALIDATION, false, true},
    };
    // One fixture serves every case. Status, amount and options are all overwritten before each
    // run, so nothing of one case carries into the next.
    for (const Case& c : cases) {
        ds.account.status = c.status;
        ds.account.validatedamount = c.amount;
        ds.cfg.options = c.options;
        std::string out = run("Q");
        EXPECT_NE(out.find("Vorlan CreditBooth v2.20c"), std::string::npos) << c.name;
        EXPECT_NE(out.find("elp with using Vorlan CreditBooth"), std::string::npos) << c.name;
        EXPECT_NE(out.find("ost of account upgrades"), std::string::npos) << c.name;
        // Per the table, the validate line shows only for a record without ACCT_VALIDATED under
        // OPT_VISA. The instant line needs a nonzero amount, OPT_CALLOUT or OPT_NOVALIDATION.
        EXPECT_EQ(out.find("alidate your account to use the CreditBooth") != std::string::npos, c.validate) << c.name;
        EXPECT_EQ(out.find("NSTANT Account Upgrades") != std::string::npos, c.instant) << c.name;
        EXPECT_NE(out.find("Test BBS\r\n\r\nCommand: Q\r\n"), std::string::npos) << c.name;
        // The farewell is exactly 33 bytes: two CR LFs, 25 characters of text, then two more CR
        // LFs.
        EXPECT_EQ(out.substr(out.size() - 33), "\r\n\r\nReturning you to Test BBS\r\n\r\n") << c.name;
    }
}

TEST_F(MainMenu, KeysWhoseLineIsNotShownDoNothing) {
    ds.account.status = ACCT_VALIDATED;
    ds.account.validatedamount = 0;
    std::string once = run("Q");
    // "Command: " is 9 characters, so prompt indexes the byte just after it, and pass is the whole
    // menu as it is drawn before each key.
    std::size_t prompt = once.find("Command: ") + 9;
    std::string pass = once.substr(0, prompt);
    // Skipping 3 bytes passes over the echoed Q and its CR LF, leaving only the goodbye text.
    std::string farewell = once.substr(prompt + 3);
    // V and I are not offered; X is no key at all; lower case is taken as upper.
    EXPECT_EQ(run("VIxq"), pass + "V\r\n" + pass + "I\r\n" + pass + "X\r\n" + pass + "Q\r\n" + farewell);
}

TEST_F(MainMenu, HelpShowsTheHelpText) {
    put("VBOOTH.HLP", "How to buy.\r\n");
    EXPECT_NE(run("HQ").find("How to buy.\r\n"), std::string::npos);
    std::filesystem::remove("VBOOTH.HLP");
    // Lower-case h opens help too. With the file gone, the name of the missing file is shown in
    // its place.
    EXPECT_NE(run("hQ").find("File not Found: VBOOTH.HLP"), std::string::npos);
}

}  // namespace doortest
