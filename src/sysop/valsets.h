// The validation sets the door sells, VALSET.1 to VALSET.8, and their
// extended descriptions VALSETD.n: the list, the set editor and the
// description editor behind the door set-up's last item.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The list of the eight sets; the number chosen with ENTER, or 0 (Q, ESC).
int valsetlist(SysopState& st);
// The editor of set n: ENTER changes an item, DEL deletes the set, Q or ESC
// writes it when anything was entered.
void valsetedit(SysopState& st, int n);
// Slot n from VALSET.n (cleared first; a missing file leaves it clear).
void valsetread(SysopState& st, int n);
// Slot n to VALSET.n, marked in use, flushed to the disk; a write the disk
// did not take is put back as the file was, and said. False when the file
// was not written.
bool valsetwrite(SysopState& st, int n);
// The editor of VALSETD.n, five lines of 45 characters.
void valsetdesc(SysopState& st, int n);

}  // namespace sysop
