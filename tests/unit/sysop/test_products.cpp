// The product screen behind the catalog screen's last line: adding to a
// catalog without files, slots freed and reused, INS and END, the line
// editors with their refusals, the extended description editor, pictures
// shared between products, and writes the disk refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostbbs/hostbbs.h"
#include "platform/files.h"
#include "records/catalogentry.h"
#include "records/product.h"
#include "support/filebytes.h"
#include "sysop/catalogs.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using records::ProductRecord;
using testing_support::bytesof;

// Sent before each typed value. The expected results show the field then holds only the new text,
// not the old text with the new appended.
constexpr int CTRL_X = 24;

// Fixed field values, so a test can rebuild the expected record bytes with bytesof(product(...)).
ProductRecord product(const std::string& name, const std::string& rip = "")
{
    ProductRecord p;
    p.prodname = name;
    p.ripname = rip;
    p.price = 1995;
    p.weight = 12;
    p.taxable = 0;
    p.quantity = 40;
    return p;
}

// Catalogs 1 and 2 named in VEMPORIA.CAT, the product screen of catalog 1
// opened through the catalog screen's line 8.
struct Products : Sysop {
    bool waiting = false;
    // UP then ENTER are queued first, so every test's own keys land on the product screen of
    // catalog 1.
    Products()
    {
        hostbbs::writefile(path("VEMPORIA.CFG"), records::ShopConfig{}.format());
        records::CatalogEntry one, two;
        one.catname = "Garden Tools";
        two.catname = "Kitchen";
        hostbbs::writefile(path("VEMPORIA.CAT"), hostbbs::catalogsbytes({one, two}));
        start();
        press(keys::UP);
        press(keys::ENTER);
    }
    // Writes catalog c's records, one per slot, and its index, which lists slot numbers in display
    // order.
    void products(int c, const std::vector<ProductRecord>& slots, const std::vector<std::uint16_t>& order)
    {
        hostbbs::writefile(path(hostbbs::catalogname(c)), hostbbs::productsbytes(slots));
        hostbbs::writefile(path(hostbbs::indexname(c)), records::encodeindex(order));
    }
    void run() { waiting = rununtilkey([&] { sysop::catalogmaintenance(st); }); }
    std::string catalog() { return hostbbs::readfile(path("CATALOG.001")); }
    std::string index() { return hostbbs::readfile(path("INDEX.001")); }
    // Each slot in CATALOG.001 is read as 71 bytes, at offset s times 71.
    std::string slot(int s) { return catalog().substr(std::size_t(s) * 71, 71); }
    // The "[Item #n of m]" counter.
    std::string item() { return text(48, 11, 22); }
    // A row of the record box's interior, without trailing blanks.
    std::string line(int row)
    {
        // Takes 59 columns from column 12 and cuts the trailing blanks.
        std::string s = text(12, row, 59);
        return s.erase(s.find_last_not_of(' ') + 1);
    }
};

TEST(ProductScreen, AddingToACatalogWithoutFilesMakesBoth)
{
    Products p;
    p.then([&] {
        EXPECT_EQ(p.text(12, 13, 43), " NO PRODUCTS IN THIS CATALOG!  'INS' TO ADD");
        EXPECT_EQ(p.item(), "[Item #00001 of 00000]");
        EXPECT_EQ(p.text(34, 2, 12), "Garden Tools");
    });
    p.press(keys::INS);
    p.run();
    ASSERT_TRUE(p.waiting);
    // INS creates both files: one default record in slot 0, and an index holding slot 0 as two
    // zero bytes.
    EXPECT_EQ(p.catalog(), bytesof(ProductRecord{}));
    EXPECT_EQ(p.index(), std::string("\0\0", 2));
    EXPECT_EQ(p.item(), "[Item #00001 of 00001]");
    const std::pair<int, std::string> rows[] = {
        {13, " Name : Product Description"},
        {14, " Qty  : Unlimited"},
        {15, " Price: $    0.00"},
        {16, " Wt.  : 0 ounces"},
        {17, " Taxable? Yes"},
        {18, " Attached RIP Picture: None"},
        {19, " Extended Description: None (Select to Create)"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(p.line(row), text) << row;
    EXPECT_EQ(p.attr(11, 13), 0x3E);
}

TEST(ProductScreen, AFreedSlotIsReusedAndTheOrderKept)
{
    Products p;
    p.products(1, {product("A"), product("B"), product("C")}, {0, 1, 2});
    std::filesystem::create_directory(p.path("EXTENDED"));
    // The extended description file of catalog 1's slot 1, which belongs to B.
    hostbbs::writefile(p.path("EXTENDED/010001.EXT"), "            about B");
    p.press(keys::RIGHT);
    p.then([&] { EXPECT_EQ(p.line(19), " Extended Description: Select to Edit"); });
    // DEL on B frees slot 1, drops it from the index, deletes its extended file and shows C as
    // item 2 of 2.
    p.press(keys::DEL);
    p.then([&] {
        std::string freed = bytesof(product("B"));
        freed[0] = '\0';  // only the first byte: the rest stays
        EXPECT_EQ(p.slot(1), freed);
        EXPECT_EQ(p.index(), records::encodeindex({0, 2}));
        EXPECT_FALSE(hostbbs::exists(p.path("EXTENDED/010001.EXT")));
        EXPECT_EQ(p.item(), "[Item #00002 of 00002]");
        EXPECT_EQ(p.line(13), " Name : C");
    });
    // INS with C shown reuses free slot 1 instead of growing the file. Slot 1 goes into the order
    // before C, so the index becomes {0, 1, 2} again.
    p.press(keys::INS);  // D before C
    p.run();
    EXPECT_EQ(p.catalog(), bytesof(product("A")) + bytesof(ProductRecord{}) + bytesof(product("C")));
    EXPECT_EQ(p.index(), records::encodeindex({0, 1, 2}));
    EXPECT_EQ(p.item(), "[Item #00002 of 00003]");
    // The new product in slot 1 does not inherit B's deleted description.
    EXPECT_EQ(p.line(19), " Extended Description: None (Select to Create)");
}

TEST(ProductScreen, EndOnTheLastAppendsAndInsOnTheFirstPutsFirst)
{
    Products p;
    // The order {1, 0} shows B first and A second.
    p.products(1, {product("A"), product("B")}, {1, 0});
    // LEFT from the first item wraps to the last one, A.
    p.press(keys::LEFT);
    p.then([&] { EXPECT_EQ(p.line(13), " Name : A"); });
    p.press(keys::END);
    p.then([&] {
        // END on the last item appends new slot 2 at the end of the order.
        EXPECT_EQ(p.index(), records::encodeindex({1, 0, 2}));
        EXPECT_EQ(p.item(), "[Item #00003 of 00003]");
    });
    p.press(keys::RIGHT);  // wraps to the first
    p.press(keys::INS);
    p.run();
    // INS on the first item puts new slot 3 first, and the file grows to four records.
    EXPECT_EQ(p.index(), records::encodeindex({3, 1, 0, 2}));
    EXPECT_EQ(p.item(), "[Item #00001 of 00004]");
    EXPECT_EQ(p.catalog().size(), 4u * 71);
}

TEST(ProductScreen, EndOnAnEmptyCatalogAddsTheFirst)
{
    Products p;
    p.press(keys::END);
    p.run();
    EXPECT_EQ(p.index(), std::string("\0\0", 2));
    EXPECT_EQ(p.item(), "[Item #00001 of 00001]");
}

TEST(ProductScreen, TheLineEditorsAndWhatTheyRefuse)
{
    struct Case {
        int line;
        std::vector<int> keys;
        // Builds the expected record from product("Spade", "SPADE"). Refused input uses same, so
        // the record's bytes must not change.
        ProductRecord (*expected)(ProductRecord);
        std::string shown;
    };
    auto typed = [](std::string text, std::vector<int> after = {keys::ENTER}) {
        std::vector<int> k = {CTRL_X};
        k.insert(k.end(), text.begin(), text.end());
        k.insert(k.end(), after.begin(), after.end());
        return k;
    };
    auto same = [](ProductRecord r) { return r; };
    const Case cases[] = {
        {1, typed("Rake"), [](ProductRecord r) { r.prodname = "Rake"; return r; }, " Name : Rake"},
        // An empty name would free the slot: the old name stays.
        {1, typed(""), same, " Name : Spade"},
        {1, typed("   "), same, " Name : Spade"},
        {2, typed("u"), [](ProductRecord r) { r.quantity = -1; return r; }, " Qty  : Unlimited"},
        {2, typed("32000"), [](ProductRecord r) { r.quantity = 32000; return r; }, " Qty  : 32000"},
        {2, typed("32001"), same, " Qty  : 40"},
        {2, typed("-2"), same, " Qty  : 40"},
        {3, typed("4.5"), [](ProductRecord r) { r.price = 405; return r; }, " Price: $    4.05"},
        {4, typed("64"), [](ProductRecord r) { r.weight = 64; return r; }, " Wt.  : 64 ounces"},
        {5, {}, [](ProductRecord r) { r.taxable = 1; return r; }, " Taxable? Yes"},
        {6, typed("rose_1"), [](ProductRecord r) { r.ripname = "ROSE_1"; return r; },
         " Attached RIP Picture: ROSE_1.RIP"},
        // ESC and an empty field take the picture away.
        {6, {'x', keys::ESC}, [](ProductRecord r) { r.ripname = ""; return r; }, " Attached RIP Picture: None"},
        // The name becomes part of a path: nothing but a plain name.
        {6, typed("..\\X"), same, " Attached RIP Picture: SPADE.RIP"},
        {6, typed("A.B"), same, " Attached RIP Picture: SPADE.RIP"},
        {6, typed("/ETC"), same, " Attached RIP Picture: SPADE.RIP"},
    };
    for (const Case& k : cases) {
        Products p;
        p.products(1, {product("Spade", "SPADE")}, {0});
        p.press(keys::DOWN, k.line - 1);
        p.press(keys::ENTER);
        for (int key : k.keys) p.press(key);
        p.run();
        // The whole catalog file is compared, so a refused edit must leave every byte as it was.
        EXPECT_EQ(p.catalog(), bytesof(k.expected(product("Spade", "SPADE")))) << "line " << k.line;
        EXPECT_EQ(p.line(12 + k.line), k.shown) << "line " << k.line;
    }
}

TEST(ProductScreen, TheExtendedDescriptionEditor)
{
    Products p;
    p.products(1, {product("A"), product("B")}, {1, 0});
    p.press(keys::UP);  // line 7
    p.press(keys::ENTER);
    p.then([&] {
        EXPECT_EQ(p.text(19, 11, 25), "Edit Extended Description");
        EXPECT_EQ(p.text(21, 12, 40), "5 lines/45 characters each ESC when done");
        EXPECT_EQ(p.text(21, 13, 40), "Leave line 1 blank to delete description");
        EXPECT_EQ(p.text(18, 14, 46), std::string(46, '-'));
        EXPECT_EQ(p.attr(18, 15), 0x3E);
    });
    p.press(keys::ENTER);
    p.type("First line");
    p.press(keys::ENTER);
    p.press(keys::DOWN, 2);
    p.press(keys::ENTER);
    p.type("Third line");
    p.press(keys::ENTER);
    p.press(keys::ESC);
    p.then([&] {
        // Lines 1 and 3, one line break between them, none after.
        EXPECT_EQ(hostbbs::readfile(p.path("EXTENDED/010001.EXT")), "            First line\r\n            Third line");
        EXPECT_EQ(p.line(19), " Extended Description: Select to Edit");
    });
    // Reopening the editor reads the file back.
    p.press(keys::ENTER);
    p.then([&] {
        EXPECT_EQ(p.text(18, 15, 10), "First line");
        EXPECT_EQ(p.text(18, 16, 10), "Third line");  // the empty line is not kept
    });
    p.press(keys::ENTER);
    p.press(CTRL_X);
    p.press(keys::ENTER);
    p.press('q');
    p.run();
    // An empty line 1 deletes the file, whatever the other lines hold.
    EXPECT_FALSE(hostbbs::exists(p.path("EXTENDED/010001.EXT")));
    EXPECT_EQ(p.line(19), " Extended Description: None (Select to Create)");
}

TEST(ProductScreen, APictureIsDeletedOnlyWhenNoOtherProductNamesIt)
{
    Products p;
    std::filesystem::create_directory(p.path("RIP"));
    for (const char* name : {"SHARED.RIP", "SOLO.RIP", "FREED.RIP"}) hostbbs::writefile(p.path(std::string("RIP/") + name), "rip");
    ProductRecord freed = product("gone", "FREED");
    freed.prodname = "";
    p.products(1, {product("A", "SHARED"), product("B", "SOLO"), product("C", "freed"), freed}, {0, 1, 2});
    p.products(2, {product("D", "shared")}, {0});
    // Each DEL removes the item shown, and the next one in the order takes its place. The names
    // are compared without regard to case: D's "shared" keeps SHARED.RIP.
    p.press(keys::DEL);  // A: D in catalog 2 still shows SHARED
    p.press(keys::DEL);  // B: nobody else has SOLO
    // The free slot's "FREED" does not count as a use, so FREED.RIP is deleted.
    p.press(keys::DEL);  // C: only a free slot still holds FREED
    p.run();
    EXPECT_TRUE(hostbbs::exists(p.path("RIP/SHARED.RIP")));
    EXPECT_FALSE(hostbbs::exists(p.path("RIP/SOLO.RIP")));
    EXPECT_FALSE(hostbbs::exists(p.path("RIP/FREED.RIP")));
    // All three indexed products are gone, leaving an empty index file.
    EXPECT_EQ(p.index(), "");
}

TEST(ProductScreen, TheFreeSlotIsFoundBeyondTheFirstBlock)
{
    Products p;
    std::vector<ProductRecord> slots(2000, product("X"));
    // The only free slot lies far into the file.
    slots[1500].prodname = "";
    std::vector<std::uint16_t> order;
    for (int s = 0; s < 2000; ++s)
        if (s != 1500) order.push_back(std::uint16_t(s));
    p.products(1, slots, order);
    // END with the first item shown places the new product directly after it.
    p.press(keys::END);
    p.run();
    EXPECT_EQ(p.slot(1500), bytesof(ProductRecord{}));
    // The free slot is reused, so the file does not grow.
    EXPECT_EQ(p.catalog().size(), 2000u * 71);
    // The expected order: slot 1500 in second place.
    order.insert(order.begin() + 1, 1500);
    EXPECT_EQ(p.index(), records::encodeindex(order));
}

#ifdef BOOTH_FAULT_SEAM
TEST(ProductScreen, AnOrderOrDescriptionTheDiskRefusesKeepsTheOldFile)
{
    {
        Products p;
        p.products(1, {product("A")}, {0});
        // Armed inside then(), so the fault is in force only once the screen is running.
        p.then([&] { platform::armwritefault("INDEX.001", platform::FaultKind::diskfull, 1, 1); });
        p.press(keys::END);
        p.then([&] {
            EXPECT_NE(p.row(24).find("Couldn't write index file INDEX.001. [Hit a key]"), std::string::npos)
                << p.row(24);
        });
        p.press(' ');
        p.run();
        platform::clearfaults();
        // The index on disk keeps its old contents after the refused write.
        EXPECT_EQ(p.index(), records::encodeindex({0}));
        EXPECT_EQ(p.item(), "[Item #00002 of 00002]");  // the order lives on in memory
    }
    {
        Products p;
        p.products(1, {product("A")}, {0});
        std::filesystem::create_directory(p.path("EXTENDED"));
        // Product A's description, catalog 1's slot 0.
        hostbbs::writefile(p.path("EXTENDED/010000.EXT"), "            old");
        p.press(keys::UP);
        p.press(keys::ENTER);
        p.press(keys::ENTER);
        p.press(CTRL_X);
        p.type("new");
        p.press(keys::ENTER);
        // Armed just before ESC, so only the save on leaving the editor meets the fault.
        p.then([&] { platform::armwritefault("010000.EXT", platform::FaultKind::fail); });
        p.press(keys::ESC);
        p.then([&] {
            EXPECT_NE(p.row(24).find("Couldn't open description file! [Hit a key]"), std::string::npos) << p.row(24);
        });
        p.press(' ');
        p.run();
        platform::clearfaults();
        EXPECT_EQ(hostbbs::readfile(p.path("EXTENDED/010000.EXT")), "            old");
        // Exactly one file remains in EXTENDED after the failed save.
        EXPECT_EQ(platform::findfiles(p.path("EXTENDED/*")).size(), 1u);
    }
}
#endif

}  // namespace
