// What the door learns at start-up from the host's drop file XTRN.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SessionData {
    std::string nodedir;         // ends with a separator
    // Where nodedir came from, for the sysop's log when the drop file is not
    // there: "SBBSNODE", "the command line", or empty for neither.
    std::string nodedirsource;
    std::string callername;      // up to 25
    std::string systemname;      // up to 40
    std::string sysopname;       // up to 40
    std::string chatname;        // up to 40
    std::string ctrldir;         // up to 127, ends with a separator
    std::string datadir;         // up to 127, ends with a separator
    std::uint8_t totalnodes = 0;
    std::uint8_t nodenum = 0;
    std::uint16_t timeleft = 0;  // seconds, counted from starttime
    std::uint8_t screenmode = 0; // bit 0 ANSI, bit 1 colour
    std::uint8_t screenrows = 0;
    std::int32_t line12number = 0;
    std::int8_t level = 0;       // signed: 90..127 is sysop level
    std::string line15text;
    char line16char = 0;
    std::uint16_t callernumber = 0;
    std::string callerphone;     // up to 12
    std::uint8_t watchhost = 0;
    std::uint16_t line20number = 0;
    std::uint16_t line21hex = 0;
    std::uint16_t line22number = 0;
    std::uint8_t line2324flags = 0;  // bit 0 line 23, bit 1 line 24
    std::string linetexts[6];
    std::uint32_t hoststatusaddr = 0;  // read and kept; Linux has no status word
    std::vector<std::string> programnames;
    std::string aftertexts[7];
    std::uint32_t expiration = 0;
    std::string calleraddress;   // up to 30
    std::string callerlocation;  // up to 30
    std::string callerzip;       // up to 10
    std::uint16_t releasemode = 0;
    std::int64_t starttime = 0;

    bool ansi() const { return screenmode & 1; }
    bool colour() const { return screenmode & 2; }
};

}  // namespace kit
