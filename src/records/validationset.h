// One 128-byte validation set, VALSET.n, and the text of its extended
// description, VALSETD.n.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace records {

//  offset size field
//   0     2   setflags      SET_* bits
//   2     2   level
//   4     2   reserved
//   6     4   flagset1
//  10     4   flagset2
//  14     4   exemptions
//  18     4   restrictions
//  22     4   cost          cents, without tax
//  26    50   description
//  76     2   days
//  78     4   flagset3
//  82     4   flagset4
//  86     4   credits
//  90     4   minutes
//  94    34   reserved
struct ValidationSet {
    static constexpr std::size_t size = 128;
    std::uint16_t setflags = 0;
    std::int16_t level = 0;
    std::uint32_t flagset1 = 0, flagset2 = 0, exemptions = 0, restrictions = 0;
    std::int32_t cost = 0;
    std::string description;
    std::int16_t days = 0;
    std::uint32_t flagset3 = 0, flagset4 = 0;
    std::int32_t credits = 0;
    std::int32_t minutes = 0;
    // Bytes 4-5 and 94-127, kept as read.
    std::array<std::uint8_t, 2> reserved1{};
    std::array<std::uint8_t, 34> reserved2{};

    static ValidationSet decode(const std::uint8_t* bytes);
    std::array<std::uint8_t, size> encode() const;
};

enum : std::uint16_t {
    SET_UNVALIDATED = 0x0001,
    SET_INUSE = 0x0002,
};

// VALSETD.n, the extended description of a set: each non-empty line as ten
// blanks and its text, CR LF between lines and none after the last.
std::string valsetdesctext(const std::vector<std::string>& lines);

}  // namespace records
