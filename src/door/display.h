// Door-wide output helper: a line centred on the 80-column screen.
#pragma once

#include "door/doorstate.h"

namespace door {

// Formats the text (printf style) and shows it centred on an 80-column line,
// followed by CR LF and the normal attribute.
void showcentered(DoorState& ds, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace door
