// The payment method menu: which cards are listed for which options, the keys
// that choose them, and the name each leaves in the record.
#include <gtest/gtest.h>

#include <string>

#include "door/accountentry.h"
#include "door/doorstate.h"
#include "records/doorconfig.h"
#include "support/ansi.h"
#include "support/scriptterminal.h"

namespace {

using testing_support::wire;

struct Menu {
    Menu() : term(clock) {
        st.kit.term = &term;
        st.kit.clock = &clock;
        st.kit.session.screenmode = 0;  // no ANSI: hot keys show in brackets
        st.kit.session.screenrows = 50;
        st.kit.session.timeleft = 3600;
        st.kit.onexit = [](int code) { throw testing_support::ProgramEnded{code}; };
    }
    testing_support::ScriptClock clock;
    testing_support::ScriptTerminal term;
    door::DoorState st;
};

TEST(Payment, ListsTheAcceptedCardsAndStoresTheChosenName) {
    using namespace records;
    struct Case {
        std::uint16_t options;
        const char* keys;  // typed; the first one listed is taken
        const char* listed;
        bool chosen;
        const char* cardtype;
    };
    const Case cases[] = {
        {OPT_VISA | OPT_AMEX, "ma", "\r\n\t\t(V)isa\r\n\t\t(A)merican Express", true, "AMEX"},
        {OPT_DINERS, "c", "\r\n\t\tDiner's (C)lub", true, "Diner's Clu"},
        {OPT_CARTEBLANCHE | OPT_BANKCARD, "b", "\r\n\t\tCarte (B)lanche\r\n\t\tBan(k)card", true, "Carte Blanc"},
        {OPT_OPTIMA | OPT_DISCOVER | OPT_MASTERCARD, "D",
         "\r\n\t\t(M)asterCard\r\n\t\t(O)ptima (AMEX)\r\n\t\t(D)iscover", true, "Discover"},
        // Options without any card: nothing listed, only Q answers.
        {OPT_CALLOUT, "vmq", "", false, "old"},
        {0, "vq", " None", false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        Menu m;
        m.st.cfg.options = c.options;
        m.st.account.cardtype = "old";
        m.term.type(c.keys);
        EXPECT_EQ(door::choosepayment(m.st), c.chosen);
        EXPECT_EQ(m.st.account.cardtype, c.cardtype);
        std::string shown = m.term.take();
        EXPECT_NE(shown.find(wire(std::string("\r\nPayment Methods Accepted:") + c.listed +
                                  "\r\n\r\nSelect an option [Q to Abort]: ")),
                  std::string::npos)
            << shown;
        // The menu colours are lent for the list only.
        EXPECT_EQ(m.st.kit.con.hotkeyattr, 15);
        EXPECT_EQ(m.st.kit.con.hotkeytextattr, 2);
    }
}

}  // namespace
