// C: the sister door's catalogs (VEMPORIA.CAT) and their products.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu.
void catalogmaintenance(SysopState& st);

}  // namespace sysop
