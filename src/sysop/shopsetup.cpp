// S: the sister door's installation: VEMPORIA.CFG and its shipping rates.
#include "sysop/shopsetup.h"

namespace sysop {

void shopinstall(SysopState&) {}

}  // namespace sysop
