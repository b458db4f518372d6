// VEMPORIA.CFG: the sister shopping door's configuration, 27 text lines that
// the sysop utility writes and that door reads when it starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/money.h"

namespace records {

// One shipping method: a first charge for the first ounces, then a charge
// for every further step of ounces. An empty name is a method not in use.
struct ShipMethod {
    std::string methodname;  // at most 36 characters
    std::int32_t firstounces = 0;
    Cents firstcost = 0;
    std::int32_t extraounces = 0;
    Cents extracost = 0;
};

//  line    content          written  read at most
//  1       taxrate          %d       10
//  2       taxstate         %s        2
//  3       options          %d        5
//  4       chargedesc       %s       40
//  5       chargepercent    %d        5
//  6       permanentorders  %d        5
//  7       codcost          %ld      10
//  8+5k    methodname       %s       36   (k = 0..3, method k+1)
//  9+5k    firstcost        %ld      10
//  10+5k   firstounces      %ld      10
//  11+5k   extracost        %ld      10
//  12+5k   extraounces      %ld      10
// Every line ends in CR LF. Numbers are read as the decimal number at the
// line's start; amounts are in hundredths.
struct ShopConfig {
    std::int16_t taxrate = 775;  // hundredths of a percent
    std::string taxstate = "CA";
    std::uint16_t options = 6;  // OPT_* card bits and OPT_CALLOUT, as VBOOTH.CFG has them
    std::string chargedesc = "None";
    std::int16_t chargepercent = 0;  // hundredths of a percent
    std::uint16_t permanentorders = 0;
    Cents codcost = 0;
    std::array<ShipMethod, 4> shipmethods;

    static constexpr int lines = 27;

    // Reads the file's text over this configuration, line by line. A file
    // that ends before line 7 leaves the C.O.D. cost 0 and the shipping
    // methods as they were; any other line missing at the end keeps its
    // field as it was.
    void read(std::string_view text);
    // The file's bytes.
    std::string format() const;
};

}  // namespace records
