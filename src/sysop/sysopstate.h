// vsysop's state for one run: the local console kit on the sysop's screen,
// the account count, the door configuration in memory and the catalog table.
// One instance for the program; tests make their own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/kit.h"
#include "kit/localconsole.h"
#include "kit/localterminal.h"
#include "records/catalogentry.h"
#include "records/doorconfig.h"
#include "records/shopconfig.h"
#include "records/validationset.h"

namespace sysop {

inline constexpr const char* SYSOPVERSION = "2.20b";

struct SysopState {
    // The console kit on the local screen; its colour state is kit.local->colour.
    kit::Kit kit;
    kit::LocalTerminal* term = nullptr;

    // Records in VORLAN.USR: its length / 415, set at start-up and by every
    // account load.
    std::int32_t accountcount = 0;

    // VBOOTH.CFG while the door set-up screens work on it.
    records::DoorConfig doorcfg;
    // Validation sets 1 to 8 (slot 0 unused), each read from its VALSET.n
    // when it is listed or opened and written from here.
    std::array<records::ValidationSet, 9> valsets{};

    // The sister door's configuration VEMPORIA.CFG, loaded by S and C.
    records::ShopConfig shopcfg;

    // CatalogTable: the sister door's catalog list VEMPORIA.CAT; entries for
    // catalogs 1 to 99 (catalog k at k - 1), taken at start-up for the whole
    // run, of which the first catalogcount are in use. The limits are set by
    // the loader of VEMPORIA.CFG.
    std::vector<records::CatalogEntry> catalogtable;
    std::int16_t catalogcount = 0;
    std::int16_t cataloglimit = 99;
    std::int16_t productlimit = 10000;
    // ProductIndex: the order of the catalog whose products are on the
    // screen, its slot numbers from INDEX.ccc.
    std::vector<std::uint16_t> productindex;

    kit::TextScreen& screen() { return term->textscreen(); }
};

// Ends the program: the terminal is given back, then `message` (a text the
// system prints to standard output) is written to it, and the program ends
// with the exit code.
[[noreturn]] void endwith(SysopState& st, std::string_view message, int code);

}  // namespace sysop
