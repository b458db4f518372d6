// Byte layout of a catalog entry of VEMPORIA.CAT.
#include "records/catalogentry.h"

#include <algorithm>

#include "records/bytes.h"

namespace records {

CatalogEntry CatalogEntry::decode(const std::uint8_t* b)
{
    CatalogEntry e;
    // Each text is read over its full 51 bytes, so a name stored with no NUL comes back as 51
    // characters, and encode then cuts it to 50.
    e.catname = gettext(b + 0, 51);
    e.question1 = gettext(b + 51, 51);
    e.question2 = gettext(b + 102, 51);
    e.question3 = gettext(b + 153, 51);
    e.requiredflags = getu32(b + 204);
    e.productcount = getu16(b + 208);
    e.requiredlevel = getu16(b + 210);
    e.minimumage = getu16(b + 212);
    // Bytes 214 to 299 are copied as they are, so an entry that is decoded and then encoded keeps
    // them unchanged.
    std::copy(b + 214, b + size, e.reserved.begin());
    return e;
}

std::array<std::uint8_t, CatalogEntry::size> CatalogEntry::encode() const
{
    // The array starts zero-filled, so the 51st byte of each text field stays a NUL.
    std::array<std::uint8_t, size> out{};
    std::uint8_t* b = out.data();
    // Texts of at most 50 characters keep their terminator.
    puttext(b + 0, 50, catname);
    puttext(b + 51, 50, question1);
    puttext(b + 102, 50, question2);
    puttext(b + 153, 50, question3);
    putu32(b + 204, requiredflags);
    putu16(b + 208, productcount);
    putu16(b + 210, requiredlevel);
    putu16(b + 212, minimumage);
    std::copy(reserved.begin(), reserved.end(), b + 214);
    return out;
}

}  // namespace records
