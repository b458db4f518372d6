// Terminal output made readable for matching and for failure messages.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Removes ANSI escape sequences (ESC [ parameters final-byte, and other ESC
// pairs); everything else stays.
std::string stripansi(std::string_view bytes);

// What the caller's terminal receives for a text: the door writes every line
// feed as CR LF, so a "\r\n" in a text arrives as CR CR LF.
std::string wire(std::string_view text);

// Shows control bytes visibly (\e, \r, \n, \a, \b, ^X) for messages.
std::string visible(std::string_view bytes);

}  // namespace testing_support
