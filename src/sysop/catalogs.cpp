// C: the sister door's catalogs (VEMPORIA.CAT) and their products.
#include "sysop/catalogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "kit/editor.h"
#include "kit/keys.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/text.h"
#include "sysop/products.h"
#include "sysop/shopscreen.h"
#include "sysop/shopsetup.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

using records::CatalogEntry;

// BARCOL and BARWIDTH are the column and width of the highlight bar that movebar draws over the
// selected line of the catalog shown.
constexpr int BARCOL = 11, BARWIDTH = 60;

int linerow(int line) { return line + 12; }

// Formats up to two ints through a 64-byte buffer, which snprintf truncates if needed; for
// example, numbered("%2.2d", 3) gives "03", the prefix of catalog 3's EXTENDED files.
std::string numbered(const char* format, int a, int b = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Returns the part after the last '/', or the whole path when it has none; ExtendedFiles::list
// keys the found files by this name.
std::string basename(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last row of the box a catalog is shown in.
constexpr int BOXBOTTOM = 23;

// Draws the frame over rows 1 to 10 with the title, the key help and the arrow help; editline
// calls it again after the product screen returns.
void drawupperbox(SysopState& st)
{
    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01hCatalog Maintenance");
    printcentered(st, 4,
                  "\x01h\x01" "cINS\x01" "b Add Catalog Before This One       \x01" "cEND\x01" "b Add Catalog After "
                  "This One");
    printcentered(st, 5,
                  "\x01h\x01" "cENTER\x01" "b Edit Information   \x01" "cESC\x01" "b Quit to Main Menu  \x01" "cDEL\x01"
                  "b Remove Catalog");
    arrowhelp(st, "catalogs");
}

void display(SysopState& st, int c, int line)
{
    clearwindow(st);
    printat(st, 11, 12, "\x01h\x01y[\x01" "cAdd/Edit/Delete Catalog\x01y]");
    printat(st, 11, 56, "\x01h\x01y[\x01" "cCatalog #\x01m%3.3d\x01y]", c);
    if (st.catalogcount <= 0) {
        printat(st, 13, 12, "\x01h\x01r NO CATALOGS!  'INS' TO ADD");
        return;
    }
    const CatalogEntry& e = st.catalogtable[std::size_t(c - 1)];
    const char* y = "\x01h\x01y";
    printat(st, 13, 12, "%s Name : %s", y, e.catname.c_str());
    printat(st, 14, 12, "%s Required Set 1 Flags : %-26.26s", y, flagletters(e.requiredflags).c_str());
    printat(st, 15, 12, "%s Required Level       : %d", y, e.requiredlevel);
    printat(st, 16, 12, "%s Minimum Age to Access: %d", y, e.minimumage);
    printat(st, 17, 12, "%s Q #1 : %s", y, e.question1.c_str());
    printat(st, 18, 12, "%s Q #2 : %s", y, e.question2.c_str());
    printat(st, 19, 12, "%s Q #3 : %s", y, e.question3.c_str());
    printat(st, 20, 12, "%s Edit Products For This Catalog", y);
    movebar(st, BARCOL, BARWIDTH, linerow(line) - 10, linerow(line) - 10);
}

// Tells the sysop which files kept their old names.
void tellleft(SysopState& st, const std::vector<std::string>& left)
{
    // Gives one notice per name, in the order movecatalogfiles added them.
    for (const std::string& name : left)
        shopnotice(st, "\x01r\x01h" + name + " left under its old name: the new one exists");
}

// INS and END: a new catalog at place p (1-based) of the list.
void insertcatalog(SysopState& st, int& c, int p)
{
    // A full table adds nothing and leaves c unchanged; the caller still resets the line and
    // redraws.
    if (st.catalogcount >= st.cataloglimit) return;
    // n is the count after the insertion; a negative count is taken as 0, so n is at least 1.
    int n = std::max<int>(st.catalogcount, 0) + 1;
    // The new catalog goes within the list: END on an empty list, or INS
    // after the last catalog was removed, makes catalog 1.
    p = std::clamp(p, 1, n);
    // The EXTENDED listing is taken once, and movecatalogfiles keeps it current across every
    // rename of this insertion.
    ExtendedFiles ext = ExtendedFiles::list();
    std::vector<std::string> left;
    // Moves from the end down to p, so each catalog goes to a number just vacated: with n = 4 and
    // p = 2, catalog 3 becomes 4 first, then 2 becomes 3, freeing place 2.
    for (int k = n; k >= p + 1; --k) {
        st.catalogtable[std::size_t(k - 1)] = st.catalogtable[std::size_t(k - 2)];
        movecatalogfiles(st, k - 1, k, ext, left);
    }
    CatalogEntry fresh;
    fresh.catname = "No Catalog Name";
    st.catalogtable[std::size_t(p - 1)] = fresh;
    st.catalogcount = std::int16_t(n);
    // Saves once, after all renames; any save failure is noticed before the list of files left
    // under old names.
    savecatalogs(st);
    tellleft(st, left);
    c = p;
}

// DEL deletes catalog c's files and entry, moves each later catalog down one, and leaves c on the
// catalog now at that place.
void removecatalog(SysopState& st, int& c)
{
    int n = st.catalogcount;
    // A c out of range, including any c on an empty list where n is 0, does nothing.
    if (c < 1 || c > n) return;
    platform::removefile(catalogfile(c));
    platform::removefile(indexfile(c));
    ExtendedFiles ext = ExtendedFiles::list();
    // With c = 3 every EXTENDED name whose upper-cased key starts "03" is deleted; only the first
    // two characters are compared.
    const std::string prefix = numbered("%2.2d", c);
    for (auto it = ext.names.begin(); it != ext.names.end();) {
        if (it->first.compare(0, 2, prefix) == 0) {
            platform::removefile(platform::joinpath(ext.dir, it->second));
            // Erased from the listing as well, so the moves below do not see the deleted name as a
            // target already taken.
            it = ext.names.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<std::string> left;
    // Runs upward: catalog k + 1 moves into k, which the deletion or the previous step emptied;
    // removing 2 of 4 moves 3 to 2, then 4 to 3.
    for (int k = c; k <= n - 1; ++k) {
        st.catalogtable[std::size_t(k - 1)] = st.catalogtable[std::size_t(k)];
        movecatalogfiles(st, k + 1, k, ext, left);
    }
    // The table keeps its size and only the count shrinks; the vacated last slot is reset to a
    // default entry.
    st.catalogtable[std::size_t(n - 1)] = CatalogEntry{};
    st.catalogcount = std::int16_t(n - 1);
    savecatalogs(st);
    tellleft(st, left);
    // When the last catalog was removed, c steps back one; removing the only catalog leaves c at
    // 0, which display never indexes because the count is then 0.
    if (c > st.catalogcount) c = c - 1;
}

// Flips flag bits by key until ENTER, ESC or any extended key; the upper-cased key minus 65 is the
// bit, so 'C' flips bit 2. Each change goes straight into `flags`, so ESC keeps the changes too.
void editflags(SysopState& st, std::uint32_t& flags, int row, int col)
{
    for (;;) {
        printat(st, row, col, "\x01h\x01y%s", flagletters(flags).c_str());
        std::uint8_t key = kit::waitkey(st.kit, kit::WK_UPPER);
        if (st.kit.local->extkey || key == 13 || key == 27) return;
        int bit = int(key) - 65;
        if (bit >= 0 && bit <= 31) flags ^= std::uint32_t(1) << bit;
    }
}

// Reads a number up to 99 with the cursor shown, then hides it again; any negative result is
// stored as 0.
std::uint16_t readsmall(SysopState& st)
{
    kit::TextScreen& s = st.screen();
    kit::setcursor(s, kit::CursorShape::normal);
    std::int32_t v = kit::readnumber(st.kit, 99);
    kit::setcursor(s, kit::CursorShape::hidden);
    return std::uint16_t(v < 0 ? 0 : v);
}

// ENTER on line L of catalog c.
void editline(SysopState& st, int c, int line)
{
    CatalogEntry& e = st.catalogtable[std::size_t(c - 1)];
    const int row = linerow(line);
    switch (line) {
        case 1:
            lineprompt(st, row, 11, "  Name : ");
            editfield(st, e.catname, 50, EF_FIELD);
            break;
        case 2:
            lineprompt(st, row, 11, "  Required Set 1 Flags : ");
            // Column 11 + 25 is just past the 25-character prompt.
            editflags(st, e.requiredflags, row, 11 + 25);
            break;
        case 3:
            lineprompt(st, row, 11, "  Required Level       : ");
            // requiredlevel and minimumage are kept within 0..99 by readsmall.
            e.requiredlevel = readsmall(st);
            break;
        case 4:
            lineprompt(st, row, 11, "  Minimum Age to Access: ");
            e.minimumage = readsmall(st);
            break;
        case 5:
        case 6:
        case 7: {
            const char* prompts[] = {"  Q #1 : ", "  Q #2 : ", "  Q #3 : "};
            std::string* texts[] = {&e.question1, &e.question2, &e.question3};
            lineprompt(st, row, 11, prompts[line - 5]);
            editfield(st, *texts[line - 5], 50, EF_FIELD);
            break;
        }
        default:
            if (c >= 1 && c <= st.catalogcount) {
                e.productcount = loadindex(st, c);
                productscreen(st, c);
                drawupperbox(st);
                recordbox(st, BOXBOTTOM);
            }
            return;
    }
    // Each field line saves the whole list right after its edit.
    savecatalogs(st);
}

}  // namespace

std::string catalogfile(int c) { return numbered("CATALOG.%3.3d", c); }
std::string indexfile(int c) { return numbered("INDEX.%3.3d", c); }
// The first two characters of the name are the catalog number, the prefix that removecatalog and
// movecatalogfiles match and replace.
std::string extendedfile(int c, int slot) { return numbered("EXTENDED\\%2.2d%4.4d.EXT", c, slot); }

// Without an EXTENDED directory the result has an empty dir and no names, so later moves find
// nothing to rename. Keys are upper-cased so lookups ignore case on disk, while each value keeps
// the real name used for renaming.
ExtendedFiles ExtendedFiles::list()
{
    ExtendedFiles ext;
    std::string dir = platform::resolvepath("EXTENDED");
    if (!platform::isdirectory(dir)) return ext;
    ext.dir = dir;
    for (const std::string& path : platform::findfiles("EXTENDED\\*.EXT")) {
        std::string name = basename(path);
        ext.names.emplace(records::upcased(name), name);
    }
    return ext;
}

void movecatalogfiles(SysopState&, int from, int to, ExtendedFiles& ext, std::vector<std::string>& left)
{
    // Both name makers take the same steps: moving from 3 to 4 renames CATALOG.003 to CATALOG.004
    // and INDEX.003 to INDEX.004, without replacing.
    for (auto name : {catalogfile, indexfile}) {
        std::string source = name(from);
        if (!platform::isregularfile(source)) continue;
        if (!platform::renamenew(source, name(to)) && errno == EEXIST) left.push_back(source);
    }
    // The renames of "ren EXTENDED\ff*.EXT EXTENDED\tt*.EXT": the first two
    // characters of every name become the new number.
    const std::string fromprefix = numbered("%2.2d", from), toprefix = numbered("%2.2d", to);
    // The matches are collected first, so the renames below change the map only after the scan;
    // lower_bound starts at the first key with the prefix, and the sorted keys keep all matches
    // together.
    std::vector<std::pair<std::string, std::string>> moving;
    for (auto it = ext.names.lower_bound(fromprefix); it != ext.names.end() && it->first.compare(0, 2, fromprefix) == 0;
         ++it)
        moving.emplace_back(it->first, it->second);
    for (const auto& [upper, real] : moving) {
        // Only the first two characters change: "030017.EXT" moved to 4 becomes "040017.EXT", with
        // the rest kept as it was on disk.
        std::string target = toprefix + real.substr(2);
        std::string uppertarget = records::upcased(target);
        // A target already in the listing is refused without touching the disk; otherwise
        // renamenewexact must succeed, and a refusal because the name is taken puts the old file
        // in `left`.
        if (ext.names.count(uppertarget) ||
            !platform::renamenewexact(platform::joinpath(ext.dir, real), platform::joinpath(ext.dir, target))) {
            if (ext.names.count(uppertarget) || errno == EEXIST) left.push_back("EXTENDED\\" + real);
            continue;
        }
        // After a success the listing follows the rename, so later moves in the same run see the
        // new name as taken.
        ext.names.erase(upper);
        ext.names.emplace(uppertarget, target);
    }
}

// A single move lists EXTENDED, renames, and tells the sysop at once about any file left.
void movecatalogfiles(SysopState& st, int from, int to)
{
    ExtendedFiles ext = ExtendedFiles::list();
    std::vector<std::string> left;
    movecatalogfiles(st, from, to, ext, left);
    tellleft(st, left);
}

void catalogmaintenance(SysopState& st)
{
    loadshopconfig(st);
    catalogscreen(st);
}

void loadcatalogs(SysopState& st)
{
    // The count starts at 0, so a missing file or a failed read leaves an empty list.
    st.catalogcount = 0;
    platform::File f = kit::nopen(st.kit, CATALOGLISTFILE, platform::ACC_READ);
    if (!f) return;
    std::string bytes;
    if (!f.readall(bytes)) bytes.clear();
    f.close();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Only whole entries are read, up to cataloglimit; a 950-byte file of 300-byte entries gives
    // 3, and its last 50 bytes are ignored.
    std::size_t whole = std::min<std::size_t>(bytes.size() / CatalogEntry::size, std::size_t(st.cataloglimit));
    // The table only grows here; catalogscreen grows it to cataloglimit.
    if (st.catalogtable.size() < whole) st.catalogtable.resize(whole);
    for (std::size_t k = 0; k < whole; ++k) {
        CatalogEntry e = CatalogEntry::decode(p + k * CatalogEntry::size);
        for (std::string* text : {&e.catname, &e.question1, &e.question2, &e.question3}) trimright(*text);
        st.catalogtable[k] = e;
    }
    st.catalogcount = std::int16_t(whole);
}

// Encodes the first catalogcount entries back to back, the layout loadcatalogs reads; an empty
// list writes an empty file.
bool savecatalogs(SysopState& st)
{
    std::string bytes;
    for (int k = 0; k < st.catalogcount; ++k) {
        auto raw = st.catalogtable[std::size_t(k)].encode();
        bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    if (platform::replacefile(CATALOGLISTFILE, bytes)) return true;
    shopnotice(st, "\x01r\x01hCouldn't open catalog file.");
    return false;
}

void catalogscreen(SysopState& st)
{
    // The table is sized to the limit before any insert, because insertcatalog writes up to index
    // cataloglimit - 1 without growing it.
    if (st.catalogtable.size() < std::size_t(st.cataloglimit)) st.catalogtable.resize(std::size_t(st.cataloglimit));
    drawupperbox(st);
    recordbox(st, BOXBOTTOM);
    // c starts at 1 even with no catalogs; display checks the count before indexing.
    int c = 1, line = 1;
    display(st, c, line);
    for (;;) {
        std::uint8_t key = menukey(st, "qg", true);
        const bool any = st.catalogcount > 0;
        if (extendedkey(st)) {
            switch (key) {
                case SCAN_UP:
                case SCAN_DOWN: {
                    if (!any) break;
                    int next = barstep(key, line, 1, 8);
                    movebar(st, BARCOL, BARWIDTH, linerow(line) - 10, linerow(next) - 10);
                    line = next;
                    break;
                }
                case SCAN_LEFT:
                    if (!any) break;
                    // Left and right wrap around: left from catalog 1 goes to the last one, and
                    // right from the last goes to 1.
                    c = c <= 1 ? st.catalogcount : c - 1;
                    display(st, c, line);
                    break;
                case SCAN_RIGHT:
                    if (!any) break;
                    c = c >= st.catalogcount ? 1 : c + 1;
                    display(st, c, line);
                    break;
                case SCAN_INS:
                case SCAN_END:
                    // INS puts the new catalog at c, pushing the current one up; END puts it at c
                    // + 1.
                    insertcatalog(st, c, key == SCAN_INS ? c : c + 1);
                    line = 1;
                    display(st, c, line);
                    break;
                case SCAN_DEL:
                    removecatalog(st, c);
                    line = 1;
                    display(st, c, line);
                    break;
                default: break;
            }
            // Extended keys never reach the letter keys below.
            continue;
        }
        if (key == 'Q' || key == 27) break;
        // G reads a number up to catalogcount; 0 or less keeps c.
        if (key == 'G') {
            lineprompt(st, 12, 12, " Goto Catalog Number: ");
            kit::setcursor(st.screen(), kit::CursorShape::normal);
            std::int32_t k = kit::readnumber(st.kit, st.catalogcount);
            kit::setcursor(st.screen(), kit::CursorShape::hidden);
            if (k > 0) c = k;
            display(st, c, line);
            continue;
        }
        // ENTER edits only a catalog that exists.
        if (key == 13 && any && c >= 1 && c <= st.catalogcount) {
            editline(st, c, line);
            display(st, c, line);
        }
    }
    kit::textattr(st.screen(), ATTR_EDITED);
    clearwindow(st);
    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
}

}  // namespace sysop
