// The maker's notice that the door's title and the sysop utility's menus show.
#pragma once

namespace records {

inline constexpr const char* MAKERNOTICE = "(C) Vorlan Software";

}  // namespace records
