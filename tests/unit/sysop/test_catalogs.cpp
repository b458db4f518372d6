// The catalog screen (C): INS, END and DEL with the catalogs' files
// renumbered, paging, the line editors, a long VEMPORIA.CAT, renumbering
// that meets a file it must not replace, and saves the disk refuses.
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
#include "sysop/mainmenu.h"
#include "unit/sysop/sysopscript.h"

namespace {

using namespace sysoptest;
using records::CatalogEntry;
using testing_support::bytesof;

const std::string CONFIG = records::ShopConfig{}.format();

// The default shop configuration as text. Each Catalogs fixture writes it as VEMPORIA.CFG before
// the screen starts.
CatalogEntry catalog(int k)
{
    // Every field of the entry depends on k, so the byte comparisons can tell which catalog an
    // entry came from. For example, k = 3 gives level 30, age 21 and flag bit 3, which is what
    // DelRemovesTheFilesAndRenumbersTheRest reads back on catalog #002.
    CatalogEntry e;
    e.catname = "Catalog " + std::to_string(k);
    e.question1 = "Question " + std::to_string(k);
    e.requiredlevel = std::uint16_t(10 * k);
    e.minimumage = std::uint16_t(18 + k);
    e.requiredflags = 1u << (k % 32);
    e.productcount = 1;
    // A nonzero byte in the reserved area makes the byte comparisons of VEMPORIA.CAT fail if a
    // save writes zeros there.
    e.reserved[10] = std::uint8_t(k);  // kept as read
    return e;
}

// The files catalog k had when the test began, by their names for number n.
struct Files {
    std::string products, index;
    // Each pair is written to extendedname(n, slot). Slots 0 and 7 are used, so the renumbering is
    // checked on more than one slot.
    std::vector<std::pair<int, std::string>> extended;  // slot, text
};

// filesof is deterministic, so expectfiles can rebuild what catalog k began with. The files hold
// one product, an index with the single entry 0, and descriptions in slots 0 and 7. The texts
// carry k, so a renamed file shows which catalog it came from.
Files filesof(int k)
{
    records::ProductRecord p;
    p.prodname = "Item of catalog " + std::to_string(k);
    return {hostbbs::productsbytes({p}), records::encodeindex({0}),
            {{0, "            about " + std::to_string(k)}, {7, "            more " + std::to_string(k)}}};
}

// VEMPORIA.CFG and n catalogs, each with its files.
struct Catalogs : Sysop {
    // Set by run() from rununtilkey. The tests expect true while the screen is still asking for
    // keys after the script has run out.
    bool waiting = false;
    // The entries as first written. Tests build their expected VEMPORIA.CAT bytes from these.
    std::vector<CatalogEntry> entries;
    // With n = 0 no VEMPORIA.CAT is written, so the screen meets an empty list. files = false
    // skips the EXTENDED directory and every per-catalog file, for tests that only look at the
    // list. start() comes last so the screen opens on the prepared directory.
    explicit Catalogs(int n, bool files = true)
    {
        hostbbs::writefile(path("VEMPORIA.CFG"), CONFIG);
        for (int k = 1; k <= n; ++k) entries.push_back(catalog(k));
        if (n > 0) hostbbs::writefile(path("VEMPORIA.CAT"), hostbbs::catalogsbytes(entries));
        if (files) {
            std::filesystem::create_directory(path("EXTENDED"));
            for (int k = 1; k <= n; ++k) put(k, filesof(k));
        }
        start();
    }
    void put(int n, const Files& f)
    {
        // Uses number n's names, so a test can place any catalog's files under any number.
        hostbbs::writefile(path(hostbbs::catalogname(n)), f.products);
        hostbbs::writefile(path(hostbbs::indexname(n)), f.index);
        for (const auto& [slot, text] : f.extended) hostbbs::writefile(path(hostbbs::extendedname(n, slot)), text);
    }
    void run() { waiting = rununtilkey([&] { sysop::catalogmaintenance(st); }); }
    // The raw bytes of VEMPORIA.CAT, compared against bytesof() of the expected entries in order.
    std::string list() { return hostbbs::readfile(path("VEMPORIA.CAT")); }
    // Catalog n's files are those catalog k had at the start.
    void expectfiles(int n, int k)
    {
        // Rebuilt rather than stored, because filesof gives the same bytes every time it is
        // called.
        Files f = filesof(k);
        EXPECT_EQ(hostbbs::readfile(path(hostbbs::catalogname(n))), f.products) << n << " from " << k;
        EXPECT_EQ(hostbbs::readfile(path(hostbbs::indexname(n))), f.index) << n << " from " << k;
        for (const auto& [slot, text] : f.extended)
            EXPECT_EQ(hostbbs::readfile(path(hostbbs::extendedname(n, slot))), text) << n << " from " << k;
    }
    void expectnofiles(int n)
    {
        EXPECT_FALSE(hostbbs::exists(path(hostbbs::catalogname(n)))) << n;
        EXPECT_FALSE(hostbbs::exists(path(hostbbs::indexname(n)))) << n;
        char pattern[32];
        // %2.2d pads to two digits. For n = 3 the pattern is EXTENDED/03*.EXT, which matches every
        // slot of catalog 3, such as 030007.EXT.
        std::snprintf(pattern, sizeof pattern, "EXTENDED/%2.2d*.EXT", n);
        EXPECT_TRUE(platform::findfiles(path(pattern)).empty()) << n;
    }
    // Fourteen columns is exactly the width of a heading like "[Catalog #001]".
    std::string heading() { return text(56, 11, 14); }
    // Thirty columns from column 12 of row 13. Shorter names come back padded with spaces.
    std::string name() { return text(12, 13, 30); }
};

// What the screen is expected to write for a new catalog: a default entry whose only set field is
// the name.
CatalogEntry fresh()
{
    CatalogEntry e;
    e.catname = "No Catalog Name";
    return e;
}

TEST(CatalogScreen, TheMainMenusKeysOpenTheScreensInEitherCase)
{
    for (int key : {'c', 'C', 's', 'S'}) {
        // A fresh directory for each key, so one screen cannot leave state for the next.
        Catalogs c(1, false);
        c.press(key);
        bool waiting = rununtilkey([&] { sysop::mainmenu(c.st); });
        ASSERT_TRUE(waiting);
        bool catalogs = key == 'c' || key == 'C';
        EXPECT_EQ(c.text(catalogs ? 30 : 27, catalogs ? 2 : 3, catalogs ? 19 : 26),
                  catalogs ? "Catalog Maintenance" : "Installation/Configuration")
            << char(key);
    }
}

TEST(CatalogScreen, InsOnAnEmptyListMakesCatalogOne)
{
    Catalogs c(0, false);
    c.then([&] {
        EXPECT_EQ(c.text(12, 13, 27), " NO CATALOGS!  'INS' TO ADD");
        EXPECT_EQ(c.text(12, 11, 25), "[Add/Edit/Delete Catalog]");
        EXPECT_EQ(c.text(30, 2, 19), "Catalog Maintenance");
    });
    c.press(keys::INS);
    c.run();
    ASSERT_TRUE(c.waiting);
    // INS writes the list at once: the new entry is already on disk while the screen still waits
    // for keys.
    EXPECT_EQ(c.list(), bytesof(fresh()));
    EXPECT_EQ(c.heading(), "[Catalog #001]");
    const std::pair<int, std::string> rows[] = {
        {13, " Name : No Catalog Name"},
        {14, " Required Set 1 Flags :                            "},
        {15, " Required Level       : 0"},
        {16, " Minimum Age to Access: 0"},
        {17, " Q #1 : "},
        {20, " Edit Products For This Catalog"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(c.text(12, row, int(text.size())), text) << row;
    EXPECT_EQ(c.attr(11, 13), 0x3E);
    EXPECT_EQ(c.attr(70, 13), 0x3E);
}

TEST(CatalogScreen, EndOnAnEmptyListMakesCatalogOneToo)
{
    Catalogs c(0, false);
    c.press(keys::END);
    c.run();
    EXPECT_EQ(c.list(), bytesof(fresh()));
    EXPECT_EQ(c.heading(), "[Catalog #001]");
}

TEST(CatalogScreen, InsAndEndInTheMiddleRenumberTheFilesAfter)
{
    {
        // RIGHT makes catalog 2 current, and INS puts the new entry before it. The old 2 and 3
        // become 3 and 4 with their files renamed to match, and number 2 has no files.
        Catalogs c(3);
        c.press(keys::RIGHT);
        c.press(keys::INS);
        c.run();
        EXPECT_EQ(c.list(), bytesof(c.entries[0]) + bytesof(fresh()) + bytesof(c.entries[1]) + bytesof(c.entries[2]));
        EXPECT_EQ(c.heading(), "[Catalog #002]");
        EXPECT_EQ(c.name(), " Name : No Catalog Name       ");
        c.expectfiles(1, 1);
        c.expectnofiles(2);
        c.expectfiles(3, 2);
        c.expectfiles(4, 3);
    }
    {
        // END puts the new entry after the current one instead. Only the old catalog 3 moves up,
        // to 4.
        Catalogs c(3);
        c.press(keys::RIGHT);
        c.press(keys::END);
        c.run();
        EXPECT_EQ(c.list(), bytesof(c.entries[0]) + bytesof(c.entries[1]) + bytesof(fresh()) + bytesof(c.entries[2]));
        EXPECT_EQ(c.heading(), "[Catalog #003]");  // the new one is current
        c.expectfiles(1, 1);
        c.expectfiles(2, 2);
        c.expectnofiles(3);
        c.expectfiles(4, 3);
    }
}

TEST(CatalogScreen, DelRemovesTheFilesAndRenumbersTheRest)
{
    // Deleting catalog 2 of 3 removes its files and moves catalog 3's entry and files down to
    // number 2.
    Catalogs c(3);
    c.press(keys::RIGHT);
    c.press(keys::DEL);
    c.run();
    // The level and the age moved with their catalog.
    EXPECT_EQ(c.list(), bytesof(c.entries[0]) + bytesof(c.entries[2]));
    EXPECT_EQ(c.heading(), "[Catalog #002]");
    EXPECT_EQ(c.text(12, 15, 26), " Required Level       : 30");
    EXPECT_EQ(c.text(12, 16, 26), " Minimum Age to Access: 21");
    c.expectfiles(1, 1);
    c.expectfiles(2, 3);
    c.expectnofiles(3);
    // Catalogs 1 and 3 each had extended files in slots 0 and 7, so four remain.
    EXPECT_EQ(platform::findfiles(c.path("EXTENDED/*")).size(), 4u);
}

TEST(CatalogScreen, DelOfTheLastGoesBackOneAndOfTheOnlyOneLeavesNone)
{
    Catalogs c(2);
    // LEFT from catalog 1 wraps to the last, catalog 2. Deleting the last catalog makes the one
    // before it current.
    c.press(keys::LEFT);
    c.press(keys::DEL);
    c.then([&] {
        EXPECT_EQ(c.heading(), "[Catalog #001]");
        EXPECT_EQ(c.list(), bytesof(c.entries[0]));
        c.expectnofiles(2);
    });
    c.press(keys::DEL);
    c.then([&] {
        EXPECT_EQ(c.list(), "");
        EXPECT_EQ(c.text(12, 13, 27), " NO CATALOGS!  'INS' TO ADD");
        c.expectnofiles(1);
    });
    c.press(keys::DEL);  // nothing to remove
    c.press(keys::INS);  // after the last went: catalog 1 again
    c.run();
    EXPECT_EQ(c.list(), bytesof(fresh()));
    EXPECT_EQ(c.heading(), "[Catalog #001]");
}

TEST(CatalogScreen, LeftAndRightWrap)
{
    struct Case {
        std::vector<int> keys;
        int current;
    };
    // A 'g' followed by a digit jumps straight to that catalog. A digit above the count of 3 is
    // refused, so the case ending with ENTER stays on catalog 1.
    const Case cases[] = {
        {{keys::LEFT}, 3},
        {{keys::RIGHT, keys::RIGHT, keys::RIGHT}, 1},
        {{keys::LEFT, keys::LEFT, keys::RIGHT}, 3},
        {{'g', '2'}, 2},
        {{'g', '9', keys::ENTER}, 1},  // above the count: no digit taken
    };
    for (const Case& k : cases) {
        Catalogs c(3, false);
        for (int key : k.keys) c.press(key);
        // Each 'g' case gets one more ENTER after its own keys.
        if (k.keys[0] == 'g') c.press(keys::ENTER);
        c.run();
        EXPECT_EQ(c.heading(), "[Catalog #00" + std::to_string(k.current) + "]");
        // " Name : Catalog 1" is 17 characters. The 13 spaces bring it to the 30 columns that
        // name() reads.
        EXPECT_EQ(c.name(), (" Name : Catalog " + std::to_string(k.current)).append(13, ' '));
        EXPECT_EQ(c.list(), hostbbs::catalogsbytes(c.entries));  // paging writes nothing
    }
}

TEST(CatalogScreen, TheLineEditors)
{
    constexpr int CTRL_X = 24;
    struct Case {
        int line;
        std::vector<int> keys;
        CatalogEntry (*expected)(CatalogEntry);
    };
    const Case cases[] = {
        {1, {CTRL_X, 'T', 'o', 'y', 's', keys::ENTER}, [](CatalogEntry e) { e.catname = "Toys"; return e; }},
        {1, {'x', keys::ESC}, [](CatalogEntry e) { return e; }},
        // Letters in either case flip their flag; ESC keeps what was flipped.
        {2, {'a', 'B', 'c', 'z', 'A', keys::ESC},
         [](CatalogEntry e) { e.requiredflags ^= (1u << 1) | (1u << 2) | (1u << 25); return e; }},
        {2, {'[', keys::ENTER}, [](CatalogEntry e) { e.requiredflags ^= 1u << 26; return e; }},
        {3, {'4', '2', keys::ENTER}, [](CatalogEntry e) { e.requiredlevel = 42; return e; }},
        {3, {'5', keys::ESC}, [](CatalogEntry e) { e.requiredlevel = 0; return e; }},
        {4, {'q'}, [](CatalogEntry e) { e.minimumage = 0; return e; }},
        {4, {'2', '1'}, [](CatalogEntry e) { e.minimumage = 21; return e; }},
        {6, {'W', 'h', 'y', '?', keys::ENTER}, [](CatalogEntry e) { e.question2 = "Why?"; return e; }},
    };
    for (const Case& k : cases) {
        Catalogs c(2, false);
        c.press(keys::DOWN, k.line - 1);
        c.press(keys::ENTER);
        for (int key : k.keys) c.press(key);
        c.run();
        EXPECT_TRUE(c.waiting);
        // Only catalog 1 was edited, so catalog 2's bytes must be unchanged.
        EXPECT_EQ(c.list(), bytesof(k.expected(c.entries[0])) + bytesof(c.entries[1])) << "line " << k.line;
    }
}

TEST(CatalogScreen, OnlyTheFirst99EntriesLoadAndSave)
{
    Catalogs c(0, false);
    std::vector<CatalogEntry> many;
    // Two more than the 99 the screen loads.
    for (int k = 1; k <= 101; ++k) many.push_back(catalog(k));
    hostbbs::writefile(c.path("VEMPORIA.CAT"), hostbbs::catalogsbytes(many));
    c.press(keys::LEFT);
    c.then([&] { EXPECT_EQ(c.heading(), "[Catalog #099]"); });
    // The list is already full at 99, so INS adds nothing and catalog 99 stays current.
    c.press(keys::INS);  // 99 catalogs: nothing happens
    c.then([&] { EXPECT_EQ(c.name(), " Name : Catalog 99            "); });
    c.press(keys::DOWN, 2);
    c.press(keys::ENTER);
    c.type("7");
    c.press(keys::ENTER);
    c.run();
    // The save writes just the 99 loaded entries, so entries 100 and 101 are gone from the file.
    many.resize(99);
    many[98].requiredlevel = 7;
    EXPECT_EQ(c.list(), hostbbs::catalogsbytes(many));
}

TEST(CatalogScreen, RenumberingNeverReplacesAFileAndSaysWhichKeptItsName)
{
    Catalogs c(3);
    // Left by an earlier run that failed half way.
    hostbbs::writefile(c.path("CATALOG.004"), "stale");
    hostbbs::writefile(c.path("EXTENDED/040007.EXT"), "stale description");
    // LEFT wraps to catalog 3, and INS before it must move 3 to 4. CATALOG.004 and slot 7's
    // description of 4 already exist. Each of those two stays under number 3, with its own message
    // waiting for a key.
    c.press(keys::LEFT);
    c.press(keys::INS);
    c.then([&] {
        EXPECT_NE(c.row(24).find("CATALOG.003 left under its old name: the new one exists [Hit a key]"),
                  std::string::npos)
            << c.row(24);
    });
    c.press(' ');
    c.then([&] {
        // The message names the extended file with a backslash, whatever separator the test used
        // to create it.
        EXPECT_NE(c.row(24).find("EXTENDED\\030007.EXT left under its old name"), std::string::npos) << c.row(24);
    });
    c.press(' ');
    c.run();
    EXPECT_TRUE(c.waiting);
    EXPECT_EQ(hostbbs::readfile(c.path("CATALOG.004")), "stale");
    EXPECT_EQ(hostbbs::readfile(c.path("EXTENDED/040007.EXT")), "stale description");
    EXPECT_EQ(hostbbs::readfile(c.path("CATALOG.003")), filesof(3).products);
    EXPECT_EQ(hostbbs::readfile(c.path("EXTENDED/030007.EXT")), "            more 3");
    // What had a free name moved.
    EXPECT_EQ(hostbbs::readfile(c.path("INDEX.004")), filesof(3).index);
    EXPECT_EQ(hostbbs::readfile(c.path("EXTENDED/040000.EXT")), "            about 3");
    // Row 24 is cleared once the last message has had its key.
    EXPECT_EQ(c.trimmedrow(24), "");
}

TEST(CatalogScreen, TheExtendedFilesAreFoundWithoutRegardToCase)
{
    Catalogs c(2, false);
    // Everything is created in lower or mixed case. DEL of catalog 1 removes its slot-3
    // description, and catalog 2's files still have to be found and moved down to 1.
    std::filesystem::create_directory(c.path("extended"));
    hostbbs::writefile(c.path("extended/010003.ext"), "one");
    hostbbs::writefile(c.path("extended/020003.Ext"), "two");
    hostbbs::writefile(c.path("catalog.002"), "products of two");
    c.press(keys::DEL);
    c.run();
    // The moved description keeps the directory's spelling and its own extension spelling, Ext.
    // Only the number part of its name changes.
    EXPECT_EQ(platform::findfiles(c.path("extended/*")), std::vector<std::string>{c.path("extended/010003.Ext")});
    EXPECT_EQ(hostbbs::readfile(c.path("extended/010003.Ext")), "two");
    EXPECT_EQ(hostbbs::readfile(c.path("CATALOG.001")), "products of two");
}

#ifdef BOOTH_FAULT_SEAM
TEST(CatalogScreen, AListTheDiskRefusesKeepsTheOldFileAndStaysInMemory)
{
    Catalogs c(2, false);
    const std::string old = c.list();
    // Armed inside then(), so the screen has loaded before the write of VEMPORIA.CAT fails.
    c.then([&] { platform::armwritefault("VEMPORIA.CAT", platform::FaultKind::shortwrite, 1, 100); });
    c.press(keys::INS);
    c.then([&] {
        EXPECT_NE(c.row(24).find("Couldn't open catalog file. [Hit a key]"), std::string::npos) << c.row(24);
        EXPECT_EQ(c.list(), old);
    });
    c.press(' ');
    c.run();
    platform::clearfaults();
    EXPECT_EQ(c.list(), old);
    // The refused save leaves the new catalog in memory: three catalogs, the third showing the
    // fresh name. Only the two starting files remain in the directory.
    EXPECT_EQ(c.st.catalogcount, 3);
    EXPECT_EQ(c.name(), " Name : No Catalog Name       ");
    EXPECT_EQ(platform::findfiles(c.path("*")).size(), 2u);  // VEMPORIA.CFG and .CAT alone
}
#endif

}  // namespace
