// The door's start-up: command line, the host's drop file, guests, the
// configuration, the caller's record and allowance, and the validation sets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "door/doorstate.h"
#include "records/maker.h"
#include "platform/programinfo.h"

namespace door {

inline constexpr const char* DOORVERSION = "2.20c";
inline constexpr const char* KITVERSION = "2.23";
inline constexpr const char* MAKERNOTICE = records::MAKERNOTICE;

// The name, version and help text of --help and --version.
extern const platform::ProgramInfo DOORINFO;

// Settles the node directory (from SBBSNODE, then the arguments) and the
// option values. False when the first argument asks for the usage text; the
// other arguments are then not looked at.
bool readcommandline(DoorState& ds, const std::vector<std::string>& args,
                     const std::optional<std::string>& sbbsnode);

// Everything after the drop file has been read: time floor, guests, menu
// colours, configuration, account and allowance, validation sets. Returns -1
// when the main menu should run, else the exit code the door ends with.
int settlecaller(DoorState& ds);

// The banner and the usage line, for "/?".
void showusage(DoorState& ds);

// The start-up once the command line is read and the terminal is up: the
// host's drop file, then the caller. Returns -1 when the main menu should run,
// else the exit code. The kit's own fatal ends (drop file, node file) end the
// program.
int startsession(DoorState& ds);

}  // namespace door
