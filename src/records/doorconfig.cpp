// Reading and writing VBOOTH.CFG, the twelve-line door configuration.
#include "records/doorconfig.h"

#include <cstdint>

#include "records/money.h"
#include "records/text.h"

namespace records {

std::string readcfgline(std::string_view text, std::size_t& pos, std::size_t n, Trim trim) {
    // One line as a 256-byte line buffer takes it: up to 255 bytes, through
    // the line feed. A longer line goes on in the next read.
    std::size_t start = pos;
    while (pos < text.size() && pos - start < 255) {
        if (text[pos++] == '\n') break;
    }
    std::string line(text.substr(start, pos - start));
    // A NUL ends the text as it would end a C string.
    line = line.substr(0, line.find('\0'));
    if (line.size() > n) line.resize(n);
    return std::string(trimmed(line, trim));
}

Cents parseamount(std::string_view text) {
    // Units × 100 plus whatever integer follows the point, in 32-bit
    // arithmetic: "12.05" is 1205, "12.5" is 1205 too, "-1.50" is -50.
    std::uint32_t value = std::uint32_t(leadingnumber(text)) * 100u;
    std::size_t point = text.find('.');
    if (point != std::string_view::npos) value += std::uint32_t(leadingnumber(text.substr(point + 1)));
    return Cents(value);
}

DoorConfig DoorConfig::parse(std::string_view text, Trim trim) {
    std::size_t pos = 0;
    auto line = [&](std::size_t n) { return readcfgline(text, pos, n, trim); };
    DoorConfig c;
    c.taxrate = std::int16_t(leadingnumber(line(10)));
    c.taxstate = line(2);
    c.creditcost = parseamount(line(10));
    c.minpurchase = parseamount(line(10));
    c.maxinstant = parseamount(line(10));
    c.defaultvalidation = parseamount(line(10));
    c.minutecost = parseamount(line(10));
    c.minutesperblock = leadingnumber(line(10));
    c.creditbase = leadingnumber(line(10));
    c.blocksize = leadingnumber(line(10));
    c.options = std::uint16_t(leadingnumber(line(10)));
    c.options2 = std::uint16_t(leadingnumber(line(10)));
    return c;
}

std::string DoorConfig::format() const {
    std::string out;
    auto add = [&](const std::string& s) { out += s + "\r\n"; };
    add(std::to_string(taxrate));
    add(taxstate);
    add(centstotext(creditcost));
    add(centstotext(minpurchase));
    add(centstotext(maxinstant));
    add(centstotext(defaultvalidation));
    add(centstotext(minutecost));
    add(std::to_string(minutesperblock));
    add(std::to_string(creditbase));
    add(std::to_string(blocksize));
    add(std::to_string(options));
    add(std::to_string(options2));
    return out;
}

}  // namespace records
