// Finding, placing and writing the caller's record in VORLAN.USR, and taking
// invoice numbers from INVOICE.NUM. Each operation is one open of the file.
#include "door/accountfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "kit/output.h"
#include "kit/shared.h"
#include "platform/files.h"
#include "records/bytes.h"
#include "records/text.h"

namespace door {

namespace {

constexpr const char* ACCOUNTFILE = "VORLAN.USR";
constexpr const char* INVOICEFILE = "INVOICE.NUM";
constexpr std::int64_t RECSIZE = records::AccountRecord::size;

// Reads up to n bytes; the count read (a short count only at the end).
std::size_t readup(platform::File& f, std::uint8_t* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        long r = f.read(buf + got, n - got);
        if (r <= 0) break;
        got += std::size_t(r);
    }
    return got;
}

// Records read at once by a search: about 64 KiB.
constexpr std::size_t BLOCKRECORDS = 158;

// A stored alias as it is compared with the caller's name: cut at a TAB,
// without trailing blanks and control characters.
std::string_view storedalias(const std::uint8_t* bytes) {
    return records::trimmed(records::AccountRecord::peekalias(bytes));
}

// A slot may take a new record when it lies past the end or holds a deleted one.
bool slotfree(platform::File& f, std::int64_t filesize, std::int64_t slot) {
    if (slot * RECSIZE >= filesize) return true;
    std::uint8_t status[4] = {};
    if (!f.seek(slot * RECSIZE)) return false;
    readup(f, status, sizeof status);
    return records::getu32(status) & records::ACCT_DELETED;
}

enum class Search { caller, newslot };

// Reads the file record by record for the caller's record or a free slot.
// The caller's record found: 1; the slot found: its number; neither: 0 for
// the caller, the number of records for a slot.
std::int32_t search(DoorState& ds, Search mode) {
    ds.accountindex = 0;
    ds.hasaccount = false;
    if (!kit::fileexists(ACCOUNTFILE)) return 0;
    platform::File f = kit::nopen(ds.kit, ACCOUNTFILE, platform::ACC_READ);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening user data file\r\n");
        kit::endprogram(ds.kit, 0);
    }
    // Looks at one record; a result ends the search.
    auto examine = [&](const std::uint8_t* bytes) -> std::optional<std::int32_t> {
        bool deleted = records::AccountRecord::peekstatus(bytes) & records::ACCT_DELETED;
        if (mode == Search::newslot) {
            if (deleted) return ds.accountindex;
        } else if (records::sameletters(storedalias(bytes), ds.kit.session.callername)) {
            // A deleted record of the caller hides any later one.
            if (deleted) return 0;
            f.close();
            ds.account = records::AccountRecord::decode(bytes);
            ds.hasaccount = true;
            std::int64_t now = ds.kit.clock->now();
            if ((ds.account.status & records::ACCT_VALIDATED) &&
                std::int32_t(std::uint32_t(now)) >= ds.account.validationexpires) {
                ds.account.status &= ~records::ACCT_VALIDATED;
                ds.account.validatedamount = 0;
                saveaccount(ds);
            }
            return 1;
        }
        ++ds.accountindex;
        return std::nullopt;
    };
    // A big file is read many records at a time rather than one by one.
    std::vector<std::uint8_t> block(BLOCKRECORDS * RECSIZE);
    for (;;) {
        std::size_t got = readup(f, block.data(), block.size());
        std::size_t whole = got / RECSIZE, tail = got % RECSIZE;
        for (std::size_t k = 0; k < whole; ++k)
            if (auto result = examine(block.data() + k * RECSIZE)) return *result;
        if (tail > 0) {
            // A short last record is the bytes read and nothing more: the
            // rest is empty, never the card data or allowance of the record
            // before it, which would then be saved as the caller's.
            std::uint8_t work[RECSIZE] = {};
            std::memcpy(work, block.data() + whole * RECSIZE, tail);
            if (auto result = examine(work)) return *result;
        }
        if (got < block.size()) break;
    }
    return mode == Search::newslot ? ds.accountindex : 0;
}

// Puts back what the slot at `at` held when the file had `filesize` bytes
// (-1: no file). A slot that lay past that end is cut off again when it is
// still the last record; when another node has appended a record behind it
// meanwhile, it is left as a deleted record, free for the next new one.
bool putslot(platform::File& f, std::int64_t at, const std::string& old, std::int64_t filesize) {
    std::int64_t size = f.size();
    if (size < 0) return false;
    if (filesize < 0) filesize = 0;
    if (at < filesize) {
        if (!f.seek(at) || f.write(old) != long(old.size())) return false;
        return size <= filesize || size > at + RECSIZE || f.truncate(filesize);
    }
    if (size <= at + RECSIZE) return f.truncate(std::min(size, filesize));
    records::AccountRecord freed;
    freed.status = records::ACCT_DELETED;
    auto bytes = freed.encode();
    return f.seek(at) && f.write(bytes.data(), bytes.size()) == long(bytes.size());
}

// Puts the counter's old bytes back, the file cut to its old length.
bool putcounter(platform::File& f, const std::string& old, std::int64_t filesize) {
    if (!old.empty() && (!f.seek(0) || f.write(old) != long(old.size()))) return false;
    std::int64_t keep = filesize < 0 ? 0 : filesize;
    return f.size() <= keep || f.truncate(keep);
}

}  // namespace

bool findaccount(DoorState& ds) { return search(ds, Search::caller) == 1; }

std::int32_t findnewslot(DoorState& ds) { return search(ds, Search::newslot); }

bool saveaccount(DoorState& ds, SlotBefore* before) {
    ds.account.alias = ds.kit.session.callername;
    bool existed = platform::isregularfile(ACCOUNTFILE);
    platform::File f = kit::nopen(ds.kit, ACCOUNTFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening user data file\r\n");
        return false;
    }
    std::int64_t filesize = f.size();
    if (!ds.hasaccount) {
        // A new record: its slot was chosen minutes ago, and another node may
        // have filled it since. Within this exclusive open, make sure the
        // slot is still free, else take the first free one (or the end).
        if (!slotfree(f, filesize, ds.accountindex)) {
            std::int64_t slot = 0;
            while (!slotfree(f, filesize, slot)) ++slot;
            ds.accountindex = std::int32_t(slot);
        }
    }
    auto bytes = ds.account.encode();
    std::int64_t at = std::int64_t(ds.accountindex) * RECSIZE;
    // What the slot held, so a write that fails part way can be taken back
    // instead of leaving a record that is half new and half old.
    std::string old(RECSIZE, '\0');
    std::size_t oldlength = 0;
    if (filesize > at && f.seek(at)) oldlength = readup(f, reinterpret_cast<std::uint8_t*>(old.data()), RECSIZE);
    old.resize(oldlength);
    if (f.seek(at) && f.write(bytes.data(), bytes.size()) == long(bytes.size()) && f.sync() && f.close()) {
        if (before) *before = SlotBefore{ds.accountindex, existed ? filesize : -1, old, ds.hasaccount};
        ds.hasaccount = true;
        return true;
    }
    if (!f.valid()) f = kit::nopen(ds.kit, ACCOUNTFILE, platform::ACC_READWRITE);
    if (f && putslot(f, at, old, filesize)) f.sync();
    f.close();
    if (!existed && filesize == 0 && platform::filesizeof(ACCOUNTFILE) == 0) platform::removefile(ACCOUNTFILE);
    kit::printdirect(ds.kit, "Error writing user data file\r\n");
    return false;
}

bool restoreaccount(DoorState& ds, const SlotBefore& before) {
    if (before.index < 0) return true;
    bool ok = false;
    if (platform::File f = kit::nopen(ds.kit, ACCOUNTFILE, platform::ACC_READWRITE)) {
        ok = putslot(f, std::int64_t(before.index) * RECSIZE, before.bytes, before.filesize) && f.sync() && f.close();
        if (ok && before.filesize < 0 && platform::filesizeof(ACCOUNTFILE) == 0)
            ok = platform::removefile(ACCOUNTFILE) && platform::syncdir(".");
    }
    ds.hasaccount = before.hadaccount;
    if (!ok) kit::printdirect(ds.kit, "Error restoring user data file\r\n");
    return ok;
}

bool nextinvoice(DoorState& ds, CounterBefore* before) {
    // Without a number of its own, an invoice gets 0, which the counter never
    // hands out: keeping the number of an earlier order of this run would
    // give two invoices the same number.
    ds.invoicenumber = 0;
    bool existed = platform::isregularfile(INVOICEFILE);
    platform::File f = kit::nopen(ds.kit, INVOICEFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening invoice number file\r\n");
        return false;
    }
    std::int64_t filesize = f.size();
    std::uint8_t held[4] = {};
    std::size_t got = readup(f, held, sizeof held);
    std::string old(reinterpret_cast<const char*>(held), got);
    std::int32_t value = records::geti32(held);
    if (value <= 0) value = 1;
    std::uint8_t raw[4];
    records::putu32(raw, std::uint32_t(value) + 1u);
    // The number is taken only once the counter has moved past it on the
    // disk, so no other node can be handed the same number.
    bool named = existed || platform::syncdir(".");
    if (f.seek(0) && f.write(raw, sizeof raw) == long(sizeof raw) && f.sync() && named && f.close()) {
        ds.invoicenumber = value;
        if (before) *before = CounterBefore{existed ? filesize : -1, old, value};
        return true;
    }
    // A counter cut part way would hand out a number from nowhere: put back
    // what it held.
    if (!f.valid()) f = kit::nopen(ds.kit, INVOICEFILE, platform::ACC_READWRITE);
    if (f && putcounter(f, old, filesize)) f.sync();
    f.close();
    if (!existed && platform::filesizeof(INVOICEFILE) == 0) platform::removefile(INVOICEFILE);
    kit::printdirect(ds.kit, "Error writing invoice number file\r\n");
    return false;
}

bool restoreinvoicenumber(DoorState& ds, const CounterBefore& before) {
    if (before.taken == 0) return true;
    platform::File f = kit::nopen(ds.kit, INVOICEFILE, platform::ACC_READWRITE);
    std::uint8_t now[4] = {};
    bool ok = false;
    if (f && readup(f, now, 4) == 4) {
        // Another node took the next number meanwhile: ours stays a gap.
        if (records::geti32(now) != std::int32_t(std::uint32_t(before.taken) + 1u)) return true;
        ok = putcounter(f, before.bytes, before.filesize) && f.sync() && f.close();
        if (ok && before.filesize < 0) ok = platform::removefile(INVOICEFILE) && platform::syncdir(".");
    }
    if (!ok) kit::printdirect(ds.kit, "Error restoring invoice number file\r\n");
    return ok;
}

}  // namespace door
