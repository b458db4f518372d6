// A line centred on the 80-column screen; attribute codes take no room.
#include "door/display.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "kit/output.h"

namespace door {

void showcentered(DoorState& ds, const char* format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    int pad = (80 - int(kit::visiblelength(text))) / 2;
    std::string line;
    if (pad > 0) line.assign(std::size_t(pad), ' ');
    line += text;
    line += "\r\n\x01n";
    kit::showtext(ds.kit, line);
}

}  // namespace door
