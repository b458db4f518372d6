// The sysop's printers 1 and 2 (LPT1 and LPT2 of old): settings in the
// environment, each a CUPS destination or a device or file path.
#pragma once

#include <string>
#include <string_view>

namespace sysop {

// Sends `bytes` whole and raw (form feeds and all) to printer 1 or 2.
// VSYSOP_LPTn names a CUPS destination, printed with lp (raw, the job named
// `title`), or, when it starts with "/", a device or file that the bytes are
// appended to. An unset VSYSOP_LPT1 is the default CUPS destination; an
// unset VSYSOP_LPT2 is no printer. False with the reason, in one line, when
// the bytes did not reach the printer (or its queue).
bool printbytes(int printer, std::string_view title, std::string_view bytes, std::string& reason);

}  // namespace sysop
