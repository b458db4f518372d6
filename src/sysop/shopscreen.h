// Small pieces the sister door's screens (S and C) share: the prompt of an
// edited line, and a notice that waits to be read before the screen goes on.
#pragma once

#include <string_view>

#include "sysop/sysopstate.h"

namespace sysop {

// The prompt of an edited line (colour letters c h) at (col, row), the rest
// of the row in the window cleared, the cursor after the prompt.
void lineprompt(SysopState& st, int row, int col, const char* prompt);
// A message about a file (colour letters in it) on row 24 under the boxes,
// with "[Hit a key]" after it; cleared again when the key came. The window
// and the attribute are as they were after.
void shopnotice(SysopState& st, std::string_view message);
// The two arrow-key help lines (rows 6 and 7) of the catalog and product
// screens; LEFT and RIGHT change `what` ("catalogs", "products").
void arrowhelp(SysopState& st, const char* what);
// The box a catalog or product is shown in, on the lower screen cleared,
// from row 11 to row `bottom`.
void recordbox(SysopState& st, int bottom);

}  // namespace sysop
