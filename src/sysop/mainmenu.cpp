// The main menu in its blue box. Every screen behind it returns here, and
// the menu clears the screen and draws itself again.
#include "sysop/mainmenu.h"

#include "kit/screenwrite.h"
#include "records/maker.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

void drawmenu(SysopState& st)
{
    kit::textattr(st.screen(), ATTR_BOX);
    framebox(st, 1, 1, 80, 10);
    kit::gotoxy(st.screen(), 1, 1);
    kit::clrscr(st.screen());
    printcentered(st, 2, "\x01" "c\x01hVorlan Credit Card Doors SysOp Functions v%s", SYSOPVERSION);
    printcentered(st, 3, "\x01" "c\x01h%s", records::MAKERNOTICE);
    printcentered(st, 5,
                  "\x01" "b\x01h    \x01" "cS\x01" "b Vorlan Emporia Installation     \x01" "cT\x01" "b Vorlan "
                  "CreditBooth Installation");
    printcentered(st, 6,
                  "\x01" "c\x01hU\x01" "bser Account Maintenance          \x01" "cP\x01" "brint Awaiting "
                  "Orders/Requests");
    printcentered(st, 7,
                  "\x01" "c\x01hC\x01" "batalog/Product Maintenance (\x01" "cfor Vorlan Emporia\x01" "b)");
    printcentered(st, 8, "\x01" "c\x01hESC\x01" "b Quit back to DOS    ");
}

}  // namespace

void mainmenu(SysopState& st)
{
    for (;;) {
        drawmenu(st);
        std::uint8_t key = menukey(st, "qcstup", false);
        // Each maintenance screen plugs in here with a function of its own
        // file (doorsetup.cpp, accounts.cpp, orders.cpp, shopsetup.cpp,
        // catalogs.cpp); until then its key only draws the menu again.
        switch (key) {
            case 'S': break;  // sister door installation: VEMPORIA.CFG
            case 'T': break;  // door installation: VBOOTH.CFG and the validation sets
            case 'U': break;  // user account maintenance: VORLAN.USR
            case 'P': break;  // awaiting orders and requests: VORLAN.INV, VBOOTH.REQ, PERM.INV
            case 'C': break;  // catalog and product maintenance
            default: break;   // ENTER: the menu again
        }
        kit::TextScreen& s = st.screen();
        kit::textattr(s, ATTR_SCREEN);
        kit::setwindow(s, 1, 1, 80, 25);
        kit::clrscr(s);
        if (key == 'Q' || key == 27) return;
    }
}

}  // namespace sysop
