// The callout utility's console texts, byte for byte: where the screen is
// cleared and what an invoice that cannot be opened says.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialer/dialer.h"
#include "dialer/putresponse.h"
#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "support/invoicefile.h"
#include "support/scriptterminal.h"

namespace {

// The banner each expected output is built from. A run with a valid path prints it after the clear
// marker, the help request prints it with no clear before it, and a bad path never prints it.
const std::string TITLE = "\r\nVorlan CreditBooth Callout Utility v2.20c\r\n";

// Shows where the screen was cleared among the bytes written.
class ClearingTerminal : public testing_support::ScriptTerminal {
public:
    using ScriptTerminal::ScriptTerminal;
    // Records a clear as the marker "<CLS>" in the output buffer, so an expected string shows
    // exactly where the clear fell relative to the title.
    void clearlocal() override { out += "<CLS>"; }
};

class DialerTexts : public ::testing::Test {
protected:
    hostbbs::TempDir tmp{"vdt"};
    testing_support::ScriptClock clock;
    ClearingTerminal term{clock};
    dialer::DialerState st;
    std::filesystem::path cwd = std::filesystem::current_path();

    // Points the dialer's terminal and clock at the scripted ones and its home directory at the
    // temporary directory, so every byte written lands in term.out.
    DialerTexts() {
        st.kit.term = &term;
        st.kit.clock = &clock;
        st.homedir = tmp.path();
    }
    // A run changes the current directory to the authoriser's.
    ~DialerTexts() override { std::filesystem::current_path(cwd); }
};

TEST_F(DialerTexts, ScreenIsClearedBeforeTheTitleOfARunOnly) {
    std::string telepc = tmp.path() + "TELEPC";
    std::filesystem::create_directories(telepc);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{telepc, "/NODE1.CFG"}, "<CLS>" + TITLE},
        {{"/?"}, TITLE + "\r\n     Usage: VDIALER [TelePC Path] /[Config file to use]\r\n"
                         "\r\nWhere [TelePC Path] is the path where your TELEPC-B.EXE file is."
                         "\r\nAnd   /[Config file to use] is the TELEPC.CFG file name to use for that node.\r\n"},
        {{tmp.path() + "MISSING"}, "\r\nIncorrect path to TelePC given!\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Emptied per case so each expectation covers only the bytes of that one run.
        term.out.clear();
        dialer::dialerrun(st, c.args);
        EXPECT_EQ(term.out, c.out);
        // Restored after every case, not only at teardown, because a run that gets past the path
        // check leaves a different current directory for the next case.
        std::filesystem::current_path(cwd);
    }
}

TEST_F(DialerTexts, InvoiceThatCannotBeOpenedEndsItsMessageWithoutLineEnd) {
    testing_support::InvoiceFile inv;
    inv.add(1, 5);
    std::string path = tmp.path() + "VORLAN.INV";
    hostbbs::writefile(path, inv.bytes);
    // Holding the invoice open with every kind of sharing denied makes putresponse's own open of
    // the same path fail.
    platform::File held = platform::File::open(path, platform::ACC_READWRITE, platform::Share::denyall);
    ASSERT_TRUE(held.valid());

    EXPECT_EQ(dialer::putresponse(st, "5", path, "APPROVED"), dialer::PutResult::failed);
    const std::string want = "\aERROR: Unable to open " + path;
    // Guards the substr below: a shorter output would make the start offset wrap around and substr
    // throw instead of failing the check.
    ASSERT_GE(term.out.size(), want.size());
    // Only the tail is compared, so whatever comes before is free. The output must end exactly at
    // the path, with no CR LF after it.
    EXPECT_EQ(term.out.substr(term.out.size() - want.size()), want);
}

}  // namespace
