// Cursor, prompt and notice helpers of the sister door's screens.
#include "sysop/shopscreen.h"

#include <string>

#include "kit/localconsole.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "sysop/toolkit.h"

namespace sysop {

// The prompt is printed in colours c and h, and the cursor goes after its shown length. The rest
// of the row is cleared from there, so the field starts out empty.
void lineprompt(SysopState& st, int row, int col, const char* prompt)
{
    printat(st, row, col, "\x01" "c\x01h%s", prompt);
    cursorat(st, col + shownlength(prompt), row);
    kit::clreol(st.screen());
}

// Keeps the window, colour and cursor, which clearregion and clrscr change, and puts them all back
// after the key, so the caller's screen state is as it was.
void shopnotice(SysopState& st, std::string_view message)
{
    kit::TextScreen& s = st.screen();
    const kit::Rect window = s.window;
    const std::uint8_t attr = s.attr;
    const int col = s.col, row = s.row;
    clearregion(st, 1, 24, 80, 24, ATTR_SCREEN);
    kit::writecolor(st.kit, std::string(message) + " ");
    kit::pagepause(st.kit);
    kit::clrscr(s);
    kit::setwindow(s, window.left, window.top, window.right, window.bottom);
    kit::textattr(s, attr);
    s.col = col;
    s.row = row;
}

void arrowhelp(SysopState& st, const char* what)
{
    printcentered(st, 6,
                  "\x01h\x01" "bUse the \x01" "cUP\x01" "b and \x01" "cDOWN\x01" "b arrow keys to move through the "
                  "options");
    printcentered(st, 7, "\x01h\x01" "bUse the \x01" "cLEFT\x01" "b and \x01" "cRIGHT\x01" "b arrow keys to change %s",
                  what);
}

// Also the way back to a catalog or product box after an editor has drawn over the lower screen.
void recordbox(SysopState& st, int bottom)
{
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(st.screen(), ATTR_EDITED);
    framebox(st, 10, 11, 71, bottom);
}

}  // namespace sysop
