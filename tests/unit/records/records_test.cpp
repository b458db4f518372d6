// Byte layouts of the account record and the validation set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/accountrecord.h"
#include "records/bytes.h"
#include "records/validationset.h"

using namespace records;

namespace {

// Copies n raw bytes from the offset, embedded NULs included, so terminators and padding take part
// in the comparison.
std::string at(const std::uint8_t* b, std::size_t off, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(b + off), n);
}

}  // namespace

// An encoded record is 415 bytes. Text fields sit NUL-padded at fixed offsets, and numbers are
// stored little-endian.
TEST(AccountRecord, FieldsSitAtTheirOffsets) {
    AccountRecord r;
    r.status = ACCT_VALIDATED | ACCT_INSTANTGRANTED;
    r.alias = "BOB SMITH";
    r.realname = "Robert Smith";
    r.street = "1 Main St";
    r.city = "Springfield";
    r.state = "IL";
    r.zip = "62701";
    r.phone = "217-555-1234";
    r.cardtype = "Carte Blanche";  // 13 characters into 11
    r.cardnumber = "1234-5678-9012-3456";
    r.cardexpiry = "12/29";
    r.validatedamount = 2000;
    r.validationexpires = -2;
    r.northamerica = 1;
    auto bytes = r.encode();
    const std::uint8_t* b = bytes.data();
    ASSERT_EQ(bytes.size(), 415u);
    EXPECT_EQ(at(b, 0, 4), std::string("\x06\0\0\0", 4));
    EXPECT_EQ(at(b, 4, 10), std::string("BOB SMITH\0", 10));
    EXPECT_EQ(at(b, 30, 13), std::string("Robert Smith\0", 13));
    EXPECT_EQ(at(b, 71, 10), std::string("1 Main St\0", 10));
    EXPECT_EQ(at(b, 112, 12), std::string("Springfield\0", 12));
    EXPECT_EQ(at(b, 133, 5), std::string("IL\0\0\0", 5));
    EXPECT_EQ(at(b, 138, 6), std::string("62701\0", 6));
    EXPECT_EQ(at(b, 149, 13), std::string("217-555-1234\0", 13));
    // A text that fills or overflows its field is cut to the field's width with no NUL. decode
    // then reads back the 11 characters.
    EXPECT_EQ(at(b, 164, 11), "Carte Blanc");  // cut, no terminator
    EXPECT_EQ(at(b, 175, 20), std::string("1234-5678-9012-3456\0", 20));
    EXPECT_EQ(at(b, 205, 6), std::string("12/29\0", 6));
    EXPECT_EQ(at(b, 208, 2), "29");
    // 2000 is 0x07D0, stored low byte first.
    EXPECT_EQ(at(b, 211, 4), std::string("\xd0\x07\0\0", 4));
    // -2 is stored as its 32-bit two's complement pattern.
    EXPECT_EQ(at(b, 215, 4), "\xfe\xff\xff\xff");
    EXPECT_EQ(b[219], 1);
    // On a newly built record, everything from byte 220 to the end is zero.
    for (std::size_t i = 220; i < 415; ++i) EXPECT_EQ(b[i], 0) << i;

    // decode reads each field back from its offset, stopping a text at its NUL or at the field's
    // width.
    AccountRecord back = AccountRecord::decode(b);
    EXPECT_EQ(back.cardtype, "Carte Blanc");
    EXPECT_EQ(back.cardnumber, "1234-5678-9012-3456");
    EXPECT_EQ(back.validationexpires, -2);
    EXPECT_EQ(back.state, "IL");
}

// Decoding a buffer with no zero bytes makes every text field full-width. Encoding it again must
// reproduce all 415 bytes, reserved bytes included.
TEST(AccountRecord, FullWidthTextsAndReservedBytesSurviveARoundTrip) {
    std::uint8_t raw[415];
    // 'A' + i % 26 is never zero, so no text field finds a terminator.
    for (std::size_t i = 0; i < sizeof raw; ++i) raw[i] = std::uint8_t('A' + i % 26);
    // Every text field full (no terminator), reserved bytes arbitrary.
    AccountRecord r = AccountRecord::decode(raw);
    EXPECT_EQ(r.alias.size(), 26u);
    EXPECT_EQ(r.phone.size(), 15u);
    EXPECT_EQ(r.state.size(), 5u);
    auto again = r.encode();
    EXPECT_EQ(0, std::memcmp(raw, again.data(), sizeof raw));
}

// A validation set is 128 bytes. The set flags and level are 16-bit at offsets 0 and 2, and the
// four flag words and the cost are 32-bit from offset 6. The description starts at 26, days is
// 16-bit at 76, and the last flags, credits and minutes follow from 78.
TEST(ValidationSet, FieldsSitAtTheirOffsetsAndReservedBytesAreKept) {
    ValidationSet s;
    s.setflags = SET_INUSE | SET_UNVALIDATED;
    s.level = 60;
    s.flagset1 = 0x01;
    s.flagset2 = 0x02;
    s.exemptions = 0x04;
    s.restrictions = 0x08;
    s.cost = 2500;
    s.description = "Gold membership";
    s.days = -30;
    s.flagset3 = 0x10;
    s.flagset4 = 0x20;
    s.credits = 1048576;
    s.minutes = 120;
    auto bytes = s.encode();
    const std::uint8_t* b = bytes.data();
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(getu16(b + 0), 3);
    EXPECT_EQ(geti16(b + 2), 60);
    EXPECT_EQ(getu32(b + 6), 1u);
    EXPECT_EQ(getu32(b + 10), 2u);
    EXPECT_EQ(getu32(b + 14), 4u);
    EXPECT_EQ(getu32(b + 18), 8u);
    EXPECT_EQ(geti32(b + 22), 2500);
    // Only the description's first 16 bytes are checked: the text plus its NUL.
    EXPECT_EQ(at(b, 26, 16), std::string("Gold membership\0", 16));
    EXPECT_EQ(geti16(b + 76), -30);
    EXPECT_EQ(getu32(b + 78), 0x10u);
    EXPECT_EQ(getu32(b + 82), 0x20u);
    EXPECT_EQ(geti32(b + 86), 1048576);
    EXPECT_EQ(geti32(b + 90), 120);

    // Bytes 4 and 5, 94 and 127 belong to no field set above. After changing them, decode followed
    // by encode must carry them through unchanged.
    std::uint8_t raw[128];
    std::memcpy(raw, b, 128);
    raw[4] = 0xAA;
    raw[5] = 0xBB;
    raw[94] = 0xCC;
    raw[127] = 0xDD;
    auto again = ValidationSet::decode(raw).encode();
    EXPECT_EQ(0, std::memcmp(raw, again.data(), 128));
}
