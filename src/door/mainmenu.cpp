// The main menu. Which lines show depends on the caller's record as the other
// screens leave it, so the conditions are taken again on every pass.
#include "door/mainmenu.h"

#include "door/display.h"
#include "door/instant.h"
#include "door/pricelist.h"
#include "door/startup.h"
#include "door/valrequest.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "kit/shared.h"

namespace door {

namespace {

bool noapproval(const DoorState& ds) {
    return ds.cfg.options & (records::OPT_CALLOUT | records::OPT_NOVALIDATION);
}

// Unvalidated callers of a door that wants validation may ask for it.
bool mayvalidate(const DoorState& ds) {
    return !(ds.account.status & records::ACCT_VALIDATED) && !noapproval(ds);
}

bool mayupgrade(const DoorState& ds) { return ds.account.validatedamount != 0 || noapproval(ds); }

}  // namespace

void mainmenu(DoorState& ds) {
    kit::Kit& k = ds.kit;
    for (;;) {
        kit::clearscreen(k);
        showcentered(ds, "\x01n\x01mVorlan CreditBooth v%s", DOORVERSION);
        showcentered(ds, "\x01m%s", MAKERNOTICE);
        kit::showhotkeys(k, "\r\n\r\n~Help with using Vorlan CreditBooth\r\n");
        kit::showhotkeys(k, "~Cost of account upgrades\r\n");
        if (mayvalidate(ds)) kit::showhotkeys(k, "~Validate your account to use the CreditBooth\r\n");
        if (mayupgrade(ds)) kit::showhotkeys(k, "~INSTANT Account Upgrades\r\n");
        kit::showhotkeys(k, "~Quit back to ");
        kit::showformat(k, "\x01y\x01h%s\x01n", k.session.systemname.c_str());
        kit::showformat(k, "\r\n\r\n\x01" "b\x01hCommand:\x01n ");
        std::uint8_t key = kit::waitkey(k, kit::WK_UPPER);
        kit::showformat(k, "%c\r\n", key);
        switch (key) {
        case 'C': pricelist(ds); break;
        case 'H': kit::printfile(k, "VBOOTH.HLP"); break;
        case 'V':
            if (mayvalidate(ds)) requestvalidation(ds);
            break;
        case 'I':
            if (mayupgrade(ds)) instantmenu(ds);
            break;
        case 'Q':
            kit::showformat(k, "\r\n\r\n\x01n\x01mReturning you to \x01h%s\r\n\r\n\x01n", k.session.systemname.c_str());
            return;
        default: break;
        }
    }
}

}  // namespace door
