// P: the awaiting orders and requests: VORLAN.INV, VBOOTH.REQ and PERM.INV
// viewed, printed and cleared.
#include "sysop/orders.h"

namespace sysop {

void awaitingorders(SysopState&) {}

}  // namespace sysop
