// The invoice counter as the sysop utility reads and sets it. Doors take
// numbers from the same file under its exclusive open, so a number set here
// is the next one a door hands out.
#include "sysop/invoicenum.h"

#include "kit/shared.h"
#include "records/bytes.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

constexpr const char* INVOICEFILE = "INVOICE.NUM";

}  // namespace

void readinvoicenum(SysopState& st, std::int32_t& value)
{
    platform::File f = kit::nopen(st.kit, INVOICEFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        printcolor(st.kit, "Error opening invoice number file\r\n");
        return;
    }
    // A file shorter than 4 bytes reads as what it holds, the rest 0.
    std::uint8_t raw[4] = {};
    if (f.read(raw, sizeof raw) < 0) raw[0] = raw[1] = raw[2] = raw[3] = 0;
    std::int32_t read = records::geti32(raw);
    value = read <= 0 ? 1 : read;
}

void writeinvoicenum(SysopState& st, std::int32_t& value)
{
    if (value <= 0) value = 1;
    platform::File f = kit::nopen(st.kit, INVOICEFILE, platform::ACC_WRITE | platform::ACC_CREATE);
    if (!f) {
        printcolor(st.kit, "Error opening invoice number file\r\n");
        return;
    }
    std::uint8_t raw[4];
    records::putu32(raw, std::uint32_t(value));
    // On the disk before the screen shows it, as the door keeps its counter.
    if (!f.seek(0) || f.write(raw, sizeof raw) != long(sizeof raw) || !f.sync() || !f.close()) {
        printcolor(st.kit, "Error writing invoice number file\r\n");
    }
}

}  // namespace sysop
