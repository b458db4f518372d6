// T: door installation: the door configuration (VBOOTH.CFG), the invoice
// counter and the validation sets.
#include "sysop/doorsetup.h"

namespace sysop {

void doorinstall(SysopState&) {}

}  // namespace sysop
