// The sister shopping door's products: the 71-byte slots of CATALOG.ccc, the
// order file INDEX.ccc and the text of an extended description
// EXTENDED\ccpppp.EXT.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/money.h"

namespace records {

//  offset size field
//    0    51   prodname   NUL-terminated, at most 50; first byte 0: a free slot
//   51     9   ripname    picture RIP\name.RIP without extension, upper case
//   60     4   price      cents
//   64     4   weight     ounces
//   68     1   taxable    1 taxable, 0 not
//   69     2   quantity   -1 unlimited, else 0-32000
struct ProductRecord {
    static constexpr std::size_t size = 71;
    std::string prodname = "Product Description";
    std::string ripname;
    Cents price = 0;
    std::int32_t weight = 0;
    std::uint8_t taxable = 1;
    std::int16_t quantity = -1;

    static ProductRecord decode(const std::uint8_t* bytes);
    std::array<std::uint8_t, size> encode() const;
    // A slot whose first byte is 0 holds no product.
    static bool isfree(const std::uint8_t* bytes) { return bytes[0] == 0; }
};

// INDEX.ccc: the slot numbers in the order the products are shown, 16 bits
// each, no header. A trailing odd byte is not a slot.
std::vector<std::uint16_t> decodeindex(std::string_view bytes);
std::string encodeindex(const std::vector<std::uint16_t>& slots);

// An extended description as its file holds it: every non-empty line as 12
// blanks and its text, CR LF between lines, none after the last.
std::string extdesctext(const std::vector<std::string>& lines);
// A picture name the files may carry: 1 to 8 letters, digits, "_" or "-".
bool isplainripname(std::string_view name);

}  // namespace records
