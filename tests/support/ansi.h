// Terminal output made readable for matching and for failure messages.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Removes ANSI escape sequences (ESC [ parameters final-byte, and other ESC
// pairs); everything else stays.
std::string stripansi(std::string_view bytes);

// Shows control bytes visibly (\e, \r, \n, \a, \b, ^X) for messages.
std::string visible(std::string_view bytes);

}  // namespace testing_support
