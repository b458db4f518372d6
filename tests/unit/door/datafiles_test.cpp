// Loading VBOOTH.CFG and the validation sets at door start.
#include <gtest/gtest.h>

#include "door/datafiles.h"
#include "doordir.h"

using namespace records;

namespace doortest {

using DataFiles = DoorDir;

TEST_F(DataFiles, ConfigWithTextStreamLineEnds) {
    put("VBOOTH.CFG", "825\r\r\nTX\r\r\n.50\r\r\n10.00\r\r\n20.00\r\r\n100.00\r\r\n.01\r\r\n60\r\r\n1024\r\r\n1024\r\r\n135\r\r\n2\r\r\n");
    ASSERT_TRUE(door::loaddoorconfig(ds));
    EXPECT_EQ(ds.cfg.taxrate, 825);
    EXPECT_EQ(ds.cfg.taxstate, "TX");
    EXPECT_EQ(ds.cfg.maxinstant, 2000);
    EXPECT_EQ(ds.cfg.minutesperblock, 60);
    EXPECT_EQ(ds.cfg.options, OPT_VISA | OPT_MASTERCARD | OPT_AMEX | OPT_CALLOUT);
    EXPECT_EQ(ds.cfg.options2, OPT2_PERMINVOICE);
    EXPECT_EQ(term.out, "");
}

TEST_F(DataFiles, MissingConfigIsReported) {
    EXPECT_FALSE(door::loaddoorconfig(ds));
    EXPECT_EQ(term.out, "Error opening config file\r\n");
}

TEST_F(DataFiles, ValidationSets) {
    ValidationSet gold;
    gold.setflags = 0;  // in use once loaded, whatever it says
    gold.level = 60;
    gold.cost = 2500;
    gold.description = "Gold";
    auto raw = gold.encode();
    std::string full(reinterpret_cast<const char*>(raw.data()), raw.size());
    put("VALSET.3", full);
    put("VALSET.2", full.substr(0, 22));  // short: the rest stays 0
    put("VALSET.9", full);
    ds.valsets[5].cost = 77;  // a slot without a file is cleared

    door::loadvalsets(ds);
    EXPECT_EQ(ds.valsets[3].setflags, SET_INUSE);
    EXPECT_EQ(ds.valsets[3].level, 60);
    EXPECT_EQ(ds.valsets[3].description, "Gold");
    EXPECT_EQ(ds.valsets[2].setflags, SET_INUSE);
    EXPECT_EQ(ds.valsets[2].level, 60);
    EXPECT_EQ(ds.valsets[2].cost, 0);  // the cost was not in the file
    EXPECT_EQ(ds.valsets[9].setflags, SET_INUSE);
    for (int n : {1, 4, 5, 6, 7, 8}) {
        EXPECT_EQ(ds.valsets[n].setflags, 0) << n;
        EXPECT_EQ(ds.valsets[n].cost, 0) << n;
    }
}

}  // namespace doortest
