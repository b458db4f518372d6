// The five-line description editor shared by the validation sets and the
// sister door's products.
#include "sysop/desceditor.h"

#include "sysop/toolkit.h"

namespace sysop {

// Always returns exactly DESCLINES lines, padded with empty strings. readcfgline reads each line
// to at most indent + DESCWIDTH characters, and the first `indent` characters are then dropped;
// empty lines are skipped and take no place.
std::vector<std::string> desclines(std::string_view text, std::size_t indent)
{
    std::vector<std::string> lines(DESCLINES);
    std::size_t pos = 0;
    int taken = 0;
    while (pos < text.size() && taken < DESCLINES) {
        std::string line = readcfgline(text, pos, indent + DESCWIDTH);
        if (line.empty()) continue;
        // A line no longer than the indent gives an empty text but still takes a place.
        std::string t = line.size() > indent ? line.substr(indent) : std::string();
        trimright(t);
        lines[std::size_t(taken++)] = t;
    }
    return lines;
}

void editdescline(SysopState& st, std::vector<std::string>& lines, int selected, const std::function<void()>& redraw)
{
    // Line `selected` (1-based) is edited at row DESCROW + selected, then the caller's redraw
    // repaints it.
    cursorat(st, DESCCOL, DESCROW + selected);
    editfield(st, lines[std::size_t(selected - 1)], DESCWIDTH, EF_FIELD);
    redraw();
}

// Loops until Q or ESC: the arrows move the bar over the DESCLINES lines and ENTER edits the
// selected one; `selected` is left for the caller.
void editdesclines(SysopState& st, std::vector<std::string>& lines, int& selected,
                   const std::function<void()>& redraw)
{
    for (;;) {
        std::uint8_t key = menukey(st, "q", true);
        if (extendedkey(st)) {
            if (key == SCAN_UP || key == SCAN_DOWN) {
                int next = barstep(key, selected, 1, DESCLINES);
                // Both rows are passed 10 below their screen row, the same offset the catalog
                // screen uses with movebar.
                movebar(st, DESCCOL, DESCWIDTH + 1, selected + DESCROW - 10, next + DESCROW - 10);
                selected = next;
            }
            continue;
        }
        if (key == 'Q' || key == 27) return;
        if (key == 13) editdescline(st, lines, selected, redraw);
    }
}

}  // namespace sysop
