// T: door installation: the door configuration (VBOOTH.CFG), the invoice
// counter and the validation sets. Doors read the configuration once at
// their start, under the readers' lock, so the file is only ever rewritten
// whole within one exclusive open.
#include "sysop/doorsetup.h"

#include <string>

#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/maker.h"
#include "sysop/invoicenum.h"
#include "sysop/rewrite.h"
#include "sysop/toolkit.h"
#include "sysop/valsets.h"

namespace sysop {

namespace {

using records::DoorConfig;

constexpr const char* CONFIGFILE = "VBOOTH.CFG";
constexpr int ITEMS = 17;
// Item i is on screen row 6 + i; the bar spans the item window's width.
constexpr int ITEMROW = 6, ITEMCOL = 11, BARCOL = 10, BARWIDTH = 62, PROMPTCOL = 10;
// Amounts and numbers are edited in fields of six.
constexpr int FIELD = 6;

// movebar numbers its lines from screen row 11.
int barline(int item) { return ITEMROW + item - 10; }

// The maker's title of the set-up screens, in the upper box of rows 1-4.
void drawtitle(SysopState& st)
{
    framebox(st, 1, 1, 80, 5);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01hVorlan CreditBooth %s", records::MAKERNOTICE);
    printcentered(st, 3, "Installation/Configuration");
}

bool noinstant(const DoorConfig& c) { return c.options & (records::OPT_CALLOUT | records::OPT_NOVALIDATION); }

const char* yesno(bool yes) { return yes ? "Yes" : "No "; }

// The accepted cards as item 11 lists them.
std::string cardlist(std::uint16_t options)
{
    if (options == 0) return " None";
    static const struct {
        std::uint16_t bit;
        const char* name;
    } cards[] = {{records::OPT_VISA, " Visa"},       {records::OPT_MASTERCARD, " MC"},
                 {records::OPT_AMEX, " AMEX"},       {records::OPT_OPTIMA, " Opt"},
                 {records::OPT_DISCOVER, " Disc"},   {records::OPT_DINERS, " Diners"},
                 {records::OPT_CARTEBLANCHE, " CB"}, {records::OPT_BANKCARD, " BC"}};
    std::string list;
    for (const auto& c : cards)
        if (options & c.bit) list += c.name;
    return list;
}

void drawitems(SysopState& st, std::int32_t invoice)
{
    const DoorConfig& c = st.doorcfg;
    auto row = [](int item) { return ITEMROW + item; };
    auto money = [](Cents a) { return std::string(1, '$').append(centstotext(a)); };
    const char* na = "N/A";
    const bool calloutmode = c.options & records::OPT_CALLOUT;
    printat(st, row(1), ITEMCOL, "\x01y\x01hState Tax Rate           : %%%s", centstotext(c.taxrate).c_str());
    printat(st, row(2), ITEMCOL, "\x01y\x01hState Abbreviation       : %s", c.taxstate.c_str());
    printat(st, row(3), ITEMCOL, "\x01y\x01h1K Credit Base           : %ld Credits", long(c.creditbase));
    printat(st, row(4), ITEMCOL, "\x01y\x01hBlock Size (times base)  : %ldK", long(c.blocksize));
    printat(st, row(5), ITEMCOL, "\x01y\x01hCost Per Block of Credits: $%s", centstotext(c.creditcost).c_str());
    printat(st, row(6), ITEMCOL, "\x01y\x01hNumber of Minutes/Block  : %ld", long(c.minutesperblock));
    printat(st, row(7), ITEMCOL, "\x01y\x01hCost Per Block of Minutes: $%s", centstotext(c.minutecost).c_str());
    printat(st, row(8), ITEMCOL, "\x01y\x01hMinimum Required Purchase: $%s", centstotext(c.minpurchase).c_str());
    printat(st, row(9), ITEMCOL, "\x01y\x01hMaximum Instant Amount   : %s",
            noinstant(c) ? na : money(c.maxinstant).c_str());
    printat(st, row(10), ITEMCOL, "\x01y\x01hDefault Validation Amount: %s",
            noinstant(c) ? na : money(c.defaultvalidation).c_str());
    printat(st, row(11), ITEMCOL, "\x01y\x01hAccept Which Cards       :%s", cardlist(c.options).c_str());
    printat(st, row(12), ITEMCOL, "\x01y\x01hCurrent Invoice Number   : %ld", long(invoice));
    printat(st, row(13), ITEMCOL, "\x01y\x01hKeep a Seperate Permanent Invoice File        ? %s",
            yesno(c.options2 & records::OPT2_PERMINVOICE));
    printat(st, row(14), ITEMCOL, "\x01y\x01hGive Unvalidated Applicants Access to Credits ? %s",
            noinstant(c) ? na : yesno(c.options2 & records::OPT2_UNVALIDATEDCREDITS));
    printat(st, row(15), ITEMCOL, "\x01y\x01hDo you use Vorlan Point of Sale or TelePC-B   ? %s", yesno(calloutmode));
    printat(st, row(16), ITEMCOL, "\x01y\x01hRequire applicants to be validated            ? %s",
            calloutmode ? na : yesno(!(c.options & records::OPT_NOVALIDATION)));
    printat(st, row(17), ITEMCOL, "\x01y\x01hEdit Validation Sets");
}

// The screen drawn afresh, the invoice counter read again for item 12.
void draw(SysopState& st, int selected, std::int32_t& invoice)
{
    drawtitle(st);
    framebox(st, 9, 6, 72, 25);
    clearwindow(st);
    readinvoicenum(st, invoice);
    drawitems(st, invoice);
    movebar(st, BARCOL, BARWIDTH, barline(selected), barline(selected));
}

// An item's prompt over its line, and the cursor right after it on the rest
// of the line, cleared.
void entryprompt(SysopState& st, int item, const char* prompt)
{
    int row = ITEMROW + item;
    printat(st, row, PROMPTCOL, "\x01" "c\x01h%s", prompt);
    kit::TextScreen& s = st.screen();
    kit::gotoxy(s, PROMPTCOL + shownlength(prompt) - s.window.left + 1, row - s.window.top + 1);
    kit::clreol(s);
}

void amountentry(SysopState& st, int item, const char* prompt, Cents& amount)
{
    entryprompt(st, item, prompt);
    editamount(st, amount, FIELD);
}

void numberentry(SysopState& st, int item, const char* prompt, std::int32_t& value)
{
    entryprompt(st, item, prompt);
    editnumber(st, value, FIELD);
}

// Item 11: the eight cards asked one by one, again while none at all is
// accepted (the callout and no-validation bits count as accepting).
void cardquestions(SysopState& st)
{
    static const struct {
        std::uint16_t bit;
        const char* name;
    } cards[] = {{records::OPT_VISA, "Visa"},
                 {records::OPT_MASTERCARD, "MasterCard"},
                 {records::OPT_AMEX, "American Express"},
                 {records::OPT_OPTIMA, "Optima (AMEX)"},
                 {records::OPT_DISCOVER, "Discover"},
                 {records::OPT_DINERS, "Diner's Club"},
                 {records::OPT_CARTEBLANCHE, "Carte Blanche"},
                 {records::OPT_BANKCARD, "Bankcard"}};
    kit::TextScreen& s = st.screen();
    std::uint16_t& options = st.doorcfg.options;
    auto clearfield = [&] {
        kit::gotoxy(s, 29, 11);
        kit::clreol(s);
    };
    for (;;) {
        for (const auto& c : cards) {
            clearfield();
            if (kit::askyes(st.kit, c.name))
                options |= c.bit;
            else
                options &= std::uint16_t(~c.bit);
        }
        if (options != 0) return;
        clearfield();
        printcolor(st.kit, "\x01rYou MUST select a card ");
        kit::pagepause(st.kit);
    }
}

// Item 17: the list of sets and the set editor, until the list gives none.
void validationsets(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::gotoxy(s, 2, 12);
    kit::clreol(s);
    for (;;) {
        drawtitle(st);
        int n = valsetlist(st);
        if (n == 0) return;
        valsetedit(st, n);
    }
}

void enter(SysopState& st, int item, std::int32_t& invoice)
{
    DoorConfig& c = st.doorcfg;
    switch (item) {
        case 1: {
            // The rate is edited like an amount: 7.25 is 725 hundredths of a percent.
            Cents rate = c.taxrate;
            amountentry(st, 1, " State Tax Rate           : %", rate);
            c.taxrate = std::int16_t(rate);
            break;
        }
        case 2: {
            entryprompt(st, 2, " State Abbreviation       : ");
            std::string state = c.taxstate;
            if (editfield(st, state, 2, EF_UPPER) > 0) c.taxstate = state;
            break;
        }
        case 3: c.creditbase = c.creditbase == 1000 ? 1024 : 1000; break;
        case 4: numberentry(st, 4, " Block Size (times base)  : ", c.blocksize); break;
        case 5: amountentry(st, 5, " Cost Per Block of Credits: $", c.creditcost); break;
        case 6: numberentry(st, 6, " Number of Minutes/Block  : ", c.minutesperblock); break;
        case 7: amountentry(st, 7, " Cost Per Block of Minutes: $", c.minutecost); break;
        case 8: amountentry(st, 8, " Minimum Required Purchase: $", c.minpurchase); break;
        case 9:
            if (!noinstant(c)) amountentry(st, 9, " Maximum Instant Amount   : $", c.maxinstant);
            break;
        case 10:
            if (!noinstant(c)) amountentry(st, 10, " Default Validation Amount: $", c.defaultvalidation);
            break;
        case 11: cardquestions(st); break;
        case 12:
            entryprompt(st, 12, " Current Invoice Number   : ");
            // Written at once: doors take their numbers from the file.
            if (editnumber(st, invoice, FIELD)) writeinvoicenum(st, invoice);
            break;
        case 13: c.options2 ^= records::OPT2_PERMINVOICE; break;
        case 14: c.options2 ^= records::OPT2_UNVALIDATEDCREDITS; break;
        case 15: c.options ^= records::OPT_CALLOUT; break;
        case 16:
            if (!(c.options & records::OPT_CALLOUT)) c.options ^= records::OPT_NOVALIDATION;
            break;
        case 17: validationsets(st); break;
        default: break;
    }
}

}  // namespace

void doorinstall(SysopState& st)
{
    bool existed = kit::fileexists(CONFIGFILE) != 0;
    // Without the file the loader runs the editor itself, on the defaults.
    if (loaddoorsetup(st) && existed) doorsetup(st);
}

bool loaddoorsetup(SysopState& st)
{
    if (!kit::fileexists(CONFIGFILE)) {
        st.doorcfg = DoorConfig{};
        doorsetup(st);
    }
    // A file that cannot be read leaves the sysop told and the editor shut:
    // what memory holds is not the door's set-up, and leaving the editor
    // would write it over the file.
    platform::File f = kit::nopen(st.kit, CONFIGFILE, platform::ACC_READ);
    if (!f) {
        printcolor(st.kit, "Error opening config file\r\n");
        kit::pagepause(st.kit);
        return false;
    }
    std::string text;
    if (!f.readall(text)) {
        printcolor(st.kit, "Couldn't convert config file to a stream\r\n");
        kit::pagepause(st.kit);
        return false;
    }
    f.close();
    st.doorcfg = DoorConfig::parse(text, records::Trim::lowandhigh);
    return true;
}

bool savedoorsetup(SysopState& st)
{
    const std::string bytes = st.doorcfg.format();
    bool existed = kit::fileexists(CONFIGFILE) != 0;
    // Read, written and cut within one exclusive open: a door starting now
    // waits through its retries and then reads the whole new file.
    platform::File f = kit::nopen(st.kit, CONFIGFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        printcolor(st.kit, "Error opening config file\r\n");
        kit::pagepause(st.kit);
        return false;
    }
    std::string old;
    if (!f.readall(old)) {
        printcolor(st.kit, "Couldn't convert config file to a stream\r\n");
        kit::pagepause(st.kit);
        return false;
    }
    // The disk did not take it all: the old content goes back, and a file
    // this write made goes again, so no door reads a half configuration.
    if (rewriteopen(st, f, CONFIGFILE, existed, old, bytes, true)) return true;
    printcolor(st.kit, "\r\n\x01h\x01rError writing config file\r\n");
    kit::pagepause(st.kit);
    return false;
}

void doorsetup(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    clearregion(st, 1, 1, 80, 25, ATTR_SCREEN);
    kit::textattr(s, ATTR_EDITED);
    int selected = 1;
    std::int32_t invoice = 1;  // INVOICE.NUM as last read
    draw(st, selected, invoice);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            // Only the bar moves.
            if (key == SCAN_UP || key == SCAN_DOWN) {
                int next = barstep(key, selected, 1, ITEMS);
                movebar(st, BARCOL, BARWIDTH, barline(selected), barline(next));
                selected = next;
            }
            continue;
        }
        if (key == 'Q' || key == 27) {
            // Written on every way out, changed or not.
            savedoorsetup(st);
            clearregion(st, 1, 1, 80, 25, ATTR_SCREEN);
            kit::textattr(s, ATTR_EDITED);
            return;
        }
        if (key == 13) {
            enter(st, selected, invoice);
            draw(st, selected, invoice);
        }
    }
}

}  // namespace sysop
