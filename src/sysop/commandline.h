// vsysop's command line: nothing to start the utility, --help or --version
// as the only argument.
#pragma once

#include <string>
#include <vector>

#include "platform/programinfo.h"

namespace sysop {

// The name, version and help text of --help and --version.
extern const platform::ProgramInfo SYSOPINFO;

// -1 when the utility should start; otherwise the exit code, after --help
// or --version was answered on standard output or a wrong argument reported
// on standard error.
int readcommandline(const std::vector<std::string>& args);

}  // namespace sysop
