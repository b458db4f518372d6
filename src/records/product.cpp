// Byte layouts of the product files.
#include "records/product.h"

#include "records/bytes.h"

namespace records {

// The texts are read at their full 51 and 9 bytes, while encode writes at most 50 and 8, which
// keeps bytes 50 and 59 as NULs.
ProductRecord ProductRecord::decode(const std::uint8_t* b)
{
    ProductRecord p;
    p.prodname = gettext(b + 0, 51);
    p.ripname = gettext(b + 51, 9);
    p.price = geti32(b + 60);
    p.weight = geti32(b + 64);
    p.taxable = b[68];
    // The quantity is signed, so a stored 0xFFFF reads as -1, which means unlimited.
    p.quantity = geti16(b + 69);
    return p;
}

std::array<std::uint8_t, ProductRecord::size> ProductRecord::encode() const
{
    std::array<std::uint8_t, size> out{};
    std::uint8_t* b = out.data();
    puttext(b + 0, 50, prodname);
    puttext(b + 51, 8, ripname);
    putu32(b + 60, std::uint32_t(price));
    putu32(b + 64, std::uint32_t(weight));
    b[68] = taxable;
    putu16(b + 69, std::uint16_t(quantity));
    return out;
}

std::vector<std::uint16_t> decodeindex(std::string_view bytes)
{
    // Integer division drops a trailing odd byte: 5 bytes give 2 slots.
    std::vector<std::uint16_t> slots(bytes.size() / 2);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = getu16(p + 2 * i);
    return slots;
}

std::string encodeindex(const std::vector<std::uint16_t>& slots)
{
    std::string out(slots.size() * 2, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    for (std::size_t i = 0; i < slots.size(); ++i) putu16(p + 2 * i, slots[i]);
    return out;
}

std::string extdesctext(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        // Empty lines are dropped and the separator goes only between kept lines, so {"a", "",
        // "b"} gives 12 blanks and a, CR LF, then 12 blanks and b.
        if (line.empty()) continue;
        if (!out.empty()) out += "\r\n";
        out += "            " + line;
    }
    return out;
}

bool isplainripname(std::string_view name)
{
    // Letters of either case pass, since case is not changed here; an empty name fails, and so
    // does a name of 9 or more characters.
    if (name.empty() || name.size() > 8) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace records
