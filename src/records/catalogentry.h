// One catalog of the sister shopping door: a 300-byte entry of VEMPORIA.CAT,
// which holds catalogs 1, 2, ... one after another with no header.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace records {

//  offset size field
//    0    51   catname        NUL-terminated, at most 50 characters
//   51    51   question1
//  102    51   question2
//  153    51   question3
//  204     4   requiredflags  bit i: flag A+i of flag set 1
//  208     2   productcount   entries of INDEX.ccc
//  210     2   requiredlevel  0-99
//  212     2   minimumage     0-99
//  214    86   reserved       kept as read
struct CatalogEntry {
    static constexpr std::size_t size = 300;
    std::string catname;
    std::string question1, question2, question3;
    std::uint32_t requiredflags = 0;
    std::uint16_t productcount = 0;
    std::uint16_t requiredlevel = 0;
    std::uint16_t minimumage = 0;
    std::array<std::uint8_t, 86> reserved{};

    static CatalogEntry decode(const std::uint8_t* bytes);
    std::array<std::uint8_t, size> encode() const;
};

}  // namespace records
