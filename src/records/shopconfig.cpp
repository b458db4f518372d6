// The text of VEMPORIA.CFG, line by line.
#include "records/shopconfig.h"

#include <cstdio>

#include "records/doorconfig.h"
#include "records/text.h"

namespace records {

void ShopConfig::read(std::string_view text)
{
    // Each readcfgline call moves pos past one line, so the calls below must come in the same
    // order as the lines of the file.
    std::size_t pos = 0;
    // A line that is not there leaves its field alone.
    auto line = [&](std::size_t n, auto&& take) {
        if (pos >= text.size()) return;
        // Every line is cut to n characters, cut at its first TAB and stripped of trailing bytes
        // 0-32 and 128-255 before its field sees it.
        take(readcfgline(text, pos, n, Trim::lowandhigh));
    };
    line(10, [&](const std::string& l) { taxrate = std::int16_t(leadingnumber(l)); });
    line(2, [&](const std::string& l) { taxstate = l; });
    line(5, [&](const std::string& l) { options = std::uint16_t(leadingnumber(l)); });
    line(40, [&](const std::string& l) { chargedesc = l; });
    line(5, [&](const std::string& l) { chargepercent = std::int16_t(leadingnumber(l)); });
    line(5, [&](const std::string& l) { permanentorders = std::uint16_t(leadingnumber(l)); });
    if (pos >= text.size()) {
        // The file of an older version ends here: no C.O.D. cost, and the
        // shipping methods stay as they were.
        codcost = 0;
        return;
    }
    line(10, [&](const std::string& l) { codcost = leadingnumber(l); });
    for (ShipMethod& m : shipmethods) {
        line(36, [&](const std::string& l) { m.methodname = l; });
        line(10, [&](const std::string& l) { m.firstcost = leadingnumber(l); });
        line(10, [&](const std::string& l) { m.firstounces = leadingnumber(l); });
        line(10, [&](const std::string& l) { m.extracost = leadingnumber(l); });
        line(10, [&](const std::string& l) { m.extraounces = leadingnumber(l); });
    }
}

std::string ShopConfig::format() const
{
    std::string out;
    // Negative numbers are written with a minus sign, which leadingnumber reads back. Texts are
    // written whole, so a chargedesc longer than 40 characters reads back cut to 40, and a
    // taxstate longer than 2 reads back cut to 2.
    auto number = [&](long v) { out += std::to_string(v) + "\r\n"; };
    auto text = [&](const std::string& t) { out += t + "\r\n"; };
    number(taxrate);
    text(taxstate);
    number(options);
    text(chargedesc);
    number(chargepercent);
    number(permanentorders);
    // The C.O.D. cost is always written, so a file written here never takes the early return in
    // read.
    number(codcost);
    for (const ShipMethod& m : shipmethods) {
        text(m.methodname);
        number(m.firstcost);
        number(m.firstounces);
        number(m.extracost);
        number(m.extraounces);
    }
    return out;
}

}  // namespace records
