// Amounts in hundredths, as text and as single-precision values, and flag sets
// as letters.
#pragma once

#include <cstdint>
#include <string>

namespace records {

using Cents = std::int32_t;

// "0.00" for 0; otherwise the digits of the unsigned 32-bit pattern with a
// point before the last two, no units digit below 1.00 (50 gives ".50").
std::string centstotext(Cents amount);
// Single-precision amount / 100, plus 0.00001.
float centstofloat(Cents amount);
// 26 characters: position i holds 'A' + i when bit i is set, else a blank.
std::string flagletters(std::uint32_t flags);

}  // namespace records
