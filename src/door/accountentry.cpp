// The caller's card-holder data: first entry field after field, the review
// form where the caller corrects, confirms or aborts, and the payment menu.
#include "door/accountentry.h"

#include <cstdint>
#include <string>

#include "door/accountfile.h"
#include "door/screening.h"
#include "kit/editor.h"
#include "kit/output.h"

namespace door {

namespace {

using kit::ED_EDIT;
using kit::ED_FIELD;
using kit::ED_PROPER;
using kit::ED_UPPER;

// Field widths of the record, the most a shown text may take.
constexpr int W_REALNAME = 41, W_STREET = 41, W_CITY = 21, W_STATE = 5, W_ZIP = 11, W_PHONE = 15,
              W_CARDTYPE = 11, W_CARDNUMBER = 30, W_CARDEXPIRY = 6;

const char* const STRIKES = "\r\n3 strikes, you're out!\r\n";

// How an entry loop ended.
enum class Entry { accepted, refused };

// Street, city, state and zip; the review keeps street, city and zip to edit.
void enteraddress(DoorState& st, std::uint16_t keep) {
    kit::Kit& k = st.kit;
    records::AccountRecord& a = st.account;
    kit::showtext(k, "\1b\1h\r\nEnter your street address, include any apartment number\r\n: ");
    kit::editline(k, a.street, 40, ED_PROPER | ED_FIELD | keep);
    kit::showtext(k, "\1b\1h\r\nEnter your city: ");
    kit::editline(k, a.city, 20, ED_PROPER | ED_FIELD | keep);
    if (a.northamerica == 1) {
        kit::showtext(k, "\1b\1h\r\nEnter your 2 letter state abbreviation: ");
        kit::editline(k, a.state, 2, ED_UPPER | ED_FIELD);
    } else {
        kit::showtext(k, "\1b\1h\r\nEnter your state abbreviation: ");
        kit::editline(k, a.state, 5, ED_UPPER | ED_FIELD);
    }
    kit::showtext(k, "\1b\1h\r\nEnter your zip code: ");
    kit::editline(k, a.zip, 10, ED_FIELD | keep);
}

// Asks for the phone number until it passes; refused on the third refusal in a row.
Entry enterphone(DoorState& st) {
    kit::Kit& k = st.kit;
    records::AccountRecord& a = st.account;
    for (int refusals = 0;;) {
        if (a.northamerica == 1) {
            kit::showtext(k, "\1b\1h\r\nEnter your voice phone number [\1cAAA-PPP-SSSS\1b]: ");
            kit::editline(k, a.phone, 12, ED_FIELD);
        } else {
            kit::showtext(k, "\1b\1h\r\nEnter your voice phone number: ");
            kit::editline(k, a.phone, 15, ED_FIELD);
        }
        if (checkphone(st)) return Entry::accepted;
        kit::showtext(k, "\1r\1h\r\nINVALID PHONE NUMBER!\1n\r\n");
        if (++refusals == 3) return Entry::refused;
    }
}

// Asks for the card number until it passes; every refusal is logged. The
// field starts empty: a stored number is never shown in full, since the
// account it belongs to is found by name and the caller may not be its
// holder. In the review an empty entry keeps the stored number.
Entry entercard(DoorState& st, bool review) {
    kit::Kit& k = st.kit;
    const std::string stored = st.account.cardnumber;
    for (int refusals = 0;;) {
        if (st.nocheck) {
            kit::showtext(k, "\1b\1h\r\nEnter your card number :");
        } else {
            kit::showtext(k, "\1b\1h\r\nEnter your card number [\1cXXXX-XXXX-XXXX-XXXX\1b]: ");
        }
        std::string typed;
        kit::editline(k, typed, 19, ED_FIELD);
        st.account.cardnumber = review && typed.empty() ? stored : typed;
        if (checkcard(st)) return Entry::accepted;
        kit::showtext(k, "\1r\1h\r\nINVALID CARD NUMBER!\1n\r\n");
        logbadcard(st);
        if (++refusals == 3) return Entry::refused;
    }
}

// Asks for the expiration date until it passes. The first entry asks again
// for an empty answer; the review takes an empty date as a refusal.
Entry enterexpiry(DoorState& st, bool firstentry) {
    kit::Kit& k = st.kit;
    std::string& expiry = st.account.cardexpiry;
    for (int refusals = 0;;) {
        kit::showtext(k, "\1b\1h\r\nEnter the expiration date (\1cMM/YY\1b): ");
        if (firstentry) {
            while (kit::editline(k, expiry, 5, ED_FIELD) == 0) {
            }
        } else {
            kit::editline(k, expiry, 5, ED_FIELD | ED_EDIT);
        }
        expiry = formatexpiry(expiry);
        if (expiryentryok(expiry, currentmonthvalue(st))) return Entry::accepted;
        kit::showtext(k, "\1r\1h\r\nInvalid Expiration Date!\r\n");
        if (++refusals == 3) return Entry::refused;
    }
}

void showform(DoorState& st) {
    const records::AccountRecord& a = st.account;
    kit::showformat(st.kit,
                    "\r\n     \1m\1h1\1n\1m] %.*s\r\n     \1m\1h2\1n\1m] %.*s\r\n        %.*s, %.*s %.*s"
                    "\r\n     \1m\1h3\1n\1m] %.*s",
                    W_REALNAME, a.realname.c_str(), W_STREET, a.street.c_str(), W_CITY, a.city.c_str(), W_STATE,
                    a.state.c_str(), W_ZIP, a.zip.c_str(), W_PHONE, a.phone.c_str());
    // Masked as the error log masks it: whoever matches the record by name
    // sees enough to know the card, never enough to use it.
    std::string card = maskcardnumber(a.cardnumber.substr(0, W_CARDNUMBER));
    kit::showformat(st.kit, "\r\n     \1m\1h4\1n\1m] %.*s %s  Exp. %.*s", W_CARDTYPE, a.cardtype.c_str(),
                    card.c_str(), W_CARDEXPIRY, a.cardexpiry.c_str());
}

// Item 4 of the review: payment method, card number, expiration date.
bool editcard(DoorState& st) {
    if (!choosepayment(st)) return false;
    if (entercard(st, true) == Entry::refused) return false;
    return enterexpiry(st, false) == Entry::accepted;
}

}  // namespace

bool choosepayment(DoorState& st) {
    struct Method {
        std::uint16_t bit;
        const char* line;
        char key;
        const char* name;
    };
    static const Method methods[] = {
        {records::OPT_VISA, "\r\n\t\t~Visa", 'V', "VISA"},
        {records::OPT_MASTERCARD, "\r\n\t\t~MasterCard", 'M', "MasterCard"},
        {records::OPT_AMEX, "\r\n\t\t~American Express", 'A', "AMEX"},
        {records::OPT_OPTIMA, "\r\n\t\t~Optima (AMEX)", 'O', "Optima"},
        {records::OPT_DISCOVER, "\r\n\t\t~Discover", 'D', "Discover"},
        {records::OPT_DINERS, "\r\n\t\tDiner's ~Club", 'C', "Diner's Club"},
        {records::OPT_CARTEBLANCHE, "\r\n\t\tCarte ~Blanche", 'B', "Carte Blanche"},
        {records::OPT_BANKCARD, "\r\n\t\tBan~kcard", 'K', "Bankcard"},
    };
    kit::Kit& k = st.kit;
    std::uint16_t options = st.cfg.options;

    kit::showtext(k, "\1m\1h\r\nPayment Methods Accepted:\1y");
    if (options == 0) kit::showtext(k, " None");

    std::uint8_t savedhotkey = k.con.hotkeyattr, savedtext = k.con.hotkeytextattr;
    k.con.hotkeyattr = 13;
    k.con.hotkeytextattr = 5;
    std::string keys = "Q";
    for (const Method& m : methods) {
        if (!(options & m.bit)) continue;
        kit::showhotkeys(k, m.line);
        keys.push_back(m.key);
    }
    k.con.hotkeyattr = savedhotkey;
    k.con.hotkeytextattr = savedtext;

    kit::showtext(k, "\1n\1m\r\n\r\nSelect an option [\1hQ to Abort\1n\1m]: ");
    std::uint32_t key = kit::choosekey(k, keys, 0);
    if (key == 'Q') return false;
    for (const Method& m : methods) {
        if (key == std::uint32_t(m.key)) {
            // The record keeps 11 characters: "Diner's Club" is stored as "Diner's Clu".
            st.account.cardtype = std::string(m.name).substr(0, W_CARDTYPE);
            return true;
        }
    }
    return false;
}

bool newaccount(DoorState& st) {
    kit::Kit& k = st.kit;
    records::AccountRecord& a = st.account;
    findnewslot(st);

    kit::showtext(k, "\1c\1h\r\n\r\nPlease enter your account information,\r\n"
                     "you may correct any mistakes after you are finished.\r\n\r\n");
    a.northamerica = kit::askyes(k, "Are you calling from North America or Hawaii") ? 1 : 0;

    kit::showtext(k, "\1b\1h\r\nEnter your REAL name as it appears on your card\r\n: ");
    if (kit::editline(k, a.realname, 40, ED_PROPER | ED_FIELD) == 0) return false;
    enteraddress(st, 0);

    if (enterphone(st) == Entry::refused) {
        kit::showtext(k, STRIKES);
        kit::endprogram(k, 0);
    }
    if (!choosepayment(st)) return false;
    if (entercard(st, false) == Entry::refused) {
        kit::showtext(k, STRIKES);
        kit::endprogram(k, 0);
    }
    if (enterexpiry(st, true) == Entry::refused) return false;

    saveaccount(st);
    return true;
}

bool editaccount(DoorState& st, bool newflag) {
    kit::Kit& k = st.kit;
    records::AccountRecord& a = st.account;
    bool changed = false;

    kit::showtext(k, "\r\n\r\1n\1m\1hYour Account Information:\r\n");
    for (;;) {
        showform(st);
        std::uint32_t choice;
        // A card that has run out or no longer passes goes straight to item 4.
        if (expirypast(a.cardexpiry, currentmonthvalue(st)) || !checkcard(st)) {
            kit::showtext(k, "\r\n");
            choice = kit::CK_NUMBER | 4;
        } else {
            kit::showtext(k, "\1n\1m\r\n\r\nEdit Which [\1h#, Q=Done, A=Abort\1n\1m]:\1n ");
            std::string keys = "QA";
            choice = kit::choosekey(k, keys, 4);
        }

        if (choice == 'Q') {
            if (newflag) {
                // The instant allowance is granted once, when the new
                // account is confirmed.
                if (st.cfg.maxinstant != 0) {
                    a.validatedamount = st.cfg.maxinstant;
                    a.status |= records::ACCT_INSTANTGRANTED;
                }
                a.status &= ~std::uint32_t(records::ACCT_DELETED);
                saveaccount(st);
            }
            if (changed) saveaccount(st);
            return true;
        }
        if (choice == 'A') return false;
        if (choice == 0) continue;

        switch (choice & ~kit::CK_NUMBER) {
        case 1:
            kit::showtext(k, "\1b\1hEnter your REAL name as it appears on your card\r\n: ");
            kit::editline(k, a.realname, 40, ED_PROPER | ED_FIELD | ED_EDIT);
            break;
        case 2:
            enteraddress(st, ED_EDIT);
            break;
        case 3:
            if (enterphone(st) == Entry::refused) return false;
            break;
        case 4:
            if (!editcard(st)) return false;
            break;
        default:
            continue;
        }
        changed = true;
    }
}

bool readyaccount(DoorState& st) {
    if (findaccount(st)) return editaccount(st, false);
    if (!newaccount(st)) return false;
    return editaccount(st, true);
}

}  // namespace door
