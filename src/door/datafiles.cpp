// The door reads its configuration and validation sets once per run, under
// the shared open so it never sees a file the sysop utility is writing.
#include "door/datafiles.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "platform/programinfo.h"

namespace door {

bool loaddoorconfig(DoorState& ds) {
    platform::File f = kit::nopen(ds.kit, "VBOOTH.CFG", platform::ACC_READ);
    if (!f) {
        int error = errno;
        kit::printdirect(ds.kit, "Error opening config file\r\n");
        platform::logfailure(ds.kit.program, "open the configuration", "VBOOTH.CFG", error);
        return false;
    }
    std::string text;
    if (!f.readall(text)) {
        int error = errno;
        kit::printdirect(ds.kit, "Couldn't convert config file to a stream\r\n");
        platform::logfailure(ds.kit.program, "read the configuration", "VBOOTH.CFG", error);
        return false;
    }
    ds.cfg = records::DoorConfig::parse(text);
    return true;
}

void loadvalsets(DoorState& ds) {
    for (int n = 1; n <= 9; ++n) {
        ds.valsets[n] = records::ValidationSet{};
        char name[16];
        std::snprintf(name, sizeof name, "VALSET.%d", n);
        if (!kit::fileexists(name)) continue;
        platform::File f = kit::nopen(ds.kit, name, platform::ACC_READ);
        if (!f) continue;
        // A short file leaves the rest of the set zero.
        std::uint8_t raw[records::ValidationSet::size] = {};
        std::size_t got = 0;
        while (got < sizeof raw) {
            long r = f.read(raw + got, sizeof raw - got);
            if (r <= 0) break;
            got += std::size_t(r);
        }
        ds.valsets[n] = records::ValidationSet::decode(raw);
        // The file's existence is what makes a set, whatever its flags hold.
        ds.valsets[n].setflags |= records::SET_INUSE;
    }
}

}  // namespace door
