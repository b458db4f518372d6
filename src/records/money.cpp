// Amounts in hundredths as text and as single-precision values; flag sets as
// letters.
#include "records/money.h"

namespace records {

std::string centstotext(Cents amount) {
    if (amount == 0) return "0.00";
    // Negative amounts have always been shown as their unsigned bit pattern.
    std::string digits = std::to_string(std::uint32_t(amount));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    digits.insert(digits.size() - 2, 1, '.');
    return digits;
}

float centstofloat(Cents amount) {
    float units = float(double(std::uint32_t(amount)) / 100.0);
    // The small addend keeps values such as 8.25 from landing just below the
    // exact hundredth when they are multiplied.
    return float(double(units) + 0.00001);
}

std::string flagletters(std::uint32_t flags) {
    std::string letters(26, ' ');
    for (int i = 0; i < 26; ++i)
        if (flags & (std::uint32_t(1) << i)) letters[std::size_t(i)] = char('A' + i);
    return letters;
}

}  // namespace records
