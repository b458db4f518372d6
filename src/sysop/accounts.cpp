// U: user account maintenance: the card holders of VORLAN.USR.
#include "sysop/accounts.h"

namespace sysop {

void accountscreen(SysopState&) {}

}  // namespace sysop
