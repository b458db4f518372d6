// The order table on the caller's screen and in the invoice files. The same
// lines and totals feed both, so the caller confirms what is invoiced.
#include "door/invoice.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "door/tax.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/system.h"
#include "records/money.h"

namespace door {

namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Amounts print through centstotext; the totals have been kept within 32
// bits by the purchase screens.
std::string amount(std::int64_t cents) { return records::centstotext(Cents(std::uint32_t(std::uint64_t(cents)))); }

// A record's text field, at most its width on file: a field that filled its
// width had no terminator and must not run into the next one.
std::string field(const std::string& text, std::size_t width) {
    std::string t = text.substr(0, text.find('\0'));
    if (t.size() > width) t.resize(width);
    return t;
}

// The table lines shared by the screen and the invoice (invoice lines 11 and 12).
std::string tableline(const OrderLine& l) {
    if (l.setnumber != 0)
        return format("\r\n001 Instant Validation Set #%d", l.setnumber) + blanks(27) +
               format("%9s  %9s", amount(l.price).c_str(), amount(l.total).c_str());
    return format("\r\n%3.3lld %-50.50s  %9s  %9s", static_cast<long long>(l.quantity), l.description.c_str(),
                  amount(l.price).c_str(), amount(l.total).c_str());
}

std::string headings() { return "\r\n\r\nQty Description" + blanks(41) + "Price Ea." + blanks(4) + "Total"; }
std::string dashes() {
    return "\r\n--- " + std::string(50, '-') + blanks(2) + std::string(9, '-') + blanks(2) + std::string(9, '-');
}
std::string subtotalline(const DoorState& ds, const OrderTotals& t) {
    return "\r\n\r\n\r\n\r\n" + blanks(56) + format("Sub-Total %c%9s", ds.currencychar, amount(t.subtotal).c_str());
}
std::string taxline(const DoorState& ds, const OrderTotals& t) {
    return "\r\n" + blanks(62) + format("Tax %c%9s", ds.currencychar, amount(t.tax).c_str());
}
std::string totalline(const DoorState& ds, const OrderTotals& t) {
    return "\r\n" + blanks(60) + format("Total %c%9s", ds.currencychar, amount(t.total).c_str());
}

}  // namespace

OrderTotals ordertotals(const DoorState& ds, const DoorOrder& order) {
    const records::DoorConfig& cfg = ds.cfg;
    OrderTotals t;
    for (int n = 1; n <= 8; ++n) {
        if (!(order.orderedsets & (1u << (n - 1)))) continue;
        Cents cost = ds.valsets[n].cost;
        t.lines.push_back({n, 1, "", cost, cost});
    }
    if (order.orderedcredits != 0) {
        // Whole blocks; the divisors cannot be 0 when credits were bought.
        std::int64_t blocks = 0;
        if (cfg.creditbase != 0 && cfg.blocksize != 0)
            blocks = std::int64_t(order.orderedcredits) / cfg.creditbase / cfg.blocksize;
        std::int64_t millions = std::int64_t(cfg.blocksize) * blocks / 1000;
        t.lines.push_back({0, blocks, format("Credit Blocks (%lld million credits total)", static_cast<long long>(millions)),
                           cfg.creditcost, std::int64_t(cfg.creditcost) * blocks});
    }
    if (order.orderedminutes != 0) {
        std::int64_t blocks = cfg.minutesperblock != 0 ? std::int64_t(order.orderedminutes) / cfg.minutesperblock : 0;
        t.lines.push_back({0, blocks, format("Minute Blocks (%ld minutes total)", long(order.orderedminutes)),
                           cfg.minutecost, std::int64_t(cfg.minutecost) * blocks});
    }
    if (ds.applicantfee != 0 && newapplicant(ds))
        t.lines.push_back({0, 1, "New Applicant Fee", ds.applicantfee, ds.applicantfee});

    for (const OrderLine& l : t.lines) t.subtotal += l.total;
    t.taxed = taxapplies(ds);
    if (t.taxed) {
        // Beyond 32 bits the tax rule has no meaning; an upper bound of the
        // tax is enough there to show that the order does not fit.
        std::int64_t bound = t.subtotal * std::abs(std::int64_t(cfg.taxrate)) / 10000 + 1;
        if (fits32(t.subtotal) && fits32(t.subtotal + bound)) {
            t.tax = taxof(ds, Cents(t.subtotal));
            t.total = withtax(ds, Cents(t.subtotal));
        } else {
            t.tax = bound;
            t.total = t.subtotal + bound;
        }
    } else {
        t.total = t.subtotal;
    }
    return t;
}

std::string invoicedate(const std::tm& when) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = when.tm_wday >= 0 && when.tm_wday < 7 ? days[when.tm_wday] : "???";
    const char* month = when.tm_mon >= 0 && when.tm_mon < 12 ? months[when.tm_mon] : "???";
    return format("%s %s %02d %02d:%02d:%02d %4d", day, month, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec,
                  when.tm_year + 1900);
}

std::string invoicetext(const DoorState& ds, const OrderTotals& t, const std::tm& when) {
    const records::AccountRecord& a = ds.account;
    const kit::SessionData& s = ds.kit.session;
    std::string out;
    out += "\r\n" + blanks(32) + "Vorlan CreditBooth";
    out += "\r\n" + blanks(37) + "INVOICE\r\n";
    out += format("\r\n\r\nINVOICE #%ld", long(ds.invoicenumber));
    out += format("\r\n\r\nBILL TO: %s (%s)\r\n         %s", field(a.realname, 41).c_str(), s.callername.c_str(),
                  field(a.street, 41).c_str());
    out += format("\r\n         %s, %s %s\r\n         %s", field(a.city, 21).c_str(), field(a.state, 5).c_str(),
                  field(a.zip, 11).c_str(), field(a.phone, 15).c_str());
    out += format("\r\n\r\nTERMS  : %s %s  Exp. %s", field(a.cardtype, 11).c_str(), field(a.cardnumber, 30).c_str(),
                  field(a.cardexpiry, 6).c_str());
    out += format("\r\nDATE   : %.24s\r\n", invoicedate(when).c_str());
    if (ds.cfg.options & records::OPT_CALLOUT) {
        // The status marker: the callout utility finds it by the user number
        // and writes the authorisation over it, within the blanks.
        out += format("\r\nSTATUS : @%d", int(s.callernumber)) + blanks(50);
    } else {
        out += format("\r\nSTATUS : %s", (a.status & records::ACCT_VALIDATED) ? "VALIDATED" : "NOT VALIDATED");
    }
    out += headings();
    out += dashes();
    for (const OrderLine& l : t.lines) out += tableline(l);
    out += subtotalline(ds, t);
    if (t.taxed) out += taxline(ds, t);
    out += totalline(ds, t);
    out += '\f';
    return out;
}

void ordersummary(DoorState& ds) {
    OrderTotals t = ordertotals(ds, ds.order);
    kit::Kit& k = ds.kit;
    kit::showtext(k, "\001n\r\nQty Description" + blanks(41) + "Price Ea." + blanks(4) + "Total");
    kit::showtext(k, dashes());
    for (const OrderLine& l : t.lines) kit::showtext(k, tableline(l));
    kit::showtext(k, subtotalline(ds, t));
    if (t.taxed) kit::showtext(k, taxline(ds, t));
    kit::showtext(k, "\r\n" + blanks(60) + format("Total %c%9s\r\n\r\n", ds.currencychar, amount(t.total).c_str()));
    kit::pagepause(k);
}

bool writeinvoice(DoorState& ds, std::string_view filename, kit::Appended* where) {
    std::tm when = platform::localtimeof(ds.kit.clock->now());
    OrderTotals t = ordertotals(ds, ds.order);
    std::string name(filename);
    // One write while no other node can open the file: the invoice goes in
    // whole or, cut back to where it started, not at all.
    switch (kit::appendwhole(ds.kit, name, invoicetext(ds, t, when), where)) {
    case kit::AppendResult::openfailed: kit::printdirect(ds.kit, "Error opening catalog file\r\n"); return false;
    case kit::AppendResult::writefailed: kit::printdirect(ds.kit, "Error writing %s\r\n", name.c_str()); return false;
    case kit::AppendResult::done: break;
    }
    return true;
}

}  // namespace door
