// Byte layout of the card holder's record in VORLAN.USR.
#include "records/accountrecord.h"

#include <algorithm>

#include "records/bytes.h"

namespace records {

// Reads a record at fixed offsets: status in bytes 0 to 3, text fields packed back to back from 4
// to 210, two 32-bit values at 211 and 215, one byte at 219, and the rest copied as reserved so
// that encode writes it back unchanged.
AccountRecord AccountRecord::decode(const std::uint8_t* b) {
    AccountRecord r;
    r.status = getu32(b + 0);
    r.alias = gettext(b + 4, 26);
    r.realname = gettext(b + 30, 41);
    r.street = gettext(b + 71, 41);
    r.city = gettext(b + 112, 21);
    r.state = gettext(b + 133, 5);
    r.zip = gettext(b + 138, 11);
    r.phone = gettext(b + 149, 15);
    r.cardtype = gettext(b + 164, 11);
    r.cardnumber = gettext(b + 175, 30);
    r.cardexpiry = gettext(b + 205, 6);
    r.validatedamount = geti32(b + 211);
    r.validationexpires = geti32(b + 215);
    r.northamerica = b[219];
    std::copy(b + 220, b + size, r.reserved.begin());
    return r;
}

std::uint32_t AccountRecord::peekstatus(const std::uint8_t* b) { return getu32(b + 0); }

// Returns a view into b itself, valid only while that buffer lives; it stops at the first NUL, or
// after all 26 bytes when there is none.
std::string_view AccountRecord::peekalias(const std::uint8_t* b) {
    const char* p = reinterpret_cast<const char*>(b + 4);
    std::size_t n = 0;
    while (n < 26 && p[n] != 0) ++n;
    return {p, n};
}

// These patch one field in place and leave the other bytes of the record as they are; a negative
// amount is stored as its 32-bit two's-complement pattern, -1 as 0xFFFFFFFF.
void AccountRecord::putstatus(std::uint8_t* b, std::uint32_t status) { putu32(b + 0, status); }
void AccountRecord::putvalidatedamount(std::uint8_t* b, std::int32_t cents) { putu32(b + 211, std::uint32_t(cents)); }
void AccountRecord::putvalidationexpires(std::uint8_t* b, std::int32_t seconds) {
    putu32(b + 215, std::uint32_t(seconds));
}

std::array<std::uint8_t, AccountRecord::size> AccountRecord::encode() const {
    std::array<std::uint8_t, size> out{};
    std::uint8_t* b = out.data();
    putu32(b + 0, status);
    puttext(b + 4, 26, alias);
    puttext(b + 30, 41, realname);
    puttext(b + 71, 41, street);
    puttext(b + 112, 21, city);
    puttext(b + 133, 5, state);
    puttext(b + 138, 11, zip);
    puttext(b + 149, 15, phone);
    // "Diner's Club" and "Carte Blanche" do not fit: they are stored cut.
    puttext(b + 164, 11, cardtype);
    puttext(b + 175, 30, cardnumber);
    puttext(b + 205, 6, cardexpiry);
    putu32(b + 211, std::uint32_t(validatedamount));
    putu32(b + 215, std::uint32_t(validationexpires));
    b[219] = northamerica;
    std::copy(reserved.begin(), reserved.end(), b + 220);
    return out;
}

}  // namespace records
