// Start-up: the drop file XTRN.DAT, INTRSBBS.DAT, NODE.DAB and USER\NAME.DAT.
#pragma once

#include <string_view>

#include "kit/kit.h"
#include "kit/session.h"

namespace kit {

// What reading the drop file can run out of memory for: the program-name
// list (kind 1) or one of its names (kind 2, entry `index` from 0). The
// start-up turns it into the host's allocation message. Kind 3: line `index`
// (5 or 6) names a directory longer than `bytes`, which the start-up refuses
// as a drop file it cannot use.
struct DropFileFault {
    int kind = 0;  // 0: none
    unsigned index = 0;
    unsigned bytes = 0;
};

// Fills the session's caller, node and host fields from the bytes of
// XTRN.DAT. session.nodedir must be set (relative host directories hang off
// it). Missing lines give zero or empty fields. The text lines (names,
// phone, address) lose their bytes below 32.
DropFileFault parsedropfile(SessionData& session, std::string_view content);

// The name width of USER\NAME.DAT from its first bytes: hosts write 25- or
// 30-byte names, and a CR right after the 25th byte tells the narrow layout.
// A file too short to hold that byte is taken as the wide one.
int namewidthof(std::string_view head);

// session.nodedir must be set. Ends the program on fatal errors.
void loadsession(Kit& kit);

}  // namespace kit
