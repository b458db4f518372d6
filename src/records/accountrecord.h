// One card holder's 415-byte record in VORLAN.USR, and the invoice counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

//  offset size field
//   0     4   status            ACCT_* bits
//   4    26   alias             BBS user name, the key
//  30    41   realname
//  71    41   street
// 112    21   city
// 133     5   state
// 138    11   zip
// 149    15   phone
// 164    11   cardtype
// 175    30   cardnumber
// 205     6   cardexpiry        "MM/YY"
// 211     4   validatedamount   cents
// 215     4   validationexpires seconds since 1970
// 219     1   northamerica
// 220   195   reserved (kept as read)
struct AccountRecord {
    static constexpr std::size_t size = 415;
    std::uint32_t status = 0;
    std::string alias, realname, street, city, state, zip, phone, cardtype, cardnumber, cardexpiry;
    std::int32_t validatedamount = 0;
    std::int32_t validationexpires = 0;
    std::uint8_t northamerica = 0;
    std::array<std::uint8_t, 195> reserved{};

    static AccountRecord decode(const std::uint8_t* bytes);
    // The search key of a record straight from its bytes, so a file can be
    // searched without decoding every record: the status bits, and the alias
    // up to its NUL (at most the field's width).
    static std::uint32_t peekstatus(const std::uint8_t* bytes);
    static std::string_view peekalias(const std::uint8_t* bytes);
    std::array<std::uint8_t, size> encode() const;
    // The fields the sysop sets, written into a record's bytes in place so
    // that every other byte stays exactly as it was on file.
    static void putstatus(std::uint8_t* bytes, std::uint32_t status);
    static void putvalidatedamount(std::uint8_t* bytes, std::int32_t cents);
    static void putvalidationexpires(std::uint8_t* bytes, std::int32_t seconds);
};

enum : std::uint32_t {
    ACCT_DELETED = 0x1,
    ACCT_VALIDATED = 0x2,
    ACCT_INSTANTGRANTED = 0x4,
};

}  // namespace records
