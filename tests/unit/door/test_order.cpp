// Placing and cancelling an order, and the door's state right after: what a
// cancel gives back is what the caller's record on file says, and an order
// that could not be placed stays as it was, with every file as before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "door/accountfile.h"
#include "door/instant.h"
#include "doordir.h"

using namespace records;

namespace doortest {

// A validated caller with 50.00 to spend; credits in 1024K blocks at 5.00,
// at least 10.00 a purchase.
class Order : public DoorDir {
protected:
    void SetUp() override {
        DoorDir::SetUp();
        std::filesystem::create_directories("NODE1");
        std::filesystem::create_directories("DATA/MSGS");
        ds.kit.session.nodedir = "NODE1/";
        ds.kit.session.datadir = "DATA/";
        ds.cfg.creditcost = 500;
        ds.cfg.creditbase = 1024;
        ds.cfg.blocksize = 1024;
        ds.cfg.minpurchase = 1000;
        AccountRecord r = account("John Caller", ACCT_VALIDATED);
        r.validatedamount = 5000;
        r.validationexpires = 2000000000;
        put("VORLAN.USR", bytes(r));
        put("INVOICE.NUM", std::string("\x29\0\0\0", 4));
        ASSERT_TRUE(door::findaccount(ds));
    }
    // Buys `digit` blocks on the credits screen (a count that ends the
    // entry by itself) and leaves it.
    void buy(char digit) {
        term.type(std::string(1, digit) + "YQ");
        door::buycredits(ds);
        ASSERT_TRUE(term.keys.empty());
    }
    // Past the summary, the answer to "Ok to place", and the closing pause.
    bool place(const char* answer) {
        term.type(std::string(" ") + answer + " ");
        bool done = door::placeorder(ds);
        EXPECT_TRUE(term.keys.empty());
        return done;
    }
};

// Buying down below the minimum spends the allowance and the validation in
// memory; the cancel gives both back at once, before anything is read again.
TEST_F(Order, CancelGivesBackWhatTheRecordOnFileHolds) {
    buy('9');
    EXPECT_EQ(ds.account.validatedamount, 0);
    EXPECT_FALSE(ds.account.status & ACCT_VALIDATED);
    EXPECT_TRUE(place("N"));
    EXPECT_TRUE(ds.order.empty());
    EXPECT_EQ(ds.account.validatedamount, 5000);
    EXPECT_TRUE(ds.account.status & ACCT_VALIDATED);
    EXPECT_FALSE(exists("VORLAN.INV"));
}

// After a placed order the record on file holds what it left: a cancel goes
// back to that, never to the allowance the caller came in with.
TEST_F(Order, CancelAfterAPlacedOrderKeepsItsDeduction) {
    buy('3');
    EXPECT_TRUE(place("Y"));
    EXPECT_EQ(ondisk(0).validatedamount, 3500);
    buy('6');
    EXPECT_EQ(ds.account.validatedamount, 0);
    EXPECT_TRUE(place("N"));
    EXPECT_EQ(ds.account.validatedamount, 3500);
    EXPECT_TRUE(ds.account.status & ACCT_VALIDATED);
}

// An invoice file that cannot be opened fails the order: the counter, the
// record and MODUSER.DAT are as they were, the caller is told, and the
// order is still there to be placed once the file can be written.
TEST_F(Order, FailedOrderStaysAndLeavesEveryFileAsItWas) {
    std::string record = file("VORLAN.USR");
    std::filesystem::create_directory("VORLAN.INV");
    buy('3');
    shown();
    EXPECT_FALSE(place("Y"));
    std::string out = shown();
    EXPECT_NE(out.find("Error opening catalog file\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nYour order could not be placed, and nothing was charged.\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Order Placed!"), std::string::npos) << out;
    EXPECT_EQ(file("INVOICE.NUM"), std::string("\x29\0\0\0", 4));
    EXPECT_EQ(file("VORLAN.USR"), record);
    EXPECT_FALSE(exists("NODE1/MODUSER.DAT"));
    EXPECT_FALSE(exists("DATA/MSGS/0001.MSG"));
    EXPECT_EQ(ds.order.orderedcredits, 3 * 1024 * 1024);
    EXPECT_EQ(ds.account.validatedamount, 3500);

    std::filesystem::remove("VORLAN.INV");
    EXPECT_TRUE(place("Y"));
    EXPECT_NE(shown().find("Order Placed!"), std::string::npos);
    EXPECT_EQ(file("INVOICE.NUM"), std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(ondisk(0).validatedamount, 3500);
    EXPECT_EQ(file("NODE1/MODUSER.DAT").substr(0, 10), "3145728\r\r\n");
    EXPECT_NE(file("VORLAN.INV").find("INVOICE #41"), std::string::npos);
    EXPECT_TRUE(ds.order.empty());
}

}  // namespace doortest
