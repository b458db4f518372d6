// C: the sister door's catalogs (VEMPORIA.CAT) and their products. Catalogs
// are numbered by their place in the list, and so are their files
// (CATALOG.ccc, INDEX.ccc, EXTENDED\ccpppp.EXT): adding or removing a
// catalog renumbers the files of the catalogs after it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sysop/sysopstate.h"

namespace sysop {

inline constexpr const char* CATALOGLISTFILE = "VEMPORIA.CAT";

// The screen of the main menu's key: the configuration and the list loaded,
// then the catalog screen.
void catalogmaintenance(SysopState& st);

// Reads VEMPORIA.CAT into the catalog table: its whole 300-byte entries, at
// most 99; none when the file cannot be opened.
void loadcatalogs(SysopState& st);
// Writes the catalogs in use to VEMPORIA.CAT in one step, so that the door
// reads the old list or the new. "Couldn't open catalog file." when that
// failed; the old file then stays and the list lives on in memory.
bool savecatalogs(SysopState& st);
// The catalog screen.
void catalogscreen(SysopState& st);

// The EXTENDED directory as listed once for a run of renames: its real path
// (empty when there is none) and its .EXT files by upper-cased name.
struct ExtendedFiles {
    std::string dir;
    std::map<std::string, std::string> names;  // upper case -> as on disk
    static ExtendedFiles list();
};

// Gives one catalog's CATALOG, INDEX and EXTENDED files the number `to`. A
// file missing is no error. A file whose new name is taken keeps its old
// name (nothing is ever replaced); such files are added to `left` as the
// sysop is told about them.
void movecatalogfiles(SysopState& st, int from, int to, ExtendedFiles& ext, std::vector<std::string>& left);
void movecatalogfiles(SysopState& st, int from, int to);

// "CATALOG.003", "INDEX.003", "EXTENDED\030017.EXT".
std::string catalogfile(int c);
std::string indexfile(int c);
std::string extendedfile(int c, int slot);

}  // namespace sysop
