// VBOOTH.CFG: the door configuration, twelve text lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "records/text.h"

namespace records {

using Cents = std::int32_t;

struct DoorConfig {
    std::int16_t taxrate = 0;  // hundredths of a percent
    std::string taxstate;
    Cents creditcost = 50;
    Cents minpurchase = 1000;
    Cents maxinstant = 2000;
    Cents defaultvalidation = 10000;
    Cents minutecost = 1;
    std::int32_t minutesperblock = 0;
    std::int32_t creditbase = 1024;
    std::int32_t blocksize = 1024;
    std::uint16_t options = 7;
    std::uint16_t options2 = 0;

    // Parses the text of the file (CR LF or CR CR LF line ends). Missing
    // lines read as empty text, which is 0. The sysop utility trims its
    // lines its own way (Trim::lowandhigh).
    static DoorConfig parse(std::string_view text, Trim trim = Trim::low);
    // The file's bytes as the sysop utility writes them (CR LF line ends).
    std::string format() const;
};

enum : std::uint16_t {
    OPT_VISA = 0x0001,
    OPT_MASTERCARD = 0x0002,
    OPT_AMEX = 0x0004,
    OPT_OPTIMA = 0x0008,
    OPT_DISCOVER = 0x0010,
    OPT_DINERS = 0x0020,
    OPT_CARTEBLANCHE = 0x0040,
    OPT_CALLOUT = 0x0080,
    OPT_NOVALIDATION = 0x0100,
    OPT_BANKCARD = 0x0200,
};

enum : std::uint16_t {
    OPT2_UNVALIDATEDCREDITS = 0x0001,
    OPT2_PERMINVOICE = 0x0002,
};

// One line of a configuration text: at most n characters kept, cut at the
// first TAB, trailing characters of code 32 and below stripped (with
// Trim::lowandhigh, 128-255 too). `pos` walks through `text` line by line (a
// line is read up to 255 characters).
std::string readcfgline(std::string_view text, std::size_t& pos, std::size_t n, Trim trim = Trim::low);

// Amount rule: integer at the start × 100 + the integer after the first ".".
Cents parseamount(std::string_view text);

}  // namespace records
