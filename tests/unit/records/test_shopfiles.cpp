// Byte layouts of the sister door's files: a catalog entry, a product slot,
// the order file, an extended description and VEMPORIA.CFG.
#include <gtest/gtest.h>

#include <string>

#include "records/catalogentry.h"
#include "records/product.h"
#include "records/shopconfig.h"

using namespace records;

namespace {

// The same raw byte copy as at(), for the fixed-size arrays that encode() returns.
template <std::size_t N>
std::string at(const std::array<std::uint8_t, N>& b, std::size_t off, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data() + off), n);
}

}  // namespace

// A catalog entry is 300 bytes: four text fields of 51 bytes each (50 characters plus NUL) at 0,
// 51, 102 and 153. Ten bytes of numbers follow at 204, then 86 reserved bytes, 214 to 299, which
// encode writes back as held.
TEST(CatalogEntry, FieldsSitAtTheirOffsetsAndTheReservedBytesStay) {
    CatalogEntry e;
    e.catname = std::string(50, 'N');
    e.question1 = "Are you 18?";
    e.question2 = "Q2";
    e.question3 = std::string(60, 'x');  // cut to 50, terminated
    e.requiredflags = 0x02000001;
    e.productcount = 10000;
    e.requiredlevel = 99;
    e.minimumage = 21;
    e.reserved[0] = 0xAA;
    e.reserved[85] = 0xBB;
    auto b = e.encode();
    ASSERT_EQ(b.size(), 300u);
    EXPECT_EQ(at(b, 0, 51), std::string(50, 'N') + '\0');
    EXPECT_EQ(at(b, 51, 12), std::string("Are you 18?\0", 12));
    EXPECT_EQ(at(b, 102, 3), std::string("Q2\0", 3));
    EXPECT_EQ(at(b, 153, 51), std::string(50, 'x') + '\0');
    // requiredflags 0x02000001 is 01 00 00 02 low byte first. productcount 10000 is 0x2710, level
    // 99 is 0x63 in two bytes, and age 21 is 0x15 in two bytes.
    EXPECT_EQ(at(b, 204, 10), std::string("\x01\0\0\x02\x10\x27\x63\0\x15\0", 10));
    EXPECT_EQ(b[214], 0xAA);
    EXPECT_EQ(b[299], 0xBB);
    // A decode and encode round trip must give identical bytes, and question3 comes back as the 50
    // characters that fit.
    CatalogEntry back = CatalogEntry::decode(b.data());
    EXPECT_EQ(back.encode(), b);
    EXPECT_EQ(back.question3, std::string(50, 'x'));
}

// A product slot is 71 bytes: name in 51 bytes at 0, the rip name in 9 at 51, price and weight as
// 32-bit at 60 and 64, taxable as one byte at 68, and quantity in two bytes at 69. A default
// product has a name, zeros up to byte 68, taxable 1, and quantity bytes FF FF.
TEST(ProductRecord, FieldsSitAtTheirOffsets) {
    ProductRecord p;
    EXPECT_EQ(at(p.encode(), 0, 71), std::string("Product Description", 19) + std::string(51 - 19 + 9 + 8, '\0') +
                                         std::string("\x01\xFF\xFF", 3));
    p.prodname = "Garden Rake";
    p.ripname = "RAKE_01";
    p.price = 2499;
    p.weight = -1;
    p.taxable = 0;
    p.quantity = 32000;
    auto b = p.encode();
    ASSERT_EQ(b.size(), 71u);
    EXPECT_EQ(at(b, 51, 9), std::string("RAKE_01\0\0", 9));
    // Price 2499 is 0x09C3 as C3 09 00 00, weight -1 is FF FF FF FF, taxable is 0, and quantity
    // 32000 is 0x7D00 as 00 7D.
    EXPECT_EQ(at(b, 60, 11), std::string("\xC3\x09\0\0\xFF\xFF\xFF\xFF\0\x00\x7D", 11));
    ProductRecord back = ProductRecord::decode(b.data());
    EXPECT_EQ(back.encode(), b);
    // isfree looks only at the encoded bytes: a slot whose name is empty counts as free.
    EXPECT_FALSE(ProductRecord::isfree(b.data()));
    p.prodname = "";
    EXPECT_TRUE(ProductRecord::isfree(p.encode().data()));
}

// Index numbers are two bytes each, low byte first, so 258 gives 02 01. decodeindex drops a
// trailing odd byte, so five bytes give two numbers. extdesctext indents each non-empty line by 12
// blanks, skips empty lines and joins the rest with CR LF, with none at the end. A rip name must
// be 1 to 8 characters with no dot, slash, backslash, blank or control character.
TEST(ProductFiles, IndexDescriptionAndPictureNames) {
    EXPECT_EQ(encodeindex({0, 1, 258}), std::string("\0\0\x01\0\x02\x01", 6));
    EXPECT_EQ(decodeindex(std::string("\x02\x01\x05\0\x07", 5)), (std::vector<std::uint16_t>{258, 5}));
    EXPECT_EQ(extdesctext({"one", "", "three", "", ""}), "            one\r\n            three");
    EXPECT_EQ(extdesctext({"", "", "", "", ""}), "");
    for (const char* good : {"A", "rose_1", "ABCDEFGH", "a-b"}) EXPECT_TRUE(isplainripname(good)) << good;
    for (const char* bad : {"", "ABCDEFGHI", "..", "A.B", "A\\B", "A/B", "A B", "\x01r"})
        EXPECT_FALSE(isplainripname(bad)) << bad;
}

// A default config formats as 27 lines, each ending in CR LF. The first 29 characters cover its
// first eight lines, the eighth of them empty.
TEST(ShopConfig, TheDefaultsAsTwentySevenLines) {
    ShopConfig c;
    std::string text = c.format();
    EXPECT_EQ(text.substr(0, 29), "775\r\nCA\r\n6\r\nNone\r\n0\r\n0\r\n0\r\n\r\n");
    std::size_t lines = 0;
    // Counts the CR LF pairs, stepping two bytes past each one found.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 27u);
}

// Every field set here must survive a format, read and format again. A shortened file is then
// read, with overlong lines cut to each field's width before conversion.
TEST(ShopConfig, ReadsWhatItWritesAndEachLineToItsWidth) {
    ShopConfig c;
    c.taxrate = -5;
    c.taxstate = "TX";
    c.options = 0x0281;
    c.chargedesc = "Insurance";
    c.chargepercent = 250;
    c.permanentorders = 1;
    c.codcost = 450;
    c.shipmethods[3] = {"Freight", 160, 2500, 16, 300};
    ShopConfig back;
    back.read(c.format());
    EXPECT_EQ(back.format(), c.format());

    ShopConfig cut;
    cut.read("12345678901234\r\nTEXAS\r\n1234567\r\n" + std::string(45, 'd') + "\r\n7\r\n1\r\n99\r\n" +
             std::string(40, 'm') + "\r\n5\r\n");
    // The first line is cut to ten digits, 1234567890, which is then kept modulo 65536 in 16 bits.
    // The third line is cut to five characters, 12345, and the state to two.
    EXPECT_EQ(cut.taxrate, std::int16_t(1234567890));  // ten digits, kept in 16 bits
    EXPECT_EQ(cut.taxstate, "TE");
    EXPECT_EQ(cut.options, 12345);
    EXPECT_EQ(cut.chargedesc, std::string(40, 'd'));
    EXPECT_EQ(cut.codcost, 99);
    // The eighth and ninth lines belong to the first ship method: its name, cut to 36 characters,
    // and its first cost.
    EXPECT_EQ(cut.shipmethods[0].methodname, std::string(36, 'm'));
    EXPECT_EQ(cut.shipmethods[0].firstcost, 5);
}
