// The main menu in its blue box. Every screen behind it returns here, and
// the menu clears the screen and draws itself again.
#include "sysop/mainmenu.h"

#include "kit/screenwrite.h"
#include "records/maker.h"
#include "sysop/accounts.h"
#include "sysop/catalogs.h"
#include "sysop/doorsetup.h"
#include "sysop/orders.h"
#include "sysop/shopsetup.h"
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
        switch (key) {
            case 'S': shopinstall(st); break;         // VEMPORIA.CFG and its shipping rates
            case 'T': doorinstall(st); break;         // VBOOTH.CFG and the validation sets
            case 'U': accountscreen(st); break;       // VORLAN.USR
            case 'P': awaitingorders(st); break;      // VORLAN.INV, VBOOTH.REQ, PERM.INV
            case 'C': catalogmaintenance(st); break;  // catalogs and products
            default: break;                           // ENTER: the menu again
        }
        kit::TextScreen& s = st.screen();
        kit::textattr(s, ATTR_SCREEN);
        kit::setwindow(s, 1, 1, 80, 25);
        kit::clrscr(s);
        if (key == 'Q' || key == 27) return;
    }
}

}  // namespace sysop
