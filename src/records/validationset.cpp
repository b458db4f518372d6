// Byte layout of a validation set, VALSET.n.
#include "records/validationset.h"

#include <algorithm>

#include "records/bytes.h"

namespace records {

// The level, cost, days, credits and minutes are read as signed, so their stored bit patterns can
// decode as negative values.
ValidationSet ValidationSet::decode(const std::uint8_t* b) {
    ValidationSet s;
    s.setflags = getu16(b + 0);
    s.level = geti16(b + 2);
    std::copy(b + 4, b + 6, s.reserved1.begin());
    s.flagset1 = getu32(b + 6);
    s.flagset2 = getu32(b + 10);
    s.exemptions = getu32(b + 14);
    s.restrictions = getu32(b + 18);
    s.cost = geti32(b + 22);
    // The description takes all 50 bytes with no byte kept for a NUL: a 50-character text is
    // stored without one, and gettext still stops at 50.
    s.description = gettext(b + 26, 50);
    s.days = geti16(b + 76);
    s.flagset3 = getu32(b + 78);
    s.flagset4 = getu32(b + 82);
    s.credits = geti32(b + 86);
    s.minutes = geti32(b + 90);
    std::copy(b + 94, b + size, s.reserved2.begin());
    return s;
}

std::array<std::uint8_t, ValidationSet::size> ValidationSet::encode() const {
    std::array<std::uint8_t, size> out{};
    std::uint8_t* b = out.data();
    putu16(b + 0, setflags);
    // Signed fields are cast to unsigned with the same bit pattern, so decoding the bytes gives
    // back the signed value.
    putu16(b + 2, std::uint16_t(level));
    std::copy(reserved1.begin(), reserved1.end(), b + 4);
    putu32(b + 6, flagset1);
    putu32(b + 10, flagset2);
    putu32(b + 14, exemptions);
    putu32(b + 18, restrictions);
    putu32(b + 22, std::uint32_t(cost));
    puttext(b + 26, 50, description);
    putu16(b + 76, std::uint16_t(days));
    putu32(b + 78, flagset3);
    putu32(b + 82, flagset4);
    putu32(b + 86, std::uint32_t(credits));
    putu32(b + 90, std::uint32_t(minutes));
    // reserved1 and reserved2 go back to offsets 4 and 94, so the bytes that decode kept come back
    // unchanged.
    std::copy(reserved2.begin(), reserved2.end(), b + 94);
    return out;
}

std::string valsetdesctext(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        // This works like extdesctext but with ten blanks: {"x"} gives ten blanks and x, with no
        // CR LF after it.
        if (l.empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += std::string(10, ' ') + l;
    }
    return text;
}

}  // namespace records
