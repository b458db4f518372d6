// Screening of phone numbers, card numbers and expiration dates, the sysop's
// trashcan files BADPHONE.FIL and BADCARD.FIL, and VERROR.LOG.
#include "door/screening.h"

#include <cerrno>
#include <cstring>

#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/system.h"
#include "records/doorconfig.h"
#include "records/text.h"

namespace door {

namespace {

bool isdigitbyte(unsigned char c) { return c >= '0' && c <= '9'; }

// The lines of a trashcan file as the sysop's editor left them, each cut the
// way configuration lines are (50 characters, up to a TAB, no trailing
// blanks). False when the file exists but cannot be opened.
bool readtrashcan(DoorState& st, const char* name, std::vector<std::string>& lines) {
    platform::File file = kit::nopen(st.kit, name, platform::ACC_READ);
    if (!file) return false;
    std::string text;
    platform::TextReader reader(file);
    for (int c; (c = reader.get()) >= 0;) text.push_back(char(c));
    file.close();
    std::size_t pos = 0;
    while (pos < text.size()) lines.push_back(records::readcfgline(text, pos, 50));
    return true;
}

}  // namespace

bool phonerule(std::string& phone) {
    if (phone.size() < 10) return false;
    std::string digits;
    for (unsigned char c : phone) {
        // Letters (and most punctuation above them) make no phone number;
        // blanks, dashes, brackets, dots and the like are layout.
        if (c >= 65 && c <= 127) return false;
        if (isdigitbyte(c)) digits.push_back(char(c));
    }
    if (digits.size() == 10) phone = digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
    // Information, emergency and toll-free or premium numbers reach no card holder.
    std::string_view area = std::string_view(phone).substr(0, 3);
    if (area == "411" || area == "911" || area == "800" || area == "900") return false;
    std::string_view exchange = std::string_view(phone).substr(4, 3);
    if (exchange == "411" || exchange == "911" || exchange == "555" || exchange == "976") return false;
    return true;
}

int checkphone(DoorState& st) {
    std::string& phone = st.account.phone;
    if (!phonerule(phone)) return 0;
    if (kit::fileexists("BADPHONE.FIL")) {
        std::vector<std::string> lines;
        if (!readtrashcan(st, "BADPHONE.FIL", lines)) {
            kit::printdirect(st.kit, "\r\nError opening phone trashcan file\r\n");
            return 0;
        }
        for (const std::string& line : lines) {
            if (records::sameletters(line, phone)) return 0;
        }
    }
    return 1;
}

std::string digitsof(std::string_view text) {
    std::string digits;
    for (unsigned char c : text) {
        if (isdigitbyte(c)) digits.push_back(char(c));
    }
    return digits;
}

namespace {

// Luhn modulus 10 over the digits: the first digit when the last one is the
// right check digit, else 0 (so a number starting with 0 never passes).
int luhnfirst(const std::string& digits) {
    std::size_t n = digits.size();
    int sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        int d = digits[i] - '0';
        // Every second digit going left from the check digit is doubled.
        if ((n - 1 - i) % 2 == 1) {
            d *= 2;
            if (d >= 10) d -= 9;
        }
        sum += d;
    }
    int check = 10 - sum % 10;
    if (check == 10) check = 0;
    if (digits[n - 1] - '0' != check) return 0;
    return digits[0] - '0';
}

bool cardshapeok(std::string_view card) { return card.size() >= 12 && !digitsof(card).empty(); }

}  // namespace

bool cardcharsok(std::string_view card) {
    for (unsigned char c : card)
        if (!isdigitbyte(c) && c != ' ' && c != '-') return false;
    return true;
}

int cardrule(std::string& card) {
    if (!cardshapeok(card)) return 0;
    std::string digits = digitsof(card);
    if (digits.size() == 13) {
        card = digits.substr(0, 4) + "-" + digits.substr(4, 3) + "-" + digits.substr(7, 3) + "-" + digits.substr(10);
    } else if (digits.size() == 16) {
        card = digits.substr(0, 4) + "-" + digits.substr(4, 4) + "-" + digits.substr(8, 4) + "-" + digits.substr(12);
    }
    return luhnfirst(digits);
}

int checkcard(DoorState& st) {
    std::string& card = st.account.cardnumber;
    // Whatever else a card number held would travel to the authoriser in
    // the callout request (a comma adds fields there), so it is refused
    // even where /NOCHECK skips the number checks.
    if (!cardcharsok(card)) return 0;
    if (st.nocheck) return 1;
    if (!cardshapeok(card)) return 0;
    if (kit::fileexists("BADCARD.FIL")) {
        std::vector<std::string> lines;
        if (!readtrashcan(st, "BADCARD.FIL", lines)) {
            kit::printdirect(st.kit, "Error opening card trashcan file\r\n");
            return 0;
        }
        // Compared digit for digit, so the sysop may list numbers with or
        // without separators.
        std::string digits = digitsof(card);
        for (const std::string& line : lines) {
            if (digitsof(line) == digits) return 0;
        }
    }
    return cardrule(card);
}

std::string maskcardnumber(std::string_view text) {
    std::size_t total = digitsof(text).size();
    std::size_t firstkept = total <= 10 ? 0 : 6;
    std::size_t lastkept = total >= 4 ? total - 4 : 0;
    std::string masked(text);
    std::size_t k = 0;
    for (char& c : masked) {
        if (!isdigitbyte(c)) continue;
        if (!(k < firstkept || k >= lastkept)) c = '*';
        ++k;
    }
    return masked;
}

void logbadcard(DoorState& st) {
    // A usable card number never goes into a log: the sysop sees who tried
    // and which card it roughly was.
    std::string record = "INVALID CARD NUMBER ATTEMPT!\r\n";
    record += "     User Name  : " + st.kit.session.callername + " (" + st.account.realname + ")\r\n";
    record += "     Card Number: " + maskcardnumber(st.account.cardnumber) + "\r\n";

    errno = 0;
    platform::File log =
        kit::nopen(st.kit, "VERROR.LOG", platform::ACC_WRITE | platform::ACC_CREATE | platform::ACC_APPEND);
    if (!log) {
        int error = errno;
        kit::printdirect(st.kit, "Couldn't open error log!\r\n");
        kit::printdirect(st.kit, "ERROR = %s\r\n", std::strerror(error));
        return;
    }
    // One write, so records of several nodes never interleave; a write that
    // fails half way is taken back, so the log holds whole records only.
    std::int64_t before = log.size();
    if (log.write(record) != long(record.size()) && before >= 0) log.truncate(before);
    log.close();
}

std::string formatexpiry(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 2) out.push_back('/');
        if (isdigitbyte(text[i])) out.push_back(text[i]);
    }
    return out;
}

long expirymonthvalue(std::string_view text, long* month, long* year) {
    long mm = records::leadingnumber(text);
    long yy = text.size() > 3 ? records::leadingnumber(text.substr(3)) : 0;
    if (month) *month = mm;
    if (year) *year = yy;
    return records::fullyear(yy) * 12 + mm;
}

bool expiryentryok(std::string_view text, long currentmonth) {
    long mm = 0, yy = 0;
    long value = expirymonthvalue(text, &mm, &yy);
    if (mm == 0 || yy == 0) return false;
    return value >= currentmonth;
}

bool expirypast(std::string_view text, long currentmonth) { return expirymonthvalue(text) < currentmonth; }

long currentmonthvalue(DoorState& st) {
    std::tm now = platform::localtimeof(st.kit.clock ? st.kit.clock->now() : platform::nowseconds());
    return long(now.tm_year + 1900) * 12 + (now.tm_mon + 1);
}

}  // namespace door
