// The host's user-name file USER\NAME.DAT: names by user number and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/kit.h"

namespace kit {

// "UNKNOWN USER" when there is no such record, "DELETED USER" for a deleted one.
std::string username(Kit& kit, std::uint16_t usernumber);
// The first user whose name matches without regard to case; 0 when none does.
std::uint16_t usernumber(Kit& kit, std::string_view name);

// Path of USER\NAME.DAT in the data directory.
std::string namefilepath(const Kit& kit);

}  // namespace kit
