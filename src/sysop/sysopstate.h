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
#include "records/doorconfig.h"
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

    // CatalogTable: the sister door's catalog list VEMPORIA.CAT, 300-byte
    // entries for catalogs 1 to 99, taken at start-up for the whole run.
    std::vector<std::array<std::uint8_t, 300>> catalogtable;

    kit::TextScreen& screen() { return term->textscreen(); }
};

// Ends the program: the terminal is given back, then `message` (a text the
// system prints to standard output) is written to it, and the program ends
// with the exit code.
[[noreturn]] void endwith(SysopState& st, std::string_view message, int code);

}  // namespace sysop
