// U: user account maintenance: the card holders of VORLAN.USR.
#include "sysop/accounts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/system.h"
#include "records/text.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

using records::AccountRecord;

constexpr const char* ACCOUNTFILE = "VORLAN.USR";
constexpr std::int64_t RECSIZE = AccountRecord::size;
// Validating a card holder opens the allowance for 30 days.
constexpr std::int32_t VALIDATIONDAYS = 30 * 24 * 60 * 60;

// The record box and its highlight bar: lines 1-3 are screen rows 18-20.
constexpr int BARCOL = 18, BARWIDTH = 48;
constexpr int FIRSTBARLINE = 7;

using Raw = std::array<std::uint8_t, AccountRecord::size>;

[[noreturn]] void cannotopen(SysopState& st) { endwith(st, "Error opening user data file\r\n", 0); }

void nosuchuser(SysopState& st)
{
    printcolor(st.kit, "\r\n\x01h\x01rNo such user number!\r\n");
    kit::pagepause(st.kit);
}

// Record `number` as the open file holds it now; false unless all of it is there.
bool readrecord(platform::File& f, std::int32_t number, Raw& raw)
{
    std::int64_t at = std::int64_t(number - 1) * RECSIZE;
    return number >= 1 && f.size() >= at + RECSIZE && f.seek(at) && f.read(raw.data(), raw.size()) == long(raw.size());
}

bool writerecord(platform::File& f, std::int32_t number, const Raw& raw)
{
    return f.seek(std::int64_t(number - 1) * RECSIZE) && f.write(raw.data(), raw.size()) == long(raw.size());
}

// Writes the record and flushes it to the disk, closing the file. A record
// written part way, or not known to be on the disk, is put back as it was,
// so that it is never half the sysop's and half what a door left.
bool writeorputback(SysopState& st, platform::File& f, std::int32_t number, const Raw& raw, const Raw& old)
{
    if (writerecord(f, number, raw) && f.sync() && f.close()) return true;
    if (!f.valid()) f = kit::nopen(st.kit, ACCOUNTFILE, platform::ACC_READWRITE);
    if (f && writerecord(f, number, old)) f.sync();
    f.close();
    printcolor(st.kit, "\r\n\x01h\x01rError writing user data file\r\n");
    kit::pagepause(st.kit);
    return false;
}

// A card holder's text as the screen shows it: control bytes as blanks, so
// that none of them is taken for a colour code or moves the fields after it.
std::string shown(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

struct AccountScreen {
    AccountMemory acct;
    std::int32_t number = 1;
    int line = 1;  // 1 validated, 2 amount, 3 expiration
};

void drawstatus(SysopState& st, const AccountMemory& acct)
{
    bool deleted = acct.record.status & records::ACCT_DELETED;
    printat(st, 11, 48, "\x01y[Status: \x01r%s\x01y]", deleted ? "DELETED" : "ACTIVE ");
}

// The current record read afresh and shown, with the bar on the selected line.
void display(SysopState& st, AccountScreen& as)
{
    acctload(st, as.acct, as.number, false);
    const AccountRecord& r = as.acct.record;
    char heading[64];
    std::snprintf(heading, sizeof heading, "Account #%ld of %ld", long(as.number), long(st.accountcount));
    printat(st, 11, 19, "\x01h\x01y[\x01m%-25s\x01y]", heading);
    drawstatus(st, as.acct);
    printat(st, 12, 19, "\x01" "bAlias :\x01" "c%-25.25s", shown(r.alias).c_str());
    printat(st, 13, 19, "\x01" "bName  :\x01" "c%-40.40s", shown(r.realname).c_str());
    printat(st, 14, 19, "\x01" "bAddr  :\x01" "c%-40.40s", shown(r.street).c_str());
    printat(st, 15, 19, "\x01" "b       \x01" "c%-20.20s, %-5.5s %-10.10s", shown(r.city).c_str(),
            shown(r.state).c_str(), shown(r.zip).c_str());
    printat(st, 16, 19, "\x01" "bPhone #\x01" "c%-15.15s", shown(r.phone).c_str());
    printat(st, 17, 19, "\x01" "bCard  #\x01" "c%-19.19s %-10.10s Exp.%-5.5s", shown(r.cardnumber).c_str(),
            shown(r.cardtype).c_str(), shown(r.cardexpiry).c_str());
    printat(st, 18, 19, "\x01y\x01hValidated Cardholder ? %s", (r.status & records::ACCT_VALIDATED) ? "Yes" : "No ");
    printat(st, 19, 19, "\x01y\x01hAmount Validated For : $%s         ", centstotext(r.validatedamount).c_str());
    printat(st, 20, 19, "\x01y\x01hValidation Expiration: %8.8s", datetext(r.validationexpires).c_str());
    movebar(st, BARCOL, BARWIDTH, as.line + FIRSTBARLINE, as.line + FIRSTBARLINE);
}

// The prompt of an edited line over the line itself, and the cursor after
// it on the rest of the line, cleared.
void editprompt(SysopState& st, int row, int col, const char* prompt)
{
    printat(st, row, 18, "\x01" "c\x01h%s", prompt);
    kit::TextScreen& s = st.screen();
    kit::gotoxy(s, col - s.window.left + 1, row - s.window.top + 1);
    kit::clreol(s);
}

// ENTER on the selected line, on `r`: what the sysop changed.
unsigned editselected(SysopState& st, int line, AccountRecord& r)
{
    switch (line) {
        case 1:
            // Either way the bit goes, the expiration moves 30 days ahead.
            r.status ^= records::ACCT_VALIDATED;
            r.validationexpires = std::int32_t(std::uint32_t(st.kit.clock->now() + VALIDATIONDAYS));
            return ACCTSET_VALIDATED | ACCTSET_EXPIRES;
        case 2:
            editprompt(st, 19, 43, " Amount Validated For : $");
            return editamount(st, r.validatedamount, 7) ? unsigned(ACCTSET_AMOUNT) : 0u;
        default: {
            editprompt(st, 20, 42, " Validation Expiration: ");
            char buf[16];
            std::snprintf(buf, sizeof buf, "%8.8s", datetext(r.validationexpires).c_str());
            std::string text = buf;
            if (editfield(st, text, 8, EF_FIELD) == 0 || text == buf) return 0;
            std::optional<std::int32_t> date = parsedate(text);
            if (!date || *date == r.validationexpires) return 0;
            r.validationexpires = *date;
            return ACCTSET_EXPIRES;
        }
    }
}

}  // namespace

void acctload(SysopState& st, AccountMemory& acct, std::int32_t number, bool toggle)
{
    if (number < 0) return;
    if (!kit::fileexists(ACCOUNTFILE)) {
        // Gone since the screen began: nothing shown is on file any more.
        if (number > 0) acct.number = 0;
        return;
    }
    // DEL flips the bit of the record as the file holds it, not as it was
    // shown: read and written within one exclusive open.
    platform::File f = kit::nopen(st.kit, ACCOUNTFILE, toggle ? platform::ACC_READWRITE : platform::ACC_READ);
    if (!f) cannotopen(st);
    st.accountcount = std::int32_t(std::min<std::int64_t>(f.size() / RECSIZE, INT32_MAX));
    if (number == 0) return;
    Raw raw;
    if (st.accountcount < number || !readrecord(f, number, raw)) {
        f.close();
        acct.number = 0;
        nosuchuser(st);
        return;
    }
    if (toggle) {
        Raw old = raw;
        AccountRecord::putstatus(raw.data(), AccountRecord::peekstatus(raw.data()) ^ records::ACCT_DELETED);
        if (!writeorputback(st, f, number, raw, old)) raw = old;
    }
    f.close();
    acct.record = AccountRecord::decode(raw.data());
    for (std::string* text : {&acct.record.realname, &acct.record.street, &acct.record.city, &acct.record.zip,
                              &acct.record.cardnumber})
        trimright(*text);
    acct.number = number;
}

void acctsave(SysopState& st, const AccountMemory& acct, std::int32_t number, unsigned changed)
{
    if (changed == 0 || acct.number != number) return;
    platform::File f = kit::nopen(st.kit, ACCOUNTFILE, platform::ACC_READWRITE);
    if (!f) cannotopen(st);
    // The record as it is now: a door may have saved a purchase or new card
    // data into it since it was shown, and that stays.
    Raw raw;
    if (!readrecord(f, number, raw)) {
        f.close();
        nosuchuser(st);
        return;
    }
    Raw old = raw;
    const AccountRecord& r = acct.record;
    if (changed & ACCTSET_VALIDATED) {
        std::uint32_t status = AccountRecord::peekstatus(raw.data()) & ~std::uint32_t(records::ACCT_VALIDATED);
        AccountRecord::putstatus(raw.data(), status | (r.status & records::ACCT_VALIDATED));
    }
    if (changed & ACCTSET_AMOUNT) AccountRecord::putvalidatedamount(raw.data(), r.validatedamount);
    if (changed & ACCTSET_EXPIRES) AccountRecord::putvalidationexpires(raw.data(), r.validationexpires);
    writeorputback(st, f, number, raw, old);
}

std::string datetext(std::int32_t seconds)
{
    if (seconds == 0) return "01/01/80";
    std::tm t = platform::localtimeof(seconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100);
    return buf;
}

std::optional<std::int32_t> parsedate(std::string_view text)
{
    text = records::trimmed(text);
    auto digits = [&](std::size_t at) -> int {
        char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        return (a - '0') * 10 + (b - '0');
    };
    if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
    int month = digits(0), day = digits(3), yy = digits(6);
    if (month < 1 || day < 1 || yy < 0) return std::nullopt;
    std::optional<std::int64_t> at = platform::localmidnight(int(records::fullyear(yy)), month, day);
    if (!at || *at < INT32_MIN || *at > INT32_MAX) return std::nullopt;
    return std::int32_t(*at);
}

void accountscreen(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    if (!kit::fileexists(ACCOUNTFILE)) {
        clearregion(st, 1, 10, 80, 25, ATTR_SCREEN);
        printcolor(st.kit, "\x01h\x01rNo user file exists!\r\n");
        kit::pagepause(st.kit);
        kit::clrscr(s);
        return;
    }

    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01hUser Account Maintenance");
    printcentered(st, 4, "\x01" "cDEL\x01" "b UN/Delete Highlighted Account");
    printcentered(st, 5, "\x01" "cESC\x01" "b Quit to Main Menu");
    printcentered(st, 6,
                  "\x01" "bUse the \x01" "cUP\x01" "b and \x01" "cDOWN\x01" "b arrow keys to move through the "
                  "options");
    printcentered(st, 7,
                  "\x01" "bUse the \x01" "cLEFT\x01" "b and \x01" "cRIGHT\x01" "b arrow keys to switch user "
                  "accounts");
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(s, ATTR_EDITED);
    framebox(st, 17, 11, 66, 22);
    clearwindow(st);

    AccountScreen as;
    display(st, as);
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            switch (key) {
                case SCAN_UP:
                case SCAN_DOWN: {
                    int next = barstep(key, as.line, 1, 3);
                    movebar(st, BARCOL, BARWIDTH, as.line + FIRSTBARLINE, next + FIRSTBARLINE);
                    as.line = next;
                    break;
                }
                // Every change was written at its ENTER, so leaving a record
                // writes nothing: a purchase a door saves meanwhile stays.
                case SCAN_LEFT:
                    as.number = as.number <= 1 ? std::max(st.accountcount, std::int32_t(1)) : as.number - 1;
                    display(st, as);
                    break;
                case SCAN_RIGHT:
                    as.number = as.number >= st.accountcount ? 1 : as.number + 1;
                    display(st, as);
                    break;
                case SCAN_DEL:
                    acctload(st, as.acct, as.number, true);
                    drawstatus(st, as.acct);
                    break;
                default: break;
            }
            continue;
        }
        if (key == 'Q' || key == 27) break;
        if (key == 13) {
            // The edit goes to the file, and the screen shows the file
            // again: an edit that could not be written never shows as if
            // it had been. A record that could not be read is not edited.
            if (as.acct.number == as.number) {
                AccountMemory edited = as.acct;
                acctsave(st, edited, as.number, editselected(st, as.line, edited.record));
            }
            display(st, as);
        }
    }
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(s, std::uint8_t((s.attr & 0x0F) | ATTR_EDITED));
}

}  // namespace sysop
