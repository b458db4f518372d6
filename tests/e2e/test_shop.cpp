// The sister door's files set up through the real vsysop in tmux: the first
// run of S, then C adding a catalog and a product with its description;
// every file checked byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "hostbbs/hostbbs.h"
#include "records/catalogentry.h"
#include "records/product.h"
#include "records/shopconfig.h"
#include "support/doortree.h"
#include "support/filebytes.h"
#include "support/tmux.h"

using namespace testing_support;

namespace {

const std::string kTitle = "Vorlan Credit Card Doors SysOp Functions v2.20b";

// Presses a key and waits until the screen has changed and `then` shows.
::testing::AssertionResult pressandwait(TmuxTerminal& t, const std::string& key, const std::string& then)
{
    std::string before = t.screen();
    t.keys({key});
    for (int i = 0; i < 500 && t.screen() == before; ++i) usleep(10000);
    return t.waitfor(then);
}

// Waits until the file holds `bytes` (the screen may show a value before
// the file has it).
bool fileholds(const std::string& path, const std::string& bytes)
{
    for (int i = 0; i < 500; ++i) {
        if (hostbbs::exists(path) && hostbbs::readfile(path) == bytes) return true;
        usleep(10000);
    }
    return false;
}

TEST(ShopTerminal, TheFirstInstallationThenACatalogWithAProduct)
{
    hostbbs::TempDir dir{"vsysop"};
    TmuxTerminal t(TmuxOptions{{programpath("vsysop")}, {"LC_ALL=C.UTF-8"}, dir.path()});
    ASSERT_TRUE(t.waitfor(kTitle));

    // S on a first run: the screen with the defaults; the tax rate set.
    ASSERT_TRUE(pressandwait(t, "s", "State Tax Rate    : %7.75"));
    t.keys({"Enter", "C-x"});
    t.type("8.25");
    // The line reads the same while edited and after.
    t.keys({"Enter"});
    ASSERT_TRUE(pressandwait(t, "Escape", kTitle));
    records::ShopConfig cfg;
    cfg.taxrate = 825;
    EXPECT_TRUE(fileholds(dir.path() + "VEMPORIA.CFG", cfg.format()));

    // C: a catalog named Tools, and in it a hammer with a description.
    ASSERT_TRUE(pressandwait(t, "c", "NO CATALOGS!  'INS' TO ADD"));
    ASSERT_TRUE(pressandwait(t, "IC", "Name : No Catalog Name"));
    t.keys({"Enter", "C-x"});
    t.type("Tools");
    t.keys({"Enter"});
    t.keys({"Up"});
    ASSERT_TRUE(pressandwait(t, "Enter", "NO PRODUCTS IN THIS CATALOG!  'INS' TO ADD"));
    ASSERT_TRUE(pressandwait(t, "IC", "Name : Product Description"));
    t.keys({"Enter", "C-x"});
    t.type("Claw Hammer");
    t.keys({"Enter"});
    t.keys({"Up"});
    ASSERT_TRUE(pressandwait(t, "Enter", "Edit Extended Description"));
    t.keys({"Enter"});
    t.type("Forged steel head");
    t.keys({"Enter"});
    ASSERT_TRUE(pressandwait(t, "Escape", "Extended Description: Select to Edit"));
    EXPECT_NE(t.screen().find("Name : Claw Hammer"), std::string::npos);
    ASSERT_TRUE(pressandwait(t, "Escape", "Name : Tools"));
    ASSERT_TRUE(pressandwait(t, "Escape", kTitle));
    t.keys({"q"});
    std::optional<TmuxEnd> end = t.waitforend();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 0);

    records::CatalogEntry tools;
    tools.catname = "Tools";
    EXPECT_EQ(hostbbs::readfile(dir.path() + "VEMPORIA.CAT"), bytesof(tools));
    records::ProductRecord hammer;
    hammer.prodname = "Claw Hammer";
    EXPECT_EQ(hostbbs::readfile(dir.path() + "CATALOG.001"), bytesof(hammer));
    EXPECT_EQ(hostbbs::readfile(dir.path() + "INDEX.001"), std::string("\0\0", 2));
    EXPECT_EQ(hostbbs::readfile(dir.path() + "EXTENDED/010000.EXT"), "            Forged steel head");
    EXPECT_EQ(hostbbs::readfile(dir.path() + "VEMPORIA.CFG"), cfg.format());
}

}  // namespace
