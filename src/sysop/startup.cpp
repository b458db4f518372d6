// vsysop's start-up and end.
#include "sysop/startup.h"

#include <new>

#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/accountrecord.h"
#include "sysop/mainmenu.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

constexpr const char* ACCOUNTFILE = "VORLAN.USR";
constexpr std::size_t CATALOGS = 99;

}  // namespace

void endwith(SysopState& st, std::string_view message, int code)
{
    st.term->lastwords.assign(message);
    kit::endprogram(st.kit, code);
}

void startsysop(SysopState& st, kit::LocalTerminal& term, kit::Clock& clock)
{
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
        kit::endprogram(st.kit, 0);
    }
}

void countaccounts(SysopState& st)
{
    if (!kit::fileexists(ACCOUNTFILE)) return;
    // The count is all the menu needs: the file is opened as every reader
    // opens it, but not read.
    platform::File f = kit::nopen(st.kit, ACCOUNTFILE, platform::ACC_READ);
    if (!f) endwith(st, "Error opening user data file\r\n", 0);
    st.accountcount = std::int32_t(f.size() / std::int64_t(records::AccountRecord::size));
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
