// T: door installation: the door configuration (VBOOTH.CFG), the invoice
// counter and the validation sets.
#pragma once

#include "sysop/sysopstate.h"

namespace sysop {

// The screen of the main menu's key; returns to the menu. On a first run,
// without VBOOTH.CFG, the editor starts from the defaults and writes the
// file when it is left.
void doorinstall(SysopState& st);

// Reads VBOOTH.CFG into st.doorcfg as the door reads it; without the file,
// the defaults go through the editor first, which writes it. False (after
// the message and a key) when the file could not be read: st.doorcfg then
// holds something other than the file, and must not be written over it.
bool loaddoorsetup(SysopState& st);
// The editor screen of st.doorcfg, which writes VBOOTH.CFG when it is left.
void doorsetup(SysopState& st);
// Writes VBOOTH.CFG from st.doorcfg within one exclusive open, flushed to
// the disk; a write the disk did not take is put back as the file was, and
// said. False when the file was not written.
bool savedoorsetup(SysopState& st);

}  // namespace sysop
