// Start-up: the drop file XTRN.DAT, INTRSBBS.DAT, NODE.DAB and USER\NAME.DAT.
#pragma once

#include "kit/kit.h"

namespace kit {

// session.nodedir must be set. Ends the program on fatal errors.
void loadsession(Kit& kit);

}  // namespace kit
