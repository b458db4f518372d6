// NODE.DAB records: decoded and encoded field by field, little-endian.
#include "records/noderecord.h"

#include "records/bytes.h"

namespace records {

// The fields at odd offsets 3 to 11 are read byte by byte, so the buffer needs no alignment, but
// it must hold all 15 bytes.
NodeRecord NodeRecord::decode(const std::uint8_t* bytes) {
    NodeRecord r;
    r.status = bytes[0];
    r.errors = bytes[1];
    r.action = bytes[2];
    r.user = getu16(bytes + 3);
    r.rate = getu16(bytes + 5);
    r.flags = getu16(bytes + 7);
    r.aux = getu16(bytes + 9);
    r.auxlong = getu32(bytes + 11);
    return r;
}

std::array<std::uint8_t, NodeRecord::size> NodeRecord::encode() const {
    // All 15 bytes are written below, so the zero fill leaves nothing behind.
    std::array<std::uint8_t, size> b{};
    b[0] = status;
    b[1] = errors;
    b[2] = action;
    putu16(b.data() + 3, user);
    putu16(b.data() + 5, rate);
    putu16(b.data() + 7, flags);
    putu16(b.data() + 9, aux);
    putu32(b.data() + 11, auxlong);
    return b;
}

}  // namespace records
