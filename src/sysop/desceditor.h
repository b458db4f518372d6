// The five-line description editor of the validation sets and of the sister
// door's products: the stored lines read back, and the bar and keys that
// edit them. Each screen draws its own box and lines and saves its own file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sysop/sysopstate.h"

namespace sysop {

// Lines of 45 characters, shown from row 15 on at column 18.
inline constexpr int DESCLINES = 5, DESCWIDTH = 45, DESCROW = 14, DESCCOL = 18;

// The lines of a stored description, each written after `indent` blanks:
// empty lines are skipped, at most five are kept, the rest of the five are
// empty.
std::vector<std::string> desclines(std::string_view text, std::size_t indent);

// The editor's keys until Q or ESC: UP and DOWN move the bar over the five
// lines, ENTER edits the selected one (then `redraw` shows the lines again).
// The bar is expected on `selected` already.
void editdesclines(SysopState& st, std::vector<std::string>& lines, int& selected,
                   const std::function<void()>& redraw);
// ENTER on the selected line alone.
void editdescline(SysopState& st, std::vector<std::string>& lines, int selected, const std::function<void()>& redraw);

}  // namespace sysop
