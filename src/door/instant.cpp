// Instant account upgrades: the menu, the purchase screens, and placing or
// cancelling the order. Purchases come out of the caller's allowance in
// memory; the record reaches the disk only when an order is placed.
#include "door/instant.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "door/accountentry.h"
#include "door/accountfile.h"
#include "door/callout.h"
#include "door/display.h"
#include "door/invoice.h"
#include "door/moduser.h"
#include "door/tax.h"
#include "kit/editor.h"
#include "kit/nodes.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "records/money.h"

namespace door {

namespace {

constexpr const char* UPGRADED = "\001g\001h\r\nYou will be upgraded as soon as you leave the CreditBooth\r\n";
constexpr const char* OVERLIMIT = "\001r\001h\r\nThat is higher than your withdrawal limit!";
constexpr const char* BELOWMIN = "\001r\001h\r\nThat is below the minimum required purchase!";

// Menu entries: the credits item, the minutes item, or set n (1..8).
constexpr int ITEM_CREDITS = -1;
constexpr int ITEM_MINUTES = -2;

// Validated callers, and everybody in callout mode or when no validation is
// required, may buy anything on offer; some items are also open to others.
bool allopen(const DoorState& ds) {
    return (ds.account.status & records::ACCT_VALIDATED) ||
           (ds.cfg.options & (records::OPT_CALLOUT | records::OPT_NOVALIDATION));
}
bool blocksopen(const DoorState& ds) { return allopen(ds) || (ds.cfg.options2 & records::OPT2_UNVALIDATEDCREDITS); }
bool setopen(const DoorState& ds, int n) {
    const records::ValidationSet& v = ds.valsets[n];
    return (v.setflags & records::SET_INUSE) && (allopen(ds) || (v.setflags & records::SET_UNVALIDATED));
}

// A set in the current order or in an order placed earlier in this run
// cannot be bought again in this run.
bool setbought(const DoorState& ds, int n) {
    std::uint16_t bit = std::uint16_t(1u << (n - 1));
    return ((ds.order.orderedsets | ds.placed.orderedsets) & bit) != 0;
}

Cents shownprice(const DoorState& ds, Cents amount) { return taxapplies(ds) ? withtax(ds, amount) : amount; }

// A truncated quotient that cannot trap (the divisor is never 0 here).
std::int32_t quotient(std::int32_t a, std::int32_t b) {
    std::int64_t q = std::int64_t(a) / b;
    return q > INT32_MAX ? INT32_MAX : std::int32_t(q);
}

// Takes a purchase from the allowance. What is left below the minimum
// purchase cannot buy anything more: the allowance is spent.
void deduct(DoorState& ds, std::int64_t amount) {
    records::AccountRecord& a = ds.account;
    a.validatedamount = std::int32_t(std::int64_t(a.validatedamount) - amount);
    if (a.validatedamount < ds.cfg.minpurchase) {
        a.validatedamount = 0;
        a.status &= ~records::ACCT_VALIDATED;
    }
}

// Whether the order with a purchase added still fits every 32-bit field it
// reaches: the counts of the order and of the whole run (MODUSER.DAT), and
// the order's total with tax and fee (invoice and callout request). A
// purchase that does not would hand the host or the card a wrapped figure.
bool fitsorder(const DoorState& ds, std::uint16_t sets, std::int64_t credits, std::int64_t minutes) {
    std::int64_t ordercredits = std::int64_t(ds.order.orderedcredits) + credits;
    std::int64_t orderminutes = std::int64_t(ds.order.orderedminutes) + minutes;
    std::int64_t runcredits = std::int64_t(ds.placed.orderedcredits) + ordercredits;
    std::int64_t runminutes = std::int64_t(ds.placed.orderedminutes) + orderminutes;
    if (!fits32(ordercredits) || !fits32(orderminutes) || !fits32(runcredits) || !fits32(runminutes)) return false;
    DoorOrder next{std::uint16_t(ds.order.orderedsets | sets), std::int32_t(ordercredits), std::int32_t(orderminutes)};
    DoorOrder run{std::uint16_t(ds.placed.orderedsets | next.orderedsets), std::int32_t(runcredits),
                  std::int32_t(runminutes)};
    ModUserTotals m = modusertotals(ds, run);
    if (!fits32(m.credits) || !fits32(m.minutes)) return false;
    OrderTotals t = ordertotals(ds, next);
    for (const OrderLine& l : t.lines)
        if (!fits32(l.total)) return false;
    return fits32(t.subtotal) && fits32(t.total);
}

constexpr const char* NOTPLACED = "\001r\001h\r\nYour order could not be placed, and nothing was charged.\001n\r\n";

// The order is written, every file of it or none. Each step reports whether
// it landed; the first that did not takes back the ones before it, in
// reverse, and the order stays as it is for the caller to try again or
// cancel. The deduction from the allowance is on the disk before the callout
// request, which lets the card be charged and so comes last; the sysop's
// node is told only once everything is there.
bool commitorder(DoorState& ds) {
    kit::Kit& k = ds.kit;
    // MODUSER.DAT holds everything placed in this run: the host applies it
    // once, when the caller leaves.
    const DoorOrder placedbefore = ds.placed;
    ds.placed.orderedsets |= ds.order.orderedsets;
    ds.placed.orderedcredits += ds.order.orderedcredits;
    ds.placed.orderedminutes += ds.order.orderedminutes;

    std::vector<std::function<void()>> undo;
    auto failed = [&] {
        for (auto step = undo.rbegin(); step != undo.rend(); ++step) (*step)();
        ds.placed = placedbefore;
        ds.invoicenumber = 0;
        kit::showtext(k, NOTPLACED);
        kit::pagepause(k);
        return false;
    };
    auto takeback = [&](const kit::Appended& a) {
        if (!kit::takeback(k, a)) kit::printdirect(k, "Error restoring %s\r\n", a.path.c_str());
    };

    // A MODUSER.DAT that cannot be written ends the door before anything else.
    ModUserBefore moduser;
    writemoduser(ds, &moduser);
    undo.push_back([&] { restoremoduser(ds, moduser); });

    CounterBefore counter;
    if (!nextinvoice(ds, &counter)) return failed();
    undo.push_back([&] { restoreinvoicenumber(ds, counter); });

    kit::Appended invoice, permanent;
    if (!writeinvoice(ds, "VORLAN.INV", &invoice)) return failed();
    undo.push_back([&] { takeback(invoice); });
    if (ds.cfg.options2 & records::OPT2_PERMINVOICE) {
        if (!writeinvoice(ds, "PERM.INV", &permanent)) return failed();
        undo.push_back([&] { takeback(permanent); });
    }

    SlotBefore slot;
    if (!saveaccount(ds, &slot)) return failed();
    undo.push_back([&] { restoreaccount(ds, slot); });

    kit::Appended notice;
    if (!kit::postusermsg(k, 1, "\a\001m\001hVorlan CreditBooth\001g " + k.session.callername +
                                    " \001n\001gplaced an order.\r\n",
                          &notice))
        return failed();
    undo.push_back([&] { takeback(notice); });

    // The callout utility may answer the request the moment it appears, and
    // writes the answer into every invoice file of the order.
    if ((ds.cfg.options & records::OPT_CALLOUT) && !writecallout(ds, Cents(ordertotals(ds, ds.order).total)))
        return failed();

    kit::announceusermsg(k, 1);
    kit::showtext(k, "\001c\001h\r\nOrder Placed!\001n\r\n");
    // The next order invoices only its own purchases.
    ds.order = DoorOrder{};
    kit::pagepause(k);
    return true;
}

// The order is dropped: the allowance and the validation go back to the
// caller's record on file, which is what the sysop or the last placed order
// left there (and what the instant menu reads when it is entered again).
void cancelorder(DoorState& ds) {
    kit::showtext(ds.kit, "\001r\001h\001i\r\nOrder Aborted!\001n\r\n");
    ds.order = DoorOrder{};
    findaccount(ds);
    kit::pagepause(ds.kit);
}

}  // namespace

bool placeorder(DoorState& ds) {
    ordersummary(ds);
    if (kit::askno(ds.kit, "Ok to place this order") == 0) return commitorder(ds);
    cancelorder(ds);
    return true;
}

void buyvalset(DoorState& ds, std::uint16_t n) {
    kit::Kit& k = ds.kit;
    kit::clearscreen(k);
    showcentered(ds, "\001m\001hInstant Validation Upgrade\r\n");
    kit::showtext(k, "\001y\001h\r\nDescription: \r\n");
    char extended[16];
    std::snprintf(extended, sizeof extended, "VALSETD.%d", int(n));
    if (kit::fileexists(extended)) kit::printfile(k, extended);

    Cents price = ds.valsets[n].cost;
    kit::showformat(k, "\001m\001h\r\n\r\nThe total cost for this validation set is %c%s.\r\n", ds.currencychar,
                    records::centstotext(shownprice(ds, price)).c_str());
    if (kit::askno(k, "\r\nDo you wish to purchase it")) return;
    if (price > ds.account.validatedamount) {
        kit::showtext(k, "\001r\001h\r\nYou don't have enough money!\r\n");
        kit::pagepause(k);
        return;
    }
    if (!fitsorder(ds, std::uint16_t(1u << (n - 1)), 0, 0)) {
        kit::showtext(k, OVERLIMIT);
        kit::showtext(k, "\r\n");
        kit::pagepause(k);
        return;
    }
    deduct(ds, price);
    ds.order.orderedsets |= std::uint16_t(1u << (n - 1));
    kit::showtext(k, UPGRADED);
    kit::pagepause(k);
}

namespace {

// What a purchase of credit or minute blocks does once the number is typed:
// the limit and minimum checks, then the caller's confirmation, which takes
// the price from the allowance. True when confirmed.
bool confirmblocks(DoorState& ds, std::int32_t blocks, std::int32_t min, std::int64_t price, bool fits,
                   std::int64_t amount, const char* unit) {
    kit::Kit& k = ds.kit;
    if (price > ds.account.validatedamount || !fits) {
        kit::showtext(k, OVERLIMIT);
        return false;
    }
    if (blocks < min) {
        kit::showtext(k, BELOWMIN);
        return false;
    }
    kit::showformat(k, "\001n\001g\r\nPurchase \001h%ld\001n\001g%s for \001h%c%s\001n\001g ", long(amount), unit,
                    ds.currencychar, records::centstotext(shownprice(ds, Cents(price))).c_str());
    if (kit::askno(k, "Correct") != 0) return false;
    deduct(ds, price);
    return true;
}

}  // namespace

void buycredits(DoorState& ds) {
    kit::Kit& k = ds.kit;
    const records::DoorConfig& cfg = ds.cfg;
    kit::clearscreen(k);
    showcentered(ds, "\001m\001hInstant Credit Withdrawal");
    for (;;) {
        kit::showformat(k,
                        "\001b\001h\r\n\r\nThe current cost of credits is \001c%c%s\001b per \001c%ld\001bK block of "
                        "credits.\r\nYou are allowed to withdraw up to \001c%c%s\001b.",
                        ds.currencychar, records::centstotext(cfg.creditcost).c_str(), long(cfg.blocksize),
                        ds.currencychar, records::centstotext(ds.account.validatedamount).c_str());
        std::int32_t min = quotient(cfg.minpurchase, cfg.creditcost);
        std::int32_t max = quotient(ds.account.validatedamount, cfg.creditcost);
        kit::showformat(k,
                        "\001n\001m\r\n\r\nWithdraw how many %ldK blocks of credits\r\n[\001hMin=%ld, Max=%ld, "
                        "Q=Quit\001n\001m]: ",
                        long(cfg.blocksize), long(min), long(max));
        // The whole Max goes to the number entry, which counts in 32 bits.
        std::int32_t blocks = kit::readnumber(k, max);
        if (blocks < 0) return;
        std::int64_t price = std::int64_t(blocks) * cfg.creditcost;
        std::int64_t kilobytes = std::int64_t(blocks) * cfg.blocksize;
        std::int64_t credits = kilobytes * cfg.creditbase;
        bool fits = fits32(kilobytes) && fitsorder(ds, 0, credits, 0);
        if (confirmblocks(ds, blocks, min, price, fits, kilobytes, "K")) {
            ds.order.orderedcredits += std::int32_t(credits);
            kit::showtext(k, UPGRADED);
        }
    }
}

void buyminutes(DoorState& ds) {
    kit::Kit& k = ds.kit;
    const records::DoorConfig& cfg = ds.cfg;
    kit::clearscreen(k);
    showcentered(ds, "\001m\001hInstant Time Withdrawal");
    for (;;) {
        std::int32_t min = quotient(cfg.minpurchase, cfg.minutecost);
        std::int32_t max = quotient(ds.account.validatedamount, cfg.minutecost);
        kit::showformat(k,
                        "\001b\001h\r\n\r\nThe current cost of time is \001c%c%s\001b per block of \001c%ld\001b "
                        "minute(s).\r\nYou are allowed to withdraw up to \001c%ld\001b blocks.",
                        ds.currencychar, records::centstotext(cfg.minutecost).c_str(), long(cfg.minutesperblock),
                        long(max));
        kit::showformat(k, "\001n\001m\r\n\r\nWithdraw how many blocks [\001hMin=%ld, Max=%ld, Q=Quit\001n\001m]: ",
                        long(min), long(max));
        std::int32_t blocks = kit::readnumber(k, max);
        if (blocks < 0) return;
        std::int64_t price = std::int64_t(blocks) * cfg.minutecost;
        std::int64_t minutes = std::int64_t(blocks) * cfg.minutesperblock;
        if (confirmblocks(ds, blocks, min, price, fitsorder(ds, 0, 0, minutes), minutes, " minutes")) {
            ds.order.orderedminutes += std::int32_t(minutes);
            kit::showtext(k, UPGRADED);
        }
    }
}

void instantmenu(DoorState& ds) {
    kit::Kit& k = ds.kit;
    if (!readyaccount(ds)) return;
    // The callout utility has not yet passed the caller's last order on.
    if ((ds.cfg.options & records::OPT_CALLOUT) && kit::fileexists(requestname(ds))) {
        kit::showtext(k,
                      "\001r\001h\r\n\r\nYou have an order request pending!\a  \001cYou must wait for this request to "
                      "be\r\nprocessed before you can place another order!");
        kit::showtext(k, "\r\n\r\nNOTE: Most awaiting orders are processed immediately after you logoff.");
        kit::pagepause(k);
        return;
    }
    const records::DoorConfig& cfg = ds.cfg;
    for (;;) {
        kit::clearscreen(k);
        showcentered(ds, "\001m\001hINSTANT Account Upgrades\r\n");
        // The items on offer now; the list is made again at every pass, as
        // purchases can spend the allowance and the validation with it.
        std::vector<int> items;
        if (cfg.blocksize != 0 && cfg.creditcost != 0 && blocksopen(ds)) {
            items.push_back(ITEM_CREDITS);
            kit::showformat(k, "\001m\001h%d \001n\001mPurchase Instant BBS Credits\r\n", int(items.size()));
        }
        if (cfg.minutecost != 0 && blocksopen(ds)) {
            items.push_back(ITEM_MINUTES);
            kit::showformat(k, "\001m\001h%d \001n\001mPurchase Instant BBS Minutes (Time)\r\n", int(items.size()));
        }
        for (int n = 1; n <= 8; ++n) {
            if (!setopen(ds, n)) continue;
            items.push_back(n);
            kit::showformat(k, "\001m\001h%d\001n\001m Purchase Instant Account Validation Set #%d\r\n",
                            int(items.size()), n);
            if (!ds.valsets[n].description.empty())
                kit::showformat(k, "\001y\001h    %s\r\n", ds.valsets[n].description.c_str());
        }
        kit::showtext(k, "\001n\001m\r\n\r\nSelect a Number [\001hQ=Quit\001n\001m]: ");
        std::int32_t choice = kit::readnumber(k, std::int32_t(items.size()));
        if (choice < 0) {
            // An order that could not be placed is still there, to be tried
            // again or cancelled.
            if (ds.order.empty() || placeorder(ds)) return;
            continue;
        }
        if (choice == 0 || std::size_t(choice) > items.size()) continue;
        int item = items[std::size_t(choice) - 1];
        if (item == ITEM_CREDITS)
            buycredits(ds);
        else if (item == ITEM_MINUTES)
            buyminutes(ds);
        else if (!setbought(ds, item))
            buyvalset(ds, std::uint16_t(item));
    }
}

}  // namespace door
