// vsysop's command line: nothing to start the utility, --help or --version
// as the only argument.
#pragma once

#include <string>
#include <vector>

namespace sysop {

// -1 when the utility should start; otherwise the exit code, with the text
// for standard output in `out` or for standard error in `err`.
int readcommandline(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace sysop
