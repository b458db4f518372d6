// P: the awaiting orders and requests: VORLAN.INV, VBOOTH.REQ and PERM.INV
// viewed, printed and cleared.
#include "sysop/orders.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "kit/editor.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "sysop/printer.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

constexpr const char* INVOICES = "VORLAN.INV";
constexpr const char* REQUESTS = "VBOOTH.REQ";
constexpr const char* PERMANENT = "PERM.INV";

// Rows of a page while a file is shown.
constexpr std::uint8_t VIEWPAGE = 25;

// What the sysop has seen in this visit of the screen: each file's length
// when it was last shown or printed, -1 when it was not.
struct Seen {
    std::int64_t invoices = -1;
    std::int64_t requests = -1;
};

bool exists(const char* name) { return kit::fileexists(name) != 0; }

void drawmenu(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    framebox(st, 1, 1, 80, 9);
    kit::textattr(s, ATTR_EDITED);
    kit::clrscr(s);
    printcentered(st, 2, "\x01" "c\x01hView/Print Awaiting Orders/Requests");
    printcentered(st, 4, "\x01" "c\x01hV\x01" "biew Current Invoices/Requests (on screen)");
    printcentered(st, 5, "\x01" "c\x01hP\x01" "brint Current Invoices/Requests (to printer)");
    int row = 6;
    if (exists(PERMANENT)) printcentered(st, row++, "\x01" "c\x01hE\x01" "bxamine Permanent Invoice Record");
    printcentered(st, row, "\x01" "c\x01hQ\x01" "buit to Main Menu");
}

// A file shown page by page from the top of the cleared screen, each form
// feed ending a page; the length shown, or -1.
std::int64_t viewfile(SysopState& st, const char* name, bool pauseafter)
{
    printcolor(st.kit, "\r\n");
    st.kit.con.linecount = 0;
    setcolor(st.kit, 'N');
    std::int64_t shown = kit::printfile(st.kit, name);
    if (pauseafter) kit::pagepause(st.kit);
    st.kit.con.linecount = 0;
    setcolor(st.kit, 'Y');
    kit::clrscr(st.screen());
    return shown;
}

// The whole screen for the files shown, at the page length of a file view.
template <class F>
void onviewscreen(SysopState& st, F&& show)
{
    kit::TextScreen& s = st.screen();
    std::uint8_t pagelength = st.kit.local->pagelength;
    st.kit.local->pagelength = VIEWPAGE;
    kit::setwindow(s, 1, 1, 80, 25);
    kit::clrscr(s);
    show();
    kit::clrscr(s);
    st.kit.local->pagelength = pagelength;
}

void remember(std::int64_t& seen, std::int64_t length)
{
    if (length >= 0) seen = length;
}

// Asks for the printer and prints the file as it is now. A print that did
// not reach the printer says so and waits, so that the sysop does not
// delete invoices believing they are on paper.
void printto(SysopState& st, const char* name, const char* lead, std::int64_t& seen)
{
    printcolor(st.kit,
               "%s\x01yWhere is your printer? \x01" "c1\x01y) LPT1, \x01" "c2\x01y) LPT2, \x01" "cQ\x01y)uit: ",
               lead);
    std::int32_t printer = kit::readnumber(st.kit, 2);
    if (printer != 1 && printer != 2) return;
    // Read under the readers' lock: never part of an invoice a door is
    // still writing, and the length is what went to the printer.
    std::string bytes;
    std::string reason;
    platform::File f = kit::nopen(st.kit, name, platform::ACC_READ);
    bool read = f && f.readall(bytes);
    if (!read) reason = std::string(name) + ": " + std::strerror(errno);
    f.close();
    if (read && printbytes(printer, name, bytes, reason)) {
        seen = std::int64_t(bytes.size());
        return;
    }
    printcolor(st.kit, "\r\n\x01h\x01rPrinting to LPT%d failed\r\n%s\r\n", int(printer), reason.c_str());
    kit::pagepause(st.kit);
}

// Deletes the file the sysop is done with, within an exclusive open so that
// no door is writing it meanwhile. When a door has appended to it since the
// sysop last saw it in this visit, only the part seen goes and the rest
// stays. True when it had something to say.
bool clearfile(SysopState& st, const char* name, std::int64_t seen, const char* what)
{
    platform::File f = kit::nopen(st.kit, name, platform::ACC_READWRITE);
    if (!f) {
        if (errno == ENOENT) return false;  // gone meanwhile
        printcolor(st.kit, "\r\n\x01h\x01r%s was not deleted: %s", name, std::strerror(errno));
        return true;
    }
    std::int64_t size = f.size();
    if (seen < 0 || size == seen) {
        if (platform::removefile(f.path())) {
            // A deletion the disk did not keep brings back invoices that
            // were already seen: nothing is lost either way.
            platform::syncdir(platform::parentdir(f.path()));
            return false;
        }
        printcolor(st.kit, "\r\n\x01h\x01r%s was not deleted: %s", name, std::strerror(errno));
        return true;
    }
    if (size < seen) {
        // Not the file that was seen (another sysop cleared it since).
        printcolor(st.kit, "\r\n\x01h\x01r%s is not the file you saw: it was kept", name);
        return true;
    }
    std::string rest(std::size_t(size - seen), '\0');
    if (!f.seek(seen) || f.read(rest.data(), rest.size()) != long(rest.size()) ||
        !platform::replacefile(f.path(), rest)) {
        printcolor(st.kit, "\r\n\x01h\x01r%s was not deleted: %s", name, std::strerror(errno));
        return true;
    }
    printcolor(st.kit, "\r\n\x01h\x01yNew %s came in since you saw them: they stay in %s", what, name);
    return true;
}

}  // namespace

void awaitingorders(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::Kit& k = st.kit;
    if (!exists(INVOICES) && !exists(REQUESTS) && !exists(PERMANENT)) {
        clearregion(st, 1, 10, 80, 25, ATTR_SCREEN);
        printcolor(k, "\x01h\x01rNo awaiting orders/requests!\r\n");
        kit::pagepause(k);
        kit::clrscr(s);
        return;
    }
    clearregion(st, 1, 1, 80, 25, ATTR_SCREEN);
    Seen seen;
    for (;;) {
        drawmenu(st);
        clearregion(st, 1, 9, 80, 25, ATTR_SCREEN);
        switch (menukey(st, "vpqe", false)) {
            case 'V':
                onviewscreen(st, [&] {
                    if (exists(INVOICES) && kit::askyes(k, "View Invoices"))
                        remember(seen.invoices, viewfile(st, INVOICES, false));
                    if (exists(REQUESTS) && kit::askyes(k, "\r\nView Requests"))
                        remember(seen.requests, viewfile(st, REQUESTS, true));
                });
                break;
            case 'P':
                kit::clrscr(s);
                if (exists(INVOICES) && kit::askyes(k, "Print Invoices")) printto(st, INVOICES, "\r\n", seen.invoices);
                if (exists(REQUESTS) && kit::askyes(k, "\r\nPrint Requests")) printto(st, REQUESTS, "", seen.requests);
                kit::clrscr(s);
                break;
            case 'E':
                onviewscreen(st, [&] {
                    if (exists(PERMANENT) && kit::askyes(k, "View Permanent Invoice File"))
                        viewfile(st, PERMANENT, false);
                });
                break;
            case 'Q':
            case 27: {
                kit::clrscr(s);
                bool said = false;
                if (exists(INVOICES) && kit::askyes(k, "Delete Current Invoice File"))
                    said |= clearfile(st, INVOICES, seen.invoices, "invoices");
                if (exists(REQUESTS) && kit::askyes(k, "\r\nDelete Request File"))
                    said |= clearfile(st, REQUESTS, seen.requests, "requests");
                if (said) {
                    printcolor(k, "\r\n");
                    kit::pagepause(k);
                }
                kit::clrscr(s);
                return;
            }
            default: break;  // ENTER: the menu again
        }
    }
}

}  // namespace sysop
