// S: the sister door's installation: VEMPORIA.CFG and its shipping rates.
// That door reads the file when it starts; the utility only writes it.
#include "sysop/shopsetup.h"

#include <cstdio>
#include <string>

#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/maker.h"
#include "records/text.h"
#include "sysop/catalogs.h"
#include "sysop/invoicenum.h"
#include "sysop/shopscreen.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

using records::ShipMethod;
using records::ShopConfig;

// The configuration's field list: lines 2-11 on rows 13-22.
constexpr int CFGBARCOL = 10, CFGBARWIDTH = 62;
// The shipping methods: method k's three rows from 3k + 9 on.
constexpr int SHIPBARCOL = 17, SHIPBARWIDTH = 48;

int cfgrow(int line) { return line + 11; }
// Method 1 starts on row 12 and method 4 on row 21, each using three rows.
int shiprow(int method) { return 3 * method + 9; }

// The cards in the order the screen names and asks them.
struct Card {
    // The bit of ShopConfig::options that this card sets.
    std::uint16_t bit;
    const char* shortname;
    const char* question;
};
// The order here sets both the short list shown and the order of the questions in editcards.
constexpr Card CARDS[] = {
    {records::OPT_VISA, " Visa", "Accept Visa"},
    {records::OPT_MASTERCARD, " MC", "Accept MasterCard"},
    {records::OPT_AMEX, " AMEX", "Accept American Express"},
    {records::OPT_OPTIMA, " Optima", "Optima (AMEX)"},
    {records::OPT_DISCOVER, " Disc", "Discover"},
    {records::OPT_DINERS, " Diners", "Diner's Club"},
    {records::OPT_CARTEBLANCHE, " CB", "Carte Blanche"},
    {records::OPT_BANKCARD, " BC", "Bankcard"},
};

void drawupperbox(SysopState& st)
{
    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01hVorlan Emporia Shopping Door %s", records::MAKERNOTICE);
    printcentered(st, 3, "\x01" "c\x01hInstallation/Configuration");
    printat(st, 5, 3, "\x01rNote: The only limitations in Vorlan Emporia are 99 catalogs max");
    printat(st, 6, 3, "\x01r      and 10000 products per catalog for a total of up to 990,000 products");
}

// Redraws the whole lower box from st.shopcfg and the invoice file; line picks the highlighted
// row.
void drawconfig(SysopState& st, int line)
{
    const ShopConfig& c = st.shopcfg;
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(st.screen(), ATTR_EDITED);
    framebox(st, 9, 11, 72, 24);
    clearwindow(st);
    std::string cards;
    for (const Card& card : CARDS)
        if (c.options & card.bit) cards += card.shortname;
    // Only an options value of zero shows None, so the point-of-sale bit alone shows an empty card
    // list.
    if (c.options == 0) cards = " None";
    std::int32_t invoice = 0;
    // The invoice number is kept in its own file, not in the config, and is read again on every
    // redraw.
    readinvoicenum(st, invoice);
    const char* y = "\x01y\x01h";
    printat(st, 12, 11, "%sCatalog Maximums  : %d catalogs of %d products each", y, st.cataloglimit, st.productlimit);
    printat(st, 13, 11, "%sState Tax Rate    : %%%s", y, centstotext(c.taxrate).c_str());
    printat(st, 14, 11, "%sState Abbreviation: %s", y, c.taxstate.c_str());
    printat(st, 15, 11, "%sCost for C.O.D.'s : $%s", y, centstotext(c.codcost).c_str());
    printat(st, 16, 11, "%sAccept Which Cards:%s", y, cards.c_str());
    printat(st, 17, 11, "%sAdd'l Charge in %% : %%%s", y, centstotext(c.chargepercent).c_str());
    printat(st, 18, 11, "%sAdd'l Charge Desc.: %s", y, c.chargedesc.c_str());
    printat(st, 19, 11, "%sCurrent Invoice # : %ld", y, long(invoice));
    printat(st, 20, 11, "%sKeep a Seperate Permanent Order File? %s", y, c.permanentorders ? "Yes" : "No ");
    printat(st, 21, 11, "%sDo you use Vorlan POS or TelePC-B   ? %s", y,
            (c.options & records::OPT_CALLOUT) ? "Yes" : "No ");
    printat(st, 22, 11, "%sProduct Shipping Options", y);
    // movebar counts its lines from row 11.
    movebar(st, CFGBARCOL, CFGBARWIDTH, cfgrow(line) - 10, cfgrow(line) - 10);
}

// A 16-bit amount (a rate in hundredths of a percent) through the amount rule.
void editshortamount(SysopState& st, std::int16_t& value)
{
    // Widened to Cents for editamount and narrowed back only when the edit was accepted.
    Cents amount = value;
    if (editamount(st, amount, 6)) value = std::int16_t(amount);
}

void editcards(SysopState& st)
{
    // Each card is asked in turn and its bit set or cleared. The other bits, OPT_CALLOUT among
    // them, are kept.
    std::uint16_t& options = st.shopcfg.options;
    const int row = cfgrow(5), col = 10 + int(shownlength(" Accept Which Cards: "));
    for (;;) {
        for (const Card& card : CARDS) {
            cursorat(st, col, row);
            kit::clreol(st.screen());
            if (kit::askyes(st.kit, card.question))
                options |= card.bit;
            else
                options &= std::uint16_t(~card.bit);
        }
        // The point-of-sale bit counts: a door that only calls out needs no card.
        if (options != 0) return;
        // With no card and no point-of-sale bit the sysop is told, and all the cards are asked
        // again, so the loop ends only when some bit is set.
        cursorat(st, col, row);
        kit::clreol(st.screen());
        printcolor(st.kit, "\x01rYou MUST select a card! ");
        kit::pagepause(st.kit);
    }
}

void editconfigline(SysopState& st, int line)
{
    ShopConfig& c = st.shopcfg;
    const int row = cfgrow(line);
    switch (line) {
        case 2:
            lineprompt(st, row, 10, " State Tax Rate    : %");
            editshortamount(st, c.taxrate);
            break;
        case 3:
            lineprompt(st, row, 10, " State Abbreviation: ");
            editfield(st, c.taxstate, 2, EF_UPPER);
            break;
        case 4:
            lineprompt(st, row, 10, " Cost for C.O.D.'s : $");
            editamount(st, c.codcost, 6);
            break;
        case 5:
            lineprompt(st, row, 10, " Accept Which Cards: ");
            editcards(st);
            break;
        case 6:
            lineprompt(st, row, 10, " Add'l Charge in % : %");
            editshortamount(st, c.chargepercent);
            break;
        case 7: {
            lineprompt(st, row, 10, " Add'l Charge Desc.: ");
            // "None" in any case is offered as an empty field.
            std::string text = records::sameletters(c.chargedesc, "NONE") ? std::string() : c.chargedesc;
            // Entered text is kept. An empty or returned-zero edit instead asks whether to set the
            // description back to None, and otherwise leaves it as it was.
            if (editfield(st, text, 40, EF_FIELD) != 0 && !text.empty()) {
                c.chargedesc = text;
                break;
            }
            cursorat(st, 31, 17);
            if (kit::askyes(st.kit, "Delete Description")) c.chargedesc = "None";
            break;
        }
        case 8: {
            lineprompt(st, row, 10, " Current Invoice # : ");
            std::int32_t invoice = 0;
            readinvoicenum(st, invoice);
            // Written straight to the invoice file, not kept in shopcfg, so it is stored whether
            // or not the config is saved later.
            if (editnumber(st, invoice, 6)) writeinvoicenum(st, invoice);
            break;
        }
        // Toggles; the change is saved only when the screen is left.
        case 9: c.permanentorders = c.permanentorders == 0 ? 1 : 0; break;
        // Flips the point-of-sale bit in options, the field the card bits share.
        case 10: c.options ^= records::OPT_CALLOUT; break;
        default: shipratescreen(st); break;
    }
}

// All four methods are drawn every time; an empty name shows No Description.
void drawmethods(SysopState& st, int method)
{
    const char* y = "\x01y\x01h";
    for (int k = 1; k <= 4; ++k) {
        const ShipMethod& m = st.shopcfg.shipmethods[std::size_t(k - 1)];
        printat(st, shiprow(k), 18, "%sMethod %d: %-36s", y, k,
                m.methodname.empty() ? "No Description" : m.methodname.c_str());
        printat(st, shiprow(k) + 1, 18, "%s          $%8s for the first  %6ld ozs.", y,
                centstotext(m.firstcost).c_str(), long(m.firstounces));
        printat(st, shiprow(k) + 2, 18, "%s          $%8s for each add'l %6ld ozs.", y,
                centstotext(m.extracost).c_str(), long(m.extraounces));
    }
    movebar(st, SHIPBARCOL, SHIPBARWIDTH, shiprow(method) - 10, shiprow(method) - 10);
}

// The five fields of one method, one after the other.
void editmethod(SysopState& st, int k)
{
    // k is 1 to 4, the method number of the shipping screen.
    ShipMethod& m = st.shopcfg.shipmethods[std::size_t(k - 1)];
    const int first = shiprow(k), second = first + 1, third = first + 2;
    const char* y = "\x01y\x01h";

    char prompt[16];
    std::snprintf(prompt, sizeof prompt, " Method %d: ", k);
    lineprompt(st, first, 17, prompt);
    cursorat(st, 28, first);
    std::string name = m.methodname;
    // Padded to the field width so the edit shows all 36 columns.
    name.resize(36, ' ');
    // The name is taken only when editfield returns nonzero.
    if (editfield(st, name, 36, EF_FIELD) != 0) {
        trimright(name);
        // Blanks alone are no name: the method stays as it was.
        if (!name.empty()) m.methodname = name;
    }
    printat(st, first, 27, "%s %-36s", y, m.methodname.c_str());

    // Cost and ounces are edited in place on the method's second and third rows, and each is
    // redrawn in plain form after its edit.
    printat(st, second, 28, "%s$", y);
    cursorat(st, 29, second);
    editamount(st, m.firstcost, 6);
    printat(st, second, 28, "%s$%8s for the first  ", y, centstotext(m.firstcost).c_str());
    cursorat(st, 53, second);
    editnumber(st, m.firstounces, 6);
    printat(st, second, 53, "%s%6ld ozs.", y, long(m.firstounces));

    cursorat(st, 29, third);
    editamount(st, m.extracost, 6);
    printat(st, third, 28, "%s$%8s for each add'l ", y, centstotext(m.extracost).c_str());
    cursorat(st, 53, third);
    editnumber(st, m.extraounces, 6);
    printat(st, third, 53, "%s%6ld ozs.", y, long(m.extraounces));
}

}  // namespace

// On a first run loadshopconfig has already shown the setup screen, so it is shown here only when
// the file existed before.
void shopinstall(SysopState& st)
{
    bool existed = kit::fileexists(SHOPCONFIGFILE);
    loadshopconfig(st);
    if (existed) shopconfigscreen(st);
}

void loadshopconfig(SysopState& st)
{
    // The limits are fixed at 99 catalogs of 10000 products, and the catalog count is reset before
    // loadcatalogs fills it.
    st.catalogcount = 0;
    st.cataloglimit = 99;
    st.productlimit = 10000;
    if (!kit::fileexists(SHOPCONFIGFILE)) {
        // The first run: the defaults, set up by the sysop and saved.
        st.shopcfg = ShopConfig{};
        // The setup screen saves when it is left, so the file read below is the one it just wrote.
        shopconfigscreen(st);
    }
    platform::File f = kit::nopen(st.kit, SHOPCONFIGFILE, platform::ACC_READ);
    if (f) {
        std::string bytes;
        bool read = f.readall(bytes);
        f.close();
        if (read) {
            // A text file: a DOS editor's Ctrl-Z ends it.
            bytes = bytes.substr(0, bytes.find('\x1a'));
            // The values read go over the defaults or the first-run settings, and taxstate and
            // chargedesc lose their trailing blanks.
            st.shopcfg.read(bytes);
            trimright(st.shopcfg.taxstate);
            trimright(st.shopcfg.chargedesc);
        }
    }
    loadcatalogs(st);
}

bool saveshopconfig(SysopState& st)
{
    // replacefile writes the whole text anew; on failure the settings stay in memory only.
    if (platform::replacefile(SHOPCONFIGFILE, st.shopcfg.format())) return true;
    shopnotice(st, "\x01r\x01hCouldn't open config file.");
    return false;
}

void shopconfigscreen(SysopState& st)
{
    drawupperbox(st);
    int line = 2;
    drawconfig(st, line);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            if (key != SCAN_UP && key != SCAN_DOWN) continue;
            // Lines run from 2 to 11.
            int next = barstep(key, line, 2, 11);
            movebar(st, CFGBARCOL, CFGBARWIDTH, cfgrow(line) - 10, cfgrow(next) - 10);
            line = next;
            continue;
        }
        if (key == 'Q' || key == 27) break;
        if (key == 13) {
            editconfigline(st, line);
            drawconfig(st, line);
        }
    }
    // The window is set back to the lower screen before the save, which may show a notice.
    kit::setwindow(st.screen(), 1, 11, 80, 25);
    // Leaving the screen always saves, whether or not anything changed.
    saveshopconfig(st);
}

void shipratescreen(SysopState& st)
{
    // Draws over the config box; editconfigline's caller redraws that box through drawconfig after
    // this returns.
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(st.screen(), ATTR_EDITED);
    framebox(st, 16, 11, 65, 25);
    clearwindow(st);
    printat(st, 11, 19, "\x01h\x01yEdit Shipping Rates");
    int method = 1;
    drawmethods(st, method);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            if (key != SCAN_UP && key != SCAN_DOWN) continue;
            int next = barstep(key, method, 1, 4);
            movebar(st, SHIPBARCOL, SHIPBARWIDTH, shiprow(method) - 10, shiprow(next) - 10);
            method = next;
            continue;
        }
        if (key == 'Q' || key == 27) break;
        if (key == 13) {
            editmethod(st, method);
            drawmethods(st, method);
        }
    }
    // Clears the lower screen and restores the edit attribute for drawconfig.
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(st.screen(), ATTR_EDITED);
}

}  // namespace sysop
