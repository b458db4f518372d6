// The product screen and the product files of one catalog of the sister
// door. Slots are never moved or compacted: a slot freed by a removal is
// reused by the next addition.
#include "sysop/products.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kit/editor.h"
#include "kit/output.h"
#include "kit/screenwrite.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/text.h"
#include "sysop/catalogs.h"
#include "sysop/desceditor.h"
#include "sysop/shopscreen.h"
#include "sysop/toolkit.h"

namespace sysop {

namespace {

using records::ProductRecord;

// Each product takes one fixed-size record slot, and slot k starts at byte k * SLOT of the catalog
// file, so a slot number from the order multiplies straight into a file offset.
constexpr std::int64_t SLOT = ProductRecord::size;
// Slots read at a time when looking for a free one or for a picture's name.
constexpr std::size_t BLOCKSLOTS = 1024;
// Column and width of the highlight bar that marks the selected field line on the product screen.
constexpr int BARCOL = 11, BARWIDTH = 60;

int linerow(int line) { return line + 12; }

// Path of a picture in the RIP directory, with a backslash separator: a ripname of LOGO gives
// RIP\LOGO.RIP.
std::string picturefile(const std::string& ripname) { return "RIP\\" + ripname + ".RIP"; }

// A directory of the door directory, in whatever case it was made, made
// when missing.
void makedirectory(const char* name)
{
    if (!platform::isdirectory(name)) platform::makedir(name);
}

// Calls f(slot, bytes) for every whole slot of the open file, BLOCKSLOTS at a
// time, until f returns true; the slot it stopped at, or the slot count.
template <class F>
std::int64_t walkslots(platform::File& f, F&& f2)
{
    // One buffer holding BLOCKSLOTS whole slots, reused for each block read.
    std::vector<std::uint8_t> block(BLOCKSLOTS * std::size_t(SLOT));
    // Integer division drops a trailing partial slot, so a partial slot is never handed to f2.
    std::int64_t slots = f.size() / SLOT;
    // A failed seek returns the slot count, which is the same result as no slot matching.
    if (!f.seek(0)) return slots;
    for (std::int64_t first = 0; first < slots;) {
        // The last block may be short: with 2500 slots the blocks hold 1024, 1024 and 452 slots.
        std::size_t want = std::size_t(std::min<std::int64_t>(BLOCKSLOTS, slots - first));
        long got = f.read(block.data(), want * std::size_t(SLOT));
        // A short read ends the walk as if no slot matched. addproduct then writes at the slot
        // count, the end of the file, and picturenamedelsewhere sees no match.
        if (got < long(want * std::size_t(SLOT))) return slots;
        for (std::size_t i = 0; i < want; ++i)
            if (f2(first + std::int64_t(i), block.data() + i * std::size_t(SLOT))) return first + std::int64_t(i);
        first += std::int64_t(want);
    }
    return slots;
}

// Rewrites the whole index file from st.productindex. On failure the sysop is told and false is
// returned, but the order kept in memory is not touched.
bool writeindex(SysopState& st, int c)
{
    if (platform::replacefile(indexfile(c), records::encodeindex(st.productindex))) return true;
    // The old order stays on file; this one lives on in memory.
    shopnotice(st, "\x01r\x01hCouldn't write index file " + indexfile(c) + ".");
    return false;
}

// Shared failure path of the slot writers: closes the file, tells the sysop and returns false, so
// callers can return its result directly.
bool cannotwrite(SysopState& st, int c, platform::File& f)
{
    f.close();
    shopnotice(st, "\x01r\x01hCouldn't write product file " + catalogfile(c) + ".");
    return false;
}

// State of one visit to the product screen: catalog c, position e in the order, the selected field
// line (1 to 7), and a copy of the record being shown and edited. Only saveproduct writes rec back
// to the file.
struct ProductScreen {
    int c = 1;
    int e = 0;  // position in the order
    int line = 1;
    ProductRecord rec;
    // Returns a reference into the catalog table, so insert and delete change the catalog's stored
    // product count in place. c is 1-based.
    std::uint16_t& count(SysopState& st) { return st.catalogtable[std::size_t(c - 1)].productcount; }
    // Maps the order position to its file slot, so e must lie within productindex.
    int slot(SysopState& st) const { return st.productindex[std::size_t(e)]; }
};

// The last row of the box a product is shown in.
constexpr int BOXBOTTOM = 22;

// Header box on rows 1 to 10 with the catalog name and the key help, drawn once per visit to the
// screen.
void drawupperbox(SysopState& st, int c)
{
    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
    printcentered(st, 2, "\x01" "c\x01h%s", st.catalogtable[std::size_t(c - 1)].catname.c_str());
    printcentered(st, 4,
                  "\x01h\x01" "cINS\x01" "b Add Item Before This Product      \x01" "cEND\x01" "b Add Item After "
                  "This Product");
    printcentered(st, 5,
                  "\x01h\x01" "cENTER\x01" "b Edit Information   \x01" "cESC\x01" "b Quit to Catalog Menu  \x01" "cDEL\x01"
                  "b Remove Product");
    arrowhelp(st, "products");
}

// Redraws the lower window from ps.rec without reading the file, so callers load the record first
// whenever e changes.
void display(SysopState& st, ProductScreen& ps)
{
    clearwindow(st);
    const int n = ps.count(st);
    printat(st, 11, 12, "\x01h\x01y[\x01" "cAdd/Edit/Delete Product\x01y]");
    // Shows e + 1 even when the catalog is empty, so an empty catalog reads Item #00001 of 00000.
    printat(st, 11, 48, "\x01h\x01y[\x01" "cItem #\x01m%5.5d\x01" "c of \x01m%5.5d\x01y]", ps.e + 1, n);
    if (n == 0) {
        printat(st, 13, 12, "\x01h\x01r NO PRODUCTS IN THIS CATALOG!  'INS' TO ADD");
        return;
    }
    const ProductRecord& r = ps.rec;
    const char* y = "\x01h\x01y";
    printat(st, 13, 12, "%s Name : %s", y, r.prodname.c_str());
    printat(st, 14, 12, "%s Qty  : %s", y, r.quantity < 0 ? "Unlimited" : std::to_string(r.quantity).c_str());
    printat(st, 15, 12, "%s Price: $%8s", y, centstotext(r.price).c_str());
    printat(st, 16, 12, "%s Wt.  : %ld ounces", y, long(r.weight));
    printat(st, 17, 12, "%s Taxable? %s", y, r.taxable ? "Yes" : "No ");
    printat(st, 18, 12, "%s Attached RIP Picture: %s", y,
            r.ripname.empty() ? "None" : (r.ripname + ".RIP").c_str());
    // Descriptions are named by slot, not by position, so the file is looked up through the order.
    bool described = kit::fileexists(extendedfile(ps.c, ps.slot(st)));
    printat(st, 19, 12, "%s Extended Description: \x01n%s", y, described ? "Select to Edit" : "None (Select to Create)");
    // linerow(line) - 10 is line + 2, and movebar's line n is screen row n + 10, so the bar lands
    // on the field's own row.
    movebar(st, BARCOL, BARWIDTH, linerow(ps.line) - 10, linerow(ps.line) - 10);
}

// ENTER on the selected line; true when the record is to be saved.
bool editline(SysopState& st, ProductScreen& ps)
{
    ProductRecord& r = ps.rec;
    const int row = linerow(ps.line);
    switch (ps.line) {
        case 1: {
            lineprompt(st, row, 11, "  Name : ");
            std::string name = r.prodname;
            editfield(st, name, 50, EF_FIELD);
            // A product without a name would read as a free slot, and the
            // next addition would take it while the order still lists it.
            std::string shown = name;
            if (trimright(shown) > 0) r.prodname = name;
            return true;
        }
        case 2: {
            lineprompt(st, row, 11, "  Qty  : ");
            // Unlimited stock is stored as -1 and is edited as the letter U.
            std::string text = r.quantity < 0 ? "U" : std::to_string(r.quantity);
            editfield(st, text, 5, EF_UPPER);
            // Any text starting with U means unlimited; any other text goes through leadingnumber.
            std::int32_t value = (!text.empty() && text[0] == 'U') ? -1 : records::leadingnumber(text);
            // A value outside -1 to 32000 leaves the quantity unchanged and skips the save.
            if (value < -1 || value > 32000) return false;
            r.quantity = std::int16_t(value);
            return true;
        }
        case 3:
            lineprompt(st, row, 11, "  Price: $");
            editamount(st, r.price, 8);
            return true;
        case 4:
            lineprompt(st, row, 11, "  Wt.  : ");
            editnumber(st, r.weight, 8);
            return true;
        // Toggles without a prompt, and the record is saved at once.
        case 5: r.taxable = r.taxable ? 0 : 1; return true;
        case 6: {
            lineprompt(st, row, 11, "  Attached RIP Picture: ");
            std::string name = r.ripname;
            // editfield returning 0, or a name of blanks alone, detaches the picture. A name that
            // is not plain leaves the old name as it was.
            if (editfield(st, name, 8, EF_UPPER) == 0 || trimright(name) == 0) {
                r.ripname.clear();
            } else if (records::isplainripname(name)) {
                // The name becomes part of a path: only a plain DOS name.
                r.ripname = records::upcased(name);
            }
            return true;
        }
        default:
            clearwindow(st);
            // ps.e is the position in the order; extdescscreen maps it to the slot itself.
            extdescscreen(st, ps.c, ps.e);
            return false;
    }
}

// Adds a blank product at order position pos (e for INS, e + 1 for END) and makes it the current
// one.
void insertproduct(SysopState& st, ProductScreen& ps, int pos)
{
    std::uint16_t& n = ps.count(st);
    // In a full catalog the key is ignored without a message.
    if (n >= std::uint16_t(st.productlimit)) return;
    // END on an empty catalog adds its first product.
    pos = std::min<int>(pos, int(st.productindex.size()));
    // The stored count is raised before the write and lowered again when addproduct fails, so the
    // count and the order agree either way.
    ++n;
    ProductRecord fresh;
    if (!addproduct(st, ps.c, pos, fresh)) {
        --n;
        return;
    }
    ps.e = pos;
    ps.rec = fresh;
}

void deleteproduct(SysopState& st, ProductScreen& ps)
{
    std::uint16_t& n = ps.count(st);
    // Guards against an empty catalog and against a position past the count or past the order.
    if (n == 0 || ps.e < 0 || ps.e >= n || std::size_t(ps.e) >= st.productindex.size()) return;
    const int slot = ps.slot(st);
    // Files named after the slot are removed while ps.slot still names it, before the slot is
    // freed.
    platform::removefile(extendedfile(ps.c, slot));
    // Another product may show the same picture: it stays while one does.
    const std::string rip = ps.rec.ripname;
    // The check leaves out this product's own slot, so only other products keep the picture. A
    // name that is not plain is never used to build a path to remove.
    if (!rip.empty() && records::isplainripname(rip) && !picturenamedelsewhere(st, rip, ps.c, slot))
        platform::removefile(picturefile(rip));
    // Same pattern as insertproduct: the count goes down first and is put back if the slot cannot
    // be freed.
    --n;
    if (!removeproduct(st, ps.c, ps.e)) {
        ++n;
        return;
    }
    // Deleting the last item steps back one place. Deleting the only item leaves e at 0 with an
    // empty order, and loadproduct then leaves rec unchanged.
    if (ps.e >= n) ps.e = std::max(0, ps.e - 1);
    loadproduct(st, ps.c, ps.e, ps.rec);
}

}  // namespace

// Replaces the order kept in memory for catalog c. A missing file gives an empty order and a count
// of 0.
std::uint16_t loadindex(SysopState& st, int c)
{
    st.productindex.clear();
    platform::File f = kit::nopen(st.kit, indexfile(c), platform::ACC_READ);
    if (!f) return 0;
    std::string bytes;
    // A file that cannot be read decodes as an empty byte string.
    if (!f.readall(bytes)) bytes.clear();
    f.close();
    st.productindex = records::decodeindex(bytes);
    // Entries past productlimit are dropped from memory only; the file keeps them until the next
    // writeindex.
    if (st.productindex.size() > std::size_t(st.productlimit)) st.productindex.resize(std::size_t(st.productlimit));
    return std::uint16_t(st.productindex.size());
}

void loadproduct(SysopState& st, int c, int pos, ProductRecord& rec)
{
    // Out-of-range positions, including any position in an empty order, leave rec untouched.
    if (pos < 0 || std::size_t(pos) >= st.productindex.size()) return;
    platform::File f = kit::nopen(st.kit, catalogfile(c), platform::ACC_READ);
    if (!f) return;
    std::uint8_t raw[ProductRecord::size];
    // A failed seek or a short read, such as a slot past the end of a truncated file, leaves rec
    // untouched.
    if (!f.seek(st.productindex[std::size_t(pos)] * SLOT) || f.read(raw, sizeof raw) != long(sizeof raw)) return;
    ProductRecord r = ProductRecord::decode(raw);
    std::string name = r.prodname;
    // A name of blanks alone stays as it is: emptied, it would free the slot
    // at the next save.
    if (trimright(name) > 0) r.prodname = name;
    rec = r;
}

int saveproduct(SysopState& st, int c, int pos, const ProductRecord& rec)
{
    // A position outside the order also gives -1, with no notice.
    if (pos < 0 || std::size_t(pos) >= st.productindex.size()) return -1;
    platform::File f = kit::nopen(st.kit, catalogfile(c), platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) return -1;
    // A slot's place never changes, so only its bytes are rewritten and the index is left alone.
    auto raw = rec.encode();
    if (!f.seek(st.productindex[std::size_t(pos)] * SLOT) || f.write(raw.data(), raw.size()) != long(raw.size()) ||
        !f.sync() || !f.close()) {
        cannotwrite(st, c, f);
        return -1;
    }
    return 0;
}

bool addproduct(SysopState& st, int c, int pos, const ProductRecord& rec)
{
    platform::File f = kit::nopen(st.kit, catalogfile(c), platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) return false;
    const std::int64_t used = std::int64_t(st.productindex.size());
    std::int64_t slot = used;
    // When the file holds as many slots as the order has entries, no slot is free and the record
    // goes at slot used, the end. Otherwise a free slot is searched for. For example, 10 slots on
    // file and 9 in the order means a removal left a hole that walkslots finds.
    if (f.size() / SLOT != used) {
        printat(st, 20, 12, "\x01r\x01hSearching for slot...");
        // isfree judges a slot by its bytes; removeproduct frees a slot by zeroing its first byte.
        slot = walkslots(f, [](std::int64_t, const std::uint8_t* b) { return ProductRecord::isfree(b); });
        printat(st, 20, 12, "\x01y%21s", "");
    }
    auto raw = rec.encode();
    // The record is on disk before the order changes, so a failed write leaves the order as it
    // was.
    if (!f.seek(slot * SLOT) || f.write(raw.data(), raw.size()) != long(raw.size()) || !f.sync() || !f.close())
        return cannotwrite(st, c, f);
    // Inserting at pos shifts the later positions up by one; the slot numbers themselves never
    // move.
    st.productindex.insert(st.productindex.begin() + pos, std::uint16_t(slot));
    // A failed index write is reported but still returns true, because the record and the order in
    // memory stand.
    writeindex(st, c);
    return true;
}

bool removeproduct(SysopState& st, int c, int pos)
{
    // Opened write-only, since only the first byte of the slot is touched.
    platform::File f = kit::nopen(st.kit, catalogfile(c), platform::ACC_WRITE | platform::ACC_CREATE);
    if (!f) return false;
    // The slot is freed by zeroing its first byte alone; the rest of the old record stays in the
    // file.
    const std::uint8_t freed = 0;
    if (!f.seek(st.productindex[std::size_t(pos)] * SLOT) || f.write(&freed, 1) != 1 || !f.sync() || !f.close())
        return cannotwrite(st, c, f);
    st.productindex.erase(st.productindex.begin() + pos);
    writeindex(st, c);
    return true;
}

bool picturenamedelsewhere(SysopState& st, const std::string& ripname, int c, int slot)
{
    for (int k = 1; k <= st.catalogcount; ++k) {
        // Opened directly with share deny-none instead of through kit::nopen. A catalog that
        // cannot be opened is skipped as if it named no picture.
        platform::File f = platform::File::open(catalogfile(k), platform::ACC_READ, platform::Share::denynone);
        if (!f) continue;
        std::int64_t slots = f.size() / SLOT;
        std::int64_t at = walkslots(f, [&](std::int64_t s, const std::uint8_t* b) {
            // Free slots do not count, and neither does the product being removed.
            if (ProductRecord::isfree(b) || (k == c && s == slot)) return false;
            return records::sameletters(ProductRecord::decode(b).ripname, ripname);
        });
        // walkslots returns the slot count when nothing matched, so any smaller result is a match.
        if (at < slots) return true;
    }
    return false;
}

void productscreen(SysopState& st, int c)
{
    ProductScreen ps;
    ps.c = c;
    // Where the door looks for pictures and descriptions.
    makedirectory("RIP");
    // Starts at the first product. With an empty order, rec keeps its default value and display
    // shows the empty message.
    loadproduct(st, c, 0, ps.rec);
    drawupperbox(st, c);
    recordbox(st, BOXBOTTOM);
    display(st, ps);
    for (;;) {
        std::uint8_t key = menukey(st, "qg", true);
        // Read again on each pass, because insert and delete change the stored count.
        const int n = ps.count(st);
        if (extendedkey(st)) {
            switch (key) {
                case SCAN_UP:
                case SCAN_DOWN: {
                    if (n == 0) break;
                    // Up and down move between the seven field lines, 1 to 7.
                    int next = barstep(key, ps.line, 1, 7);
                    movebar(st, BARCOL, BARWIDTH, linerow(ps.line) - 10, linerow(next) - 10);
                    ps.line = next;
                    break;
                }
                case SCAN_LEFT:
                case SCAN_RIGHT:
                    if (n == 0) break;
                    // Left and right wrap around: left from the first product goes to the last,
                    // and right from the last goes to the first.
                    if (key == SCAN_LEFT)
                        ps.e = ps.e <= 0 ? n - 1 : ps.e - 1;
                    else
                        ps.e = ps.e >= n - 1 ? 0 : ps.e + 1;
                    loadproduct(st, c, ps.e, ps.rec);
                    display(st, ps);
                    break;
                case SCAN_INS:
                case SCAN_END:
                    // INS puts the new product before the current one and END puts it after.
                    insertproduct(st, ps, key == SCAN_INS ? ps.e : ps.e + 1);
                    ps.line = 1;
                    display(st, ps);
                    break;
                case SCAN_DEL:
                    deleteproduct(st, ps);
                    ps.line = 1;
                    display(st, ps);
                    break;
                default: break;
            }
            continue;
        }
        // 27 is Escape.
        if (key == 'Q' || key == 27) break;
        if (key == 'G') {
            lineprompt(st, 12, 12, " Goto Product Number: ");
            kit::setcursor(st.screen(), kit::CursorShape::normal);
            std::int32_t k = kit::readnumber(st.kit, n);
            kit::setcursor(st.screen(), kit::CursorShape::hidden);
            // Product numbers are 1-based and e is 0-based; a result of 0 or less leaves the
            // position as it was.
            if (k > 0) {
                ps.e = k - 1;
                loadproduct(st, c, ps.e, ps.rec);
            }
            display(st, ps);
            continue;
        }
        // 13 is Enter, and an empty catalog has nothing to edit.
        if (key == 13 && n > 0) {
            // saveproduct tells the sysop of its own failures, so its result is not checked here.
            if (editline(st, ps)) saveproduct(st, c, ps.e, ps.rec);
            display(st, ps);
        }
    }
    // Leaves the lower area cleared and the upper box framed again for the catalog menu.
    kit::textattr(st.screen(), ATTR_EDITED);
    clearwindow(st);
    framebox(st, 1, 1, 80, 10);
    clearwindow(st);
}

void extdescscreen(SysopState& st, int c, int pos)
{
    // A position outside the order opens nothing.
    if (pos < 0 || std::size_t(pos) >= st.productindex.size()) return;
    // Named by slot, so the file follows the product whatever its position in the order.
    const std::string file = extendedfile(c, st.productindex[std::size_t(pos)]);
    clearregion(st, 1, 11, 80, 25, ATTR_SCREEN);
    kit::textattr(st.screen(), ATTR_EDITED);
    framebox(st, 17, 11, 64, 21);
    clearwindow(st);
    printat(st, 11, 19, "\x01h\x01yEdit Extended Description");
    std::vector<std::string> lines(DESCLINES);
    // Restores the product box, which this editor drew over, on every way out.
    auto back = [&] {
        recordbox(st, BOXBOTTOM);
    };
    if (kit::fileexists(file)) {
        platform::File f = kit::nopen(st.kit, file, platform::ACC_READ);
        std::string bytes;
        if (!f || !f.readall(bytes)) {
            shopnotice(st, "\x01rCouldn't open description file!");
            back();
            return;
        }
        f.close();
        // Everything from the first Ctrl-Z on is dropped, as in DOS text files.
        bytes = bytes.substr(0, bytes.find('\x1a'));
        // Lines beyond the fifth are not held: the file is written with
        // five at most.
        lines = desclines(bytes, 12);
    }
    auto showlines = [&] {
        for (int k = 0; k < DESCLINES; ++k)
            printat(st, 15 + k, 18, "\x01y\x01h%-45s", lines[std::size_t(k)].c_str());
    };
    showlines();
    printat(st, 12, 21, "\x01" "c\x01h5 lines/45 characters each ESC when done");
    printat(st, 13, 21, "\x01" "c\x01hLeave line 1 blank to delete description");
    printat(st, 14, 18, "\x01y\x01h%s", std::string(46, '-').c_str());
    // m is the line being edited, from 1 to DESCLINES. movebar's line m + 4 is row m + 14, the row
    // showlines prints line m on.
    int m = 1;
    movebar(st, 18, 46, m + 4, m + 4);
    // The callback passed to editdesclines redraws the lines and moves the bar to m.
    editdesclines(st, lines, m, [&] {
        showlines();
        movebar(st, 18, 46, m + 4, m + 4);
    });
    // Trailing blanks are dropped before the test, so a first line of blanks alone counts as
    // empty.
    for (std::string& line : lines) trimright(line);
    if (lines[0].empty()) {
        // An empty first line takes the description away, whatever follows.
        if (kit::fileexists(file)) platform::removefile(file);
    } else {
        // The directory is made only when there is a description to write.
        makedirectory("EXTENDED");
        if (!platform::replacefile(file, records::extdesctext(lines)))
            shopnotice(st, "\x01rCouldn't open description file!");
    }
    back();
}

}  // namespace sysop
