// Looking users up in the host's USER\NAME.DAT: one fixed-size record per
// user, the name filled up with ETX bytes and ended by CR LF.
#include "kit/usernames.h"

#include <cctype>
#include <vector>

#include "kit/output.h"
#include "kit/shared.h"
#include "records/text.h"

namespace kit {

namespace {

constexpr std::size_t namelen = 25;  // bytes of a name the door uses
constexpr char etx = 3;

// A stored name as it is compared: its first 25 bytes cut at a TAB, without
// the ETX filling and trailing blanks or control characters.
std::string_view storedname(const char* record) {
    return records::trimmed(std::string_view(record, namelen));
}

}  // namespace

std::string namefilepath(const Kit& kit) { return kit.session.datadir + "USER\\NAME.DAT"; }

std::string username(Kit& kit, std::uint16_t number) {
    const std::string unknown = "UNKNOWN USER";
    if (number == 0) {
        showtext(kit, "\ausername: called with zero usernumber\r\n");
        return unknown;
    }
    std::string path = namefilepath(kit);
    platform::File f = nopen(kit, path, platform::ACC_READ);
    if (!f) {
        showformat(kit, "\ausername: couldn't open %s\r\n", path.c_str());
        return unknown;
    }
    std::int64_t offset = std::int64_t(number - 1) * (kit.namewidth + 2);
    if (offset >= f.size()) return unknown;
    char buf[namelen];
    f.seek(offset);
    long got = f.read(buf, namelen);
    f.close();
    std::string name;
    // The name goes to callers' screens: a control byte in it (an escape
    // code, a bell) shows as a blank.
    for (long i = 0; i < got && buf[i] != etx && buf[i] != 0; ++i)
        name += static_cast<unsigned char>(buf[i]) < 32 ? ' ' : buf[i];
    if (name.empty()) return "DELETED USER";
    return name;
}

std::uint16_t usernumber(Kit& kit, std::string_view name) {
    std::string path = namefilepath(kit);
    platform::File f = nopen(kit, path, platform::ACC_READ);
    if (!f) {
        showformat(kit, "\ausernumber: couldn't open %s\r\n", path.c_str());
        return 0;
    }
    // Records follow the file's own name width, the same one username reads.
    // A big user file is read many records at a time, and only as far as the
    // match; a short record at the end is no user.
    const std::size_t recsize = std::size_t(kit.namewidth) + 2;
    std::vector<char> block(recsize * (65536 / recsize));
    std::uint16_t count = 0;
    while (count < 0xFFFF) {
        std::size_t got = 0;
        while (got < block.size()) {
            long r = f.read(block.data() + got, block.size() - got);
            if (r < 0) {
                showformat(kit, "\ausernumber: couldn't open %s\r\n", path.c_str());
                return 0;
            }
            if (r == 0) break;
            got += std::size_t(r);
        }
        for (std::size_t at = 0; at + recsize <= got && count < 0xFFFF; at += recsize) {
            ++count;
            if (records::sameletters(storedname(block.data() + at), name)) return count;
        }
        if (got < block.size()) break;
    }
    return 0;
}

}  // namespace kit
