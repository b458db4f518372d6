// The invoice counter INVOICE.NUM as the set-up screens show and set it: the
// next invoice number, a 32-bit little-endian signed number; 0 or below (an
// empty, new file) counts as 1.
#pragma once

#include <cstdint>

#include "sysop/sysopstate.h"

namespace sysop {

// Reads INVOICE.NUM (created empty when missing) into `value`. When the file
// cannot be opened the message is written at the cursor and `value` stays.
void readinvoicenum(SysopState& st, std::int32_t& value);
// Writes `value` (0 or below as 1) over the first 4 bytes of INVOICE.NUM,
// created when missing, never truncated. The message at the cursor when it
// cannot be opened or written.
void writeinvoicenum(SysopState& st, std::int32_t& value);

}  // namespace sysop
