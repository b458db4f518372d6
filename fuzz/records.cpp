// Fuzz target: the record decoders of VORLAN.USR, VALSET.n and NODE.DAB. Any
// bytes decode; text fields stay within their widths; a decoded record
// encodes to bytes that decode to the same record, and a node record, which
// holds only numbers, comes back byte for byte.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzzkit.h"
#include "records/accountrecord.h"
#include "records/noderecord.h"
#include "records/validationset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Short input leaves the rest of the record zero, as a short read into a
    // cleared record does.
    std::array<std::uint8_t, records::AccountRecord::size> raw{};
    std::copy(data, data + std::min(size, raw.size()), raw.begin());

    records::AccountRecord a = records::AccountRecord::decode(raw.data());
    FUZZ_CHECK(a.alias.size() <= 26 && a.realname.size() <= 41 && a.street.size() <= 41);
    FUZZ_CHECK(a.city.size() <= 21 && a.state.size() <= 5 && a.zip.size() <= 11 && a.phone.size() <= 15);
    FUZZ_CHECK(a.cardtype.size() <= 11 && a.cardnumber.size() <= 30 && a.cardexpiry.size() <= 6);
    auto aenc = a.encode();
    FUZZ_CHECK(records::AccountRecord::decode(aenc.data()).encode() == aenc);
    // Numbers and the reserved bytes are kept as they were.
    FUZZ_CHECK(std::memcmp(aenc.data(), raw.data(), 4) == 0);
    FUZZ_CHECK(std::memcmp(aenc.data() + 211, raw.data() + 211, raw.size() - 211) == 0);

    records::ValidationSet v = records::ValidationSet::decode(raw.data());
    FUZZ_CHECK(v.description.size() <= 50);
    auto venc = v.encode();
    FUZZ_CHECK(records::ValidationSet::decode(venc.data()).encode() == venc);
    FUZZ_CHECK(std::memcmp(venc.data(), raw.data(), 26) == 0);
    FUZZ_CHECK(std::memcmp(venc.data() + 76, raw.data() + 76, records::ValidationSet::size - 76) == 0);

    records::NodeRecord n = records::NodeRecord::decode(raw.data());
    auto nenc = n.encode();
    FUZZ_CHECK(std::memcmp(nenc.data(), raw.data(), records::NodeRecord::size) == 0);
    return 0;
}
