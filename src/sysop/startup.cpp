// vsysop's start-up and end.
#include "sysop/startup.h"

#include <new>

#include "kit/screenwrite.h"
#include "sysop/accounts.h"
#include "sysop/mainmenu.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

// One table entry per catalog number 1 to 99; the table is sized once here and not resized during
// the run.
constexpr std::size_t CATALOGS = 99;

}  // namespace

void endwith(SysopState& st, std::string_view message, int code)
{
    // The message is stored on the terminal before the kit ends the program, and control never
    // returns here, as the declaration is noreturn.
    st.term->lastwords.assign(message);
    kit::endprogram(st.kit, code);
}

void startsysop(SysopState& st, kit::LocalTerminal& term, kit::Clock& clock)
{
    // Must come first: st.screen() dereferences term, so none of the screen calls below may run
    // before it.
    st.term = &term;
    kit::startkit(st.kit, term, clock);
    kit::TextScreen& s = st.screen();
    kit::setcursor(s, kit::CursorShape::hidden);
    kit::textattr(s, ATTR_SCREEN);
    kit::setwindow(s, 1, 1, 80, 25);
    kit::clrscr(s);
    countaccounts(st);
    try {
        st.catalogtable.assign(CATALOGS, {});
    } catch (const std::bad_alloc&) {
        // Without the table nothing can run, so the program ends with exit code 0 and no message.
        kit::endprogram(st.kit, 0);
    }
}

void countaccounts(SysopState& st)
{
    // The loader of the account screen, for no record: the count is all the
    // menu needs.
    AccountMemory none;
    acctload(st, none, 0, false);
}

void endscreen(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::setwindow(s, 1, 1, 80, 25);
    kit::textattr(s, ATTR_NORMAL);
    kit::clrscr(s);
    kit::setcursor(s, kit::CursorShape::normal);
}

int runsysop(SysopState& st, kit::LocalTerminal& term, kit::Clock& clock)
{
    startsysop(st, term, clock);
    mainmenu(st);
    endscreen(st);
    return 0;
}

}  // namespace sysop
