// The device under vsysop's local terminal: the real terminal through curses.
#pragma once

#include <string>

#include "kit/localterminal.h"

namespace sysop {

// Takes over the terminal; nullptr, with the reason in `why`, when standard
// input and output are not a usable terminal.
kit::ScreenDevice* cursesdevice(std::string& why);

}  // namespace sysop
