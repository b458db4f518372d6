// The products of one catalog of the sister door: records in fixed 71-byte
// slots of CATALOG.ccc that never move, their order in INDEX.ccc, their
// extended descriptions EXTENDED\ccpppp.EXT (named by slot, so they stay
// with their product whatever the order does) and pictures RIP\name.RIP.
#pragma once

#include <cstdint>
#include <string>

#include "records/product.h"
#include "sysop/sysopstate.h"

namespace sysop {

// Reads INDEX.ccc into st.productindex (at most the product limit); the
// count, 0 when it cannot be opened.
std::uint16_t loadindex(SysopState& st, int c);
// The record of the product at `pos` of the order, its name trimmed; `rec`
// stays as it was when it cannot be read.
void loadproduct(SysopState& st, int c, int pos, records::ProductRecord& rec);
// Writes `rec` into the slot of the product at `pos`; -1 when CATALOG.ccc
// could not be opened or written (the sysop is told).
int saveproduct(SysopState& st, int c, int pos, const records::ProductRecord& rec);
// Puts `rec` into the first free slot (or a new one at the end) and the slot
// into the order at `pos`, and writes INDEX.ccc anew. False when the record
// could not be stored: the order is then as it was.
bool addproduct(SysopState& st, int c, int pos, const records::ProductRecord& rec);
// Frees the slot of the product at `pos` and drops it from the order. False
// when the slot could not be freed: the order is then as it was.
bool removeproduct(SysopState& st, int c, int pos);
// Whether a product of any catalog other than slot `slot` of catalog `c`
// names the picture `ripname` (case-blind).
bool picturenamedelsewhere(SysopState& st, const std::string& ripname, int c, int slot);

// The product screen of catalog c.
void productscreen(SysopState& st, int c);
// The extended description editor of the product at `pos`.
void extdescscreen(SysopState& st, int c, int pos);

}  // namespace sysop
