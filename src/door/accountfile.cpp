// Finding, placing and writing the caller's record in VORLAN.USR, and taking
// invoice numbers from INVOICE.NUM. Each operation is one open of the file.
#include "door/accountfile.h"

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

}  // namespace

std::int32_t findaccount(DoorState& ds, int mode) {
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
        if (mode == 1) {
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
    return mode == 1 ? ds.accountindex : 0;
}

void saveaccount(DoorState& ds) {
    ds.account.alias = ds.kit.session.callername;
    platform::File f = kit::nopen(ds.kit, ACCOUNTFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening user data file\r\n");
        return;
    }
    if (!ds.hasaccount) {
        // A new record: its slot was chosen minutes ago, and another node may
        // have filled it since. Within this exclusive open, make sure the
        // slot is still free, else take the first free one (or the end).
        std::int64_t filesize = f.size();
        if (!slotfree(f, filesize, ds.accountindex)) {
            std::int64_t slot = 0;
            while (!slotfree(f, filesize, slot)) ++slot;
            ds.accountindex = std::int32_t(slot);
        }
    }
    auto bytes = ds.account.encode();
    std::int64_t at = std::int64_t(ds.accountindex) * RECSIZE;
    std::int64_t filesize = f.size();
    // What the slot held, so a write that fails part way can be taken back
    // instead of leaving a record that is half new and half old.
    std::uint8_t old[RECSIZE];
    std::size_t oldlength = 0;
    if (filesize > at && f.seek(at)) oldlength = readup(f, old, sizeof old);
    if (f.seek(at) && f.write(bytes.data(), bytes.size()) == long(bytes.size())) {
        ds.hasaccount = true;
        return;
    }
    if (oldlength > 0 && f.seek(at)) f.write(old, oldlength);
    if (filesize >= 0 && f.size() > filesize) f.truncate(filesize);
    kit::printdirect(ds.kit, "Error writing user data file\r\n");
}

void nextinvoice(DoorState& ds) {
    // Without a number of its own, an invoice gets 0, which the counter never
    // hands out: keeping the number of an earlier order of this run would
    // give two invoices the same number.
    ds.invoicenumber = 0;
    platform::File f = kit::nopen(ds.kit, INVOICEFILE, platform::ACC_READWRITE | platform::ACC_CREATE);
    if (!f) {
        kit::printdirect(ds.kit, "Error opening invoice number file\r\n");
        return;
    }
    std::int64_t filesize = f.size();
    std::uint8_t old[4] = {};
    std::size_t oldlength = readup(f, old, sizeof old);
    std::int32_t value = records::geti32(old);
    if (value <= 0) value = 1;
    std::uint8_t raw[4];
    records::putu32(raw, std::uint32_t(value) + 1u);
    // The number is taken only once the counter has moved past it, so no
    // other node can be handed the same number.
    if (f.seek(0) && f.write(raw, sizeof raw) == long(sizeof raw)) {
        ds.invoicenumber = value;
        return;
    }
    // A counter cut part way would hand out a number from nowhere: put back
    // what it held.
    if (oldlength > 0 && f.seek(0)) f.write(old, oldlength);
    if (filesize >= 0 && f.size() > filesize) f.truncate(filesize);
    kit::printdirect(ds.kit, "Error writing invoice number file\r\n");
}

}  // namespace door
