// Makes a ready-to-run demo BBS for the door: a two-node host with the demo
// caller on node 1 and another caller on node 2, and a configured door
// directory. A second run keeps everything already there (the door's data
// included) and only adds what is missing; the drop file, which a host writes
// before every door start, is written each time.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "hostbbs/hostbbs.h"

namespace {

// Code page 437 rule (the door shows the sysop's texts byte for byte).
const std::string rule(60, '\xC4');

const char* const helptext =
    "\x01n\x01h\x01w  How the CreditBooth works\r\n"
    "\x01n\x01m  " "RULE" "\r\n"
    "\x01n\x01g  The CreditBooth sells upgrades of your account on this BBS:\r\n"
    "  blocks of credits, blocks of minutes and whole membership levels.\r\n"
    "\r\n"
    "  \x01h\x01w" "C" "\x01n\x01g  shows the prices of everything offered here.\r\n"
    "  \x01h\x01w" "V" "\x01n\x01g  asks the sysop to validate your card, which opens bigger\r\n"
    "     purchases and the higher membership levels.\r\n"
    "  \x01h\x01w" "I" "\x01n\x01g  buys upgrades at once: new members may buy credits and\r\n"
    "     minutes up to the instant limit before their card is validated.\r\n"
    "\r\n"
    "  Your upgrades are applied when you return to the BBS.\r\n"
    "\x01n\x01m  " "RULE" "\x01n\r\n"
    // The menu clears the screen when it comes back: pause first.
    "\x01p";

const char* const requesttext =
    "\x01n\x01h\x01y  Card validation\r\n"
    "\x01n\x01g  For purchases beyond the instant limit, the sysop checks your\r\n"
    "  card with the bank. Enter your details on the next screens; the sysop\r\n"
    "  will validate your account, usually within a day.\x01n\r\n";

const char* const novaltext =
    "\x01n\x01h\x01r  Your order has been recorded.\r\n"
    "\x01n\x01g  New members receive their upgrades once the sysop has checked\r\n"
    "  the order. Thank you for supporting this BBS!\x01n\r\n";

std::string withrule(std::string text) {
    for (std::size_t at; (at = text.find("RULE")) != std::string::npos;) text.replace(at, 4, rule);
    return text;
}

records::ProductRecord makeproduct(std::string name, records::Cents price, std::int32_t ounces, std::int16_t quantity,
                                   std::uint8_t taxable = 1) {
    records::ProductRecord p;
    p.prodname = std::move(name);
    p.price = price;
    p.weight = ounces;
    p.quantity = quantity;
    p.taxable = taxable;
    return p;
}

// The sister shopping door's files, for the sysop utility's S and C: its
// configuration with two shipping methods, and two small catalogs.
void buildshop(hostbbs::HostBbs& bbs) {
    records::ShopConfig shop;
    shop.taxrate = 825;
    shop.options = records::OPT_VISA | records::OPT_MASTERCARD;
    shop.codcost = 450;
    shop.shipmethods[0] = {"US Mail", 16, 395, 16, 125};
    shop.shipmethods[1] = {"Overnight Courier", 8, 1800, 8, 300};
    bbs.writeshopconfig(shop);

    records::CatalogEntry books;
    books.catname = "BBS Books and Manuals";
    books.question1 = "Would you like the book gift wrapped?";
    books.productcount = 3;
    records::CatalogEntry gear;
    gear.catname = "Modems and Cables";
    gear.requiredlevel = 20;
    gear.minimumage = 18;
    gear.productcount = 2;
    bbs.writecatalogs({books, gear});

    // Slot 1 of the books was freed by a removal: the next product added
    // takes it. The order lists the slots as the door shows them.
    records::ProductRecord freed = makeproduct("", 0, 0, 0);
    bbs.writeproducts(1,
                      {makeproduct("The Sysop's Handbook", 2495, 24, -1), freed,
                       makeproduct("Running a Multinode BBS", 3450, 32, 12),
                       makeproduct("Door Programming in C", 2995, 28, -1)},
                      {0, 3, 2});
    bbs.writeextended(1, 0, {"Everything a new sysop needs: message areas,", "", "file areas, callers and backups."});
    bbs.writeproducts(2, {makeproduct("28.8K External Modem", 12900, 40, 5), makeproduct("DB-25 Serial Cable", 895, 6, -1, 0)},
                      {0, 1});
    bbs.writeextended(2, 0, {"V.34 with a free serial cable."});
}

records::ValidationSet makeset(std::uint16_t flags, std::int16_t level, records::Cents cost, std::string description,
                               std::int16_t days, std::int32_t credits, std::int32_t minutes, std::uint32_t flagset1) {
    records::ValidationSet s;
    s.setflags = std::uint16_t(records::SET_INUSE | flags);
    s.level = level;
    s.cost = cost;
    s.description = std::move(description);
    s.days = days;
    s.credits = credits;
    s.minutes = minutes;
    s.flagset1 = flagset1;
    return s;
}

void build(const std::string& dir) {
    hostbbs::HostBbs bbs(dir, 2, /*keepexisting=*/true);

    hostbbs::Caller caller;
    caller.name = "Demo Caller";
    caller.bbsname = "The Demo BBS";
    caller.sysopname = "The Sysop";
    caller.chatname = "The Sysop";
    caller.number = 2;
    caller.level = 50;
    caller.terminal = 'Y';
    caller.rows = 24;
    caller.secondsleft = 3600;
    caller.phone = "714-823-0142";
    caller.address = "12 Harbor Lane";
    caller.location = "Irvine, CA";
    caller.zip = "92614";
    caller.programs = {"CreditBooth", "Emporia"};

    bbs.writeusers({"The Sysop", caller.name, "Jane Smith"});

    records::NodeRecord self;
    self.status = records::NODE_INUSE;
    self.action = 8;  // running an external program: the first one of the drop file
    self.aux = 1;
    self.user = 2;
    self.rate = 33600;
    records::NodeRecord other;
    other.status = records::NODE_INUSE;
    other.action = 1;  // reading messages
    other.user = 3;
    other.rate = 28800;
    bbs.writenodes({self, other});

    records::DoorConfig cfg;
    cfg.taxrate = 825;
    cfg.taxstate = "CA";
    cfg.creditcost = 300;     // 3.00 a block
    cfg.minpurchase = 1000;   // 10.00
    cfg.maxinstant = 2000;    // 20.00: what a new card holder may spend at once
    cfg.defaultvalidation = 10000;
    cfg.minutecost = 200;     // 2.00 a block
    cfg.minutesperblock = 30;
    cfg.creditbase = 1024;
    cfg.blocksize = 512;      // 512K credits a block
    cfg.options = records::OPT_VISA | records::OPT_MASTERCARD | records::OPT_AMEX;
    // A newcomer can buy credits and minutes within the instant limit before
    // the sysop has validated the card, so the demo reaches a placed order.
    cfg.options2 = records::OPT2_UNVALIDATEDCREDITS;
    bbs.writeconfig(cfg);

    bbs.writevalset(1, makeset(records::SET_UNVALIDATED, 20, 500, "Regular Member - 30 days", 30, 0, 0, 0),
                    {"Full access to the message areas and files",
                     "for thirty days. Open to everyone."});
    bbs.writevalset(2, makeset(0, 40, 1200, "Gold Member - 90 days", 90, 1024 * 1024, 0, 1u << ('G' - 'A')),
                    {"Ninety days of Gold membership: the Gold",
                     "file areas (flag G), one megabyte of credits",
                     "and priority on the busy evening hours."});
    bbs.writevalset(3, makeset(0, 60, 4000, "Power User - 1 year", 365, 5 * 1024 * 1024, 120, 1u << ('P' - 'A')),
                    {"A whole year as a Power User: every file",
                     "area, five megabytes of credits, two extra",
                     "hours and the Power User conferences (P)."});

    // Card holders for the sysop utility's account screen: one the sysop has
    // validated, one still waiting for it. The demo caller's own record
    // joins them with the first order.
    std::time_t now = std::time(nullptr);
    records::AccountRecord jane;
    jane.status = records::ACCT_VALIDATED | records::ACCT_INSTANTGRANTED;
    jane.alias = "Jane Smith";
    jane.realname = "Jane A Smith";
    jane.street = "400 Ocean View Drive";
    jane.city = "Laguna Beach";
    jane.state = "CA";
    jane.zip = "92651";
    jane.phone = "949-555-0188";
    jane.cardtype = "MasterCard";
    jane.cardnumber = "5500-0000-0000-0004";
    jane.cardexpiry = "08/29";
    jane.validatedamount = 7500;
    jane.validationexpires = std::int32_t(now + 60L * 24 * 60 * 60);
    jane.northamerica = 1;
    records::AccountRecord bill = jane;
    bill.status = records::ACCT_INSTANTGRANTED;
    bill.alias = "Bill Waiting";
    bill.realname = "William Waiting";
    bill.street = "9 Elm Court";
    bill.city = "Tustin";
    bill.zip = "92780";
    bill.phone = "714-555-0142";
    bill.cardtype = "VISA";
    bill.cardnumber = "4012-8888-8888-1881";
    bill.cardexpiry = "02/28";
    bill.validatedamount = 0;
    bill.validationexpires = 0;
    bbs.writeaccounts({jane, bill});

    bbs.writeinvoicenum(1001);
    buildshop(bbs);
    bbs.writedoorfile("VBOOTH.HLP", withrule(helptext));
    bbs.writedoorfile("REQUEST.NFO", requesttext);
    bbs.writedoorfile("NOVAL.TXT", novaltext);
    // Examples of the sysop's trashcan files. The card numbers testers type
    // (4111 1111 1111 1111 and the like) are not among them: the demo's
    // caller uses one.
    bbs.writedoorlines("BADPHONE.FIL", {"555-555-1212", "000-000-0000", "123-456-7890"});
    bbs.writedoorlines("BADCARD.FIL", {"4916-0382-6159-4473", "5163-2219-8840-0518"});

    // The host writes the drop file anew before each door start.
    hostbbs::HostBbs host(dir, 2);
    host.writedropfile(1, caller);
}

// What a newcomer needs before the door starts: who they are, card data that
// passes the screening (a card expiring three years from now), and the way
// out. Said here, next to the files that make it true.
void printhints() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::printf("You are \"Demo Caller\", calling node 1 of The Demo BBS.\n"
                "Buy credits with I: card 4111 1111 1111 1111, expiry 12/%02d, phone 714-823-0142.\n"
                "Q at the main menu quits; a second run keeps what the door wrote.\n",
                (local.tm_year + 3) % 100);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help") {
        std::fprintf(stderr,
                     "usage: %s DIR\nMakes (or completes) a demo BBS for the CreditBooth door under DIR, and\n"
                     "prints what its caller needs to know.\n",
                     argc ? argv[0] : "mkdemobbs");
        return 2;
    }
    try {
        build(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemobbs: %s\n", e.what());
        return 1;
    }
    printhints();
    return 0;
}
