// C: the sister door's catalogs (VEMPORIA.CAT) and their products.
#include "sysop/catalogs.h"

namespace sysop {

void catalogmaintenance(SysopState&) {}

}  // namespace sysop
