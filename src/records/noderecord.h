// One 15-byte record of the host's node file NODE.DAB.
#pragma once

#include <array>
#include <cstdint>

namespace records {

//  offset size field
//   0     1   status
//   1     1   errors
//   2     1   action
//   3     2   user
//   5     2   rate
//   7     2   flags
//   9     2   aux
//  11     4   auxlong (kept as read)
struct NodeRecord {
    static constexpr std::size_t size = 15;
    std::uint8_t status = 0;
    std::uint8_t errors = 0;
    std::uint8_t action = 0;
    std::uint16_t user = 0;
    std::uint16_t rate = 0;
    std::uint16_t flags = 0;
    std::uint16_t aux = 0;
    std::uint32_t auxlong = 0;

    static NodeRecord decode(const std::uint8_t* bytes);
    std::array<std::uint8_t, size> encode() const;
};

enum : std::uint8_t {
    NODE_WAITING = 0,
    NODE_LOGON = 1,
    NODE_NEWUSER = 2,
    NODE_INUSE = 3,
    NODE_HIDDEN = 4,
    NODE_OFFLINE = 5,
};

enum : std::uint16_t {
    NODEF_ANON = 0x0001,
    NODEF_LOCK = 0x0002,
    NODEF_INTERRUPT = 0x0004,
    NODEF_USERMSG = 0x0008,
    NODEF_NOPAGE = 0x0010,
    NODEF_AUTOANSWER = 0x0020,
    NODEF_UPDATE = 0x0040,
    NODEF_RERUN = 0x0080,
    NODEF_EVENT = 0x0100,
    NODEF_DOWN = 0x0200,
    NODEF_NODEMSG = 0x0800,
};

}  // namespace records
