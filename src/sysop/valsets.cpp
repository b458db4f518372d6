// The validation set editor. A set exists for the door while its VALSET.n
// does; doors read the sets once at their start, VALSET.n under the
// readers' lock and VALSETD.n whole, so VALSET.n is written within one
// exclusive open and VALSETD.n replaced in one step.
#include "sysop/valsets.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/maker.h"
#include "records/validationset.h"
#include "sysop/desceditor.h"
#include "sysop/rewrite.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

using records::ValidationSet;

constexpr int ITEMS = 14;
// Set editor: item i on screen row 9 + i at column 18, its prompt at
// column 17; the bar over the item window's width.
constexpr int ITEMROW = 9, ITEMCOL = 18, PROMPTCOL = 17, BARCOL = 17, BARWIDTH = 48;
// The field of an entry, in item window columns (the window starts at screen
// column 17).
constexpr int FIELDCOL = 18;
// Description editor: line l on screen row 14 + l.

std::string setname(int n) { return std::string("VALSET.").append(std::to_string(n)); }
std::string descname(int n) { return std::string("VALSETD.").append(std::to_string(n)); }

// A stored text as the screen shows it: control bytes as blanks, so none
// is taken for a colour code.
std::string shown(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

// Back to blue after a region cleared in black.
void bluebackground(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::textattr(s, std::uint8_t((s.attr & 0x0F) | ATTR_EDITED));
}

// Removes a file when it is there; the removal is flushed with its
// directory, so a deleted set stays deleted.
void removeifthere(const std::string& name)
{
    if (!kit::fileexists(name)) return;
    std::string path = platform::resolvepath(name);
    if (platform::removefile(path)) platform::syncdir(platform::parentdir(path));
}

void drawitems(SysopState& st, const ValidationSet& v)
{
    auto row = [](int item) { return ITEMROW + item; };
    auto flags = [&](int item, const char* label, std::uint32_t set) {
        printat(st, row(item), ITEMCOL, "\x01y\x01h%s: %-26.26s", label, flagletters(set).c_str());
    };
    if (st.doorcfg.options & records::OPT_CALLOUT)
        printat(st, row(1), ITEMCOL, "\x01y\x01hAllow Unvalidated Users to Access ? N/A");
    else
        printat(st, row(1), ITEMCOL, "\x01y\x01hAllow Unvalidated Users to Access? %s",
                v.setflags & records::SET_UNVALIDATED ? "Yes" : "No");
    printat(st, row(2), ITEMCOL, "\x01y\x01hLevel         : %d", int(v.level));
    flags(3, "Flag Set 1    ", v.flagset1);
    flags(4, "Flag Set 2    ", v.flagset2);
    flags(5, "Flag Set 3    ", v.flagset3);
    flags(6, "Flag Set 4    ", v.flagset4);
    flags(7, "Exemptions    ", v.exemptions);
    flags(8, "Restrictions  ", v.restrictions);
    printat(st, row(9), ITEMCOL, "\x01y\x01hDays to Add   : %d", int(v.days));
    printat(st, row(10), ITEMCOL, "\x01y\x01hCredits to Add: %ld", long(v.credits));
    printat(st, row(11), ITEMCOL, "\x01y\x01hTime to Add   : %ld minutes", long(v.minutes));
    printat(st, row(12), ITEMCOL, "\x01y\x01hCost (Dollars): $%s", centstotext(v.cost).c_str());
    printat(st, row(13), ITEMCOL, "\x01y\x01hAdd/Edit Single Line Description For This Set");
    printat(st, row(14), ITEMCOL, "\x01y\x01hAdd/Edit Extended Desc For This Validation Set");
}

void drawedit(SysopState& st, int n, int selected)
{
    framebox(st, 1, 1, 80, 9);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01hVorlan CreditBooth %s", records::MAKERNOTICE);
    printcentered(st, 3, "\x01" "c\x01hEdit Instant Validation Set %d", n);
    printcentered(st, 5,
                  "\x01" "c\x01hENTER\x01" "b to edit an item          \x01" "cESC\x01" "b Save & Quit to config "
                  "menu");
    printcentered(st, 6, "\x01" "c\x01hDEL\x01" "b to delete this validation set");
    printcentered(st, 7, "\x01" "c\x01hUP\x01" "b and \x01" "cDOWN\x01" "b  arrows to move through the list");
    framebox(st, 16, 9, 65, 25);
    clearwindow(st);
    drawitems(st, st.valsets[std::size_t(n)]);
    movebar(st, BARCOL, BARWIDTH, ITEMROW + selected - 10, ITEMROW + selected - 10);
}

// An item's prompt over its line; the cursor at item window column `field`
// on the rest of the line, cleared.
void entryprompt(SysopState& st, int item, const char* prompt, int field)
{
    int row = ITEMROW + item;
    printat(st, row, PROMPTCOL, "\x01" "c\x01h%s", prompt);
    kit::TextScreen& s = st.screen();
    kit::gotoxy(s, field, row - s.window.top + 1);
    kit::clreol(s);
}

// A number in a field of `width`: a non-empty entry is the decimal number at
// its start ("5x" is 5, "1,000" is 1).
void numberentry(SysopState& st, int item, const char* prompt, int width, std::int32_t& value)
{
    entryprompt(st, item, prompt, FIELDCOL);
    editnumber(st, value, width);
}

// The letters A to Z toggle their flags, shown after every key; an extended
// key, ESC or ENTER ends it.
void flagentry(SysopState& st, int item, const char* prompt, std::uint32_t& set)
{
    int row = ITEMROW + item;
    printat(st, row, PROMPTCOL, "\x01" "c\x01h%s", prompt);
    kit::TextScreen& s = st.screen();
    for (;;) {
        kit::gotoxy(s, FIELDCOL, row - s.window.top + 1);
        kit::clreol(s);
        printat(st, row, 34, "\x01y\x01h%s", flagletters(set).c_str());
        std::uint8_t key = kit::waitkey(st.kit, kit::WK_UPPER);
        if (st.kit.local->extkey || key == 27 || key == 13) return;
        if (key >= 'A' && key <= 'Z') set ^= std::uint32_t(1) << (key - 'A');
    }
}

void enter(SysopState& st, int n, int item)
{
    ValidationSet& v = st.valsets[std::size_t(n)];
    switch (item) {
        case 1: v.setflags ^= records::SET_UNVALIDATED; break;
        case 2: {
            entryprompt(st, 2, " Level         : ", FIELDCOL);
            kit::TextScreen& s = st.screen();
            kit::setcursor(s, kit::CursorShape::normal);
            // A first digit that leaves no room for a second (9) ends it.
            std::int32_t level = kit::readnumber(st.kit, 89);
            kit::setcursor(s, kit::CursorShape::hidden);
            v.level = std::int16_t(level > 0 ? level : 0);
            break;
        }
        case 3: flagentry(st, 3, " Flag Set 1    : ", v.flagset1); break;
        case 4: flagentry(st, 4, " Flag Set 2    : ", v.flagset2); break;
        case 5: flagentry(st, 5, " Flag Set 3    : ", v.flagset3); break;
        case 6: flagentry(st, 6, " Flag Set 4    : ", v.flagset4); break;
        case 7: flagentry(st, 7, " Exemptions    : ", v.exemptions); break;
        case 8: flagentry(st, 8, " Restrictions  : ", v.restrictions); break;
        case 9: {
            std::int32_t days = v.days;
            numberentry(st, 9, " Days to add   : ", 4, days);
            v.days = std::int16_t(days);
            break;
        }
        case 10: numberentry(st, 10, " Credits to Add: ", 9, v.credits); break;
        case 11: numberentry(st, 11, " Time to Add   : ", 9, v.minutes); break;
        case 12:
            entryprompt(st, 12, " Cost (Dollars): $", FIELDCOL + 1);
            editamount(st, v.cost, 6);
            break;
        case 13: {
            kit::TextScreen& s = st.screen();
            int row = ITEMROW + 13 - s.window.top + 1;
            kit::gotoxy(s, 1, row);
            kit::clreol(s);
            kit::gotoxy(s, 2, row);
            std::string text = v.description;
            if (editfield(st, text, 46, EF_FIELD) > 0) v.description = text;
            break;
        }
        case 14: valsetdesc(st, n); break;
        default: break;
    }
}

// The five lines at rows 15-19 as the description editor shows them.
void drawlines(SysopState& st, const std::vector<std::string>& lines, bool coloured)
{
    for (int l = 1; l <= DESCLINES; ++l) {
        const std::string& text = lines[std::size_t(l - 1)];
        if (coloured)
            printat(st, DESCROW + l, DESCCOL, "\x01y\x01h%s", shown(text).c_str());
        else
            printat(st, DESCROW + l, DESCCOL, "%s", shown(text).c_str());
    }
}

}  // namespace

void valsetread(SysopState& st, int n)
{
    ValidationSet& slot = st.valsets[std::size_t(n)];
    slot = ValidationSet{};
    if (!kit::fileexists(setname(n))) return;
    platform::File f = kit::nopen(st.kit, setname(n), platform::ACC_READ);
    if (!f) {
        printcolor(st.kit, "\x01r\x01hCouldn't open Validation Set file");
        return;
    }
    // A short file leaves the rest of the set zero.
    std::uint8_t raw[ValidationSet::size] = {};
    std::size_t got = 0;
    while (got < sizeof raw) {
        long r = f.read(raw + got, sizeof raw - got);
        if (r <= 0) break;
        got += std::size_t(r);
    }
    slot = ValidationSet::decode(raw);
}

bool valsetwrite(SysopState& st, int n)
{
    ValidationSet& slot = st.valsets[std::size_t(n)];
    slot.setflags |= records::SET_INUSE;
    const auto raw = slot.encode();
    bool existed = kit::fileexists(setname(n)) != 0;
    platform::File f = kit::nopen(st.kit, setname(n), platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        printcolor(st.kit, "\x01r\x01hCouldn't open Validation Set file");
        return false;
    }
    // Not on the disk whole: the set goes back to what it was, and a set
    // this write made goes again, so that no door sells a set of zeros. A
    // set that cannot be read first is left as it is.
    std::string old;
    if (f.readall(old) &&
        rewriteopen(st, f, setname(n), existed, old,
                    std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), false))
        return true;
    f.close();
    printcolor(st.kit, "\r\n\x01r\x01hError writing Validation Set file\r\n");
    kit::pagepause(st.kit);
    return false;
}

int valsetlist(SysopState& st)
{
    clearregion(st, 1, 6, 80, 25, ATTR_SCREEN);
    bluebackground(st);
    framebox(st, 15, 10, 66, 20);
    clearwindow(st);
    printat(st, 10, 17, "\x01y\x01h[\x01" "cSelect Which Set to Edit\x01y]");
    for (int n = 1; n <= 8; ++n) {
        valsetread(st, n);
        const std::string& d = st.valsets[std::size_t(n)].description;
        printat(st, 10 + n, 17, "\x01y\x01h%d %s", n, d.empty() ? "Empty Set" : shown(d).c_str());
    }
    int selected = 1;
    movebar(st, 16, 50, selected, selected);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            if (key == SCAN_UP || key == SCAN_DOWN) {
                int next = barstep(key, selected, 1, 8);
                movebar(st, 16, 50, selected, next);
                selected = next;
            }
            continue;
        }
        if (key == 13) return selected;
        if (key == 'Q' || key == 27) return 0;
    }
}

void valsetedit(SysopState& st, int n)
{
    if (n < 1) return;
    kit::TextScreen& s = st.screen();
    clearregion(st, 1, 1, 80, 25, ATTR_SCREEN);
    bluebackground(st);
    valsetread(st, n);
    int selected = 1;
    bool changed = false;
    drawedit(st, n, selected);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            if (key == SCAN_UP || key == SCAN_DOWN) {
                int next = barstep(key, selected, 1, ITEMS);
                movebar(st, BARCOL, BARWIDTH, ITEMROW + selected - 10, ITEMROW + next - 10);
                selected = next;
            } else if (key == SCAN_DEL) {
                // Both files go; nothing is written.
                removeifthere(setname(n));
                removeifthere(descname(n));
                return;
            }
            continue;
        }
        if (key == 'Q' || key == 27) {
            if (changed) valsetwrite(st, n);
            clearregion(st, 1, 1, 80, 25, ATTR_SCREEN);
            kit::textattr(s, ATTR_EDITED);
            return;
        }
        if (key == 13) {
            changed = true;
            enter(st, n, selected);
            drawedit(st, n, selected);
        }
    }
}

void valsetdesc(SysopState& st, int n)
{
    clearregion(st, 1, 9, 80, 25, ATTR_SCREEN);
    bluebackground(st);
    framebox(st, 17, 11, 64, 21);
    clearwindow(st);
    printat(st, 11, 19, "\x01h\x01yEdit Validation Set #%d Description", n);

    std::vector<std::string> lines(DESCLINES);
    const std::string name = descname(n);
    if (kit::fileexists(name)) {
        platform::File f = kit::nopen(st.kit, name, platform::ACC_READ);
        std::string text;
        if (!f || !f.readall(text)) {
            printcolor(st.kit, "\x01rCouldn't open description file!\r\n");
            return;
        }
        f.close();
        // Each stored line is ten blanks and the text: the blanks go.
        lines = desclines(text, 10);
        drawlines(st, lines, false);
    }
    printat(st, 12, 21, "\x01" "c\x01h5 lines/45 characters each ESC when done");
    printat(st, 13, 21, "\x01" "c\x01hLeave line 1 blank to delete description");
    printat(st, 14, 18, "\x01y\x01h%s", std::string(46, '-').c_str());

    const auto redraw = [&] { drawlines(st, lines, true); };
    int selected = 1;
    movebar(st, 18, 46, selected + DESCROW - 10, selected + DESCROW - 10);
    for (;;) {
        editdesclines(st, lines, selected, redraw);
        if (lines[0].empty()) {
            removeifthere(name);
            break;
        }
        // A new file renamed over the old: a door starting meanwhile shows
        // the old description or the new, never part of one.
        if (platform::replacefile(name, records::valsetdesctext(lines))) break;
        // Said on the help line, where the line's field does not paint over
        // it, until a key.
        kit::TextScreen& s = st.screen();
        kit::gotoxy(s, 1, 2);
        kit::clreol(s);
        printcolor(st.kit, "\x01rCouldn't open description file!");
        kit::pagepause(st.kit);
        kit::gotoxy(s, 1, 2);
        kit::clreol(s);
        printat(st, 13, 21, "\x01" "c\x01hLeave line 1 blank to delete description");
        editdescline(st, lines, selected, redraw);
    }
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    bluebackground(st);
}

}  // namespace sysop
