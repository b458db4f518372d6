// The bytes of door and host files as tests build or expect them.
#pragma once

#include <cstdint>
#include <string>

#include "records/bytes.h"

namespace testing_support {

// A record (account, node...) as its file holds it.
template <class Record>
std::string bytesof(const Record& record) {
    auto b = record.encode();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// INVOICE.NUM holding the next invoice number n.
inline std::string numberfile(std::int32_t n) {
    std::uint8_t b[4];
    records::putu32(b, std::uint32_t(n));
    return std::string(reinterpret_cast<const char*>(b), 4);
}

}  // namespace testing_support
