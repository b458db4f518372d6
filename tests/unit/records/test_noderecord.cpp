// NODE.DAB record layout: every field at its offset, little-endian, and the
// host's own auxlong passed through untouched.
#include <gtest/gtest.h>

#include "records/noderecord.h"

using records::NodeRecord;

TEST(NodeRecord, DecodesEveryFieldAtItsOffset) {
    const std::uint8_t bytes[15] = {3, 2, 11, 0x34, 0x12, 0x80, 0x25, 0x08, 0x08, 0xEE, 0x02, 0x01, 0x02, 0x03, 0xF4};
    NodeRecord r = NodeRecord::decode(bytes);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.action, 11);
    EXPECT_EQ(r.user, 0x1234);
    EXPECT_EQ(r.rate, 9600);
    EXPECT_EQ(r.flags, 0x0808);
    EXPECT_EQ(r.aux, 750);
    EXPECT_EQ(r.auxlong, 0xF4030201u);
    auto back = r.encode();
    EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes));
}
